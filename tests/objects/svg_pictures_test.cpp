// Pictures and picture buttons that name an SVG file.
#include <gtest/gtest.h>

#include <string>

#include "objects/picture_objects.h"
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

TEST_F(SvgPictureFixture, AButtonIsRenderedUnscaledOverWhiteAndShowsItsHalves) {
    dir.Write("knopf.svg", LeftSquare("#FF0000"));
    TBitmapObject button(10, 10, 40, 20, "knopf.svg", 4);
    button.Draw(page.Canvas(), dir.Path(), 2.0, 2.0);
    // Rendered at 40 x 20: the left half (red) stretched onto the box (20, 20)-(100, 60).
    EXPECT_EQ(page.GetPixel(20, 20), kRed);
    EXPECT_EQ(page.GetPixel(99, 59), kRed);
    EXPECT_EQ(page.GetPixel(100, 40), kPage);

    button.MouseDown(MouseButton::Left, page.Canvas(), 0, 0, dir.Path());
    EXPECT_EQ(page.GetPixel(20, 20), gfx::kWhite) << "the right half: white, nothing behind";
    EXPECT_EQ(page.GetPixel(99, 59), gfx::kWhite);
}

}  // namespace
}  // namespace kinetra
