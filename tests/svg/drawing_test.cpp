// Drawing the subset: scale factors, truncation and rounding, pen and brush rules, paths and
// the AND/XOR text, checked through pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "tests/svg/svg_file.h"

namespace kinetra::svg {
namespace {

using kinetra::testing::TempDir;
using testing::ReadSvgText;
using testing::Styles;

constexpr gfx::Color kRed = gfx::RGB(255, 0, 0);
constexpr gfx::Color kBlue = gfx::RGB(0, 0, 255);
constexpr gfx::Color kWhite = gfx::kWhite;
constexpr gfx::Color kBlack = gfx::kBlack;

// .fil0 red, .fil1 none, .fil2 blue, .str0 black of width 0, .fnt0 Arial 100.
const std::string kStyles = Styles(
    "    .fil0 {fill:#FF0000}\n    .fil1 {fill:none}\n    .fil2 {fill:#0000FF}\n"
    "    .str0 {stroke:#000000;stroke-width:0}\n"
    "    .fnt0 {font-size:100;font-family:Arial}\n");

struct SvgDrawing : ::testing::Test {
    // Draws the elements (after the styles) into the whole of a white picture.
    gfx::Bitmap Draw(const std::string& elements, int width, int height) {
        gfx::Bitmap picture(width, height);
        ReadSvgText(dir, kStyles + elements)->Draw(picture.Canvas(), 0, 0, width, height);
        return picture;
    }
    TempDir dir;
};

bool SameBitmaps(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
        }
    }
    return true;
}

// The columns [first, last] that hold a pixel other than background; (-1, -1) when none.
std::pair<int, int> InkColumns(const gfx::Bitmap& picture, gfx::Color background) {
    int first = -1, last = -1;
    for (int x = 0; x < picture.Width(); ++x) {
        for (int y = 0; y < picture.Height(); ++y) {
            if (picture.GetPixel(x, y) == background) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    }
    return {first, last};
}

TEST_F(SvgDrawing, RectanglesScaleByTheViewBoxSizeAndTruncate) {
    const gfx::Bitmap picture = Draw(R"(<svg viewBox="0 0 1000 500">
<rect class="fil0" x="100" y="50" width="300" height="100"/>
)",
                                     200, 100);
    // (20, 10) to (80, 30), right and bottom edge excluded; black pen of width 1 around.
    EXPECT_EQ(picture.GetPixel(20, 10), kBlack);
    EXPECT_EQ(picture.GetPixel(21, 11), kRed);
    EXPECT_EQ(picture.GetPixel(78, 28), kRed);
    EXPECT_EQ(picture.GetPixel(79, 29), kBlack);
    EXPECT_EQ(picture.GetPixel(80, 29), kWhite);
    EXPECT_EQ(picture.GetPixel(79, 30), kWhite);
    EXPECT_EQ(picture.GetPixel(19, 9), kWhite);
}

TEST_F(SvgDrawing, ShapesThatScaleBelowOnePixelAreOnePixel) {
    // sx = sy = 0.1: a width of 5 is half a pixel, the ellipse 0 by 0.
    const gfx::Bitmap picture = Draw(R"(<svg viewBox="0 0 1000 1000">
<rect class="fil0 str0" x="100" y="100" width="5" height="0"/>
<ellipse class="fil2 str0" cx="500" cy="500" rx="0" ry="0"/>
)",
                                     100, 100);
    EXPECT_EQ(picture.GetPixel(10, 10), kBlack);
    EXPECT_EQ(picture.GetPixel(11, 10), kWhite);
    EXPECT_EQ(picture.GetPixel(10, 11), kWhite);
    EXPECT_EQ(picture.GetPixel(50, 50), kBlack);
    EXPECT_EQ(picture.GetPixel(51, 50), kWhite);
    EXPECT_EQ(picture.GetPixel(50, 51), kWhite);
    EXPECT_EQ(picture.GetPixel(49, 49), kWhite);
}

