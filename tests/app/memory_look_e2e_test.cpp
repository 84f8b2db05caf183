// The memory game's look at an unequal pair, played through the main window on the headless
// host: the window thread does not wait for it, but what comes meanwhile is handled after it.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects/memory_game.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;

// A memory game of six cards (three columns of 120 x 120 pixels), a text button below it and
// a script box above it whose run waits half a second, then opens the box's second page.
const char* const kLesson =
    "<PAGE ID=\"1\">\r\n<FIRST>\r\n"
    "<PAGESETTING WIDTH=\"400\" HEIGHT=\"300\" WINSTYLE=\"fm_window\" FULLSIZE=\"F\">\r\n"
    "<MEMORYBOX ID=\"5\" X=\"20\" Y=\"30\" WIDTH=\"360\" HEIGHT=\"240\" NAME=\"Karten.bmp\">\r\n"
    "<TXTBTTN ID=\"7\" X=\"20\" Y=\"275\" WIDTH=\"100\" HEIGHT=\"20\" TEXT=\"weiter\\0\">\r\n"
    "<SCRIPTBOX ID=\"30\" X=\"300\" Y=\"0\" WIDTH=\"100\" HEIGHT=\"25\" FILE=\"Kasten.txt\">\r\n"
    "<RUN>\r\n<EXECUTE ID=\"30\" DO=\"ExecuteScriptBox\">\r\n</RUN>\r\n</PAGE>\r\n"
    "<PAGE ID=\"2\">\r\n<FIRST>\r\n<RUN>\r\n</RUN>\r\n</PAGE>\r\n"
    "<SUB ID=\"7\">\r\n<RUN>\r\n<OPEN PAGE=\"2\">\r\n</RUN>\r\n</SUB>\r\n";
const char* const kBox =
    "<PAGE ID=\"1\">\r\n<FIRST>\r\n<RUN>\r\n<DELAY WAIT=\"5\">\r\n<OPEN PAGE=\"2\">\r\n</RUN>\r\n"
    "</PAGE>\r\n<PAGE ID=\"2\">\r\n<FIRST>\r\n<RUN>\r\n</RUN>\r\n</PAGE>\r\n";

struct Card {
    int Column = 0;
    int Row = 0;
    int X() const { return 20 + 60 + 120 * Column; }
    int Y() const { return 30 + 60 + 120 * Row; }
};

std::vector<std::string> LinesFrom(const std::string& log, std::uint64_t from) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (std::stoull(line) >= from) lines.push_back(line);
    }
    return lines;
}

struct MemoryLookFixture : ::testing::Test {
    MemoryLookFixture() {
        lesson.CopyFixture("tests/lessons/memory-game");
        lesson.dir.Write("Memory.txt", kLesson);
        lesson.dir.Write("Kasten.txt", kBox);
        lesson.Start();
    }
    TMemoryObject& Game() {
        for (TMainObject* object : lesson.form->MainScreen->Objects) {
            if (auto* game = dynamic_cast<TMemoryObject*>(object)) return *game;
        }
        throw std::logic_error("no memory game on the page");
    }
    // Two covered cards with different motifs.
    std::pair<Card, Card> UnequalPair() {
        TMemoryObject& game = Game();
        const Card first{0, 0};
        for (int column = 0; column < game.Columns; ++column) {
            for (int row = 0; row < game.NLine; ++row) {
                if (game.Grid[column][row] != game.Grid[0][0]) return {first, Card{column, row}};
            }
        }
        throw std::logic_error("every card alike");
    }

    HeadlessLesson lesson;
};

TEST_F(MemoryLookFixture, InputAndDelayTicksDuringTheLookWaitForItsEnd) {
    const auto [first, second] = UnequalPair();
    lesson.host->Wait(300);
    lesson.Click(first.X(), first.Y());
    lesson.Click(second.X(), second.Y());
    EXPECT_EQ(lesson.host->Now(), 300u) << "the click returns at once";
    EXPECT_TRUE(Game().Mismatch) << "the pair shows";
    lesson.host->Wait(100);
    lesson.Click(70, 285);  // the text button, while the pair shows
    lesson.host->Wait(899);
    // 1299: the box's delay (due at 500) and the click still wait; the pair still shows.
    EXPECT_TRUE(Game().Mismatch);
    EXPECT_EQ(LinesFrom(lesson.log.str(), 301), std::vector<std::string>{});
    lesson.host->Wait(1);
    // 1300: the cards turn back and the game's SUB runs (the hourglass while it runs), then
    // the box's delay is served (its OPEN builds and runs the box's page 2), then the click
    // on the button (the hand as the pointer comes over it), whose SUB opens page 2.
    EXPECT_EQ(LinesFrom(lesson.log.str(), 301),
              (std::vector<std::string>{
                  "1300 cursor hourglass", "1300 cursor arrow",  // the game's SUB
                  "1300 cursor hourglass", "1300 page 2 2", "1300 cursor arrow",
                  "1300 cursor hourglass", "1300 cursor arrow",  // the box's page 2
                  "1300 cursor hand", "1300 cursor hourglass", "1300 page 1 2", "1300 cursor arrow",
                  "1300 cursor hourglass", "1300 cursor arrow"}));
}

// The window closed during the look: the look ends at once, its SUB runs and the click that
// waited is handled before the window goes.
TEST_F(MemoryLookFixture, ClosingDuringTheLookEndsItAtOnce) {
    const auto [first, second] = UnequalPair();
    lesson.Click(first.X(), first.Y());
    lesson.Click(second.X(), second.Y());
    lesson.Click(70, 285);
    lesson.host->Wait(200);
    lesson.End();
    const std::string log = HeadlessLesson::WithoutCursor(lesson.log.str());
    EXPECT_NE(log.find("200 page 1 2\n200 close\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("page 2 2"), std::string::npos) << "the box's delay never came due";
}

}  // namespace
}  // namespace kinetra
