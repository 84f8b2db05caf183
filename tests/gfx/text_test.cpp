#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/font_engine.h"

namespace kinetra::gfx {
namespace {

constexpr Color kInk = RGB(0, 0, 160);
constexpr Color kBackground = RGB(255, 255, 0);

Bitmap DrawText(const std::string& text, Font font, int dpi = Canvas::kScreenDpi) {
    Bitmap bitmap(200, 120);
    Canvas canvas(bitmap, dpi);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetFont(font);
    canvas.TextOut(10, 20, text);
    return bitmap;
}

Font Arial(int size, FontStyle style = {}) {
    return {"Arial", size, style, kInk};
}

// Rows that hold ink, top to bottom: the first and one past the last.
std::pair<int, int> InkRows(const Bitmap& b) {
    int first = -1, last = -1;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (b.GetPixel(x, y) == kWhite) continue;
            if (first < 0) first = y;
            last = y + 1;
            break;
        }
    }
    return {first, last};
}

TEST(Text, Arial10IsSixteenPixelsHighAt96Dpi) {
    Bitmap b(10, 10);
    b.Canvas().SetFont(Arial(10));
    // What Windows reports for Arial 10; the line spacing of every lesson depends on it.
    EXPECT_EQ(b.Canvas().TextHeight("Text"), 16);
    EXPECT_EQ(b.Canvas().TextHeight(""), 16);
}

TEST(Text, WidthIsTheSumOfTheCharacterAdvances) {
    Bitmap b(10, 10);
    Canvas& c = b.Canvas();
    c.SetFont(Arial(10));
    EXPECT_EQ(c.TextWidth(""), 0);
    EXPECT_EQ(c.TextWidth("Text"),
              c.TextWidth("T") + c.TextWidth("e") + c.TextWidth("x") + c.TextWidth("t"));
    EXPECT_GT(c.TextWidth("Text "), c.TextWidth("Text"));  // a trailing space counts
    c.SetFontStyle({.Bold = true});
    EXPECT_GT(c.TextWidth("Text"), 0);
}

TEST(Text, ArialIsMetricCompatibleLiberationSans) {
    Bitmap b(10, 10);
    Canvas& c = b.Canvas();
    const std::string line = "The quick brown fox jumps over the lazy dog";
    c.SetFont({"Liberation Sans", 10, {}, kInk});
    const int liberation = c.TextWidth(line);
    c.SetFont({"Liberation Mono", 10, {}, kInk});
    const int other = c.TextWidth(line);
    c.SetFont(Arial(10));
    EXPECT_EQ(c.TextWidth(line), liberation);
    EXPECT_NE(other, liberation) << "the test needs a font of other widths to tell them apart";
}

TEST(Text, PointsAreRealPointsAtPrinterResolution) {
    Bitmap b(10, 10);
    Canvas printer(b, Canvas::kPrinterDpi);
    printer.SetFont(Arial(10));
    // 10 points = 300 / 72 * 10 = 41.7 pixels per em; ascent + descent is about 1.15 em.
    EXPECT_NEAR(printer.TextHeight("Text"), 48, 3);
    Canvas screen(b, Canvas::kScreenDpi);
    screen.SetFont(Arial(10));
    EXPECT_NEAR(printer.TextWidth("Text") * 96.0 / 300.0, screen.TextWidth("Text"), 2.0);
}

TEST(Text, UmlautDrawsTheLetterWithItsDotsNotABox) {
    const Bitmap a = DrawText("A", Arial(20)), umlaut = DrawText("\xC4", Arial(20));
    const auto [a_top, a_bottom] = InkRows(a);
    const auto [u_top, u_bottom] = InkRows(umlaut);
    EXPECT_EQ(u_bottom, a_bottom);
    EXPECT_LT(u_top, a_top - 2) << "dots above the A";
    // Below the dots it is the same A.
    for (int y = a_top + 2; y < a_bottom; ++y) {
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(umlaut.GetPixel(x, y), a.GetPixel(x, y)) << x << "," << y;
    }
}

TEST(Text, Windows1252QuotesAreTypographicQuotes) {
    // 0x84 is the low double quote, 0x93 the high one; as Latin-1 both would be controls.
    const auto [low_top, low_bottom] = InkRows(DrawText("\x84", Arial(20)));
    const auto [high_top, high_bottom] = InkRows(DrawText("\x93", Arial(20)));
    ASSERT_GE(low_top, 0);
    ASSERT_GE(high_top, 0);
    EXPECT_GT(low_top, high_bottom);
}

