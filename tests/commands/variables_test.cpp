// Variable commands, and variable files written when their page goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <sstream>

#include "objects/ram_box.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::TempDir;

// Each test starts a lesson whose first page holds two variable boxes and a text, and whose run
// consists of the commands under test. Results are checked in memory through Box and on disk
// through File, because a changed value reaches the file only when the page goes or the program
// ends. Start can be called repeatedly within a test and restores the same initial values. The
// last two tests make the write fail and check what survives and what is reported.
const std::string kScores =
    "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"10\" TEXT=\"\"/>\r\n"
    "<VAR NAME=\"Name\" TYPE=\"S\" VALUE=\"Anna\" TEXT=\"\"/>\r\n";

struct VariablesLesson : ::testing::Test, testing::HeadlessLesson {
    // Ends a run started before, so that its variables are written first.
    void Start(const std::string& commands) {
        // Must come before the files are written: a Score of 15 left by the previous run would
        // otherwise be saved over the fresh 10.
        End();
        dir.Write("Start.ini", "s.txt");
        // Lower case on disk, while the script asks for Daten\Scores.txt, so the lookup must
        // ignore case here too.
        dir.Write("daten/scores.txt", kScores);
        dir.Write("other.txt", "<VAR NAME=\"Bonus\" TYPE=\"I\" VALUE=\"7\"/>\r\n");
        dir.Write("s.txt",
                  "<PAGE ID=\"1\">\n<FIRST>\n"
                  "<RAMBOX ID=\"1\" FILE=\"Daten\\Scores.txt\">\n"
                  "<RAMBOX ID=\"2\" FILE=\"other.txt\">\n"
                  "<TEXT ID=\"3\" TEXT=\"vorher\\0\">\n"
                  "<RUN>\n" +
                      commands +
                      "</RUN>\n"
                      "<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n</RUN>\n");
        HeadlessLesson::Start();
    }
    // Looks the box up anew on each call, since Start builds a new lesson. Use it only while page
    // 1 is shown; page 2 has no object 1 to dereference.
    TRamBoxObject& Box() { return *dynamic_cast<TRamBoxObject*>(form->MainScreen->FindObject(1)); }
    std::string File() const { return TempDir::Read(dir / "daten/scores.txt"); }
};

// Score starts at 10 and Bonus in box 2 is 7, so ADDFROM gives 17, SUBFROM 3 and SETFROM 7. The
// operation may stand as the value of DO or as a bare word. The last three cases miss their
// source, box or variable and leave 10.
TEST_F(VariablesLesson, RamExecuteOperations) {
    struct Case {
        std::string command;
        std::string score;
    } cases[] = {
        {"<RAMEXECUTE ID=\"1\" RAM=\"Score\" DO=\"AddEnter\" VALUE=\"5\">", "15"},
        {"<RAMEXECUTE ID=\"1\" RAM=\"Score\" SETENTER VALUE=\"3x\">", "3"},
        {"<RAMEXECUTE ID=\"1\" RAM=\"Score\" ADDFROM FROM=\"2\" SOURCE=\"Bonus\">", "17"},
        {"<RAMEXECUTE ID=\"1\" RAM=\"Score\" SUBFROM FROM=\"2\" SOURCE=\"Bonus\">", "3"},
        {"<RAMEXECUTE ID=\"1\" RAM=\"Score\" SETFROM FROM=\"2\" SOURCE=\"Bonus\">", "7"},
        {"<RAMEXECUTE ID=\"1\" RAM=\"Score\" ADDFROM SOURCE=\"Bonus\">", "10"},  // no FROM
        {"<RAMEXECUTE ID=\"3\" RAM=\"Score\" ADDENTER VALUE=\"5\">", "10"},      // not a box
        {"<RAMEXECUTE ID=\"1\" RAM=\"score\" ADDENTER VALUE=\"5\">", "10"},      // case counts
    };
    for (const Case& c : cases) {
        Start(c.command + "\n");
        EXPECT_EQ(Box().GetVariable("Score"), c.score) << c.command;
    }
}

