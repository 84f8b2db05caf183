// Random exercise boxes driven by <RANDOMEXECUTE, and random page and picture scripts.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/screen.h"
#include "midi/zub_player.h"
#include "objects/ram_box.h"
#include "platform/host/headless_host.h"
#include "script/random_source.h"
#include "tests/support/recording_player.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"

namespace kinetra {
namespace {

using testing::TempDir;
using testing::TestWindow;

// Loads a script without drawing it, then feeds single commands to the screen and checks box
// counters, the current page or the calls recorded by the test window's exercise player. Each
// member is built from a reference to an earlier one, so the declaration order from log to screen
// has to stay.
struct RandomScript : ::testing::Test {
    void Load(const std::string& script) {
        dir.Write("s.txt", script);
        screen.Serial = 1;
        screen.Load(dir.Path(), "s.txt", true);
    }
    // Runs one command line on the current page.
    void Run(const std::string& command) {
        screen.Lines.push_back(command);
        screen.Lines.push_back("</RUN>");
        // Size minus 2 is the index of the command just added: with 10 lines before, there are 12
        // now and the cursor is set to 10. The added </RUN> closes the block.
        screen.LineCursor = static_cast<int>(screen.Lines.size()) - 2;
        screen.RunCommands();
    }
    TRandomDataObject& Box(int id) {
        return *dynamic_cast<TRandomDataObject*>(screen.FindObject(id));
    }
    std::vector<std::string>& Calls() { return window.exercises.calls; }

    TempDir dir;
    std::ostringstream log;
    HeadlessHost host{HeadlessOptions{}, log};
    TestWindow window{host};
    TScreen screen{window};
};

TEST_F(RandomScript, APageBoxPlaysChecksAndReplays) {
    dir.Write("ex.rdi",
              "<RANDOM TYPE=\"MEX\" FILE=\"ex.txt\" LOWESTKEY=\"60\">\n"
              "<ADDMIDI ANSWER=\"3\" EXAMPLE=\"1\" START=\"1\" NMSG=\"2\">\n");
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n<RANDOMBOX ID=\"5\" FILE=\"ex.txt\">\n"
        "<RAMBOX ID=\"6\" FILE=\"vars.txt\">\n<RUN>\n</RUN>\n");
    dir.Write("vars.txt", "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"0\"/>\n");
    // Building the page alone already loads the examples and sets the tempo; no example is played
    // until a command asks for it.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"examples " + dir.Path() + "\\EX.TXT", "tempo 60"}));
    EXPECT_FALSE(Box(5).Visible);

    Run("<RANDOMEXECUTE NEXT ID=\"5\">");
    // The box has a single entry, so the random pick is certain and the call can be compared
    // exactly.
    EXPECT_EQ(Calls().back(), "example 0 0 1 60");
    Run("<RANDOMEXECUTE COMMAND=\"again\" ID=\"5\">");
    EXPECT_EQ(Calls().back(), "example 0 0 1 60");
    Run("<RANDOMEXECUTE COMMAND=\"Easy\" ID=\"5\">");
    EXPECT_EQ(Calls().back(), "example 0 1 1 60");
    // The entry's ANSWER is 3, so 2 counts as wrong and 3 as right.
    Run("<RANDOMEXECUTE CHECK VALUE=\"2\" ID=\"5\">");
    EXPECT_EQ(Box(5).LastWrong, 1);
    Run("<RANDOMEXECUTE CHECK VALUE=\"3\" ID=\"5\">");
    EXPECT_EQ(Box(5).LastRight, 1);
    const auto calls = Calls().size();
    Run("<RANDOMEXECUTE NEXT ID=\"4\">");  // no such box: nothing, and no page change
    EXPECT_EQ(Calls().size(), calls);
}

TEST_F(RandomScript, NextOnARandomPageScriptNeverRepeatsThePageUnlessTheSecondDrawDoes) {
    std::string script = "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPage\">\n</DEFINITION>\n";
    for (int page = 1; page <= 5; ++page) {
        script += "<PAGE ID=\"" + std::to_string(page) + "\">\n<FIRST>\n<RUN>\n</RUN>\n";
    }
    Load(script);
    EXPECT_EQ(screen.PageCount, 5);
    int repeats = 0;
    const int rounds = 2000;
    for (int seed = 0; seed < rounds; ++seed) {
        // A fixed seed for each round makes the count the same on every run.
        Randomize(seed);
        const int before = screen.CurrentPage;
        Run("<RANDOMEXECUTE NEXT>");
        repeats += screen.CurrentPage == before;
        ASSERT_GE(screen.CurrentPage, 1);
        ASSERT_LE(screen.CurrentPage, 5);
    }
    // A repeat needs the same page twice in a row: 1/25 of the time, not 1/5.
    EXPECT_GT(repeats, rounds / 25 / 3);
    EXPECT_LT(repeats, rounds / 25 * 3);
    Run("<RANDOMEXECUTE CHECK VALUE=\"1\">");  // nothing on a random page script
}

TEST_F(RandomScript, ARandomPictureScriptPicksItsPagesThroughTheDefinitionBox) {
    dir.Write("bilder.rdi",
              "<RANDOM TYPE=\"PIC\">\n"
              "<ADDPICTURE ANSWER=\"7\" PICTURE=\"2\" PAGE=\"3\">\n"
              "<ADDPICTURE ANSWER=\"8\" PICTURE=\"1\" PAGE=\"4\">\n");
    Load(
        "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPicture\">\n<RANDOMBOX FILE=\"bilder.txt\">\n"
        "</DEFINITION>\n"
        "<PAGE ID=\"3\">\n<FIRST>\n<RAMBOX ID=\"9\" FILE=\"v.txt\">\n<RUN>\n</RUN>\n");
    dir.Write("v.txt", "<VAR NAME=\"Right\" TYPE=\"I\" VALUE=\"0\"/>\n");
    ASSERT_TRUE(screen.RandomBox);
    EXPECT_EQ(screen.RandomBox->ID, -1);
    EXPECT_EQ(screen.CurrentPage, 3) << "only the first entry can be picked";
    // 7 is the ANSWER of the first entry, the one that led to page 3.
    Run("<RANDOMEXECUTE CHECK VALUE=\"7\">");
    EXPECT_EQ(screen.RandomBox->LastRight, 1);

    // The definition box is the source FROM -1 of the variable commands.
    screen.ClearPage();
    // The page's objects are built anew, but the definition box belongs to the screen and keeps
    // its count of one right answer, which the next command adds to 0.
    screen.ExecuteBlock(BlockPart::BuildPage, 3);
    Run("<RAMEXECUTE ID=\"9\" RAM=\"Right\" ADDFROM FROM=\"-1\" SOURCE=\"true\">");
    EXPECT_EQ(dynamic_cast<TRamBoxObject*>(screen.FindObject(9))->GetVariable("Right"), "1");

    Run("<RANDOMEXECUTE NEXT>");
    EXPECT_EQ(screen.CurrentPage, 3);
}

}  // namespace
}  // namespace kinetra
