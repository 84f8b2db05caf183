// Pictures and picture buttons that name an SVG file.
#include <gtest/gtest.h>

#include <string>

#include "objects/picture_objects.h"
#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;

constexpr gfx::Color kRed = gfx::RGB(255, 0, 0);
constexpr gfx::Color kPage = gfx::RGB(200, 200, 200);

// A red square in the left half of its view box, outlined in red.
std::string LeftSquare(const std::string& colour) {
    return "<svg viewBox=\"0 0 20 10\">\n    .fil0 {fill:" + colour +
           "}\n    .str0 {stroke:" + colour +
           ";stroke-width:0}\n<rect class=\"fil0 str0\" x=\"0\" y=\"0\" width=\"10\" "
           "height=\"10\"/>\n";
}

struct SvgPictureFixture : ::testing::Test {
    SvgPictureFixture() {
        gfx::ClearPictureCache();
        page.Fill(kPage);
    }
    TempDir dir;
    gfx::Bitmap page{300, 200};
};

TEST_F(SvgPictureFixture, APictureIsDrawnOverThePageBehindItAtTheSizeItIsShown) {
    dir.Write("quadrat.SVG", LeftSquare("#FF0000"));
    TPictureObject picture(10, 20, 40, 10, "quadrat.svg", 1);  // the name in another case
    picture.Draw(page.Canvas(), dir.Path(), 2.0, 3.0);
    // The box (20, 60)-(100, 90): red on the left, the page shows through on the right.
    EXPECT_EQ(page.GetPixel(20, 60), kRed);
    EXPECT_EQ(page.GetPixel(59, 89), kRed);
    EXPECT_EQ(page.GetPixel(60, 75), kPage);
    EXPECT_EQ(page.GetPixel(99, 89), kPage);
    EXPECT_EQ(page.GetPixel(100, 75), kPage);

    // The file is read at every draw: a changed file shows at the next one.
    dir.Write("quadrat.SVG", LeftSquare("#0000FF"));
    picture.Draw(page.Canvas(), dir.Path(), 2.0, 3.0);
    EXPECT_EQ(page.GetPixel(40, 75), gfx::RGB(0, 0, 255));
}

TEST_F(SvgPictureFixture, AButtonIsRenderedOverWhiteAndShowsItsHalves) {
    dir.Write("knopf.svg", LeftSquare("#FF0000"));
    TBitmapObject button(10, 10, 40, 20, "knopf.svg", 4);
    button.Draw(page.Canvas(), dir.Path(), 2.0, 2.0);
    // Both halves across twice the box (20, 20)-(100, 60): the left one (red) shows.
    EXPECT_EQ(page.GetPixel(20, 20), kRed);
    EXPECT_EQ(page.GetPixel(99, 59), kRed);
    EXPECT_EQ(page.GetPixel(100, 40), kPage);

    button.MouseDown(MouseButton::Left, page.Canvas(), 0, 0, dir.Path());
    EXPECT_EQ(page.GetPixel(20, 20), gfx::kWhite) << "the right half: white, nothing behind";
    EXPECT_EQ(page.GetPixel(99, 59), gfx::kWhite);
    // Each state is kept for the next press, counted against the page's memory.
    EXPECT_EQ(button.Memory.Used(), 2 * 80 * 40 * 4);
}

// A path of 4,000 points in a picture 1 pixel wide and 33 million high: only the part on the
// page is rendered, so the drawing ends, holds nothing afterwards and shows the path's fill.
TEST_F(SvgPictureFixture, OnlyThePartOfAPictureOnThePageIsRendered) {
    // A rectangle 10 units wide as tall as the view box, each long side in 2,000 pieces.
    std::string path = "M0 0l10 0";
    for (int i = 0; i < 2000; ++i)
        path += " 0 16500";
    path += " -10 0";
    for (int i = 0; i < 2000; ++i)
        path += " 0 -16500";
    dir.Write("lang.svg",
              "<svg viewBox=\"0 0 10 33000000\">\n    .fil0 {fill:#FF0000}\n"
              "    .str0 {stroke:#FF0000;stroke-width:0}\n"
              "<path class=\"fil0 str0\" d=\"" +
                  path + "z\"/>\n");
    TPictureObject tall(5, 0, 1, 33'000'000, "lang.svg", 1);
    tall.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(page.GetPixel(5, 100), kRed);
    EXPECT_EQ(page.GetPixel(6, 100), kPage);
    EXPECT_EQ(tall.Memory.Used(), 0);

    // A button whose two halves together pass the int range is an error, once, and no
    // arithmetic overflows on the way.
    TBitmapObject button(0, 0, 1'073'741'824, 50, "lang.svg", 2);
    EXPECT_EQ(button.DrawnFileSize(1.0, 1.0).Width, INT32_MAX);
    EXPECT_THROW(button.Draw(page.Canvas(), dir.Path(), 1.0, 1.0), Error);
    EXPECT_NO_THROW(button.Draw(page.Canvas(), dir.Path(), 1.0, 1.0));
    EXPECT_EQ(button.Memory.Used(), 0);
    TBitmapObject half(0, 0, 1'000'000'000, 50, "lang.svg", 3);
    half.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(half.Memory.Used(), 300 * 50 * 4) << "the part on the page, not the button";
}

}  // namespace
}  // namespace kinetra
