#include "objects/picture_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::Columns;
using testing::TempDir;
using testing::WriteBmp;

constexpr gfx::Color kRed = gfx::RGB(255, 0, 0);
constexpr gfx::Color kGreen = gfx::RGB(0, 255, 0);
constexpr gfx::Color kBlue = gfx::RGB(0, 0, 255);
constexpr gfx::Color kPage = gfx::RGB(200, 200, 200);

struct PictureFixture : ::testing::Test {
    PictureFixture() {
        gfx::ClearPictureCache();
        page.Fill(kPage);
    }
    TempDir dir;
    gfx::Bitmap page{200, 100};
};

// A strip of three 100-pixel frames, red, green, blue, shown in a 50 x 20 box at (10, 10).
TEST_F(PictureFixture, StripsShowTheFrameAskedForAndNothingOutsideTheStrip) {
    WriteBmp(dir / "strip.bmp", Columns(100, 40, {kRed, kGreen, kBlue}));
    struct Case {
        std::int32_t npic, nline, frame;
        gfx::Color left, right;
    } cases[] = {
        {3, 1, 0, kRed, kRed},     {3, 1, 2, kBlue, kBlue},
        {3, 2, 1, kGreen, kGreen},                            // NLine picks no rows
        {3, 1, 3, kPage, kPage},   {3, 1, -1, kPage, kPage},  // outside the strip
        {1, 1, 0, kRed, kBlue},    {0, 1, 0, kRed, kBlue},    // the whole picture
        {1, 1, 4, kRed, kBlue},    {1, 1, -1, kRed, kBlue},   // ... whatever frame is asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.npic << " " << c.nline << " " << c.frame);
        page.Fill(kPage);
        auto picture =
            TPictureObject::CreateRandom(10, 10, 50, 20, "STRIP.BMP", 1, c.npic, c.nline);
        picture->DrawFrame(page.Canvas(), dir.Path(), 1.0, 1.0, c.frame);
        EXPECT_EQ(page.GetPixel(10, 10), c.left);
        EXPECT_EQ(page.GetPixel(59, 29), c.right);
        EXPECT_EQ(page.GetPixel(60, 30), kPage) << "right and bottom edge excluded";
        EXPECT_EQ(picture->Kind, ElementKind::RandomPicture);
    }
    // Draw is the first frame; a plain picture shows the whole strip squeezed into its box.
    auto random = TPictureObject::CreateRandom(0, 0, 60, 20, "strip.bmp", 1, 3, 1);
    random->Draw(page.Canvas(), dir.Path(), 2.0, 1.0);
    EXPECT_EQ(page.GetPixel(119, 5), kRed);
    TPictureObject plain(0, 0, 60, 20, "strip.bmp", 1);
    plain.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(plain.Kind, ElementKind::Picture);
    EXPECT_EQ(page.GetPixel(5, 5), kRed);
    EXPECT_EQ(page.GetPixel(30, 5), kGreen);
    EXPECT_EQ(page.GetPixel(55, 5), kBlue);
}

TEST_F(PictureFixture, MissingPicturesDrawNothingAndUnreadableOnesRaiseTheirError) {
    TPictureObject missing(0, 0, 50, 50, "fehlt.jpg", 1);
    missing.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    TBitmapObject missingButton(0, 0, 50, 50, "fehlt.bmp", 2);
    missingButton.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    TPictureObject missingSvg(0, 0, 50, 50, "fehlt.svg", 1);
    missingSvg.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(page.GetPixel(10, 10), kPage);

    // An SVG with a decimal number is the conversion error, reported with the file's name.
    dir.Write("noten.svg", "<svg viewBox=\"0 0 10.5 10\">\n");
    TPictureObject svg(0, 0, 50, 50, "noten.svg", 1);
    try {
        svg.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
        ADD_FAILURE() << "a decimal number must be refused";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Picture file '" + dir.Path() +
                                                 "/noten.svg': '10.5' ist kein g\xFCltiger "
                                                 "Integerwert");
    }
    // A JPEG named as a bitmap is read as a bitmap, and fails as one; the reader says what the
    // file is.
    dir.Write("foto.bmp", "\xFF\xD8\xFF\xE0 not a bitmap");
    TPictureObject wrong(0, 0, 50, 50, "foto.bmp", 1);
    try {
        wrong.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
        ADD_FAILURE() << "a JPEG is no bitmap";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("no BM signature (the file is a JPEG picture)"),
                  std::string::npos)
            << error.what();
    }
}

