// Per-user data: an installed or read-only lesson keeps each user's written files in the
// user's own data folder; a lesson in the user's own folder keeps them beside itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/files/lesson_folders.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

const std::string kShipped = "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"0\" TEXT=\"\"/>\r\n";
const std::string kEarned = "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"7\" TEXT=\"\"/>\r\n";

// Sets an environment variable for the life of the object, restoring the old value after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string Content(const std::string& name) {
    std::string all;
    for (const std::string& line : ReadAllLines(name, TextFile::Variables))
        all += line + "\r\n";
    return all;
}

// Three places: the system's data folder (as /usr/share), the user's data home and a folder
// of the user's own; a lesson "Intervalle" with a shipped score file lies in one of them.
struct UserDataFixture : ::testing::Test {
    UserDataFixture()
        : dataDirs("XDG_DATA_DIRS", top / "system"), dataHome("XDG_DATA_HOME", top / "home") {
        fs::create_directories(top / "home");
    }
    ~UserDataFixture() override { ClearLessonRoot(); }

    std::string MakeLesson(const std::string& folder) {
        const std::string lesson = top / (folder + "/Intervalle");
        top.Write(folder + "/Intervalle/Start.ini", "lesson.txt\r\n");
        top.Write(folder + "/Intervalle/scores.txt", kShipped);
        top.Write(folder + "/Intervalle/data/level.txt", kShipped);
        return lesson;
    }
    // The user's copy of a file of the lesson set last.
    static std::string UserCopy(const std::string& relative) {
        return files::UserDataFolder() + "/" + relative;
    }

    TempDir top;
    ScopedEnv dataDirs;
    ScopedEnv dataHome;
};

struct PlaceCase {
    const char* Folder;
    bool ReadOnly;
    bool PerUser;
};

class WhereScoresGo : public UserDataFixture, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WhereScoresGo, WritesLandInTheUserFolderOnlyForInstalledOrReadOnlyLessons) {
    const PlaceCase& place = GetParam();
    const std::string lesson = MakeLesson(place.Folder);
    if (place.ReadOnly) ::chmod(lesson.c_str(), 0555);
    SetLessonRoot(lesson);

    WriteFileAtomic(lesson + "/scores.txt", kEarned);
    WriteFileAtomic(lesson + "\\DATA\\level.txt", kEarned);

