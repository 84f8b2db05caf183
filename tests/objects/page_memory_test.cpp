// The page's memory budget and the objects that keep their memory as shares of it.
#include "objects/page_memory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/animation.h"
#include "objects/memory_game.h"
#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

TEST(PageMemory, SharesAreGivenBackWhenTheyGoAndCopiesShareOneBudget) {
    const PageMemory page(1000);
    const PageMemory same = page;
    {
        PageMemory::Share first = page.Take(600, "Eins");
        EXPECT_EQ(same.Used(), 600);
        try {
            (void)same.Take(401, "Zwei");
            ADD_FAILURE() << "past the budget";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Zwei ist zu gro\xDF f\xFCr die Seite (1 MB, frei 0 MB).");
        }
        PageMemory::Share moved = std::move(first);
        PageMemory::Share second = same.Take(400, "Zwei");
        EXPECT_EQ(page.Used(), 1000);
        moved = {};
        EXPECT_EQ(page.Used(), 400);
    }
    EXPECT_EQ(page.Used(), 0);
    EXPECT_EQ(PageMemory::BitmapBytes(1 << 30, 1 << 30), std::int64_t{1} << 62);
    EXPECT_EQ(PageMemory::BitmapBytes(-5, 10), 0);
}

// Twelve elements of one kind on one page: as many show as the budget holds, each of the
// others reports itself at its first draw and then draws nothing, and the page's memory is
// back once the page is gone.
TEST(PageMemory, ElementsTakeWhatIsLeftAndThoseThatFindNoRoomReportOnce) {
    testing::TempDir dir;
    testing::WriteBmp(dir / "streifen.bmp", gfx::Bitmap(512, 1024));
    const PageMemory page(8 << 20);
    gfx::Bitmap target(64, 64);
    struct KindCase {
        const char* name;
        std::function<std::unique_ptr<TMainObject>()> make;
        int shown;
    };
    const KindCase kinds[] = {
        // A strip of 512 x 1024 pixels: 2 MiB each.
        {"animations",
         [] { return std::make_unique<TAVIObject>(0, 0, 512, 512, "streifen.bmp", 1); }, 4},
        // The yellow strip of a missing file, twice the game's height: 1 MiB each.
        {"memory games",
         [] { return std::make_unique<TMemoryObject>(0, 0, 512, 256, "fehlt.bmp", 1); }, 8},
    };
    for (const KindCase& kind : kinds) {
        std::vector<std::unique_ptr<TMainObject>> objects;
        int errors = 0;
        for (int i = 0; i < 12; ++i) {
            objects.push_back(kind.make());
            objects.back()->Memory = page;
            for (int draw = 0; draw < 2; ++draw) {
                try {
                    objects.back()->Draw(target.Canvas(), dir.Path(), 1.0, 1.0);
                } catch (const Error&) {
                    ++errors;
                }
            }
        }
        EXPECT_EQ(errors, 12 - kind.shown) << kind.name;
        EXPECT_LE(page.Used(), page.Budget()) << kind.name;
        objects.clear();
        EXPECT_EQ(page.Used(), 0) << kind.name;
    }
}

}  // namespace
}  // namespace kinetra
