// A lesson of text, a text button and a background, played and looked at through shots.
#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_file.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;

struct Played {
    std::string Log;
    HeadlessLesson Lesson;
    gfx::Bitmap Shot(const std::string& name) const { return gfx::ReadPng(Lesson.out / name); }
};

void PlayPages(Played& played, const std::string& actionText) {
    played.Lesson.CopyFixture("tests/lessons/pages");
    played.Log = played.Lesson.Play(actionText);
}

// Pixels in the rectangle that are clearly red: the button's highlight colour.
int RedPixels(const gfx::Bitmap& shot, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const gfx::Color c = shot.GetPixel(x, y);
            const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            count += r > 180 && g < 90 && b < 90;
        }
    }
    return count;
}

int DarkPixels(const gfx::Bitmap& shot, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            count += (shot.GetPixel(x, y) & 0xFF) < 100;
    }
    return count;
}

constexpr gfx::Color kTopLeft = gfx::RGB(0xDD, 0xEE, 0xFF);
constexpr gfx::Color kTopRight = gfx::RGB(0xDD, 0xFF, 0xDD);
constexpr gfx::Color kBottom = gfx::RGB(0xFF, 0xFF, 0xDD);

// The log and the exact pictures of this run are the lesson test tests/lessons/pages; here
// what the pictures must show, whatever the fonts.
TEST(PagesLesson, DrawsTheFirstPageScaledToTheWindow) {
    Played played;
    played.Lesson.CopyFixture("tests/lessons/pages");
    played.Lesson.PlayFixtureActions("tests/lessons/pages");
    const gfx::Bitmap small = played.Shot("small.png");
    const gfx::Bitmap large = played.Shot("large.png");
    ASSERT_EQ(small.Width(), 400);
    ASSERT_EQ(large.Width(), 800);
    for (int scale : {1, 2}) {
        const gfx::Bitmap& shot = scale == 1 ? small : large;
        // The background is stretched over the whole page.
        EXPECT_EQ(shot.GetPixel(5 * scale, 5 * scale), kTopLeft);
        EXPECT_EQ(shot.GetPixel(395 * scale, 5 * scale), kTopRight);
        EXPECT_EQ(shot.GetPixel(395 * scale, 295 * scale), kBottom);
        // The long text wraps onto a second line inside its box; the button shows its text.
        EXPECT_GT(DarkPixels(shot, 20 * scale, 20 * scale, 380 * scale, 36 * scale), 50);
        EXPECT_GT(DarkPixels(shot, 20 * scale, 40 * scale, 380 * scale, 56 * scale), 20);
        EXPECT_GT(DarkPixels(shot, 20 * scale, 200 * scale, 170 * scale, 240 * scale), 20);
        EXPECT_EQ(RedPixels(shot, 0, 0, shot.Width(), shot.Height()), 0);
    }
}

TEST(PagesLesson, TheButtonLightsUpUnderThePointerAndStaysLitAfterAClick) {
    Played played;
    PlayPages(played,
              "move 60 215\nshot hover.png\nmove 300 100\nshot away.png\n"
              "click 60 215\nmove 300 100\nshot clicked.png\nclick 60 215 middle\n");
    const std::string expected_tail =
        "0 cursor hand\n0 cursor arrow\n0 cursor hand\n0 cursor hourglass\n0 cursor arrow\n"
        "0 cursor hand\n0 close\n";
    ASSERT_GE(played.Log.size(), expected_tail.size());
    EXPECT_EQ(played.Log.substr(played.Log.size() - expected_tail.size()), expected_tail);
    EXPECT_GT(RedPixels(played.Shot("hover.png"), 20, 200, 170, 240), 20);
    EXPECT_EQ(RedPixels(played.Shot("away.png"), 20, 200, 170, 240), 0);
    EXPECT_GT(RedPixels(played.Shot("clicked.png"), 20, 200, 170, 240), 20);
}

}  // namespace
}  // namespace kinetra
