// The command interpreter, played on virtual time through the headless host.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/gfx/png_file.h"
#include "script/language.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::TempDir;

// A lesson made of one script, started as the program starts it.
struct Lesson : testing::HeadlessLesson {
    using Files = std::vector<std::pair<std::string, std::string>>;
    explicit Lesson(const std::string& script, const std::string& startIni = "s.txt",
                    const Files& more = {}) {
        dir.Write("s.txt", script);
        for (const auto& [name, text] : more)
            dir.Write(name, text);
        if (!startIni.empty()) dir.Write("Start.ini", startIni);
        Start();
    }
    // The log without pointer and window shapes: what the lesson did and when.
    std::string Events() const {
        std::string events;
        std::istringstream lines(log.str());
        for (std::string line; std::getline(lines, line);) {
            const bool shape = line.find(" cursor ") != std::string::npos ||
                               line.find(" window ") != std::string::npos;
            if (!shape) events += line + "\n";
        }
        return events;
    }
    TScreen& Screen() { return *form->MainScreen; }
    TMainObject& Object(int index) { return *Screen().Objects.Items(index); }
};

// Page 1 runs the given commands; pages 2 and 3 only show that they were opened.
std::string PageOneRuns(const std::string& commands) {
    return "<PAGE ID=\"1\">\n<FIRST>\n"
           "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
           "<TXTBTTN ID=\"7\" X=\"0\" Y=\"0\" WIDTH=\"100\" HEIGHT=\"100\" TEXT=\"Knopf\\0\">\n"
           "<EVENTBOX ID=\"5\">\n"
           "<RUN>\n" +
           commands +
           "</RUN>\n</PAGE>\n"
           "<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n"
           "<PAGE ID=\"3\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n";
}

TEST(Commands, EndTheRunOrGoOnByTheirCode) {
    struct Case {
        std::string command;
        bool goesOn;
    } cases[] = {
        {"<SETCURSOR>", false},
        {"<CLOSEALL>", false},
        {"<MIDIRANDOM>", false},
        {"<MIDIAGAIN>", false},
        {"<MIDIEASY>", false},
        {"<MIDICHECKEXAMPLE>", false},
        {"</SUB>", false},
        {"</PAGE>", false},
        {"<INCCOUNTER>", true},
        {"<MOVIEGO>", true},
        {"<MOVECURSOR X=\"1\">", true},
        {"<RESETZERODELAY>", true},
        {"<TEXT ID=\"1\">", true},  // not a command: passed over
    };
    for (const Case& c : cases) {
        Lesson lesson(PageOneRuns(c.command + "\n<OPEN PAGE=\"2\">\n"));
        EXPECT_EQ(lesson.Events().find("page 1 2") != std::string::npos, c.goesOn) << c.command;
    }
}

// The SUB of the page's button 7 (at 0,0) runs the line under test and then a marker.
std::string SubSevenRuns(const std::string& line, const std::string& marker) {
    return "<SUB ID=\"7\">\n<RUN>\n" + line + "\n" + marker + "\n</RUN>\n</SUB>\n";
}

// Longer than any wait a command line waits with its defaults.
constexpr std::uint32_t kPastEveryDefaultWait = 10000;

// What the run of a click on button 7 did after the line under test, read off what the click
// logged: the marker's event (the run went on), the program closed (stopped), a page built
// (opened a page), a wait and then the marker's event (waited), or nothing at all (ended).
// Nothing when what happened is none of these.
std::optional<RunEffect> RunAfterClick(Lesson& lesson, const std::string& markerEvent) {
    const std::size_t before = lesson.Events().size();
    const auto since = [&] { return lesson.Events().substr(before); };
    lesson.Click(50, 50);
    if (since().find(markerEvent) != std::string::npos) return RunEffect::GoesOn;
    if (since().find(" close\n") != std::string::npos) return RunEffect::Stops;
    if (since().find(" page 1 ") != std::string::npos) return RunEffect::OpensPage;
    const bool waits = lesson.Screen().DelayPending || lesson.Screen().ZeroDelayPending;
    lesson.host->Wait(kPastEveryDefaultWait);
    const bool markerLater = since().find(markerEvent) != std::string::npos;
    if (waits && markerLater) return RunEffect::Waits;
    if (!waits && since().empty()) return RunEffect::Ends;
    return std::nullopt;
}