TEST(Text, FullyCoveredPixelsTakeTheFontColourAndEdgesBlend) {
    const Bitmap b = DrawText("I", Arial(40));
    bool solid = false, blended = false;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const Color c = b.GetPixel(x, y);
            solid |= c == kInk;
            blended |= c != kInk && c != kWhite;
        }
    }
    EXPECT_TRUE(solid);
    EXPECT_TRUE(blended);
}

TEST(Text, TopLeftAndBaselineAlignmentDifferByTheAscent) {
    Bitmap top(120, 60), base(120, 60);
    for (Bitmap* b : {&top, &base}) {
        b->Canvas().SetFont(Arial(12));
        b->Canvas().SetBrushStyle(BrushStyle::Clear);
    }
    base.Canvas().SetTextAlign(TextAlign::Baseline);
    const int ascent_guess = 40 - 20;  // top-left at y 20 against baseline at y 40
    top.Canvas().TextOut(5, 20, "Hg");
    base.Canvas().TextOut(5, 40, "Hg");
    const auto [top_first, top_last] = InkRows(top);
    const auto [base_first, base_last] = InkRows(base);
    const int shift = base_first - top_first;
    EXPECT_EQ(base_last - top_last, shift);
    // At the baseline the cell's ascent lies above y; H's top is just below the ascent line.
    EXPECT_GT(shift, 0);
    EXPECT_LT(shift, ascent_guess);
    Bitmap probe(1, 1);
    probe.Canvas().SetFont(Arial(12));
    const int height = probe.Canvas().TextHeight("Hg");
    EXPECT_LT(base_last, 40 + height);
}

TEST(Text, OpaqueBackgroundFillsTheCellAndTransparentLeavesIt) {
    for (const bool transparent : {false, true}) {
        Bitmap b(100, 40);
        Canvas& c = b.Canvas();
        c.SetFont(Arial(10));
        c.SetBrushColor(kBackground);
        c.SetTransparentText(transparent);
        c.TextOut(10, 5, "Hi");
        const int w = c.TextWidth("Hi"), h = c.TextHeight("Hi");
        EXPECT_EQ(b.GetPixel(10, 5), transparent ? kWhite : kBackground);
        EXPECT_EQ(b.GetPixel(10 + w - 1, 5 + h - 1), transparent ? kWhite : kBackground);
        EXPECT_EQ(b.GetPixel(10 + w, 5), kWhite);
        EXPECT_EQ(b.GetPixel(10, 5 + h), kWhite);
        EXPECT_EQ(c.PenPos(), (Point{10 + w, 5}));
    }
}

TEST(Text, BoldItalicAndUnderlineChangeTheInk) {
    const Bitmap plain = DrawText("Lesson", Arial(14));
    const auto ink = [](const Bitmap& b) {
        int count = 0;
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x)
                count += b.GetPixel(x, y) != kWhite;
        }
        return count;
    };
    EXPECT_GT(ink(DrawText("Lesson", Arial(14, {.Bold = true}))), ink(plain));
    const Bitmap italic = DrawText("l", Arial(30, {.Italic = true}));
    const auto [top, bottom] = InkRows(italic);
    int top_x = -1, bottom_x = -1;
    for (int x = 0; x < italic.Width(); ++x) {
        if (top_x < 0 && italic.GetPixel(x, top + 1) != kWhite) top_x = x;
        if (bottom_x < 0 && italic.GetPixel(x, bottom - 2) != kWhite) bottom_x = x;
    }
    EXPECT_GT(top_x, bottom_x) << "an italic l leans right";
    const Bitmap underlined = DrawText("Lesson", Arial(14, {.Underline = true}));
    EXPECT_GT(InkRows(underlined).second, InkRows(plain).second);
    Bitmap probe(1, 1);
    probe.Canvas().SetFont(Arial(14));
    const int width = probe.Canvas().TextWidth("Lesson");
    const int row = InkRows(underlined).second - 1;
    for (int x = 10; x < 10 + width; ++x)
        ASSERT_EQ(underlined.GetPixel(x, row), kInk) << x;
    EXPECT_EQ(underlined.GetPixel(10 + width, row), kWhite);
}

