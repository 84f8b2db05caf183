// SVG files as drawing programs write them, mostly outside the subset (decimals, transforms,
// gradients, polygons, elements over several lines, comments): each gives a drawing or an
// error with its text, never a crash, a hang or a read past its data.
#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "svg/svg_document.h"

namespace kinetra::svg {
namespace {

int InkedPixels(const gfx::Bitmap& picture) {
    int inked = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            inked += picture.GetPixel(x, y) != gfx::kWhite;
    }
    return inked;
}

TEST(SvgRealFiles, GiveADrawingOrTheirError) {
    struct Case {
        const char* file;
        std::string error;  // empty: a drawing
        bool inked;
    } cases[] = {
        // The subset as CorelDRAW writes it, with CR LF, a transform and metadata around.
        {"coreldraw.svg", "", true},
        // Every element over several lines: each start tag alone reads as an empty shape.
        {"inkscape.svg", "", false},
        {"illustrator.svg", "'595.3' ist kein g\xFCltiger Integerwert", false},
        {"notation.svg", "'442.5' ist kein g\xFCltiger Integerwert", false},
        // Integers at the ends of their range: the ellipse's top lies 2^31 * 100 pixels up.
        {"extremes.svg",
         "Fehler bei Bereichspr\xFC"
         "fung",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        gfx::Bitmap picture(400, 200);
        std::string error;
        try {
            TSVG_Grafik(std::string(KINETRA_TEST_DATA) + "/real/" + c.file)
                .Draw(picture.Canvas(), 0, 0, 400, 200);
        } catch (const Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(InkedPixels(picture) > 0, c.inked);
    }
}

TEST(SvgRealFiles, TheCorelDrawFileHoldsWhatItsLinesSay) {
    const TSVG_Grafik svg(std::string(KINETRA_TEST_DATA) + "/real/coreldraw.svg");
    EXPECT_EQ(svg.ViewWidth, 8000);
    EXPECT_EQ(svg.ViewHeight, 3000);
    EXPECT_EQ(svg.StrokeStyles.Count(), 2);
    EXPECT_EQ(svg.FillStyles.Count(), 3);
    ASSERT_EQ(svg.Objects.Count(), 6);
    const TSVG_Object& staff = *svg.Objects.Items(0);
    // "0m-7400": an m inside a number starts no pair, and the minus sign separates nothing.
    EXPECT_EQ(staff.Points[1], (PointPair{7400, 7400}));
    EXPECT_EQ(staff.PointCount, 8);
    EXPECT_EQ(staff.PenWidth, 7);
    EXPECT_EQ(staff.FillColor, kNoColor);
    const TSVG_Object& text = *svg.Objects.Items(4);
    EXPECT_EQ(text.Text, "Terz");
    EXPECT_EQ(text.FontName, "'Arial'");
    EXPECT_EQ(text.FontSize, 353);
    EXPECT_EQ(text.FillColor, 0x171A1F);
}

}  // namespace
}  // namespace kinetra::svg