TEST_F(SvgDrawing, WithoutFillOrStrokeARectangleIsSkippedAndAnEllipseOutlined) {
    gfx::Bitmap picture(100, 100);
    picture.Canvas().SetPenWidth(3);  // left from earlier drawing
    ReadSvgText(dir, kStyles + R"(<svg viewBox="0 0 100 100">
<rect class="fil1" x="10" y="10" width="30" height="30"/>
<ellipse class="fil1" cx="70" cy="70" rx="20" ry="20"/>
)")
        ->Draw(picture.Canvas(), 0, 0, 100, 100);
    // Nothing of the rectangle; the ellipse (50, 50)-(90, 90) in black with the pen of width
    // 3 (one pixel of it outside), inside unfilled.
    EXPECT_EQ(InkColumns(picture, kWhite).first, 49);
    EXPECT_EQ(picture.GetPixel(70, 50), kBlack);
    EXPECT_EQ(picture.GetPixel(70, 51), kBlack);
    EXPECT_EQ(picture.GetPixel(70, 70), kWhite);
    EXPECT_EQ(picture.Canvas().PenWidth(), 3);
}

TEST_F(SvgDrawing, StrokeNoneAndHighColourDigitsDrawBlackOutlines) {
    const gfx::Bitmap picture = Draw(R"(<svg viewBox="0 0 100 100">
    .str7 {stroke:none;stroke-width:3}
    .str8 {stroke:#1234567;stroke-width:1}
<rect class="fil2 str7" x="10" y="10" width="30" height="30"/>
<rect class="fil2 str8" x="50" y="10" width="30" height="30"/>
)",
                                     100, 100);
    EXPECT_EQ(picture.GetPixel(9, 25), kBlack);
    EXPECT_EQ(picture.GetPixel(11, 25), kBlack);
    EXPECT_EQ(picture.GetPixel(12, 25), kBlue);
    // R 12, G 34, B 567: the value 0x5673412 keeps its low 24 bits.
    EXPECT_EQ(picture.GetPixel(50, 25), 0x673412u);
    EXPECT_EQ(picture.GetPixel(51, 25), kBlue);
}

TEST_F(SvgDrawing, ANegativeViewBoxXShiftsToTheLeftEdgeAndTheOriginShiftsNothing) {
    const gfx::Bitmap shifted = Draw(R"(<svg viewBox="-100 0 200 100">
<rect class="fil0" x="-100" y="0" width="10" height="10"/>
)",
                                     200, 100);
    EXPECT_EQ(shifted.GetPixel(0, 0), kBlack);
    EXPECT_EQ(shifted.GetPixel(5, 5), kRed);
    EXPECT_EQ(shifted.GetPixel(10, 5), kWhite);

    const gfx::Bitmap origin = Draw(R"(<svg viewBox="50 50 200 100">
<rect class="fil0" x="60" y="60" width="10" height="10"/>
)",
                                    200, 100);
    EXPECT_EQ(origin.GetPixel(65, 65), kRed) << "a positive origin is not subtracted";
}

TEST_F(SvgDrawing, ANonPositiveViewBoxSizeScalesByTheWholeArea) {
    const gfx::Bitmap picture = Draw(R"(<svg viewBox="0 0 0 -5">
<rect class="fil0" x="0" y="0" width="1" height="1"/>
<rect class="fil2" x="1000000" y="1000000" width="1" height="1"/>
)",
                                     20, 10);
    // sx = 20, sy = 10: one unit covers the whole picture; the far one is out of sight.
    EXPECT_EQ(picture.GetPixel(10, 5), kRed);
    EXPECT_EQ(picture.GetPixel(19, 9), kBlack);
}

// The picture drawn by the canvas operations that the path must come down to.
gfx::Bitmap Expected(const std::vector<gfx::Point>& points, bool curve) {
    gfx::Bitmap picture(100, 100);
    gfx::Canvas& canvas = picture.Canvas();
    canvas.SetBrushColor(kBlue);
    canvas.SetPenColor(kBlack);
    canvas.Polygon(points);
    if (curve) canvas.PolyBezier(points);
    return picture;
}

