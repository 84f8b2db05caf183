/*
 * Drives a script screen without a real display: script text goes into a temporary folder, the
 * screen loads it, and the checks read the screen's public state and a host log that records pages
 * built and cursor changes. The fixture tests share that path, while the table test for the line
 * classifiers calls them directly and the page clearing test fills a screen by hand. The block
 * index is compared with a plain search over generated scripts. Within one fixture test the screen
 * and its log carry over from one load to the next, so tests that load repeatedly must allow for
 * what earlier loads left behind.
 */
#include "engine/screen.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "midi/zub_player.h"
#include "platform/error.h"
#include "platform/host/headless_host.h"
#include "script/block_index.h"
#include "script/language.h"
#include "script/random_source.h"
#include "script/small_functions.h"
#include "tests/support/recording_player.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"

namespace kinetra {
namespace {

using testing::TempDir;
using testing::TestWindow;

// A classifier as the number its enum keeps.
template <auto Classify>
int Numbered(std::string_view line) {
    // A scoped enum does not convert to int by itself. The cast gives classifiers with different
    // enums one signature, so a single table can hold pointers to them.
    return static_cast<int>(Classify(line));
}

struct ScreenFixture : ::testing::Test {
    // Loads script text as the main screen and returns what the log shows.
    std::string Load(const std::string& script, bool startPageOn = true) {
        // The log is not emptied here, so after a second load the returned text still begins with
        // the output of the first. Tests that compare the log or the built pages therefore load
        // once.
        dir.Write("lesson/script.txt", script);
        screen.Serial = 1;
        screen.Load(dir / "lesson", "script.txt", startPageOn);
        return log.str();
    }
    // Picks the page lines out of the log in order and drops what stands before the word. "0 page
    // 1 2" becomes "page 1 2;", where the first number matches the Serial set in Load and the
    // second is the page. Cursor lines contain no " page " and are passed over.
    std::string PagesBuilt() {
        std::string pages;
        std::istringstream lines(log.str());
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" page ") != std::string::npos)
                pages += line.substr(line.find("page")) + ";";
        }
        return pages;
    }
    TempDir dir;
    // The declaration order matters here: the host keeps writing to log, the window is made from
    // the host and the screen from the window. Members are destroyed in reverse, so the screen
    // goes while the others still exist.
    std::ostringstream log;
    HeadlessHost host{HeadlessOptions{}, log};
    TestWindow window{host};
    TScreen screen{window};
};

// Leading blanks go and lines that are empty or hold only blanks are dropped, but a leading tab
// stays. The definition block disappears with its opening and closing tags, so the eight lines of
// script leave three.
TEST_F(ScreenFixture, StoresLinesTrimmedOfBlanksWithoutTheDefinitionBlock) {
    Load(
        "  <PAGE ID=\"1\">\r\n"
        "\r\n"
        "   \n"
        "\t<FIRST>\n"
        "<DEFINITION>\n"
        "<SCRIPTINFO TYPE=\"Normal\">\n"
        "</DEFINITION>\n"
        "<RUN>\n");
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{"<PAGE ID=\"1\">", "\t<FIRST>", "<RUN>"}));
    EXPECT_TRUE(screen.IsOpen);
    EXPECT_EQ(screen.ScriptDir, dir / "lesson");
    EXPECT_EQ(screen.ScriptFileName, "script.txt");
}