// Every command row's line, with its attributes' defaults, runs through the handler its acting
// row gives and leads the run where the row says.
TEST(Commands, EveryCommandRowLeadsTheRunWhereItsRowSays) {
    for (const CommandRow& row : CommandRows()) {
        if (row.Run == RunEffect::ByOperation) continue;  // by its words, below
        const std::string line = std::string(row.Tag) + ">";
        ASSERT_EQ(ClassifyCommandLine(line), row.Code) << line;
        Lesson lesson(PageOneRuns("") + SubSevenRuns(line, "<OPEN PAGE=\"2\">"));
        const std::string started = lesson.Events();
        EXPECT_EQ(RunAfterClick(lesson, " page 1 2\n"), row.Run) << line << lesson.Events();
        EXPECT_EQ(lesson.Events().find(" error ", started.size()), std::string::npos)
            << line << lesson.Events();
    }
}

// Where a command that leads the run by its operation word leads it: the operation's reach,
// on a script of the given type.
RunEffect RunOfOperation(OperationReach reach, bool randomScript) {
    switch (reach) {
        case OperationReach::ChoosesPage:
            return randomScript ? RunEffect::OpensPage : RunEffect::GoesOn;
        case OperationReach::Nothing:
        case OperationReach::RunsSub:
        case OperationReach::OpensScriptBox:
        case OperationReach::ClosesScriptBox: return RunEffect::GoesOn;
    }
    return RunEffect::GoesOn;
}

// Every operation word of a command whose row leaves the run to its words, on each type of
// script. A random script's pages are drawn, so the marker that shows the run went on is a
// STOPAPP rather than a page.
TEST(Commands, EveryOperationWordLeadsTheRunWhereItsRowSays) {
    const std::string button =
        "<FIRST>\n<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
        "<TXTBTTN ID=\"7\" X=\"0\" Y=\"0\" WIDTH=\"100\" HEIGHT=\"100\" TEXT=\"Knopf\\0\">\n"
        "<RUN>\n</RUN>\n</PAGE>\n";
    const std::string pages =
        "<PAGE ID=\"1\">\n" + button + "<PAGE ID=\"2\">\n" + button + "<PAGE ID=\"3\">\n" + button;
    const Lesson::Files pictures = {
        {"bilder.rdi",
         "<RANDOM TYPE=\"PIC\">\n<ADDPICTURE ANSWER=\"1\" PICTURE=\"1\" PAGE=\"2\">\n"
         "<ADDPICTURE ANSWER=\"2\" PICTURE=\"2\" PAGE=\"3\">\n"}};
    struct Script {
        std::string definition;
        Lesson::Files files;
        bool random;
    } scripts[] = {
        {"", {}, false},
        {"<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPage\">\n</DEFINITION>\n", {}, true},
        {"<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPicture\">\n<RANDOMBOX FILE=\"bilder.txt\">\n"
         "</DEFINITION>\n",
         pictures, true},
    };
    int words = 0;
    for (const CommandRow& row : CommandRows()) {
        if (row.Run != RunEffect::ByOperation) continue;
        for (const OperationRow& operation : OperationRows(row.Words)) {
            const std::string line = std::string(row.Tag) + " " + std::string(operation.Word) + ">";
            ++words;
            for (const Script& script : scripts) {
                Lesson lesson(script.definition + pages + SubSevenRuns(line, "<STOPAPP>"), "s.txt",
                              script.files);
                EXPECT_EQ(RunAfterClick(lesson, " close\n"),
                          RunOfOperation(operation.Reach, script.random))
                    << line << "\n"
                    << script.definition << lesson.Events();
            }
        }
    }
    EXPECT_GT(words, 0) << "no command leaves the run to its words";
}

TEST(Commands, ARunWithoutItsEndRunsOnIntoTheNextBlock) {
    Lesson lesson(
        "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n<INCCOUNTER>\n"
        "<SUB ID=\"9\">\n<RUN>\n<OPEN PAGE=\"2\">\n</RUN>\n"
        "<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n</RUN>\n");
    EXPECT_EQ(lesson.Events(), "0 page 1 1\n0 page 1 2\n");
}

TEST(Commands, DelaySuspendsTheRunForItsTenthsOfASecond) {
    struct Case {
        std::string delay;
        std::string expected;  // after 100 s
    } cases[] = {
        {"<DELAY WAIT=\"15\">", "1500 page 1 2\n"},
        {"<DELAY>", "100 page 1 2\n"},
        {"<DELAY WAIT=\"0\">", ""},   // interval 0 never ticks
        {"<DELAY WAIT=\"-5\">", ""},  // a negative wait waits 0
        {"<DELAY WAIT=\"30000000\">",
         "0 error Integer\xC3\xBC"
         "berlauf\n"},
    };
    for (const Case& c : cases) {
        Lesson lesson(PageOneRuns(c.delay + "\n<OPEN PAGE=\"2\">\n"));
        lesson.host->Wait(100000);
        EXPECT_EQ(lesson.Events(), "0 page 1 1\n" + c.expected) << c.delay;
    }
}