// A glyph too large to keep is rasterised onto the part of the target it covers. Where the
// target cuts it off changes nothing of what lands inside: a small target shows exactly the
// window of the same text drawn on a large one.
TEST(Text, HugeGlyphsDrawTheSameWhereverTheTargetCutsThem) {
    struct Case {
        int points, dx, dy;
    };
    // A kept glyph, and one drawn straight onto the target.
    for (const Case c : {Case{30, 12, 15}, Case{700, 350, 400}}) {
        SCOPED_TRACE(c.points);
        Bitmap whole(1000, 1000), window(300, 200);
        for (Bitmap* b : {&whole, &window}) {
            b->Canvas().SetBrushStyle(BrushStyle::Clear);
            b->Canvas().SetFont(Arial(c.points, {true, false, false}));
        }
        whole.Canvas().TextOut(0, 0, "WH");
        window.Canvas().TextOut(-c.dx, -c.dy, "WH");
        int ink = 0;
        for (int y = 0; y < window.Height(); ++y) {
            for (int x = 0; x < window.Width(); ++x) {
                ASSERT_EQ(window.GetPixel(x, y), whole.GetPixel(x + c.dx, y + c.dy))
                    << x << "," << y;
                ink += window.GetPixel(x, y) != kWhite;
            }
        }
        EXPECT_GT(ink, 50) << "the window lies on the glyphs' strokes";
        EXPECT_EQ(whole.Canvas().TextWidth("WH"),
                  window.Canvas().TextWidth("W") + window.Canvas().TextWidth("H"));
    }
}

TEST(Text, FontSizesAtTheEndsOfTheirRangeDrawTheLargestFont) {
    Bitmap b(300, 200);
    b.Canvas().SetBrushStyle(BrushStyle::Clear);
    b.Canvas().SetFont(Arial(std::numeric_limits<int>::min()));
    const int negative = b.Canvas().TextWidth("W");
    b.Canvas().TextOut(-1000, -1000, "W");
    b.Canvas().SetFont(Arial(std::numeric_limits<int>::max()));
    EXPECT_EQ(b.Canvas().TextWidth("W"), negative);
    b.Canvas().SetFont(Arial(50000));  // 66,667 pixels per em: FreeType's largest size
    EXPECT_EQ(b.Canvas().TextWidth("W"), negative);
    EXPECT_GT(negative, 50000);
}

// Thousands of made-up family names draw as a family nobody has does, and share its font: no
// font is made, measured or kept for each of them. Arial still finds its look-alike after them.
TEST(Text, UnknownFamiliesFallBackAndShareOneFont) {
    const auto same = [](const Bitmap& a, const Bitmap& b) {
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
            }
        }
        return true;
    };
    const auto drawn = [](const std::string& family) {
        Bitmap b(60, 30);
        b.Canvas().SetFont({family, 14, {}, kBlack});
        b.Canvas().TextOut(2, 2, "Wg");
        return b;
    };
    const Bitmap first = drawn("Unbekannt 0");
    const std::size_t kept = detail::KeptFontBytes();
    for (int i = 1; i < 2000; ++i) {
        const Bitmap other = drawn("Unbekannt " + std::to_string(i));
        ASSERT_TRUE(same(other, first)) << i;
    }
    EXPECT_LE(detail::KeptFontBytes(), kept + (std::size_t{64} << 10)) << "one font for them all";
    Bitmap arial(100, 30), liberation(100, 30);
    arial.Canvas().SetFont(Arial(14));
    arial.Canvas().TextOut(2, 2, "Wg");
    Font look_alike = Arial(14);
    look_alike.Name = "Liberation Sans";
    liberation.Canvas().SetFont(look_alike);
    liberation.Canvas().TextOut(2, 2, "Wg");
    EXPECT_TRUE(same(arial, liberation));
}

// A page of many font sizes keeps only the most recent fonts.
TEST(Text, KeptFontsStayWithinTheirBudget) {
    Bitmap b(400, 300);
    b.Canvas().SetBrushStyle(BrushStyle::Clear);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (int points = 60; points < 160; ++points) {
        b.Canvas().SetFont(Arial(points));
        b.Canvas().TextOut(0, 0, alphabet);
    }
    // Each of these fonts keeps about 1 MB of glyphs; a font's own glyphs may come on top.
    EXPECT_LE(detail::KeptFontBytes(), detail::kFontCacheBytes + 2 * (std::size_t{1} << 20));
    EXPECT_GE(detail::KeptFontBytes(), detail::kFontCacheBytes / 2) << "recent fonts are kept";
}

}  // namespace
}  // namespace kinetra::gfx