TEST_F(SvgDrawing, PathsArePolygonsAndCurvesAreDrawnOverTheirControlPolygon) {
    struct Case {
        std::string svg;
        std::vector<gfx::Point> points;
        bool curve;
    } cases[] = {
        // The closed square (10, 20), (15, 20), (15, 25), (10, 25); a stroke width of 100
        // still draws a one-pixel outline.
        {R"(<svg viewBox="0 0 100 100">
    .str5 {stroke:#000000;stroke-width:100}
<path class="fil2 str5" d="M10 20l5 0 0 5 -5 0z"/>)",
         {{10, 20}, {15, 20}, {15, 25}, {10, 25}},
         false},
        // One curve, scaled by 5: the filled control polygon with the curve over it.
        {R"(<svg viewBox="0 0 20 20">
<path class="fil2" d="M0 0c10 0 10 10 0 10"/>)",
         {{0, 0}, {50, 0}, {50, 50}, {0, 50}},
         true},
        // Two curves: the second one is relative to the end of the first.
        {R"(<svg viewBox="0 0 100 100">
<path class="fil2" d="M10 10c10 0 10 10 0 10c-5 0 -5 10 0 10z"/>)",
         {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {5, 20}, {5, 30}, {10, 30}},
         true},
        // Not 3n + 1 points: only the control polygon.
        {R"(<svg viewBox="0 0 20 20">
<path class="fil2" d="M0 0c10 0 10 10"/>)",
         {{0, 0}, {50, 0}, {50, 50}},
         true},
        // Nearest with halves to even: 2.5 -> 2, 7.5 -> 8 (scale 0.5).
        {R"(<svg viewBox="0 0 200 200">
<path class="fil2" d="M5 5l10 0 0 10 10 0 0 10 -20 0z"/>)",
         {{2, 2}, {8, 2}, {8, 8}, {12, 8}, {12, 12}, {2, 12}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        const gfx::Bitmap drawn = Draw(c.svg + "\n", 100, 100);
        EXPECT_TRUE(SameBitmaps(drawn, Expected(c.points, c.curve)));
    }
    // The one-curve case, by eye: the curve reaches x 37.5 at its middle, inside the fill.
    const gfx::Bitmap curve = Draw(cases[1].svg + "\n", 100, 100);
    EXPECT_EQ(curve.GetPixel(20, 25), kBlue);
    EXPECT_EQ(curve.GetPixel(45, 25), kBlue);
    EXPECT_TRUE(curve.GetPixel(37, 25) == kBlack || curve.GetPixel(38, 25) == kBlack);
}

TEST_F(SvgDrawing, PathsFarOutsideThePictureStayWhatTheyShowInside) {
    // A triangle whose far corners lie millions of pixels away: inside the picture only its
    // cut shows, with the same pixels as a small triangle along the same edges.
    const gfx::Bitmap far = Draw(R"(<svg viewBox="0 0 100 100">
<path class="fil2" d="M10 10l50000000 0 -50000000 50000000z"/>
)",
                                 100, 100);
    const gfx::Bitmap near = Expected({{10, 10}, {500, 10}, {10, 500}}, false);
    EXPECT_TRUE(SameBitmaps(far, near));
    // A curve whose control points lie as far: its control polygon fills the corner.
    const gfx::Bitmap curve = Draw(R"(<svg viewBox="0 0 100 100">
<path class="fil2" d="M90 90c-90000000 0 0 -90000000 0 0z"/>
)",
                                   100, 100);
    EXPECT_EQ(curve.GetPixel(50, 50), kBlue);
    EXPECT_EQ(curve.GetPixel(95, 95), kWhite);
}