// The type is matched in any letter case, and an empty one gives Normal. Pages are counted for the
// two random kinds; a Normal script leaves the count at 0.
TEST_F(ScreenFixture, ScriptTypeAndPageCountComeFromTheDefinitionBlock) {
    struct Case {
        std::string type;
        ScriptKind kind;
    } cases[] = {
        {"RandomPicture", ScriptKind::RandomPicture},
        {"randompage", ScriptKind::RandomPage},
        {"Normal", ScriptKind::Normal},
        {"", ScriptKind::Normal},
    };
    for (const Case& c : cases) {
        // One screen serves the whole table, so the type is put back before each load. Without
        // this the cases that expect Normal could depend on the random type set by the case before
        // them.
        screen.ScriptType = ScriptKind::Normal;
        Load(
            "<PAGE ID=\"9\">\n"
            "<definition>\n"
            "<SCRIPTINFO TYPE=\"" +
            c.type +
            "\">\n"
            "</DEFINITION>\n"
            "<PAGE ID=\"1\">\n<Page ID=\"2\">\n<PAGESETTING ID=\"3\">\n\t<PAGE ID=\"4\">\n");
        EXPECT_EQ(screen.ScriptType, c.kind) << c.type;
        // Pages before the block, lines not starting with "<PAGE " and an indented page
        // do not count.
        EXPECT_EQ(screen.PageCount, c.kind == ScriptKind::Normal ? 0 : 2) << c.type;
    }
}

// Lines after an unclosed block are taken as part of it up to the end of the text, so page 2 and
// its <FIRST> are lost and only the line before the block is stored.
TEST_F(ScreenFixture, ADefinitionBlockWithoutEndSwallowsTheRestOfTheScript) {
    Load("<PAGE ID=\"1\">\n<DEFINITION>\n<PAGE ID=\"2\">\n<FIRST>\n");
    EXPECT_EQ(screen.Lines, std::vector<std::string>{"<PAGE ID=\"1\">"});
}

// Since a tab is not trimmed, the tag does not stand at the start of its line and no block is
// opened. The type line inside then has no effect, and the closing tag is stored like the rest.
TEST_F(ScreenFixture, ATabIndentedDefinitionIsStoredAsAnOrdinaryLine) {
    Load("\t<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPage\">\n</DEFINITION>\n");
    EXPECT_EQ(screen.Lines.size(), 3u);
    EXPECT_EQ(screen.ScriptType, ScriptKind::Normal);
}

// With the option off, page 1 is passed over and building starts at page 2.
TEST_F(ScreenFixture, FirstPageOfANormalScriptFollowsTheStartPageOption) {
    const std::string script = "<PAGE ID=\"1\">\n<FIRST>\n<PAGE ID=\"2\">\n<FIRST>\n";
    Load(script, false);
    EXPECT_EQ(PagesBuilt(), "page 1 2;");
    EXPECT_EQ(screen.CurrentPage, 1) << "no <RUN> line: CurrentPage stays";
}

// The first hourglass and arrow enclose the building of the page. The second pair encloses
// nothing, because no command follows <RUN>. The whole log is compared, so an added or reordered
// line fails the test.
TEST_F(ScreenFixture, ExecuteBlockShowsTheHourglassWhileItWorks) {
    Load("<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n");
    EXPECT_EQ(log.str(),
              "0 cursor hourglass\n0 page 1 1\n0 cursor arrow\n"
              "0 cursor hourglass\n0 cursor arrow\n");
    EXPECT_EQ(screen.CurrentPage, 1);
}

TEST_F(ScreenFixture, BlocksAreFoundByTheirExactIdKey) {
    Load(
        "<PAGESETTING ID=\"10\">\n"  // 0
        "<page id=\"3\">\n"          // 1: lower case still found
        "<PAGE ID=\"07\">\n"         // 2: leading zero never matches 7
        "<PAGE ID=\"1\">\n"          // 3
        "<SUB ID=\"7\">\n"           // 4
        "<PAGE ID=\"7\">\n");        // 5
    struct Case {
        std::string tag;
        int id;
        bool found;
        int cursorAfter;
    } cases[] = {
        {"<PAGE", 3, true, 2},  {"<PAGE", 7, true, 6}, {"<SUB", 7, true, 5},
        {"<PAGE", 10, true, 1},  // a page setting with an ID matches the page search
        {"<PAGE", 1, true, 4},   // ID 1 is not found inside ID="10"
        {"<SUB", 3, false, 6},
    };
    for (const Case& c : cases) {
        std::string line;
        EXPECT_EQ(screen.LocateBlock(c.tag, c.id, true, &line), c.found) << c.tag << c.id;
        EXPECT_EQ(screen.LineCursor, c.cursorAfter) << c.tag << c.id;
        if (c.found) {
            EXPECT_EQ(line, screen.Lines[c.cursorAfter - 1]);
        }
    }
}