TEST(Commands, ZeroDelayWaitsFromTheLastResetOnTheTwoHundredMillisecondTick) {
    Lesson lesson(PageOneRuns(
        "<RESETZERODELAY>\n<DELAY WAIT=\"9\">\n<ZERODELAY WAIT=\"20\">\n<OPEN PAGE=\"2\">\n"));
    lesson.host->Wait(100000);
    // Reset at 0, the delay ends at 900, ticks at 1100, 1300, ... 2100 >= 2000.
    EXPECT_EQ(lesson.Events(), "0 page 1 1\n2100 page 1 2\n");
}

TEST(Commands, ZeroDelayThatHasAlreadyPassedResumesAtTheNextTick) {
    Lesson lesson(PageOneRuns("<DELAY WAIT=\"10\">\n<ZERODELAY WAIT=\"5\">\n<OPEN PAGE=\"2\">\n"));
    lesson.host->Wait(100000);
    EXPECT_EQ(lesson.Events(), "0 page 1 1\n1200 page 1 2\n");
}

TEST(Commands, SetVisibleTakesOnlyTheLetterTAndTheFirstObjectWithTheId) {
    struct Case {
        std::string command;
        bool visible;
    } cases[] = {
        {"<EXECUTE ID=\"7\" DO=\"SetVisible\" COMMAND=\"t\">", true},
        {"<EXECUTE ID=\"7\" DO=\"SETVISIBLE\" COMMAND=\"TRUE\">", false},
        {"<EXECUTE ID=\"7\" DO=\"setvisible\" COMMAND=\"F\">", false},
        {"<EXECUTE ID=\"7\" DO=\"SetVisible\">", true},  // COMMAND defaults to T
        {"<EXECUTE ID=\"7\" COMMAND=\"F\">", true},      // no DO: nothing
    };
    for (const Case& c : cases) {
        Lesson lesson(
            "<PAGE ID=\"1\">\n<FIRST>\n"
            "<TEXT ID=\"7\" TEXT=\"a\\0\">\n<TEXT ID=\"7\" TEXT=\"b\\0\">\n<RUN>\n" +
            c.command + "\n</RUN>\n");
        EXPECT_EQ(lesson.Object(0).Visible, c.visible) << c.command;
        EXPECT_TRUE(lesson.Object(1).Visible) << c.command;
    }
}

TEST(Commands, ExecuteEventBoxRunsTheSubAndReturnsToTheCaller) {
    struct Case {
        std::string sub;
        int id;
        std::string expected;
    } cases[] = {
        // A DELAY in the SUB ends it; the caller waits and then goes on after the EXECUTE.
        {"<DELAY WAIT=\"10\">\n<OPEN PAGE=\"3\">\n", 5, "0 page 1 1\n1000 page 1 2\n"},
        // A ZERODELAY in the SUB ends it; the caller goes on at once.
        {"<ZERODELAY WAIT=\"10\">\n<OPEN PAGE=\"3\">\n", 5, "0 page 1 1\n0 page 1 2\n"},
        // Any object's ID runs its SUB; the caller then goes on.
        {"<INCCOUNTER>\n", 7, "0 page 1 1\n0 page 1 2\n"},
        {"<OPEN PAGE=\"3\">\n", 7, "0 page 1 1\n0 page 1 3\n0 page 1 2\n"},
        // An ID that no object has runs nothing.
        {"<OPEN PAGE=\"3\">\n", 6, "0 page 1 1\n0 page 1 2\n"},
    };
    for (const Case& c : cases) {
        Lesson lesson(PageOneRuns("<EXECUTE ID=\"" + std::to_string(c.id) +
                                  "\" DO=\"ExecuteEventBox\">\n<OPEN PAGE=\"2\">\n") +
                      "<SUB ID=\"" + std::to_string(c.id) + "\">\n<RUN>\n" + c.sub +
                      "</RUN>\n</SUB>\n");
        lesson.host->Wait(10000);
        EXPECT_EQ(lesson.Events(), c.expected) << c.sub << c.id;
    }
}

