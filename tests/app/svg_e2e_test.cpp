// A lesson whose pages show SVG diagrams: a picture over the page colour, a picture button,
// and a broken SVG whose error is shown while the program goes on.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_file.h"
#include "tests/support/temp_dir.h"
#include "tools/kinetra-play/play.h"

namespace kinetra {
namespace {

using testing::TempDir;

constexpr gfx::Color kPageColour = gfx::RGB(0xFF, 0xFF, 0xDD);  // 14548991
constexpr gfx::Color kBlue = gfx::RGB(0, 0, 255);
constexpr gfx::Color kGreen = gfx::RGB(0, 128, 0);

// A blue box in the left half of a 20 x 10 view box, with a black border.
const char kPicture[] =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\">\n"
    " <defs>\n  <style type=\"text/css\">\n"
    "    .fil0 {fill:#0000FF}\n"
    "  </style>\n </defs>\n"
    " <rect class=\"fil0\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>\n"
    "</svg>\n";

// Normal image green on the left, pressed image blue on the right.
const char kButton[] =
    "<svg viewBox=\"0 0 200 100\">\n"
    "    .fil0 {fill:#008000}\n    .fil1 {fill:#0000FF}\n"
    "    .str0 {stroke:#008000;stroke-width:0}\n    .str1 {stroke:#0000FF;stroke-width:0}\n"
    "<rect class=\"fil0 str0\" x=\"0\" y=\"0\" width=\"100\" height=\"100\"/>\n"
    "<rect class=\"fil1 str1\" x=\"100\" y=\"0\" width=\"100\" height=\"100\"/>\n";

const char kScript[] =
    "<PAGE ID=\"1\">\n<FIRST>\n"
    "<PAGESETTING WIDTH=\"400\" HEIGHT=\"300\" COLOR=\"14548991\" WINSTYLE=\"1\" "
    "FULLSIZE=\"F\">\n"
    "<PICTURE ID=\"1\" X=\"20\" Y=\"20\" WIDTH=\"200\" HEIGHT=\"100\" NAME=\"bilder\\Noten.svg\">\n"
    "<BTTN ID=\"2\" X=\"20\" Y=\"200\" WIDTH=\"100\" HEIGHT=\"50\" NAME=\"knopf.SVG\">\n"
    "<RUN>\n</RUN>\n</PAGE>\n"
    "<PAGE ID=\"2\">\n<FIRST>\n"
    "<PICTURE ID=\"1\" X=\"20\" Y=\"20\" WIDTH=\"200\" HEIGHT=\"100\" NAME=\"kaputt.svg\">\n"
    "<TXTBTTN ID=\"3\" X=\"20\" Y=\"200\" WIDTH=\"150\" HEIGHT=\"40\" TEXT=\"Zur\\xFCck\\0\">\n"
    "<RUN>\n</RUN>\n</PAGE>\n"
    "<SUB ID=\"2\">\n<RUN>\n<OPEN PAGE=\"2\">\n</RUN>\n</SUB>\n"
    "<SUB ID=\"3\">\n<RUN>\n<OPEN PAGE=\"1\">\n</RUN>\n</SUB>\n";

TEST(SvgLesson, PicturesAndButtonsShowTheirSvgAndABrokenOneIsReported) {
    TempDir lesson;
    lesson.Write("Start.ini", "lektion.txt\r\n");
    lesson.Write("lektion.txt", kScript);
    lesson.Write("bilder/noten.svg", kPicture);
    lesson.Write("knopf.SVG", kButton);
    lesson.Write("kaputt.svg", "<svg viewBox=\"0 0 12,5 10\">\n");

    TempDir out;
    PlayOptions options;
    options.LessonDir = lesson.Path();
    options.OutDir = out.Path();
    std::istringstream actions(
        "shot first.png\ndown 50 225\nshot pressed.png\nup 50 225\n"
        "click 50 220\nshot back.png\n");
    std::ostringstream log;
    Play(options, ParseActions(actions), log);

    EXPECT_NE(log.str().find("kaputt.svg': '12.5' ist kein g\xC3\xBCltiger Integerwert\n"),
              std::string::npos)
        << log.str();
    EXPECT_NE(log.str().find(" close\n"), std::string::npos);

    const gfx::Bitmap first = gfx::ReadPng(out / "first.png");
    EXPECT_EQ(first.GetPixel(20, 20), gfx::kBlack) << "the rectangle's outline";
    EXPECT_EQ(first.GetPixel(60, 70), kBlue);
    EXPECT_EQ(first.GetPixel(180, 70), kPageColour) << "the page shows through";
    EXPECT_EQ(first.GetPixel(50, 225), kGreen);
    EXPECT_EQ(first.GetPixel(119, 249), kGreen);
    EXPECT_EQ(gfx::ReadPng(out / "pressed.png").GetPixel(50, 225), kBlue);

    // The button opened page 2, whose picture is broken; its error was shown and its text
    // button led back to page 1, drawn as before.
    EXPECT_NE(log.str().find(" page 1 2\n"), std::string::npos);
    const gfx::Bitmap back = gfx::ReadPng(out / "back.png");
    EXPECT_EQ(back.GetPixel(60, 70), kBlue);
    EXPECT_EQ(back.GetPixel(50, 225), kGreen);
}

}  // namespace
}  // namespace kinetra