TEST_F(ScreenFixture, SectionsAreSearchedOnAcrossLaterBlocks) {
    // Page 1 has no <RUN>: running it runs the command section of page 2, and page 3 has no
    // <FIRST> of its own: building it builds nothing, as no block follows.
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n</PAGE>\n<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n<OPEN PAGE=\"3\">\n"
        "</RUN>\n<PAGE ID=\"3\">\n");
    // Page 1 is built, then the search for its commands runs on to the <RUN> under page 2, whose
    // <OPEN PAGE="3"> causes the second entry.
    EXPECT_EQ(PagesBuilt(), "page 1 1;page 1 3;");
    EXPECT_EQ(screen.CurrentPage, 1) << "page 3 has no command section to enter";
}

TEST_F(ScreenFixture, NextLineReadersPassOverUnclassifiedLines) {
    Load("<PAGE ID=\"1\">\n<FIRST>\nnoise\n<TEXT ID=\"1\">\n<RUN>\n<DELAY WAIT=\"5\">\n");
    screen.LineCursor = 0;
    Classified<ElementKind> element = screen.NextElementLine();
    EXPECT_EQ(element.Code, ElementKind::Text);
    EXPECT_EQ(element.Line, "<TEXT ID=\"1\">");
    EXPECT_EQ(screen.LineCursor, 4);
    EXPECT_EQ(screen.NextElementLine().Code, ElementKind::RunSection);
    EXPECT_EQ(screen.NextCommandLine().Code, CommandCode::Delay);
    Classified<CommandCode> end = screen.NextCommandLine();
    EXPECT_EQ(end.Code, CommandCode::None);
    EXPECT_EQ(screen.LineCursor, 6);
}

// An empty file is no error: the load finishes with no lines and no page in the log.
TEST_F(ScreenFixture, AnEmptyScriptBuildsNoPage) {
    Load("");
    EXPECT_TRUE(screen.Lines.empty());
    EXPECT_EQ(PagesBuilt(), "");
}

TEST_F(ScreenFixture, AMissingScriptRaisesTheFileErrorAndLeavesTheScreenClosed) {
    EXPECT_THROW(screen.Load(dir.Path(), "missing.txt", true), Error);
    EXPECT_FALSE(screen.IsOpen);
}

// With no pages counted the result is page 1 without regard to the current page. The later loop
// seeds the generator itself, so each run draws the same 400 results.
TEST_F(ScreenFixture, RandomPageDrawsAgainOnceWhenItHitsTheCurrentPage) {
    screen.PageCount = 0;
    EXPECT_EQ(screen.RandomPage(), 1);
    screen.PageCount = 2;
    screen.CurrentPage = 1;
    int repeats = 0;
    for (std::uint64_t seed = 0; seed < 400; ++seed) {
        Randomize(seed);
        const int page = screen.RandomPage();
        ASSERT_TRUE(page == 1 || page == 2);
        repeats += page == 1;
    }
    // A repeat needs two draws of page 1: about a quarter of the time, never half.
    EXPECT_GT(repeats, 50);
    // A quarter of 400 is 100, and the bounds leave room on both sides. A single draw would give
    // about 200 repeats, and drawing until the page differs would give none, so both rules would
    // fail here.
    EXPECT_LT(repeats, 150);
}

// Only pages after the definition block count, so PageCount is 0 and the random choice falls back
// to page 1, as in the test above.
TEST_F(ScreenFixture, ARandomPageScriptWithAllPagesBeforeItsDefinitionShowsPageOne) {
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n<PAGE ID=\"2\">\n<FIRST>\n"
        "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPage\">\n</DEFINITION>\n");
    EXPECT_EQ(screen.PageCount, 0);
    EXPECT_EQ(PagesBuilt(), "page 1 1;");
}