TEST(Commands, ScriptBoxesOpenOnceRunTheirOwnScriptAndClose) {
    Lesson lesson(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
        "<TXTBTTN ID=\"8\" X=\"0\" Y=\"0\" WIDTH=\"50\" HEIGHT=\"50\" TEXT=\"a\\0\">\n"
        "<SCRIPTBOX ID=\"4\" X=\"100\" Y=\"50\" WIDTH=\"200\" HEIGHT=\"100\" "
        "FILE=\"box\\box.txt\">\n<RUN>\n"
        "<EXECUTE ID=\"4\" DO=\"ExecuteScriptBox\">\n</RUN>\n"
        "<SUB ID=\"8\">\n<RUN>\n<EXECUTE ID=\"4\" DO=\"ExecuteScriptBox\">\n"
        "<EXECUTE ID=\"4\" DO=\"ExecuteScriptBox\">\n</RUN>\n");
    // Before the box's file exists the open fails with the file error and can be tried again.
    EXPECT_NE(lesson.Events().find("error Die Datei"), std::string::npos);
    TScreen& box = *lesson.Screen().ScriptBoxes.Items(0);
    EXPECT_TRUE(box.Shown);
    EXPECT_FALSE(box.IsOpen);

    // The box's script is read relative to the main script, from its first page.
    lesson.dir.Write("box/box.txt",
                     "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n<DELAY WAIT=\"5\">\n"
                     "<STOPAPP>\n</RUN>\n");
    lesson.host->PointerDown(10, 10, MouseButton::Left);
    lesson.host->PointerUp(10, 10, MouseButton::Left);
    const std::string events = lesson.Events();
    EXPECT_NE(events.find("0 page 2 1\n"), std::string::npos);
    EXPECT_EQ(events.find("page 2 1"), events.rfind("page 2 1")) << "an open box is left alone";
    EXPECT_TRUE(box.IsOpen);
    EXPECT_EQ(box.PixelLeft, 100);
    EXPECT_EQ(box.PixelWidth, 200);

    // The box's STOPAPP closes only the box, once its run has returned.
    lesson.host->Wait(1000);
    EXPECT_FALSE(box.IsOpen);
    EXPECT_FALSE(box.Shown);
    EXPECT_FALSE(lesson.host->IsClosed());

    lesson.Screen().ExecuteCommand(4, "ExecuteScriptBox", "");
    EXPECT_TRUE(box.IsOpen);
    lesson.Screen().ExecuteCommand(4, "CloseScriptBox", "");
    EXPECT_FALSE(box.IsOpen || box.Shown);
}

TEST(Commands, StopAppInTheMainScriptEndsTheProgramAfterTheRun) {
    Lesson lesson(PageOneRuns("<STOPAPP>\n<OPEN PAGE=\"2\">\n"));
    EXPECT_EQ(lesson.Events(), "0 page 1 1\n0 close\n");
}

TEST(Commands, WriteIniSetsTheStartOption) {
    struct Case {
        std::string command;
        std::string startIni;
    } cases[] = {
        {"<WRITEINI NAME=\"ON\">", "s.txt\r\nkeep\r\n"},
        {"<WRITEINI NAME=\"on\">", "s.txt\r\nkeep\r\n"},
        {"<WRITEINI>", "s.txt\r\nkeep\r\n"},
        {"<WRITEINI NAME=\"Off\">", "s.txt (StartPage=off)\r\nkeep\r\n"},
        {"<WRITEINI NAME=\"\">", "s.txt (StartPage=off)\r\nkeep\r\n"},
    };
    for (const Case& c : cases) {
        Lesson lesson(PageOneRuns(c.command + "\n"), "s.txt (Other)\nkeep\n");
        EXPECT_EQ(TempDir::Read(lesson.dir / "Start.ini"), c.startIni) << c.command;
    }
}