TEST_F(SvgDrawing, CoordinatesBeyondTheIntegerRangeAreARangeError) {
    for (const char* element : {
             R"(<rect class="fil0" x="2147483647" y="0" width="1" height="1"/>)",
             R"(<path class="fil0" d="M2147483647 0l2147483647 0"/>)",
         }) {
        SCOPED_TRACE(element);
        gfx::Bitmap picture(100, 100);
        auto svg = ReadSvgText(dir, std::string("<svg viewBox=\"0 0 1 1\">\n") + element + "\n");
        EXPECT_THROW(svg->Draw(picture.Canvas(), 0, 0, 100, 100), Error);
    }
}

// A text in black (its fill class has no rule) is the canvas's own text, its baseline one pixel
// below Top + Trunc(y sy) and one pixel right of its x, cut to its bitmap: as high as the font, as
// wide as the text, with the baseline Trunc(s / 2.6) pixels above the bottom.
TEST_F(SvgDrawing, TextsAreTheCanvasTextOnTheirBaseline) {
    const gfx::Bitmap drawn = Draw(R"(<svg viewBox="0 0 200 100">
<text x="20" y="60" class="fnt0 fil9">Quint</text>
)",
                                   400, 200);
    gfx::Bitmap expected(400, 200);
    gfx::Canvas& canvas = expected.Canvas();
    canvas.SetFontName("Arial");
    canvas.SetFontSize(150);  // 100 x sy 2 x 0.75
    canvas.SetTransparentText(true);
    canvas.SetTextAlign(gfx::TextAlign::Baseline);
    canvas.TextOut(41, 121, "Quint");
    const int height = canvas.TextHeight("Quint");
    const gfx::Rect bitmap{40, 120 - (height - 150 * 10 / 26), 40 + canvas.TextWidth("Quint"),
                           120 - (height - 150 * 10 / 26) + height};
    int differences = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            const bool inside =
                x >= bitmap.Left && x < bitmap.Right && y >= bitmap.Top && y < bitmap.Bottom;
            differences += drawn.GetPixel(x, y) != (inside ? expected.GetPixel(x, y) : kWhite);
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_NE(InkColumns(drawn, kWhite).first, -1);
}

TEST_F(SvgDrawing, TextsKeepThePictureAroundTheirGlyphs) {
    gfx::Bitmap picture(200, 100);
    picture.Fill(kRed);
    ReadSvgText(dir, kStyles + R"(<svg viewBox="0 0 200 100">
<text x="10" y="80" class="fil2 fnt0">WM</text>
)")
        ->Draw(picture.Canvas(), 0, 0, 200, 100);
    int blue = 0, white = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            blue += picture.GetPixel(x, y) == kBlue;
            white += picture.GetPixel(x, y) == kWhite;
        }
    }
    EXPECT_GT(blue, 100) << "the glyphs in their colour";
    EXPECT_EQ(white, 0) << "no background box";
    EXPECT_EQ(picture.GetPixel(199, 0), kRed);
    EXPECT_EQ(picture.Canvas().GetCopyMode(), gfx::CopyMode::SrcInvert);
}

TEST_F(SvgDrawing, TextSizesComeFromSyAndTheWidthIsStretchedBySxOverSy) {
    struct Case {
        int viewHeight;
        bool drawn;
    } cases[] = {{5000, false}, {3333, true}, {1000000, false}};  // fs 1, 2, 0
    for (const Case& c : cases) {
        const gfx::Bitmap picture = Draw("<svg viewBox=\"0 0 100 " + std::to_string(c.viewHeight) +
                                             "\">\n<text x=\"0\" y=\"1000\" "
                                             "class=\"fnt0\">MMMMMMMM</text>\n",
                                         100, 100);
        EXPECT_EQ(InkColumns(picture, kWhite).first != -1, c.drawn) << c.viewHeight;
    }
    // sx / sy = 3: the same text three times as wide, as tall as before.
    const auto plain = InkColumns(Draw("<svg viewBox=\"0 0 100 100\">\n<text x=\"0\" y=\"50\" "
                                       "class=\"fnt0\">Terz</text>\n",
                                       100, 100),
                                  kWhite);
    const auto wide = InkColumns(Draw("<svg viewBox=\"0 0 100 100\">\n<text x=\"0\" y=\"50\" "
                                      "class=\"fnt0\">Terz</text>\n",
                                      300, 100),
                                 kWhite);
    ASSERT_NE(plain.first, -1);
    EXPECT_NEAR(wide.second - wide.first, 3 * (plain.second - plain.first), 4);
}