    if (place.PerUser) {
        const std::string byName = top / "home/kinetra/Intervalle/";
        ASSERT_TRUE(files::UserDataFolder().starts_with(byName));
        EXPECT_EQ(files::UserDataFolder().size(), byName.size() + 12) << files::UserDataFolder();
        EXPECT_EQ(TempDir::Read(lesson + "/scores.txt"), kShipped);
        EXPECT_EQ(TempDir::Read(UserCopy("scores.txt")), kEarned);
        EXPECT_EQ(TempDir::Read(UserCopy("data/level.txt")), kEarned);
    } else {
        EXPECT_EQ(TempDir::Read(lesson + "/scores.txt"), kEarned);
        EXPECT_FALSE(fs::exists(top / "home/kinetra"));
    }
    // Whichever place took them, reading gives back what was written.
    EXPECT_EQ(Content(lesson + "/Scores.TXT"), kEarned);
    EXPECT_EQ(Content(lesson + "/data/level.txt"), kEarned);
    ::chmod(lesson.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Places, WhereScoresGo,
                         ::testing::Values(PlaceCase{"system/kinetra/lessons", false, true},
                                           PlaceCase{"mine", true, true},
                                           PlaceCase{"mine", false, false}));

TEST_F(UserDataFixture, TheLessonsFilesAreReadUntilTheUserHasACopy) {
    const std::string lesson = MakeLesson("system");
    SetLessonRoot(lesson);
    EXPECT_EQ(Content(lesson + "/scores.txt"), kShipped);
    EXPECT_TRUE(FileExists(lesson + "/Start.ini"));
    EXPECT_FALSE(fs::exists(top / "home/kinetra"));
}

TEST_F(UserDataFixture, AReadOnlyStartIniOfAnInstalledLessonIsRewrittenInTheUserFolder) {
    const std::string lesson = MakeLesson("system");
    const std::string startIni = lesson + "/Start.ini";
    ::chmod(startIni.c_str(), 0444);
    SetLessonRoot(lesson);

    WriteAllLines(lesson + "\\start.ini", {"other.txt (StartPage=off)"});

    EXPECT_EQ(TempDir::Read(startIni), "lesson.txt\r\n");
    EXPECT_EQ(ReadAllLines(startIni, TextFile::StartIni),
              std::vector<std::string>{"other.txt (StartPage=off)"});
}

TEST_F(UserDataFixture, WritesOutsideTheLessonStayRefused) {
    const std::string lesson = MakeLesson("system");
    top.Write("system/Other/scores.txt", kShipped);
    SetLessonRoot(lesson);
    EXPECT_THROW(WriteFileAtomic(top / "system/Other/scores.txt", kEarned), Error);
    EXPECT_THROW(WriteFileAtomic(top / "home/elsewhere.txt", kEarned), Error);
    EXPECT_EQ(TempDir::Read(top / "system/Other/scores.txt"), kShipped);
    EXPECT_FALSE(fs::exists(top / "home/elsewhere.txt"));
}

TEST_F(UserDataFixture, ASymlinkInTheUserFolderCannotCarryAWriteOutOfIt) {
    const std::string lesson = MakeLesson("system");
    SetLessonRoot(lesson);
    fs::create_directories(UserCopy(""));
    fs::create_directories(top / "victim");
    fs::create_directory_symlink(top / "victim", UserCopy("data"));
    EXPECT_THROW(WriteFileAtomic(lesson + "/data/level.txt", kEarned), Error);
    EXPECT_FALSE(fs::exists(top / "victim/level.txt"));
}

const std::string kOldScore = "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"42\" TEXT=\"\"/>\r\n";

// Before each lesson folder had a folder of its own, an installed lesson's scores lay in
// kinetra/<name>/ itself.
struct OldLayoutFixture : UserDataFixture {
    OldLayoutFixture() {
        top.Write("home/kinetra/Intervalle/scores.txt", kOldScore);
        top.Write("home/kinetra/Intervalle/data/level.txt", kOldScore);
    }
};

TEST_F(OldLayoutFixture, AnInstalledLessonTakesOverItsScoresOnceByCopying) {
    const std::string lesson = MakeLesson("system");
    SetLessonRoot(lesson);
    EXPECT_EQ(Content(lesson + "/scores.txt"), kOldScore);
    EXPECT_EQ(Content(lesson + "/data/level.txt"), kOldScore);
    WriteFileAtomic(lesson + "/scores.txt", kEarned);

    // The old files stay as they were; the copy is made once, not again at the next start.
    SetLessonRoot(lesson);
    EXPECT_EQ(Content(lesson + "/scores.txt"), kEarned);
    EXPECT_EQ(TempDir::Read(top / "home/kinetra/Intervalle/scores.txt"), kOldScore);
    EXPECT_FALSE(fs::exists(files::UserDataFolder() + ".unfinished"));
}

TEST_F(OldLayoutFixture, ALessonOfTheSameNameElsewhereStartsEmptyAndKeepsItsOwnScores) {
    // A read-only "Intervalle" unpacked by someone else is opened first.
    const std::string hostile = MakeLesson("downloads");
    ::chmod(hostile.c_str(), 0555);
    SetLessonRoot(hostile);
    EXPECT_EQ(Content(hostile + "/scores.txt"), kShipped);
    WriteFileAtomic(hostile + "/scores.txt", kShipped);
    const std::string hostileFolder = files::UserDataFolder();

    const std::string installed = MakeLesson("system");
    SetLessonRoot(installed);
    EXPECT_NE(files::UserDataFolder(), hostileFolder);
    EXPECT_EQ(Content(installed + "/scores.txt"), kOldScore);
    WriteFileAtomic(installed + "/scores.txt", kEarned);

    SetLessonRoot(hostile);
    EXPECT_EQ(Content(hostile + "/scores.txt"), kShipped);
    SetLessonRoot(installed);
    EXPECT_EQ(Content(installed + "/scores.txt"), kEarned);
    ::chmod(hostile.c_str(), 0755);
}

}  // namespace
}  // namespace kinetra