TEST(Commands, WriteIniWithoutStartIniShowsTheMessageAndGoesOn) {
    Lesson lesson(PageOneRuns("<WRITEINI NAME=\"ON\">\n<OPEN PAGE=\"2\">\n"));
    std::filesystem::remove(lesson.dir / "Start.ini");
    lesson.Screen().ExecuteBlock(BlockPart::RunPage, 1);
    EXPECT_NE(lesson.Events().find("message Start.ini nicht gefunden!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(lesson.dir / "Start.ini"));
    EXPECT_EQ(lesson.Events().rfind("page 1 2"), lesson.Events().size() - 9);
}

TEST(Commands, AClickAbandonsAWaitingRun) {
    for (const std::string delay : {"<DELAY WAIT=\"10\">", "<ZERODELAY WAIT=\"10\">"}) {
        Lesson lesson(PageOneRuns(delay + "\n<OPEN PAGE=\"2\">\n") +
                      "<SUB ID=\"7\">\n<RUN>\n<OPEN PAGE=\"3\">\n</RUN>\n");
        lesson.host->Wait(500);
        lesson.host->PointerDown(50, 50, MouseButton::Left);
        lesson.host->PointerUp(50, 50, MouseButton::Left);
        lesson.host->Wait(10000);
        EXPECT_EQ(lesson.Events(), "0 page 1 1\n500 page 1 3\n") << delay;
    }
}

TEST(Commands, PrintPutsThePageOnAnA4Sheet) {
    Lesson lesson(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
        "<FONTSETTING FONT=\"Arial\" SIZE=\"20\" COLOR=\"255\">\n"
        "<TEXT ID=\"1\" X=\"400\" Y=\"0\" WIDTH=\"400\" HEIGHT=\"50\" TEXT=\"Rot\\0\">\n"
        "<RUN>\n<PRINT>\n</RUN>\n");
    EXPECT_NE(lesson.Events().find("0 print print-1.png\n"), std::string::npos);
    const gfx::Bitmap sheet = gfx::ReadPng(lesson.out / "print-1.png");
    ASSERT_EQ(sheet.Width(), 2480);
    ASSERT_EQ(sheet.Height(), 3508);
    // The page's right half starts at 1240 on paper; the red text lies there, nothing left.
    int left = 0, right = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 2480; ++x) {
            if (sheet.GetPixel(x, y) == 255u) (x < 1240 ? left : right)++;
        }
    }
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 100);
}

TEST(Commands, ARunawayPageLoopStopsWithAnErrorAndTheProgramGoesOn) {
    Lesson lesson(
        "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n<OPEN PAGE=\"2\">\n</RUN>\n"
        "<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n<OPEN PAGE=\"1\">\n</RUN>\n");
    EXPECT_NE(lesson.Events().find("0 error Das Script wechselt die Seiten ohne Pause im Kreis"),
              std::string::npos);
    lesson.host->KeyUp(vk::X, {.Alt = true});
    EXPECT_TRUE(lesson.host->IsClosed());
}

// A box that opens a box of its own script after each pause: every tick serves the box the
// last one just opened, within that same tick.
TEST(Commands, ABoxThatOpensItselfWithoutEndStopsWithAnErrorAndTheProgramGoesOn) {
    Lesson lesson(
        "<PAGE ID=\"1\">\n<FIRST>\n<SCRIPTBOX ID=\"5\" FILE=\"s.txt\">\n<RUN>\n<DELAY>\n"
        "<EXECUTE ID=\"5\" DO=\"EXECUTESCRIPTBOX\">\n</RUN>\n</PAGE>\n");
    lesson.host->Wait(150);
    const std::string events = lesson.Events();
    EXPECT_NE(events.find("100 error Das Script wechselt die Seiten ohne Pause im Kreis"),
              std::string::npos);
    EXPECT_EQ(events.find("error"), events.rfind("error")) << "one error, then it is over";
    lesson.host->Wait(1000);
    EXPECT_EQ(lesson.Events(), events);
    lesson.host->KeyUp(vk::X, {.Alt = true});
    EXPECT_TRUE(lesson.host->IsClosed());
}

// The delay timer is one for all screens: a box that asks for the interval it already runs
// at keeps its phase, so the main screen's wait still ends on its own grid.
TEST(Commands, ABoxWaitingAtTheSameIntervalKeepsTheMainScreensTicks) {
    Lesson lesson(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
        "<SCRIPTBOX ID=\"5\" X=\"0\" Y=\"0\" WIDTH=\"400\" HEIGHT=\"300\" FILE=\"box.txt\">\n"
        "<RUN>\n<EXECUTE ID=\"5\" DO=\"EXECUTESCRIPTBOX\">\n<ZERODELAY WAIT=\"30\">\n"
        "<OPEN PAGE=\"2\">\n</RUN>\n</PAGE>\n"
        "<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n",
        "s.txt",
        {{"box.txt",
          "<PAGE ID=\"1\">\n<FIRST>\n"
          "<TXTBTTN ID=\"1\" X=\"0\" Y=\"0\" WIDTH=\"100\" HEIGHT=\"100\" TEXT=\"a\\0\">\n"
          "<RUN>\n</RUN>\n</PAGE>\n"
          "<SUB ID=\"1\">\n<RUN>\n<ZERODELAY WAIT=\"50\">\n</RUN>\n</SUB>\n"}});
    lesson.host->Wait(300);
    lesson.host->PointerDown(10, 10, MouseButton::Left);
    lesson.host->PointerUp(10, 10, MouseButton::Left);
    lesson.host->Wait(3000);
    const std::string events = lesson.Events();
    EXPECT_NE(events.find("3000 page 1 2\n"), std::string::npos) << events;
}

}  // namespace
}  // namespace kinetra
