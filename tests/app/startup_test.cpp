// Start-up and Start.ini, played through the headless driver. The lesson tests no-start-ini
// and alt-x show the start without Start.ini and the main window's keys.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/files/encoding.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;
using testing::TempDir;

// Each test writes a Start.ini and its scripts into a temporary lesson folder, starts the lesson
// without a real window, and checks the log, the caption or the file on disk. The files must be in
// place before the start, which takes the script name and the start page from the first line of
// Start.ini. Tests of that line go through Play and PageLines, while the StartFileFixture tests
// keep the form and call WriteStartFile on it, changing the file or the start option in between.
const std::string kTwoPages =
    "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n"
    "<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n";

// Filters by the event word, so expected strings need not list other log lines. The blank before
// each word follows the time, as in "0 page 1 2"; " close" has none after it because the word ends
// its line.
std::string PageLines(const std::string& log) {
    std::string pages;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" page ") != std::string::npos ||
            line.find(" message ") != std::string::npos ||
            line.find(" close") != std::string::npos) {
            pages += line + "\n";
        }
    }
    return pages;
}

TEST(Startup, FirstLineChoosesScriptAndStartPage) {
    // The literal is split after the escapes because the letters b and f are hex digits and would
    // otherwise be read as part of \x9C or \xBC.
    const std::string scriptMissing =
        "0 message Scriptdatei nicht gefunden! \xC3\x9C"
        "berpr\xC3\xBC"
        "fen Sie in der Datei "
        "\"Start.ini\" den Pfad und Namen der Scriptdatei!\n0 close\n";
    struct Case {
        std::string startIni;
        std::string expected;
    } cases[] = {
        {"sub\\lesson.txt\r\n", "0 page 1 1\n0 close\n"},
        {"sub\\lesson.txt (StartPage=off)\r\n", "0 page 1 2\n0 close\n"},
        {"SUB/LESSON.TXT (startpage=OFF)", "0 page 1 2\n0 close\n"},
        {"sub\\lesson.txt (StartPage=on)", "0 page 1 1\n0 close\n"},
        {"sub\\lesson.txt x (StartPage=off) y\nlater", "0 page 1 2\n0 close\n"},
        {"sub\\lesson.txt\t(StartPage=off)", scriptMissing},  // only a blank separates
        {"", scriptMissing},
        {"\r\nsub\\lesson.txt", scriptMissing},
        {"sub", scriptMissing},  // a folder is no script
        {" sub\\lesson.txt", scriptMissing},
        {"\xDC"
         "bung.txt",
         "0 page 1 1\n0 close\n"},  // Windows-1252 name, UTF-8 on disk
    };
    for (const Case& c : cases) {
        HeadlessLesson lesson;
        // Stored in lower case with a slash, so the cases with backslashes or capitals pass only
        // if the lookup accepts both.
        lesson.dir.Write("sub/lesson.txt", kTwoPages);
        lesson.dir.Write(
            "\xC3\x9C"
            "bung.txt",
            kTwoPages);
        lesson.dir.Write("Start.ini", c.startIni);
        EXPECT_EQ(PageLines(lesson.Play("")), c.expected) << c.startIni;
    }
}

TEST(Startup, TheWindowIsTitledWithTheLessonFolder) {
    HeadlessLesson lesson;
    lesson.dir.Write("Start.ini", "Lektion.txt\r\n");
    lesson.dir.Write("Lektion.txt", kTwoPages);
    lesson.Start();
    // The temporary folder's name is not known beforehand, so the expected caption is built from
    // its path.
    const std::string folder = std::filesystem::path(lesson.dir.Path()).filename().string();
    EXPECT_EQ(Cp1252ToUtf8(lesson.host->Caption()), "Kinetra \u2013 " + folder);

    struct Case {
        const char* folder;
        const char* caption;  // UTF-8
    };
    const Case cases[] = {
        {"/usr/share/kinetra/lessons/demo-en", "Kinetra \u2013 demo-en"},
        {"/home/anna/H\u00f6rtraining/", "Kinetra \u2013 H\u00f6rtraining"},
        {"C:\\Kurse\\Akkorde", "Kinetra \u2013 Akkorde"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(WindowCaption(c.folder)), c.caption) << c.folder;
    }
}

TEST(Startup, AnAbsoluteScriptPathIsStillJoinedToTheLessonFolder) {
    HeadlessLesson lesson;
    // The script does exist at this full path, so the message below shows that the path was not
    // used as it stands.
    const std::string script = lesson.dir.Write("lesson.txt", kTwoPages);
    lesson.dir.Write("Start.ini", script);
    EXPECT_NE(lesson.Play("").find("message Scriptdatei nicht gefunden!"), std::string::npos);
}

struct StartFileFixture : ::testing::Test, HeadlessLesson {
    // Hides the base Start, hence the qualified call at the end.
    void Start(const std::string& startIni) {
        dir.Write("lesson.txt", kTwoPages);
        dir.Write("Start.ini", startIni);
        HeadlessLesson::Start();
    }
    std::string StartIni() const { return TempDir::Read(dir / "Start.ini"); }
};

TEST_F(StartFileFixture, WriteStartFileRewritesOnlyTheFirstLine) {
    // Mixes \n with a lone \r: both end a line, so three lines come back, each with \r\n. The
    // first is rebuilt from script name and option, which drops "(Other)".
    Start("lesson.txt (StartPage=off) (Other)\nsecond line\rthird\n");
    EXPECT_FALSE(form->StartPageOn());
    form->WriteStartFile();
    EXPECT_EQ(StartIni(), "lesson.txt (StartPage=off)\r\nsecond line\r\nthird\r\n");
    form->SetStartPageOn(true);
    form->WriteStartFile();
    EXPECT_EQ(StartIni(), "lesson.txt\r\nsecond line\r\nthird\r\n");
}

TEST_F(StartFileFixture, WriteStartFileWithoutStartIniShowsTheMessageAndWritesNothing) {
    Start("lesson.txt");
    // Removed only after the start, which needs the file to find the script.
    std::filesystem::remove(dir / "Start.ini");
    form->WriteStartFile();
    EXPECT_FALSE(std::filesystem::exists(dir / "Start.ini"));
    EXPECT_NE(log.str().find("message Start.ini nicht gefunden!"), std::string::npos);
}

TEST_F(StartFileFixture, AStartIniEmptiedSinceStartUpGetsItsFirstLineBack) {
    Start("lesson.txt");
    // With no first line left on disk, the script name has to come from what the form kept since
    // the start.
    dir.Write("Start.ini", "");
    form->SetStartPageOn(false);
    form->WriteStartFile();
    EXPECT_EQ(StartIni(), "lesson.txt (StartPage=off)\r\n");
}

TEST_F(StartFileFixture, SerialsAreHandedOutFromTwo) {
    Start("lesson.txt");
    EXPECT_EQ(form->MainScreen->Serial, 1);
    EXPECT_EQ(form->NextBoxSerial(), 2);
    EXPECT_EQ(form->NextBoxSerial(), 3);
}

}  // namespace
}  // namespace kinetra