// A damaged file is reported at the first draw only, and the picture draws nothing, until the
// file changes: then it is tried, and reported, again; a repaired file shows.
TEST_F(PictureFixture, ADamagedFileIsReportedOnceForEachVersion) {
    dir.Write("bild.bmp", "BM");
    TPictureObject picture(0, 0, 50, 50, "bild.bmp", 1);
    TBitmapObject button(0, 0, 50, 50, "bild.bmp", 2);
    for (TMainObject* object : std::initializer_list<TMainObject*>{&picture, &button}) {
        EXPECT_THROW(object->Draw(page.Canvas(), dir.Path(), 1.0, 1.0), Error);
        EXPECT_NO_THROW(object->Draw(page.Canvas(), dir.Path(), 1.0, 1.0));
    }
    EXPECT_NO_THROW(button.MouseDown(MouseButton::Left, page.Canvas(), 0, 0, dir.Path()));
    EXPECT_EQ(page.GetPixel(10, 10), kPage);

    dir.Write("bild.bmp", "BM, still no bitmap");
    EXPECT_THROW(picture.Draw(page.Canvas(), dir.Path(), 1.0, 1.0), Error);
    EXPECT_NO_THROW(picture.Draw(page.Canvas(), dir.Path(), 1.0, 1.0));
    WriteBmp(dir / "bild.bmp", Columns(50, 50, {kRed}));
    picture.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(page.GetPixel(10, 10), kRed);
}

// Left half normal, right half pressed; feedback lands on the window at the page offset.
TEST_F(PictureFixture, PictureButtonsShowTheirPressedHalfWhileHeld) {
    WriteBmp(dir / "knopf.bmp", Columns(100, 40, {kRed, kGreen}));
    TBitmapObject button(10, 10, 50, 20, "knopf.bmp", 4);
    EXPECT_EQ(button.Kind, ElementKind::PictureButton);
    button.Draw(page.Canvas(), dir.Path(), 2.0, 2.0);
    EXPECT_EQ(page.GetPixel(20, 20), kRed);
    EXPECT_EQ(page.GetPixel(119, 59), kRed);

    gfx::Bitmap window{300, 200};
    window.Fill(kPage);
    button.MouseDown(MouseButton::Middle, window.Canvas(), 30, 40, dir.Path());
    EXPECT_EQ(window.GetPixel(50, 60), kPage) << "the middle button presses nothing";
    button.MouseDown(MouseButton::Right, window.Canvas(), 30, 40, dir.Path());
    EXPECT_EQ(window.GetPixel(50, 60), kGreen);
    EXPECT_EQ(window.GetPixel(149, 99), kGreen);
    EXPECT_EQ(window.GetPixel(150, 100), kPage);
    button.MouseUp(MouseButton::Right, window.Canvas(), 30, 40, dir.Path());
    EXPECT_EQ(window.GetPixel(50, 60), kRed);
}

// A staff line of a bitmap shrunk to a quarter stays dark, as the platform's default stretch
// mode keeps it; at its own size the picture is copied pixel for pixel.
TEST_F(PictureFixture, ABitmapShrunkToAQuarterKeepsItsStaffLine) {
    gfx::Bitmap staff(80, 40);
    for (int x = 0; x < 80; ++x)
        staff.SetPixel(x, 1, gfx::RGB(40, 40, 90));  // nearest neighbour keeps rows 2, 6, ...
    WriteBmp(dir / "noten.bmp", staff);
    TPictureObject picture(0, 0, 80, 40, "noten.bmp", 1);
    picture.Draw(page.Canvas(), dir.Path(), 0.25, 0.25);
    const gfx::Color line = page.GetPixel(10, 0);
    EXPECT_LT((line & 0xFF) + (line >> 8 & 0xFF) + (line >> 16 & 0xFF), 3 * 128u);
    EXPECT_EQ(page.GetPixel(10, 1), gfx::kWhite);
    picture.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(page.GetPixel(10, 1), gfx::RGB(40, 40, 90));
    EXPECT_EQ(page.GetPixel(10, 0), gfx::kWhite);
    EXPECT_EQ(page.GetPixel(10, 2), gfx::kWhite);
}

TEST_F(PictureFixture, PaintBoxesTakeTheirColourFromTheText) {
    struct Case {
        std::string text;
        bool frame;
        gfx::Color inside, outline;
    } cases[] = {
        {"255", false, kRed, kRed},
        {"$FF0000", false, kBlue, kBlue},
        {"0x00ff00", true, kGreen, gfx::kBlack},
        {"  65280 grün", false, kGreen, kGreen},  // the digits before the first stranger
        {"blau", false, gfx::kBlack, gfx::kBlack},
        {"-1", false, gfx::kBlack, gfx::kBlack},  // a negative colour is black, as in SVG
        {"-$FF", false, gfx::kBlack, gfx::kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        page.Fill(kPage);
        TPaintBoxObject box(10, 10, 50, 20, c.text, 3);
        box.Frame = c.frame;
        box.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
        EXPECT_EQ(box.Kind, ElementKind::PaintBox);
        EXPECT_EQ(page.GetPixel(30, 20), c.inside);
        EXPECT_EQ(page.GetPixel(10, 10), c.outline);
        EXPECT_EQ(page.GetPixel(59, 29), c.outline);
        EXPECT_EQ(page.GetPixel(60, 30), kPage);
    }
}

}  // namespace
}  // namespace kinetra
