// Live reload: an author edits the lesson while it plays, and a watcher the test triggers
// reports which files changed. The changes reach the page through the host's events alone,
// on virtual time: no pointer or key is involved.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "platform/watch/change_watcher.h"
#include "platform/watch/settling_changes.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;
using testing::TempDir;

class FakeWatcher : public ChangeWatcher {
  public:
    std::vector<std::string> TakeChanges() override {
        std::vector<std::string> changes;
        changes.swap(pending);
        return changes;
    }
    bool WaitForChange(int /*maxWaitMs*/) override { return !pending.empty(); }
    std::vector<std::string> pending;
};

const char* const kPageOne =
    "<PAGE ID=\"1\">\n<FIRST>\n"
    "  <PAGESETTING WIDTH=\"400\" HEIGHT=\"300\" COLOR=\"16777215\" WINSTYLE=\"fm_frame\" "
    "FULLSIZE=\"F\">\n"
    "  <TXTBTTN ID=\"10\" X=\"10\" Y=\"10\" WIDTH=\"100\" HEIGHT=\"40\" TEXT=\"Weiter\\0\">\n"
    "  <PICTURE ID=\"11\" X=\"200\" Y=\"10\" WIDTH=\"40\" HEIGHT=\"40\" "
    "NAME=\"Bilder\\Note.bmp\">\n"
    "<RUN>\n</RUN>\n</PAGE>\n"
    "<SUB ID=\"10\">\n<RUN>\n  <OPEN PAGE=\"2\">\n</RUN>\n</SUB>\n";

std::string PageTwo(const std::string& extraRun) {
    return "<PAGE ID=\"2\">\n<FIRST>\n"
           "  <RAMBOX ID=\"41\" FILE=\"Punkte.txt\">\n"
           "  <SCRIPTBOX ID=\"30\" X=\"10\" Y=\"100\" WIDTH=\"200\" HEIGHT=\"100\" "
           "FILE=\"Kasten.txt\">\n"
           "<RUN>\n  <RAMEXECUTE ID=\"41\" RAM=\"Runs\" ADDENTER VALUE=\"1\">\n" +
           extraRun + "</RUN>\n</PAGE>\n";
}

const char* const kPageThree = "<PAGE ID=\"3\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n";

const char* const kBox =
    "<PAGE ID=\"1\">\n<FIRST>\n  <TEXT ID=\"1\" X=\"0\" Y=\"0\" WIDTH=\"100\" HEIGHT=\"20\" "
    "TEXT=\"Kasten\\0\">\n<RUN>\n</RUN>\n</PAGE>\n";

// A lesson of three pages, started and taken to page 2 (variables and a script box).
class LiveReloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lesson.dir.Write("Start.ini", "Lektion.txt\r\n");
        lesson.dir.Write("Kasten.txt", kBox);
        lesson.dir.Write("Punkte.txt",
                         "<VAR NAME=\"Runs\" TYPE=\"I\" VALUE=\"0\" TEXT=\"Durchl\xE4ufe\"/>\r\n");
        WriteScript(kPageOne + PageTwo("") + kPageThree);
        lesson.Start();
        lesson.host->WatchFiles(watcher);
        lesson.Click(30, 30);
        ASSERT_EQ(lesson.form->MainScreen->CurrentPage, 2) << lesson.log.str();
    }

    void WriteScript(const std::string& text) { lesson.dir.Write("Lektion.txt", text); }

    // The pages built since the test began, as "SERIAL ID" pairs.
    std::vector<std::string> PagesBuilt() const {
        std::vector<std::string> pages;
        const std::regex page(R"(^\d+ page (\d+ \d+)$)");
        std::istringstream lines(lesson.log.str());
        std::smatch match;
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_match(line, match, page)) pages.push_back(match[1]);
        }
        return pages;
    }

    // The watcher reports the name; then virtual time passes until the change has settled.
    // True when the page was built again.
    bool Changed(const std::string& name) {
        const std::size_t before = PagesBuilt().size();
        watcher.pending = {name};
        lesson.host->Wait(kChangesSettleMs);
        return PagesBuilt().size() > before;
    }

    std::size_t Notes() const {
        std::size_t notes = 0;
        std::istringstream lines(lesson.log.str());
        for (std::string line; std::getline(lines, line);)
            if (line.find(" note ") != std::string::npos) ++notes;
        return notes;
    }

    HeadlessLesson lesson;
    FakeWatcher watcher;
};

TEST_F(LiveReloadTest, AnEditedScriptRebuildsTheSamePageFromTheNewText) {
    WriteScript(kPageOne + PageTwo("  <OPEN PAGE=\"3\">\n") + kPageThree);
    ASSERT_TRUE(Changed("Lektion.txt"));
    EXPECT_EQ(PagesBuilt(), (std::vector<std::string>{"1 1", "1 2", "1 2", "1 3"}));
    EXPECT_EQ(lesson.form->MainScreen->CurrentPage, 3);
}

TEST_F(LiveReloadTest, APageThatIsGoneGivesTheFirstPage) {
    WriteScript(std::string(kPageOne) + kPageThree);
    ASSERT_TRUE(Changed("lektion.TXT"));
    EXPECT_EQ(PagesBuilt().back(), "1 1");
    EXPECT_EQ(lesson.form->MainScreen->CurrentPage, 1);
}