// Loading must neither throw nor leave the screen closed for a line of over four million
// characters, numbers beyond the range of int, unclosed quotes or bytes outside ASCII. The garbage
// text runs through each byte value, including zero and line ends, because 7919 is odd and so
// shares no factor with 256.
TEST_F(ScreenFixture, BadScriptsLoadWithoutHarm) {
    const std::string longLine = "<PAGE ID=\"1\" " + std::string(4 << 20, 'x') + "\n<FIRST>\n";
    std::string garbage;
    for (int i = 0; i < 70000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    const std::string cases[] = {
        longLine,
        garbage,
        std::string(100000, '\n') + "<PAGE ID=\"1\">",
        "<PAGE ID=\"99999999999\">\n<SUB ID=\"-2147483648\">\n<FIRST>\n",
        "<DEFINITION>\n<SCRIPTINFO TYPE=\"\xE4\xFF\">\n<RANDOMBOX FILE=\"\n",
        "<PAGE ID=\"1\" TEXT=\"unterminated\n<FIRST\xFC>\n\xFF<RUN>\r\r\n",
    };
    // The cases go through one screen in turn, so each load after the first also starts from the
    // state left by a malformed script.
    for (const std::string& script : cases) {
        EXPECT_NO_THROW(Load(script));
        EXPECT_TRUE(screen.IsOpen);
    }
}

// Each table keeps the numbers lessons are classified by.
TEST(Tags, FirstTagInTableOrderWins) {
    // Code 0 means that no tag of that table matched: "<TEXT>" is 0 as a command. The order of the
    // table decides, not the order in the line: "<RANDOMEXECUTE NEXT CHECK>" gives 2 for CHECK
    // although NEXT stands first and alone gives 1.
    struct Case {
        int (*classify)(std::string_view);
        std::string line;
        int code;
    } cases[] = {
        {Numbered<ClassifyElementLine>, "<RAMBOX ID=\"1\">", 18},
        {Numbered<ClassifyElementLine>, "<RAMBOX>", 0},                  // needs the blank
        {Numbered<ClassifyElementLine>, "<TEXT TEXT=\"<RUN\\0\">", 21},  // a text holding <RUN
        {Numbered<ClassifyElementLine>, "<RANDOMPICTURE ID=\"1\">", 7},
        {Numbered<ClassifyElementLine>, "<TXTBTTN ID=\"1\">", 3},
        {Numbered<ClassifyElementLine>, "<TXTFIELD>", 4},
        {Numbered<ClassifyElementLine>, "<SCRIPTBOX ID=\"2\">", 17},
        {Numbered<ClassifyElementLine>, "<bttn name=\"a.bmp\">", 2},
        {Numbered<ClassifyElementLine>, "<MEMORYBOX ID=\"3\">", 19},
        {Numbered<ClassifyCommandLine>, "<RANDOMEXECUTE NEXT>", 24},
        {Numbered<ClassifyCommandLine>, "<EXECUTE DO=\"<RANDOMEXECUTE\">", 5},  // earlier tag wins
        {Numbered<ClassifyCommandLine>, "<RESETZERODELAY>", 9},
        {Numbered<ClassifyCommandLine>, "<ZERODELAY WAIT=\"5\">", 8},
        {Numbered<ClassifyCommandLine>, "<PRINT></RUN>", 22},
        {Numbered<ClassifyCommandLine>, "</PAGE>", 1},
        {Numbered<ClassifyCommandLine>, "<MIDICHECKEXAMPLE>", 15},
        {Numbered<ClassifyCommandLine>, "<WRITEINI NAME=\"ON\">", 25},
        {Numbered<ClassifyCommandLine>, "<TEXT>", 0},
        {Numbered<ClassifyDefinitionLine>, "<SCRIPTINFO TYPE=\"<RANDOMBOX\">", 1},
        {Numbered<ClassifyDefinitionLine>, "</DEFINITION>", 5},
        {Numbered<ClassifyDefinitionLine>, "<PAGE>", 0},
        {Numbered<ClassifyExecuteOperation>, "exe_closescriptbox", 5},
        {Numbered<ClassifyExecuteOperation>, "SETVISIBLE SETTEXT", 1},
        {Numbered<ClassifyExecuteOperation>, "exe_Null", 0},
        {Numbered<ClassifyRamOperation>, " SUBFROM ADDENTER", 1},
        {Numbered<ClassifyRamOperation>, "writeto", 6},
        {Numbered<ClassifyRandomOperation>, "<RANDOMEXECUTE NEXT CHECK>", 2},
        {Numbered<ClassifyRandomOperation>, "<RANDOMEXECUTE next>", 1},
        {Numbered<ClassifyRandomOperation>, "<RANDOMEXECUTE COMMAND=\"AGAIN\">", 3},
        {Numbered<ClassifyRandomOperation>, "<RANDOM>", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classify(c.line), c.code) << c.line;
}

TEST(ScreenLifecycle, ClearPageFreesObjectsAndBoxesButKeepsTheScript) {
    std::ostringstream log;
    HeadlessHost host{HeadlessOptions{}, log};
    TestWindow window{host};
    TScreen screen{window};
    screen.Lines = {"<PAGE ID=\"1\">"};
    screen.Objects.Add(std::make_unique<TMainObject>(0, 0, 10, 10, "a", 1));
    // A list may hold an empty entry, and clearing must cope with it as well as with the real
    // object added before it.
    screen.Objects.AddEntry(nullptr);
    // The list takes ownership of the nested screen, which shares the outer screen's window.
    // Clearing the page therefore destroys a whole screen while that window is still in use.
    screen.ScriptBoxes.Add(std::make_unique<TScreen>(window));
    screen.HasBackground = true;
    screen.ClearPage();
    EXPECT_EQ(screen.Objects.Count(), 0);
    EXPECT_EQ(screen.ScriptBoxes.Count(), 0);
    EXPECT_FALSE(screen.HasBackground);
    EXPECT_EQ(screen.Lines.size(), 1u);
}

}  // namespace
}  // namespace kinetra