TEST_F(VariablesLesson, WriteToPutsTheValueIntoATextAndRedraws) {
    Start("<RAMEXECUTE ID=\"1\" RAM=\"Name\" WRITETO TO=\"3\">\n");
    // A text object keeps its shown string in Name, which was "vorher" before the command.
    EXPECT_EQ(form->MainScreen->FindObject(3)->Name, "Anna");
}

TEST_F(VariablesLesson, AFailedAddStopsTheRunAndKeepsTheValue) {
    // SETENTER turns the comma into a point and stores "1.5" without complaint; only the addition
    // needs an integer and fails, so OPEN is not reached.
    Start(
        "<RAMEXECUTE ID=\"1\" RAM=\"Score\" SETENTER VALUE=\"1,5\">\n"
        "<RAMEXECUTE ID=\"1\" RAM=\"Score\" ADDENTER VALUE=\"1\">\n"
        "<OPEN PAGE=\"2\">\n");
    EXPECT_NE(log.str().find("error '1.5' ist kein g\xC3\xBCltiger Integerwert"),
              std::string::npos);
    EXPECT_EQ(log.str().find("page 1 2"), std::string::npos);
    EXPECT_EQ(Box().GetVariable("Score"), "1.5");
}

TEST_F(VariablesLesson, TheFileIsWrittenWhenThePageGoesAndWhenTheProgramEnds) {
    Start("<RAMEXECUTE ID=\"1\" RAM=\"Score\" ADDENTER VALUE=\"5\">\n");
    EXPECT_EQ(File(), kScores) << "nothing written while the page is shown";
    host->KeyUp(vk::X, {.Alt = true});
    EXPECT_EQ(File(),
              "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"15\" TEXT=\"\"/>\r\n"
              "<VAR NAME=\"Name\" TYPE=\"S\" VALUE=\"Anna\" TEXT=\"\"/>\r\n");

    // Score is back at 10, so 11 shows both the reset and the write caused by leaving page 1, with
    // the program still running.
    Start("<RAMEXECUTE ID=\"1\" RAM=\"Score\" ADDENTER VALUE=\"1\">\n<OPEN PAGE=\"2\">\n");
    EXPECT_NE(File().find("VALUE=\"11\""), std::string::npos);
}

TEST_F(VariablesLesson, AWriteThatFailsIsReportedAndLosesNothing) {
    Start("<RAMEXECUTE ID=\"1\" RAM=\"Score\" ADDENTER VALUE=\"5\">\n");
    // A file-size limit makes the write fail halfway, as a full disk would.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when the limit is passed; ignored, it lets the write
    // return an error instead.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Only the soft limit is lowered, so the old one can be restored without special rights. Ten
    // bytes is less than the first variable's line.
    tiny.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The outcome is kept here and checked after the limit is restored, because the limit covers
    // the whole process, including test output sent to a file.
    bool changed = true;
    try {
        form->MainScreen->ClearPage();
    } catch (const std::exception&) {
        changed = false;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(changed) << "the failed write must reach the caller";
    EXPECT_EQ(File(), kScores) << "the old file stays whole";
    EXPECT_EQ(Box().GetVariable("Score"), "15") << "the page and its variables stay";

    // At the end of the program the write is tried again and now succeeds.
    host->KeyUp(vk::X, {.Alt = true});
    EXPECT_NE(File().find("VALUE=\"15\""), std::string::npos);
}

TEST_F(VariablesLesson, AFailedWriteAtTheEndIsShownAsAnError) {
    Start("");
    // No command changed a variable, yet the error is expected, so the write is attempted for
    // unchanged values as well.
    std::filesystem::remove_all(dir / "daten");  // the folder is gone: nowhere to write
    host->KeyUp(vk::X, {.Alt = true});
    EXPECT_NE(log.str().find("error Die Datei"), std::string::npos);
    // The failed write must not keep the program from closing.
    EXPECT_NE(log.str().find("close"), std::string::npos);
}

}  // namespace
}  // namespace kinetra