TEST_F(LiveReloadTest, AChangeWaitsUntilTheDiskHasBeenQuietForAMoment) {
    WriteScript(kPageOne + PageTwo("  <OPEN PAGE=\"3\">\n") + kPageThree);
    watcher.pending = {"Lektion.txt"};
    lesson.host->Wait(kChangesSettleMs - 1);
    // An editor's second step puts the reload back.
    watcher.pending = {"Lektion.txt"};
    lesson.host->Wait(kChangesSettleMs - 1);
    EXPECT_EQ(PagesBuilt().size(), 2u);
    lesson.host->Wait(1);
    EXPECT_EQ(PagesBuilt().size(), 4u) << lesson.log.str();
    EXPECT_EQ(lesson.form->MainScreen->CurrentPage, 3);
}

// The ways a script stops loading while the author edits it: the page stays, the author is
// told once in a band over it, and the same page comes back when the script loads again.
TEST_F(LiveReloadTest, AScriptThatNoLongerLoadsKeepsThePageAndComesBackToIt) {
    struct Case {
        const char* what;
        std::function<void(HeadlessLesson&)> breakScript;
        const char* note;
    };
    const Case cases[] = {
        {"deleted", [](HeadlessLesson& l) { std::filesystem::remove(l.dir / "Lektion.txt"); },
         "Lektion.txt"},
        {"emptied", [](HeadlessLesson& l) { l.dir.Write("Lektion.txt", ""); }, "has no page"},
        {"unreadable",
         [](HeadlessLesson& l) {
             std::filesystem::remove(l.dir / "Lektion.txt");
             std::filesystem::create_directory(l.dir / "Lektion.txt");
         },
         "Lektion.txt"},
    };
    const gfx::Bitmap& shown = lesson.host->ClientArea();
    const int below = shown.Height() - 1;
    const gfx::Color top = shown.GetPixel(1, 1);
    const gfx::Color bottom = shown.GetPixel(1, below);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TScreen* before = lesson.form->MainScreen.get();
        const std::size_t notes = Notes();
        c.breakScript(lesson);
        EXPECT_FALSE(Changed("Lektion.txt"));
        EXPECT_FALSE(Changed("Lektion.txt"));  // an editor's second step
        EXPECT_EQ(lesson.form->MainScreen.get(), before);
        EXPECT_EQ(lesson.form->MainScreen->CurrentPage, 2);
        EXPECT_EQ(Notes(), notes + 1) << lesson.log.str();
        const std::string log = lesson.log.str();
        EXPECT_NE(log.substr(log.rfind(" note ")).find(c.note), std::string::npos) << log;
        // The band covers the top of the page, which is otherwise as it was.
        EXPECT_NE(shown.GetPixel(1, 1), top);
        EXPECT_EQ(shown.GetPixel(1, below), bottom);

        std::filesystem::remove_all(lesson.dir / "Lektion.txt");
        WriteScript(kPageOne + PageTwo("") + kPageThree);
        ASSERT_TRUE(Changed("Lektion.txt"));
        EXPECT_EQ(PagesBuilt().back(), "1 2");
        EXPECT_EQ(shown.GetPixel(1, 1), top);
    }
}

TEST_F(LiveReloadTest, ARebuiltPageThatFailsIsToldWithoutAMessageBox) {
    WriteScript(kPageOne + PageTwo("  <DELAY WAIT=\"1.5\">\n") + kPageThree);
    ASSERT_TRUE(Changed("Lektion.txt"));
    EXPECT_EQ(Notes(), 1u) << lesson.log.str();
    EXPECT_EQ(lesson.log.str().find(" error "), std::string::npos) << lesson.log.str();
}

TEST_F(LiveReloadTest, TheVariableFilesKeepTheirValuesOverAReload) {
    ASSERT_TRUE(Changed("Kasten.txt"));
    lesson.End();
    // Page 2 counted its first run, then its rebuilt run on the value of the first.
    EXPECT_NE(TempDir::Read(lesson.dir / "Punkte.txt").find("VALUE=\"2\""), std::string::npos)
        << TempDir::Read(lesson.dir / "Punkte.txt");
}

TEST_F(LiveReloadTest, OnlyFilesTheCurrentPageUsesReload) {
    struct Case {
        const char* name;
        bool reloads;
    };
    const Case cases[] = {
        {"Lektion.txt", true},   // the script
        {"KASTEN.TXT", true},    // a script box's script, names compared without case
        {"Note.bmp", true},      // named by the script, in a sub-folder
        {"Punkte.txt", false},   // the page's variable file: the lesson writes it itself
        {"Notizen.txt", false},  // named nowhere
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lesson.form->UsesFile(c.name), c.reloads) << c.name;
    }
    watcher.pending = {"Notizen.txt", "Punkte.txt"};
    lesson.host->Wait(kChangesSettleMs);
    EXPECT_EQ(PagesBuilt().size(), 2u);
}

}  // namespace
}  // namespace kinetra
