#include "objects/animation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;
using testing::WriteBmp;

constexpr gfx::Color kRed = gfx::RGB(255, 0, 0);
constexpr gfx::Color kPage = gfx::RGB(100, 50, 200);

// Three 40 x 30 frames. Frame 0's mask is black (covering) in its left half; its image is red
// there and black elsewhere. Rows between mask and image (a taller strip) are green.
gfx::Bitmap Strip(int height) {
    gfx::Bitmap strip(120, height);
    strip.Fill(gfx::RGB(0, 255, 0));
    for (int x = 0; x < 120; ++x) {
        for (int y = 0; y < 30; ++y) {
            const bool covered = x < 20;
            strip.SetPixel(x, y, covered ? gfx::kBlack : gfx::kWhite);
            strip.SetPixel(x, height - 30 + y, covered ? kRed : gfx::kBlack);
        }
    }
    return strip;
}

struct AnimationFixture : ::testing::Test {
    AnimationFixture() {
        gfx::ClearPictureCache();
        page.Fill(kPage);
    }
    TempDir dir;
    gfx::Bitmap page{200, 100};
};

TEST_F(AnimationFixture, TheFirstFrameCoversThePageWhereItsMaskIsBlack) {
    for (const int height : {60, 90}) {  // a taller strip: mask on top, image at the bottom
        SCOPED_TRACE(height);
        gfx::ClearPictureCache();
        WriteBmp(dir / "film.bmp", Strip(height));
        page.Fill(kPage);
        TAVIObject animation(10, 5, 40, 30, "film.bmp", 1);
        animation.Draw(page.Canvas(), dir.Path(), 2.0, 2.0);
        EXPECT_EQ(animation.Kind, ElementKind::Animation);
        EXPECT_EQ(page.GetPixel(20, 10), kRed);  // box (20, 10)-(100, 70), covered left half
        EXPECT_EQ(page.GetPixel(59, 69), kRed);
        EXPECT_EQ(page.GetPixel(60, 10), kPage);  // the page shows through
        EXPECT_EQ(page.GetPixel(99, 69), kPage);
        EXPECT_EQ(page.GetPixel(100, 70), kPage);
    }
}

TEST_F(AnimationFixture, AMissingStripShowsThePageThroughTheYellowPlaceholder) {
    TAVIObject animation(0, 0, 40, 30, "fehlt.bmp", 1);
    animation.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    // AND yellow drops blue, XOR yellow inverts red and green.
    EXPECT_EQ(page.GetPixel(20, 15), gfx::RGB(155, 205, 0));
    EXPECT_EQ(page.GetPixel(40, 30), kPage);
}

// Too large to keep, or a strip that cannot be read: the first draw reports it and leaves the
// page as it was; later draws draw nothing and report nothing.
TEST_F(AnimationFixture, AStripThatCannotBeShownIsReportedAtTheFirstDrawOnly) {
    WriteBmp(dir / "film.bmp", Strip(60));
    std::ofstream(dir / "kurz.bmp") << "BM short";
    struct Case {
        int width, height;
        const char* name;
        const char* says;
    };
    for (const Case& c : {Case{100000, 100000, "film.bmp", "zu gro\xDF (100000 x 100000)"},
                          Case{40, 30, "kurz.bmp", "cut short at byte 8"}}) {
        SCOPED_TRACE(c.name);
        page.Fill(kPage);
        TAVIObject animation(0, 0, c.width, c.height, c.name, 1);
        try {
            animation.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
        EXPECT_NO_THROW(animation.Draw(page.Canvas(), dir.Path(), 1.0, 1.0));
        EXPECT_EQ(page.GetPixel(5, 5), kPage);
    }
}

}  // namespace
}  // namespace kinetra
