#include "platform/host/message_panel.h"

#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace kinetra {
namespace {

constexpr gfx::Color kPage = gfx::RGB(40, 120, 40);

// Rows of the bitmap that hold a black pixel between the panel's frame lines.
int RowsWithText(const gfx::Bitmap& b, int top, int bottom) {
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 10; x < b.Width() - 10; ++x) {
            if (b.GetPixel(x, y) == gfx::kBlack) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// What the user sees where the window system has no message box: the text in a white panel
// over the top of the page, taller for a text of more lines; the page below stays.
TEST(MessagePanel, ShowsTheTextInAPanelOverThePage) {
    gfx::Bitmap oneLine(300, 200), twoLines(300, 200);
    oneLine.Fill(kPage);
    twoLines.Fill(kPage);
    DrawMessagePanel(oneLine.Canvas(), "Picture file 'kurz.bmp' is empty");
    DrawMessagePanel(twoLines.Canvas(), "Picture file 'kurz.bmp'\nis empty");
    for (const gfx::Bitmap* b : {&oneLine, &twoLines}) {
        EXPECT_EQ(b->GetPixel(8, 8), gfx::kBlack) << "the frame";
        EXPECT_EQ(b->GetPixel(4, 4), kPage);
        EXPECT_EQ(b->GetPixel(150, 190), kPage);
        EXPECT_GT(RowsWithText(*b, 10, 60), 5) << "the text";
    }
    int oneBottom = 9, twoBottom = 9;
    while (oneLine.GetPixel(150, oneBottom) != kPage)
        ++oneBottom;
    while (twoLines.GetPixel(150, twoBottom) != kPage)
        ++twoBottom;
    EXPECT_GT(twoBottom, oneBottom);
    // A long line is wrapped within the window.
    gfx::Bitmap narrow(120, 200);
    narrow.Fill(kPage);
    DrawMessagePanel(narrow.Canvas(), "eins zwei drei vier fuenf sechs sieben acht");
    int bottom = 9;
    while (narrow.GetPixel(60, bottom) != kPage)
        ++bottom;
    EXPECT_GT(bottom, twoBottom);
}

}  // namespace
}  // namespace kinetra
