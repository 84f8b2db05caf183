// A page of a JPEG picture and a Windows bitmap, each shown at its own size: the window must
// show the pixels that ImageMagick, an independent decoder, reads from the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_file.h"
#include "tests/support/temp_dir.h"
#include "tools/kinetra-play/play.h"

namespace kinetra {
namespace {

const std::string kLesson = std::string(KINETRA_SOURCE_DIR) + "/tests/lessons/picture-page";

struct Region {
    const char* Reference;  // ImageMagick's reading of the picture file, as PNG
    int Left, Top;          // where the page shows the picture, unscaled
    int Tolerance;          // per colour channel
};

int ChannelDistance(gfx::Color a, gfx::Color b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int d =
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        largest = std::max(largest, d);
    }
    return largest;
}

// Pixels of the shot that differ from the reference by more than the tolerance.
int DifferingPixels(const gfx::Bitmap& shot, const gfx::Bitmap& reference, const Region& region) {
    int differing = 0;
    for (int y = 0; y < reference.Height(); ++y) {
        for (int x = 0; x < reference.Width(); ++x) {
            const gfx::Color seen = shot.GetPixel(region.Left + x, region.Top + y);
            differing += ChannelDistance(seen, reference.GetPixel(x, y)) > region.Tolerance;
        }
    }
    return differing;
}

TEST(PicturePage, ShowsTheDecodedPixelsOfBothFilesUnscaled) {
    testing::TempDir out;
    std::istringstream actions("shot page.png\n");
    PlayOptions options;
    options.LessonDir = kLesson;
    options.OutDir = out.Path();
    std::ostringstream log;
    Play(options, ParseActions(actions), log);
    const gfx::Bitmap shot = gfx::ReadPng(out / "page.png");
    ASSERT_EQ(shot.Width(), 640);
    ASSERT_EQ(shot.Height(), 140);

    // The bitmap is lossless and must match exactly. Two JPEG decoders may round the inverse
    // transform differently, so its pixels may differ by a little.
    const Region regions[] = {{"reference-Notenwerte.png", 340, 20, 0},
                              {"reference-Klavier.png", 20, 20, 2}};
    for (const Region& region : regions) {
        SCOPED_TRACE(region.Reference);
        const gfx::Bitmap reference = gfx::ReadPng(kLesson + "/" + region.Reference);
        ASSERT_EQ(reference.Width(), 280);
        ASSERT_EQ(reference.Height(), 100);
        EXPECT_EQ(DifferingPixels(shot, reference, region), 0);
    }
    // Around the pictures the page stays white.
    EXPECT_EQ(shot.GetPixel(10, 70), gfx::RGB(255, 255, 255));
    EXPECT_EQ(shot.GetPixel(320, 70), gfx::RGB(255, 255, 255));
    EXPECT_EQ(shot.GetPixel(630, 70), gfx::RGB(255, 255, 255));
}

}  // namespace
}  // namespace kinetra