namespace kinetra {
namespace {

// The block index must find what a search line by line finds, on scripts made to trip it.
TEST(BlockIndex, FindsWhatALineByLineSearchFinds) {
    // The seed is constant and the standard fixes the sequence of this generator, so a failing
    // round comes back with the same script on the next run.
    std::mt19937 random(5);
    // The pieces include near misses: ID 10 beside ID 1, a doubled ID=" and lower-case tags and
    // keys. Joined at random they also give lines with several tags or IDs.
    const std::string pieces[] = {"<PAGE ", "<page ", "<SUB ",      "ID=\"", "id=\"",
                                  "1",      "2",      "10",         "\"",    " ",
                                  "<RUN>",  "x",      "ID=\"ID=\"", "-3"};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> lines(random() % 12);
        for (std::string& line : lines) {
            // The count runs down to 0 inclusive, so a line gets one to six pieces. The list
            // itself may be empty, as its length is 0 to 11.
            for (int k = random() % 6; k >= 0; --k)
                line += pieces[random() % std::size(pieces)];
        }
        BlockIndex index;
        index.Build(lines);
        for (const std::string tag : {"<PAGE", "<SUB"}) {
            for (const std::string id : {"1", "2", "10", "-3"}) {
                // The start goes up to the line count inclusive, which is one past the last line.
                // There the search has nothing left and the index must answer -1.
                for (int from = 0; from <= static_cast<int>(lines.size()); ++from) {
                    int expected = -1;
                    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
                        // The reference answer is the first line at or after the start that holds
                        // both the tag and the complete ID="..." anywhere in it, in any letter
                        // case. The closing quote keeps ID 1 from matching ID="10".
                        const std::string upper = UpperCase(lines[i]);
                        if (upper.find(tag) != std::string::npos &&
                            upper.find("ID=\"" + id + "\"") != std::string::npos) {
                            expected = i;
                            break;
                        }
                    }
                    ASSERT_EQ(index.Find(tag, id, from), expected) << tag << id << from;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kinetra
