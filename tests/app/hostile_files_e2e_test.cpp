// A lesson whose variable file or Start.ini points outside its folder, played through the
// headless driver: the write is refused with the file layer's error, nothing outside changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/files/file_layer.h"
#include "tests/support/temp_dir.h"
#include "tools/kinetra-play/play.h"

namespace kinetra {
namespace {

using testing::TempDir;

const std::string kVictim = "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"99\" TEXT=\"\"/>\r\n";

std::string PlayLesson(const std::string& lessonDir, const std::string& actionText) {
    std::istringstream input(actionText);
    PlayOptions options;
    options.LessonDir = lessonDir;
    std::ostringstream log;
    Play(options, ParseActions(input), log);
    ClearLessonRoot();
    return log.str();
}

std::string ErrorLines(const std::string& log) {
    std::string errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" error ") != std::string::npos) errors += line + "\n";
    }
    return errors;
}

TEST(HostileLesson, VariableFileOfAnotherLessonIsNotRewritten) {
    TempDir top;
    const std::string victim = top.Write("victim/scores.txt", kVictim);
    top.Write("lesson/Start.ini", "s.txt");
    top.Write("lesson/s.txt",
              "<PAGE ID=\"1\">\n<FIRST>\n"
              "<RAMBOX ID=\"1\" FILE=\"..\\VICTIM\\Scores.TXT\">\n"
              "<RUN>\n<RAMEXECUTE ID=\"1\" RAM=\"Score\" SETENTER VALUE=\"0\">\n</RUN>\n");
    const std::string log = PlayLesson(top / "lesson", "key alt+x\n");
    EXPECT_EQ(ErrorLines(log),
              "0 error Die Datei \"" + top.Path() +
                  "/lesson/../VICTIM/Scores.TXT\" kann nicht geschrieben werden (sie liegt "
                  "au\xC3\x9F"
                  "erhalb des Lektionsordners).\n");
    EXPECT_EQ(TempDir::Read(victim), kVictim);
}

TEST(HostileLesson, WriteIniThroughASymlinkedStartIniIsRefused) {
    TempDir top;
    const std::string outside = top.Write("elsewhere/Start.ini", "s.txt\r\nkeep\r\n");
    top.Write("lesson/s.txt", "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n<WRITEINI NAME=\"OFF\">\n</RUN>\n");
    std::filesystem::create_symlink(outside, top / "lesson/Start.ini");
    const std::string log = PlayLesson(top / "lesson", "");
    EXPECT_NE(ErrorLines(log).find("Start.ini\" kann nicht geschrieben werden (sie liegt "
                                   "au\xC3\x9F"
                                   "erhalb des Lektionsordners)."),
              std::string::npos)
        << log;
    EXPECT_EQ(TempDir::Read(outside), "s.txt\r\nkeep\r\n");
}

}  // namespace
}  // namespace kinetra
