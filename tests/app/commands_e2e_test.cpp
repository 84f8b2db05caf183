// A five-page lesson with delays, an event box, a script box, printing and the start file,
// played from start to end and checked through its log, shots, printed page and Start.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_file.h"
#include "tests/support/temp_dir.h"
#include "tools/kinetra-play/play.h"

namespace kinetra {
namespace {

using testing::TempDir;

int CountPixels(const gfx::Bitmap& shot, gfx::Rect area, bool (*wanted)(gfx::Color)) {
    int count = 0;
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x)
            count += wanted(shot.GetPixel(x, y));
    }
    return count;
}

bool Dark(gfx::Color c) {
    return (c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100;
}
bool Green(gfx::Color c) {
    return (c & 0xFF) < 100 && ((c >> 8) & 0xFF) > 90;
}

TEST(CommandsLesson, RunsFromStartToEnd) {
    TempDir lesson;
    std::filesystem::copy(std::string(KINETRA_SOURCE_DIR) + "/tests/lessons/commands",
                          lesson.Path(), std::filesystem::copy_options::recursive);
    TempDir out;
    std::istringstream actions(
        "shot p1.png\n"
        "click 650 515\n"  // Weiter: page 2, which waits a second and opens page 3
        "wait 1100\n"
        "click 100 415\n"  // Kasten: the script box opens and runs its own script
        "wait 500\n"
        "shot box-open.png\n"
        "wait 2000\n"  // the box's STOPAPP after its two seconds closes the box
        "shot box-closed.png\n"
        "click 100 515\n"  // Drucken: print, write the start file, page 4
        "wait 600\n"       // page 4's zero delay opens page 5
        "shot p5.png\n"
        "click 650 515\n");  // Beenden: STOPAPP
    PlayOptions options;
    options.LessonDir = lesson.Path();
    options.OutDir = out.Path();
    std::ostringstream log;
    Play(options, ParseActions(actions), log);

    std::string events;
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" cursor ") == std::string::npos) events += line + "\n";
    }
    EXPECT_EQ(events,
              "0 page 1 1\n"
              "0 window style=1 width=800 height=600 maximized=0\n"
              "0 page 1 2\n"
              "1000 page 1 3\n"
              "1100 page 2 1\n"
              "3600 print print-1.png\n"
              "3600 page 1 4\n"
              "4200 page 1 5\n"
              "4200 close\n");

    // The event box's SUB made the hidden text visible.
    const auto p1 = gfx::ReadPng(out / "p1.png");
    EXPECT_GT(CountPixels(p1, {50, 150, 750, 190}, Dark), 100);

    const auto open = gfx::ReadPng(out / "box-open.png");
    EXPECT_EQ(open.GetPixel(400, 200), gfx::kBlack) << "the box's outline";
    EXPECT_GT(CountPixels(open, {400, 200, 700, 400}, Green), 50) << "the box's own text";
    const auto closed = gfx::ReadPng(out / "box-closed.png");
    EXPECT_EQ(CountPixels(closed, {400, 200, 700, 400}, Green), 0);
    EXPECT_EQ(closed.GetPixel(400, 200), gfx::kWhite);

    // The printed sheet holds page 3's texts at print size, the box is not printed.
    const auto sheet = gfx::ReadPng(out / "print-1.png");
    ASSERT_EQ(sheet.Width(), 2480);
    EXPECT_GT(CountPixels(sheet, {150, 150, 1200, 300}, Dark), 2000);
    EXPECT_EQ(CountPixels(sheet, {1240, 620, 2170, 1240}, Green), 0);

    EXPECT_EQ(TempDir::Read(lesson / "Start.ini"),
              "Lektion.txt (StartPage=off)\r\nZweite Zeile bleibt\r\n");
    EXPECT_GT(CountPixels(gfx::ReadPng(out / "p5.png"), {50, 50, 750, 90}, Dark), 50);
}

}  // namespace
}  // namespace kinetra
