#include "objects/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/rounding.h"
#include "platform/gfx/bitmap.h"
#include "tests/objects/calibration.h"

namespace kinetra {
namespace {

using Lines = std::vector<std::string>;
using LayoutTest = test_support::CalibratedTest;

int TenPerChar(const std::string& s) {
    return static_cast<int>(s.size()) * 10;
}

TEST(SplitFirstWord, TakesOneWordOrOneMarkedPiece) {
    struct Case {
        std::string text, piece, rest;
        bool hard;
    };
    const Case cases[] = {
        {"abc def", "abc ", "def", false},        // a word carries its space
        {"abc", "abc", "", false},                // the last word
        {"", "", "", false},                      //
        {"  abc", " ", " abc", false},            // each leading space is a piece of its own
        {"ab\\#cd ef", "ab", "cd ef", true},      // the marker before the space wins
        {"ab\\#cd", "ab", "cd", true},            // a marker and no space
        {"ab cd\\#ef", "ab ", "cd\\#ef", false},  // the space before the marker wins
        {"\\#\\#x", "", "\\#x", true},            // a marker at the very start
        {"ab\\#", "ab", "", true},                //
        {"a\\b#c", "a\\b#c", "", false},          // backslash and # apart are no marker
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: " + c.text);
        std::string text = c.text;
        bool hard = !c.hard;
        EXPECT_EQ(SplitFirstWord(text, hard), c.piece);
        EXPECT_EQ(text, c.rest);
        EXPECT_EQ(hard, c.hard);
    }
}

TEST(WrapLines, BreaksAtMarkersAndAtTheLimit) {
    struct Case {
        std::string text;
        int limit;
        Lines lines;
    };
    const Case cases[] = {
        {"abc\\#def", 100, {"abc", "def"}},
        {"\\#\\#x", 100, {"", "", "x"}},
        {"abc\\#", 100, {"abc"}},  // no empty line after a trailing marker
        {"", 100, {}},
        {"ab cd", 50, {"ab cd"}},  // a line may be exactly as wide as the limit
        {"ab cd", 49, {"ab ", "cd"}},
        // Leading spaces stay on the first line, never on a wrapped one.
        {"  ab cd ef", 50, {"  ab ", "cd ef"}},
        {"ab   cd", 30, {"ab ", "cd"}},
        // A line after a marker keeps its own leading spaces.
        {"ab cd\\# ef", 100, {"ab cd", " ef"}},
        // A word wider than the box stands alone and runs past it.
        {"a verylongword b", 50, {"a ", "verylongword ", "b"}},
        // A word that goes to the next line takes its marker along.
        {"abc defgh\\#ij", 60, {"abc ", "defgh", "ij"}},
        {"abc de\\#fg hi", 60, {"abc de", "fg hi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: " + c.text + ", limit " + std::to_string(c.limit));
        EXPECT_EQ(WrapLines(c.text, c.limit, TenPerChar), c.lines);
    }
}

// A line's width is the sum of its words' widths: each word is measured once, and once more
// when it opens the next line, so the work grows with the text, not with its square.
TEST(WrapLines, MeasuresEachWordOnItsOwn) {
    struct Case {
        std::string text;
        int limit;
    };
    std::string words;
    for (int i = 0; i < 2000; ++i)
        words += i % 97 == 0 ? "marked\\#" : "word ";
    const Case cases[] = {{words, 1000000}, {words, 120}, {words, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        std::size_t calls = 0, longest = 0;
        const auto counting = [&](const std::string& s) {
            ++calls;
            longest = std::max(longest, s.size());
            return TenPerChar(s);
        };
        const Lines lines = WrapLines(c.text, c.limit, counting);
        EXPECT_LE(calls, 2 * 2000u);
        EXPECT_LE(longest, std::string("marked").size());
        std::string joined;
        for (const std::string& line : lines)
            joined += line;
        EXPECT_EQ(joined.size() + 2 * (2000 / 97 + 1), c.text.size()) << "no word lost";
    }
}

TEST_F(LayoutTest, FontSizeFollowsCalibrationAndScale) {
    struct Case {
        double calibration;
        int points;
        double scale;
        int size;
    };
    const Case cases[] = {
        {16.0 / 20.0, 11, 1.0, 8},  // trunc(8.8), not 9
        {0.5, 11, 1.0, 5},          // trunc(5.5)
        {1.0, 10, 1.25, 12},        // round(12.5) to even
        {1.0, 10, 1.35, 14},        // round(13.5) to even
        {1.25, 10, 1.25, 12},       // a calibration above 1 does not scale
        {1.0, 10, 1.26, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "calibration " << c.calibration << ", " << c.points
                                          << " pt, scale " << c.scale);
        FontCalibration = c.calibration;
        EXPECT_EQ(ScaledFontSize(c.points, c.scale), c.size);
    }
}

TEST(CalibrateFonts, IsSixteenOverTheHeightOfArialTen) {
    const double saved = FontCalibration;
    gfx::Bitmap probe(10, 10);
    gfx::Canvas& reference = probe.Canvas();
    reference.SetFontName("Arial");
    reference.SetFontSize(10);
    const int height = reference.TextHeight("Text");
    ASSERT_GT(height, 0);

    gfx::Bitmap window(10, 10);
    gfx::Canvas& canvas = window.Canvas();
    canvas.SetFontName("Courier New");
    canvas.SetFontSize(30);
    CalibrateFonts(canvas);
    EXPECT_DOUBLE_EQ(FontCalibration, 16.0 / height);
    EXPECT_EQ(canvas.GetFont().Name, "Arial");
    EXPECT_EQ(canvas.GetFont().Size, 10);
    FontCalibration = saved;
}

TFontSetting Font(int size) {
    TFontSetting font;
    font.FontSize = size;
    font.TextColor = gfx::RGB(0, 0, 200);
    font.HighlightColor = gfx::RGB(200, 0, 0);
    return font;
}

TEST_F(LayoutTest, ScreenSpacingUsesThePointSize) {
    gfx::Bitmap page(10, 10);
    gfx::Canvas& canvas = page.Canvas();
    TFontSetting font = Font(10);
    font.Bold = true;
    const TextLayout layout =
        LayoutWrappedText(canvas, "a\\#b", {40, 20, 100, 10}, 1.5, 1.25, 7, 3, false, font, 0.0);
    EXPECT_EQ(layout.Lines, (Lines{"a", "b"}));
    EXPECT_EQ(layout.Left, 7 + 60);
    EXPECT_EQ(layout.Top, 3 + 25);
    EXPECT_EQ(layout.Advance, 20);  // round(12 * 1.7)
    EXPECT_EQ(canvas.GetFont().Size, 12);
    EXPECT_EQ(canvas.GetFont().Color, Font(10).TextColor);
    EXPECT_TRUE(canvas.GetFont().Style.Bold);
    EXPECT_EQ(canvas.GetBrushStyle(), gfx::BrushStyle::Clear);
}

TEST_F(LayoutTest, PrintSpacingUsesTheHeightOfA) {
    // At printer resolution the page is scaled up, but the font keeps its point size.
    for (double yScale : {1.0, 300.0 / 96.0}) {
        SCOPED_TRACE(::testing::Message() << "yScale " << yScale);
        gfx::Bitmap sheet(10, 10);
        gfx::Canvas canvas(sheet, gfx::Canvas::kPrinterDpi);
        canvas.SetTextAlign(gfx::TextAlign::Baseline);
        const TextLayout layout = LayoutWrappedText(canvas, "a", {40, 20, 100, 10}, yScale, yScale,
                                                    0, 0, true, Font(10), 1.0);
        EXPECT_EQ(canvas.GetFont().Size, 10);
        EXPECT_EQ(canvas.GetFont().Color, Font(10).HighlightColor);
        EXPECT_EQ(canvas.GetTextAlign(), gfx::TextAlign::TopLeft);
        const int h = canvas.TextHeight("A");
        EXPECT_EQ(layout.Top, Round(h / 6.0 + 20 * yScale));
        EXPECT_EQ(layout.Advance, Round(h * 1.1));
        EXPECT_NE(layout.Advance, Round(10 * 1.7));
    }
}

TEST_F(LayoutTest, LineLimitScalesWithTheVerticalScale) {
    gfx::Bitmap page(10, 10);
    gfx::Canvas& canvas = page.Canvas();
    canvas.SetFontSize(20);
    const int width = canvas.TextWidth("Hello world");
    // Wide enough at yScale 2, far too narrow if xScale 1 were used.
    const int boxWidth = (width + 1) / 2;
    const TextLayout layout = LayoutWrappedText(canvas, "Hello world", {0, 0, boxWidth, 10}, 1.0,
                                                2.0, 0, 0, false, Font(10), 0.0);
    ASSERT_EQ(canvas.GetFont().Size, 20);
    EXPECT_EQ(layout.Lines, (Lines{"Hello world"}));
}

TEST_F(LayoutTest, WrapsWithTheCanvasFontWidths) {
    gfx::Bitmap page(10, 10);
    gfx::Canvas& canvas = page.Canvas();
    canvas.SetFontSize(10);
    const int both = canvas.TextWidth("Hello world");
    ASSERT_GT(both, canvas.TextWidth("Hello "));
    const auto lines = [&](int width) {
        return LayoutWrappedText(canvas, "Hello world", {0, 0, width, 10}, 1.0, 1.0, 0, 0, false,
                                 Font(10), 0.0)
            .Lines;
    };
    EXPECT_EQ(lines(both), (Lines{"Hello world"}));
    EXPECT_EQ(lines(both - 1), (Lines{"Hello ", "world"}));
}

// Where a page shows ink: the bounding rows and columns of pixels that are not white.
gfx::Rect Ink(const gfx::Bitmap& bitmap) {
    gfx::Rect ink{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.GetPixel(x, y) == gfx::kWhite) continue;
            ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                   std::max(ink.Bottom, y + 1)};
        }
    }
    return ink;
}

TEST_F(LayoutTest, DrawsEachLineAtItsPlaceWithoutBackground) {
    gfx::Bitmap page(200, 120);
    gfx::Canvas& canvas = page.Canvas();
    canvas.SetBrushColor(gfx::RGB(0, 255, 0));
    // Past the box's height: the text is never clipped.
    DrawWrappedText(canvas, " I\\# I", 10, 5, 100, 10, 1.0, 1.0, 20, 30, false, Font(10), 0.0);
    const int advance = Round(10 * 1.7);
    const int cellHeight = canvas.TextHeight("I");
    const gfx::Rect ink = Ink(page);
    // Both lines start with a space, so a filled cell would show at their left edge.
    EXPECT_GT(ink.Left, 30);
    EXPECT_GE(ink.Top, 35);
    EXPECT_LE(ink.Bottom, 35 + advance + cellHeight);
    EXPECT_GT(ink.Bottom, 35 + advance);  // the second line
    EXPECT_LT(ink.Right, 30 + canvas.TextWidth(" I"));
}

TEST_F(LayoutTest, EmptyTextDrawsNothingButSetsTheFont) {
    gfx::Bitmap page(50, 50);
    gfx::Canvas& canvas = page.Canvas();
    TFontSetting font = Font(14);
    font.FontName = "Times New Roman";
    const TextLayout layout =
        LayoutWrappedText(canvas, "", {0, 0, 40, 40}, 1.0, 1.0, 0, 0, false, font, 0.0);
    EXPECT_TRUE(layout.Lines.empty());
    EXPECT_EQ(canvas.GetFont().Name, "Times New Roman");
    EXPECT_EQ(canvas.GetFont().Size, 14);
    DrawWrappedText(canvas, "", 0, 0, 40, 40, 1.0, 1.0, 0, 0, false, font, 0.0);
    EXPECT_TRUE(Ink(page).IsEmpty());
}

}  // namespace
}  // namespace kinetra
