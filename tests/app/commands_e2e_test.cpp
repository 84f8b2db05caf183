// A five-page lesson with delays, an event box, a script box, printing and the start file,
// played from start to end and checked through its log, shots, printed page and Start.ini.
#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_file.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;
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

// The log of this run is the lesson test tests/lessons/commands; here its shots, its printed
// page and its start file.
TEST(CommandsLesson, RunsFromStartToEnd) {
    HeadlessLesson lesson;
    lesson.CopyFixture("tests/lessons/commands");
    const std::string log = lesson.PlayFixtureActions("tests/lessons/commands");
    ASSERT_NE(log.find("3600 print print-1.png\n"), std::string::npos) << log;
    const TempDir& out = lesson.out;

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

    EXPECT_EQ(TempDir::Read(lesson.dir / "Start.ini"),
              "Lektion.txt (StartPage=off)\r\nZweite Zeile bleibt\r\n");
    EXPECT_GT(CountPixels(gfx::ReadPng(out / "p5.png"), {50, 50, 750, 90}, Dark), 50);
}

}  // namespace
}  // namespace kinetra