TEST_F(SvgDrawing, HugeTextsAreRefusedInWords) {
    gfx::Bitmap picture(100, 100);
    auto svg = ReadSvgText(dir, kStyles +
                                    "<svg viewBox=\"0 0 1 1\">\n"
                                    "<text x=\"0\" y=\"0\" class=\"fnt0\">a</text>\n");
    try {
        svg->Draw(picture.Canvas(), 0, 0, 100, 100);
        ADD_FAILURE() << "a text of 7500 points";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "SVG-Text zu gro\xDF (7500 Punkt): a");
    }
    // 1000 points: two letters already cover more than a full screen.
    auto large = ReadSvgText(dir, kStyles +
                                      "<svg viewBox=\"0 0 100 100\">\n"
                                      "<text x=\"0\" y=\"50\" class=\"fnt0\">MM</text>\n");
    try {
        large->Draw(picture.Canvas(), 0, 0, 1334, 1334);
        ADD_FAILURE() << "a text of 1000 points";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "SVG-Text zu gro\xDF (1000 Punkt): MM");
    }
}

// A path whose every edge runs from the top of the picture to its bottom: the fill visits each
// edge on each row, so its cost grows with points times rows.
std::string CombPath(int points, bool curved) {
    std::string path =
        curved ? "<path class=\"fil0 str0\" d=\"M0 0c" : "<path class=\"fil0 str0\" d=\"M0 0l";
    for (int i = 1; i < points; ++i)
        path += (i % 2 == 1 ? "1 1000 " : "1 -1000 ");
    return "<svg viewBox=\"0 0 " + std::to_string(points) + " 1000\">\n" + path + "z\"/>\n";
}

TEST_F(SvgDrawing, APathTooCostlyToDrawIsRefusedWhateverItsPointCount) {
    struct Case {
        int points;
        bool curved;
        int width, height;
        bool refused;
    };
    const Case cases[] = {
        {4000, false, 1920, 1080, false},  // some 8.6 million rows and pixels
        {8000, false, 1920, 1080, true},   // twice that
        {8000, false, 1920, 100, false},   // the same path on fewer rows
        {4000, true, 1920, 1080, true},    // curves flattened into many steps each
        {400, true, 1920, 1080, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + (c.curved ? " curved" : " straight") + " on " +
                     std::to_string(c.width) + " x " + std::to_string(c.height));
        gfx::Bitmap picture(c.width, c.height);
        auto svg = ReadSvgText(dir, kStyles + CombPath(c.points, c.curved));
        try {
            svg->Draw(picture.Canvas(), 0, 0, c.width, c.height);
            EXPECT_FALSE(c.refused);
            EXPECT_NE(InkColumns(picture, kWhite).first, -1) << "the path is drawn";
        } catch (const Error& error) {
            EXPECT_TRUE(c.refused) << error.what();
            EXPECT_EQ(std::string(error.what()), "SVG-Pfad zu aufwendig zu zeichnen (" +
                                                     std::to_string(c.points) + " Punkte)");
        }
    }
}

TEST_F(SvgDrawing, TheTargetRectangleMovesEverything) {
    gfx::Bitmap picture(100, 100);
    ReadSvgText(dir, kStyles + R"(<svg viewBox="0 0 10 10">
<rect class="fil0" x="0" y="0" width="10" height="10"/>
)")
        ->Draw(picture.Canvas(), 30, 40, 20, 10);
    EXPECT_EQ(picture.GetPixel(30, 40), kBlack);
    EXPECT_EQ(picture.GetPixel(35, 45), kRed);
    EXPECT_EQ(picture.GetPixel(50, 45), kWhite);
    EXPECT_EQ(picture.GetPixel(29, 45), kWhite);
}

}  // namespace
}  // namespace kinetra::svg
