// Reading the line-based subset: line classes, consumption from the front, classes,
// colours, path data and the view box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "svg/line_rest.h"
#include "tests/svg/svg_file.h"

namespace kinetra::svg {
namespace {

using kinetra::testing::TempDir;
using testing::ReadSvgText;
using testing::Styles;

// Gives the message of the Error raised while the text is read, or an empty string when the read
// succeeds. The drawing itself is dropped, and another type of exception would pass through and
// fail the test.
std::string ErrorOf(const TempDir& dir, const std::string& text) {
    try {
        ReadSvgText(dir, text);
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// The position in the line does not decide: the first row has its rect before its path and still
// counts as Path, and the second is a Rectangle although the rect stands inside a text element.
// Letter case is ignored, as .FIL2 shows, but a style rule needs a blank before its dot.
TEST(SvgLineClass, TheFirstSubstringInTableOrderDecides) {
    struct Case {
        const char* line;
        SvgLineClass expected;
    } cases[] = {
        {R"(<rect class="fil0" x="1"/><path d="M0 0"/>)", SvgLineClass::Path},
        {R"(<TEXT x="1">a <rect</TEXT>)", SvgLineClass::Rectangle},
        {"    .str0 {stroke:#000080;stroke-width:7}", SvgLineClass::StrokeStyle},
        {".str0 {stroke:#000080;stroke-width:7}", SvgLineClass::None},  // first column
        {"\t.fil0 {fill:none}", SvgLineClass::None},                    // a tab is no blank
        {"  .FIL2 {fill:#FF0000}", SvgLineClass::FillStyle},
        {"  .fnt0 {font-size:12;font-family:'Arial'}", SvgLineClass::FontStyle},
        {R"(<svg viewBox="0 0 10 10">)", SvgLineClass::ViewBox},
        {"<svg viewBox=0>", SvgLineClass::None},
        {R"(<ellipse class="fil0" cx="1"/>)", SvgLineClass::Ellipse},
        {"<circle r=\"5\"/>", SvgLineClass::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifySvgLine(c.line), c.expected) << c.line;
    }
}

// The line is classed as Path, so its rect gives no object. The points keep the numbers as
// written: the relative l3 4 after M1 2 is stored as (3, 4), not summed to (4, 6).
TEST(SvgReader, OneLineWithSeveralElementsYieldsWhatItsLineClassReads) {
    TempDir dir;
    auto svg = ReadSvgText(
        dir,
        R"(<path class="str0" d="M1 2l3 4z"/><rect class="fil0" x="5" y="6" width="7" height="8"/>)");
    // An assertion that stops the test, because the next line dereferences item 0.
    ASSERT_EQ(svg->Objects.Count(), 1);
    const TSVG_Object& path = *svg->Objects.Items(0);
    EXPECT_EQ(path.Kind, SvgObjectKind::Path);
    EXPECT_EQ(path.Points, (std::vector<PointPair>{{1, 2}, {3, 4}}));
}

TEST(SvgReader, StylesResolveAtLoadFromTheRulesReadSoFar) {
    TempDir dir;
    // The last rule stands between two rects, outside the style block: the reader goes line by
    // line and takes a rule wherever it appears. That makes the third and the fifth rect, which
    // are identical, differ in colour.
    auto svg = ReadSvgText(dir, Styles("    .str1 {stroke:#000080;stroke-width:7}\n"
                                       "    .str1 {stroke:#FF0000;stroke-width:9}\n"
                                       "    .fil0 {fill:#0a0B0c}\n"
                                       "    .fil1 {fill:none}\n") +
                                    R"(<rect class="str1 fil0" x="1" y="2" width="3" height="4"/>
<rect class="fil1" x="1" y="2" width="3" height="4"/>
<rect class="fil3" x="1" y="2" width="3" height="4"/>
<rect class="fil1 str2" x="1" y="2" width="3" height="4"/>
    .fil3 {fill:#00FF00}
<rect class="fil3" x="1" y="2" width="3" height="4"/>
)");
    ASSERT_EQ(svg->Objects.Count(), 5);
    // One row for each rect, in file order. A class number is kept even when no rule matches it,
    // as with fil3 in row 2 and str2 in row 3; just the colour and the width then fall back to
    // their defaults. Colours have blue in the high byte, so #000080 becomes 0x800000.
    struct Expected {
        std::int32_t fillClass, strokeClass, fillColor, penColor, penWidth;
    } expected[] = {
        {0, 1, 0x0C0B0A, 0x800000, 7},  // the first .str1 wins; #RRGGBB is R + 256 G + 65536 B
        {1, -1, kNoColor, 0, -1},       // fill:none; no stroke class: black, width -1
        {3, -1, kNoColor, 0, -1},       // named before its rule
        {1, 2, kNoColor, 0, -1},        // a stroke class without rule
        {3, -1, 0x00FF00, 0, -1},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TSVG_Object& shape = *svg->Objects.Items(i);
        EXPECT_EQ(shape.FillClass, expected[i].fillClass);
        EXPECT_EQ(shape.StrokeClass, expected[i].strokeClass);
        EXPECT_EQ(shape.FillColor, expected[i].fillColor);
        EXPECT_EQ(shape.PenColor, expected[i].penColor);
        EXPECT_EQ(shape.PenWidth, expected[i].penWidth);
        // The geometry must come through whether or not the classes found a rule.
        EXPECT_EQ(shape.X, 1);
        EXPECT_EQ(shape.Height, 4);
    }
    // Both .str1 rules stay in the list, so a duplicate is not merged; the lookup takes the
    // earlier one. The fill rules are fil0, fil1 and the late fil3.
    EXPECT_EQ(svg->StrokeStyles.Count(), 2);
    EXPECT_EQ(svg->FillStyles.Count(), 3);
}

// There are no style rules here, so the numbers come from the class attributes alone.
TEST(SvgReader, ClassListsInEitherOrder) {
    TempDir dir;
    auto svg = ReadSvgText(dir, R"(<rect class="str1 fil0" x="0" y="0" width="1" height="1"/>
<text x="0" y="0" class="fnt1 fil2">a</text>
<ellipse class="fil7 str4" cx="1" cy="2" rx="3" ry="4"/>
<rect x="0" y="0" width="1" height="1"/>
)");
    // A missing stroke class gives -1, but a missing fill or font class gives 0, the same number
    // as fil0 or fnt0. The last row, a rect without a class attribute, shows all three defaults.
    struct Expected {
        std::int32_t fill, stroke, font;
    } expected[] = {{0, 1, 0}, {2, -1, 1}, {7, 4, 0}, {0, -1, 0}};
    ASSERT_EQ(svg->Objects.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TSVG_Object& shape = *svg->Objects.Items(i);
        EXPECT_EQ(shape.FillClass, expected[i].fill) << i;
        EXPECT_EQ(shape.StrokeClass, expected[i].stroke) << i;
        EXPECT_EQ(shape.FontClass, expected[i].font) << i;
    }
    const TSVG_Object& ellipse = *svg->Objects.Items(2);
    EXPECT_EQ(ellipse.Kind, SvgObjectKind::Ellipse);
    // For an ellipse, X and Y hold the centre, and Width and Height hold the radii rx and ry, not
    // the diameters.
    EXPECT_EQ((std::vector<std::int32_t>{ellipse.X, ellipse.Y, ellipse.Width, ellipse.Height}),
              (std::vector<std::int32_t>{1, 2, 3, 4}));
}

// A negative minimum x moves into OffsetX and leaves ViewMinX at 0, while a negative minimum y
// stays where it is. A second viewBox replaces the four values, but a positive x does not reset
// OffsetX: after -3 and then 4, the offset is still -3.
TEST(SvgReader, ViewBoxes) {
    struct Case {
        std::string text;
        std::int32_t minX, minY, width, height, offsetX;
    } cases[] = {
        {"<svg>\n", 0, 0, 10, 10, 0},  // none: 0 0 10 10
        {R"(<svg viewBox="-100 0 200 100">)", 0, 0, 200, 100, -100},
        {R"(<svg viewBox="5 -7 20 30">)", 5, -7, 20, 30, 0},
        {"<svg viewBox=\"-3 0 1 1\">\n<svg viewBox=\"4 5 6 7\">\n", 4, 5, 6, 7, -3},
        {R"(<svg VIEWBOX="1 2 3">)", 1, 2, 0, 3, 0},  // a missing number: the cut finds none
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto svg = ReadSvgText(dir, c.text);
        EXPECT_EQ(svg->ViewMinX, c.minX);
        EXPECT_EQ(svg->ViewMinY, c.minY);
        EXPECT_EQ(svg->ViewWidth, c.width);
        EXPECT_EQ(svg->ViewHeight, c.height);
        EXPECT_EQ(svg->OffsetX, c.offsetX);
    }
}

// The numbers are paired in the order they are read, without adding relative steps to the point
// before. In the rows that mix l and c, the later command sets Curved: c then l gives false, l
// then c gives true.
TEST(SvgReader, PathData) {
    struct Case {
        std::string data;
        std::vector<PointPair> points;
        bool curved;
    } cases[] = {
        {"M10 20l5 0 0 5 -5 0z", {{10, 20}, {5, 0}, {0, 5}, {-5, 0}}, false},
        {"M10 20c1 2 3 4 5 6z", {{10, 20}, {1, 2}, {3, 4}, {5, 6}}, true},
        {"M10,20 5,5", {{10, 20}, {5, 5}}, false},
        {"M10  20 30", {{10, 0}, {20, 30}}, false},          // two blanks: an extra 0
        {"M10 20 l5 0", {{10, 20}, {0, 5}}, false},          // a blank before a command letter
        {"m1 2l3 4 m5 6", {{1, 2}, {3, 4}, {5, 6}}, false},  // a later move-to: a line-to
        {"m1 2l3 4m5 6", {{1, 2}, {3, 45}}, false},          // an m inside a number is dropped
        {"M0 0c1 1 2 2 3 3l4 4", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, false},
        {"M0 0l1 1c2 2 3 3 4 4", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, true},
        {"M5-3 1", {{53, 1}}, false},    // a minus sign separates nothing
        {"M1 2L3 4", {{1, 23}}, false},  // capitals are no commands
        {"M7", {{7, 0}}, false},         // the data ends inside a pair
        {"M", {{0, 0}}, false},
        {"L1 2", {}, false},  // no move-to: no points
        {"", {}, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // The data is pasted between double quotes, so a row must not contain one. Each case
        // overwrites the same scratch file.
        auto svg = ReadSvgText(dir, "<path class=\"str0\" d=\"" + c.data + "\"/>");
        ASSERT_EQ(svg->Objects.Count(), 1);
        const TSVG_Object& path = *svg->Objects.Items(0);
        EXPECT_EQ(path.Points, c.points);
        // PointCount is a field of its own beside the vector, and the two must agree.
        EXPECT_EQ(path.PointCount, static_cast<std::int32_t>(c.points.size()));
        EXPECT_EQ(path.Curved, c.curved);
        // The row without a move-to and the empty row have no first point to compare with.
        // Otherwise X and Y repeat the first point.
        if (!c.points.empty()) {
            EXPECT_EQ(path.X, c.points[0].X);
            EXPECT_EQ(path.Y, c.points[0].Y);
        }
    }
}

TEST(SvgReader, TextElementsAndFontStyles) {
    TempDir dir;
    auto svg =
        ReadSvgText(dir, Styles("    .fnt0 {font-style:italic;font-weight:bold;font-size:"
                                "12;font-family:'Times New Roman'}\n"
                                "    .fnt1 {font-weight:BOLD;font-size:12}\n"
                                "    .fnt2 {font-style:normal;font-size:30;font-family:Courier}\n"
                                "    .fil0 {fill:#102030}\n") +
                             R"(<text x="5" y="9" class="fil0 fnt0">Hi</text>
<text x="1" y="2" class="fnt1">Größe</text>
<text x="1" y="2" class="fnt2 fil9">x<tspan>y</tspan></text>
<text x="1" y="2" class="fnt5">keine Klasse</text>
)");
    ASSERT_EQ(svg->Objects.Count(), 4);
    const TSVG_Object& hi = *svg->Objects.Items(0);
    EXPECT_EQ(hi.Kind, SvgObjectKind::Text);
    // In a text element x and y are found before the class attribute, whereas a rect loses a
    // coordinate that stands before its class.
    EXPECT_EQ(hi.X, 5);
    EXPECT_EQ(hi.Y, 9);
    EXPECT_EQ(hi.Text, "Hi");
    EXPECT_EQ(hi.FillColor, 0x302010);
    // The quotes around a family name are kept as part of the name.
    EXPECT_EQ(hi.FontName, "'Times New Roman'");
    // The first member is bold and the second italic, as the bold-only .fnt1 below confirms.
    EXPECT_EQ(hi.FontStyle, (SvgFontStyle{true, true}));
    EXPECT_EQ(hi.FontSize, 12);
    EXPECT_EQ(hi.PenWidth, -1);

    const TSVG_Object& sized = *svg->Objects.Items(1);
    EXPECT_EQ(sized.Text, "Größe");
    EXPECT_EQ(sized.FontSize, 0) << "font-size:12} has no ';'";
    EXPECT_EQ(sized.FontStyle, (SvgFontStyle{true, false}));
    // A rule without a family gives Arial, like a class without a rule. The sizes differ, though:
    // 0 here, and 100 for fnt5 below.
    EXPECT_EQ(sized.FontName, "Arial");

    const TSVG_Object& courier = *svg->Objects.Items(2);
    // The text ends at the next opening bracket, so the nested tspan and its y are left out.
    EXPECT_EQ(courier.Text, "x");
    EXPECT_EQ(courier.FontName, "Courier");
    EXPECT_EQ(courier.FontSize, 30);
    EXPECT_EQ(courier.FontStyle, SvgFontStyle{});
    EXPECT_EQ(courier.FillColor, kNoColor);

    const TSVG_Object& plain = *svg->Objects.Items(3);
    EXPECT_EQ(plain.FontName, "Arial");
    EXPECT_EQ(plain.FontSize, 100);
}

// The messages quote the text after its conversion: a decimal comma has become a point, and a
// colour has its byte pairs reversed behind a $, so #GG0000 appears as $0000GG. The 99999999999 is
// well formed but beyond the 32-bit range. The umlaut is the single byte FC, not UTF-8.
TEST(SvgReader, ConversionErrorsCarryTheCleanedText) {
    struct Case {
        std::string text, message;
    } cases[] = {
        {"  .fnt0 {font-size:12.5;}", "'12.5' ist kein g\xFCltiger Integerwert"},
        {R"(<rect class="fil0" x="1,5" y="0" width="1" height="1"/>)",
         "'1.5' ist kein g\xFCltiger Integerwert"},
        {R"(<path class="str0" d="M- 1"/>)", "'-' ist kein g\xFCltiger Integerwert"},
        {R"(<svg viewBox="0 0 99999999999 1">)", "'99999999999' ist kein g\xFCltiger Integerwert"},
        {"  .fil0 {fill:#GG0000}", "'$0000GG' ist kein g\xFCltiger Integerwert"},
        {"  .fil0 {fill:#}", "'$' ist kein g\xFCltiger Integerwert"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(dir, "<svg>\n" + c.text + "\n<rect/>\n"), c.message) << c.text;
    }
}

TEST(SvgReader, MissingFilesAndLinesWithoutTheirKeysGiveDefaults) {
    TempDir dir;
    // A file that does not exist raises no error: the drawing is empty but keeps its name.
    TSVG_Grafik missing(dir / "fehlt.svg");
    EXPECT_EQ(missing.Objects.Count(), 0);
    EXPECT_EQ(missing.FileName, dir / "fehlt.svg");

    auto svg = ReadSvgText(dir,
                           "  .str3{stroke:#FF0000}\n<rect y=\"5\" class=\"fil1\" x=\"7\">\n"
                           "<rect x=\"5\n<path class=\"str0\" d=\"M1 2");
    ASSERT_EQ(svg->StrokeStyles.Count(), 1);
    const TSVG_StrStyle& style = *svg->StrokeStyles.Items(0);
    EXPECT_EQ(style.Number, 0) << "no blank after the number";
    EXPECT_EQ(style.Color, kNoColor) << "no ';' after the colour";
    // The width falls back to 1 when a rule names none, unlike the -1 of a shape without a stroke
    // class.
    EXPECT_EQ(style.Width, 1);
    ASSERT_EQ(svg->Objects.Count(), 3);
    const TSVG_Object& swapped = *svg->Objects.Items(0);
    EXPECT_EQ(swapped.FillClass, 1);
    EXPECT_EQ(swapped.X, 7);
    EXPECT_EQ(swapped.Y, 0) << "y=\" stood before the class and is not read again";
    // The x value has no closing quote on its line, so it reads as 0, and the shape is still
    // added.
    EXPECT_EQ(svg->Objects.Items(1)->X, 0);
    EXPECT_TRUE(svg->Objects.Items(2)->Points.empty()) << "the data has no closing quote";
}

TEST(SvgReader, PathsAndFilesHaveBoundsInsteadOfFillingTheMemory) {
    TempDir dir;
    std::string data = "M0 0";
    // M0 0 is one point and each l1 0 adds another, so the loop ends one point beyond the bound.
    for (int i = 0; i < kMaxPathPoints; ++i)
        data += "l1 0";
    const std::string message = ErrorOf(dir, "<path class=\"str0\" d=\"" + data + "\"/>");
    EXPECT_EQ(message, "SVG-Pfad mit mehr als 32768 Punkten");

    // The last l1 0 is four characters long; cutting it leaves exactly kMaxPathPoints points,
    // which must still load.
    data.resize(data.size() - 4);  // exactly the bound
    auto svg = ReadSvgText(dir, "<path class=\"str0\" d=\"" + data + "\"/>");
    EXPECT_EQ(svg->Objects.Items(0)->PointCount, kMaxPathPoints);

    std::string many;
    // The condition is <=, which makes one line more than the limit. A bare start tag is enough to
    // count as a shape.
    for (int i = 0; i <= kMaxSvgItems; ++i)
        many += "<rect\n";
    EXPECT_NE(ErrorOf(dir, many).find("SVG-Datei mit mehr als 262144 Formen und Stilen"),
              std::string::npos);
}

}  // namespace
}  // namespace kinetra::svg
