// Careless and hostile lessons: writes stay inside the lesson's folder, only regular files
// are read or replaced, and temporary files of killed writes do not pile up.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/files/append_file.h"
#include "platform/files/file_layer.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

const std::string kVictim = "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"99\" TEXT=\"\"/>\r\n";
// Part of the message for a refused write, in Windows-1252 like the error texts. The literal is
// split because the e after the escape is a hex digit and would be read into it.
const std::string kOutside =
    "au\xDF"
    "erhalb des Lektionsordners";

// A set makes the comparison independent of the order in which the system lists a folder.
// Comparing the whole set also reveals temporary files left behind, which a look at the target
// alone would miss.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The error text of a write, or "" when it went through.
std::string WriteError(const std::string& name, const std::string& bytes = "new\r\n") {
    try {
        WriteFileAtomic(name, bytes);
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// A lesson folder "lesson" beside another lesson "victim", as unpacked archives sit side by
// side; the root is the lesson folder.
struct LessonFixture : ::testing::Test {
    // The victim file is written before the root is set, and beside the lesson folder rather than
    // in it. From then on a write that reaches it has left the lesson.
    LessonFixture() {
        victimFile = top.Write("victim/scores.txt", kVictim);
        top.Write("lesson/Start.ini", "lesson.txt\r\n");
        lesson = top / "lesson";
        SetLessonRoot(lesson);
    }
    // The root holds for the whole process and must not outlast the test. This body runs before
    // the members are destroyed, so the root is cleared while its folder still exists.
    ~LessonFixture() override { ClearLessonRoot(); }
    TempDir top;
    std::string lesson;
    std::string victimFile;
};

TEST_F(LessonFixture, WritesThatWouldLeaveTheLessonAreRefused) {
    // Three ways out through links: a linked folder, a link with an absolute target and one with a
    // relative target. The names themselves look as if they stayed in the lesson, so the check has
    // to follow links before it decides.
    fs::create_directory_symlink(top / "victim", lesson + "/Daten");
    fs::create_symlink(victimFile, lesson + "/link.txt");
    fs::create_symlink("../victim/scores.txt", lesson + "/relative.txt");
    const std::string cases[] = {
        lesson + "\\..\\victim\\scores.txt",
        lesson + "\\..\\VICTIM\\Scores.TXT",  // any letter case finds the file
        lesson + "\\daten\\scores.txt",       // through a symlinked folder
        lesson + "\\Daten\\new.txt",          // a new file there
        lesson + "\\link.txt",                // a symlinked file
        lesson + "\\relative.txt",
        victimFile,  // an absolute name
    };
    for (const std::string& name : cases) {
        const std::string error = WriteError(name);
        // The text is compared so that a write refused for another reason, such as a file not
        // found, does not pass as confinement.
        EXPECT_NE(error.find(kOutside), std::string::npos) << name << ": " << error;
        // Messages show the name with '/' only.
        EXPECT_EQ(error.find('\\'), std::string::npos) << error;
    }
    EXPECT_EQ(TempDir::Read(victimFile), kVictim);
    // The victim folder must hold the same single entry as before: neither the new file nor a
    // temporary one may have been created there.
    EXPECT_EQ(Entries(top / "victim"), (std::set<std::string>{"scores.txt"}));
    EXPECT_EQ(Entries(lesson),
              (std::set<std::string>{"Daten", "Start.ini", "link.txt", "relative.txt"}));
}

TEST_F(LessonFixture, WritesInsideTheLessonGoThroughSymlinksToTheirTarget) {
    top.Write("lesson/Daten/scores.txt", "old");
    fs::create_directory_symlink(lesson + "/Daten", lesson + "/Alias");
    fs::create_symlink("Daten/scores.txt", lesson + "/link.txt");
    // Links are allowed as long as their target lies inside the lesson. Each file gets its own
    // name as content, so the read that follows proves that this very write arrived and not an
    // earlier one to the same target.
    for (const std::string& name :
         {lesson + "\\DATEN\\SCORES.TXT", lesson + "\\alias\\scores.txt", lesson + "\\link.txt",
          lesson + "\\Start.ini", lesson + "\\Daten\\new.txt"}) {
        EXPECT_EQ(WriteError(name, name), "") << name;
        EXPECT_EQ(TempDir::Read(ResolvePath(name)), name);
    }
    EXPECT_TRUE(fs::is_symlink(lesson + "/link.txt")) << "the link itself stays a link";
}

TEST(WriteFileAtomic, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    dir.Write("folder/a.txt", "");
    // A pipe, a device, a folder, a link to nothing and a name in a missing folder must each be
    // refused, even though no lesson root is set here.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_symlink(dir / "nowhere.txt", dir / "dangling.txt");
    for (const std::string& name : {dir / "folder", dir / "pipe", std::string("/dev/null"),
                                    dir / "dangling.txt", dir / "missing\\a.txt"}) {
        EXPECT_NE(WriteError(name), "") << name;
    }
    // Replacing by rename would have turned the pipe into a regular file, and following the
    // dangling link would have created its target. The listing also shows that the missing folder
    // was not made.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"folder", "pipe", "dangling.txt"}));
}

// Tests run as root here, and root may write anything: the mode bits decide all the same.
TEST(WriteFileAtomic, ARegularFileWithoutWritePermissionIsKept) {
    TempDir dir;
    const std::string file = dir.Write("scores.txt", kVictim);
    // Replacing a file by rename needs write permission on the folder only, not on the file. The
    // file's own mode must therefore be looked at, or a read-only file would be replaced without
    // complaint.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string error = WriteError(file);
    EXPECT_NE(error.find("schreibgesch\xFCtzt"), std::string::npos) << error;
    EXPECT_EQ(TempDir::Read(file), kVictim);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"scores.txt"}));
}

TEST(WriteFileAtomic, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string file = dir.Write("scores.txt", kVictim);
    SimulateFullDisk(true);
    const std::string error = WriteError(file);
    // The simulation goes off before the checks, as it would make later writes fail too. The last
    // check relies on this: the same write then succeeds, so the failure has left nothing that
    // blocks the next one.
    SimulateFullDisk(false);
    EXPECT_NE(error.find("scores.txt\" kann nicht geschrieben werden (No space left on device)"),
              std::string::npos)
        << error;
    EXPECT_EQ(TempDir::Read(file), kVictim);
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"scores.txt"}));
    EXPECT_EQ(WriteError(file), "");
}

// The observer is a plain function pointer and cannot carry state, so the names are gathered in a
// variable outside the test.
std::vector<std::string> observedWrites;

void ObserveWrite(std::string_view name) {
    // Stores a copy, so the list does not depend on how long the viewed name stays valid.
    observedWrites.emplace_back(name);
}

// A host that keeps written files elsewhere as well learns of each write that succeeded, and
// of no write that failed: that file is as it was.
TEST(ObserveWrites, SeesTheWritesThatSucceededOnly) {
    TempDir dir;
    const std::string scores = dir.Write("scores.txt", kVictim);
    const std::string record = dir / "record.jsonl";
    // The list outlives a single test run, for instance when tests are repeated in one process, so
    // it starts empty here.
    observedWrites.clear();
    ObserveWrites(&ObserveWrite);
    EXPECT_EQ(WriteError(scores), "");
    AppendLines(record, "{}\n", AppendPlace::GivenPath, Rotation{1000, 2});
    SimulateFullDisk(true);
    EXPECT_NE(WriteError(scores), "");
    EXPECT_THROW(AppendLines(record, "{}\n", AppendPlace::GivenPath, Rotation{1000, 2}), Error);
    SimulateFullDisk(false);
    // Taking the observer away ends the reports: the write after it succeeds but must not appear.
    // Of five writes two are expected, the replacement and the append made before the disk was
    // full.
    ObserveWrites(nullptr);
    EXPECT_EQ(WriteError(scores), "");
    EXPECT_EQ(observedWrites, (std::vector<std::string>{scores, record}));
}

TEST(LineReader, RefusesDevicesPipesAndFoldersWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);  // no writer: a blocking open hangs
    // The zero device has no end, so reading it would go on without limit. The kind of file must
    // therefore be checked before any content is read, and the message must name that reason for
    // all three.
    for (const std::string& name : {dir / "pipe", std::string("/dev/zero"), dir.Path()}) {
        try {
            LineReader reader(name, TextFile::Script);
            ADD_FAILURE() << "no error for " << name;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("keine gew\xF6hnliche Datei"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(LineReader, ReadsFilesOutsideTheLesson) {
    TempDir lesson, media;
    const std::string shared = media.Write("shared.txt", "a\r\nb");
    // The root confines writes only. A lesson may read shared files from another folder, so this
    // read must succeed while the root points elsewhere.
    SetLessonRoot(lesson.Path());
    EXPECT_EQ(ReadAllLines(shared, TextFile::Variables), (std::vector<std::string>{"a", "b"}));
    // This test has no fixture to clear the root, so it does so itself.
    ClearLessonRoot();
}

TEST(LineReader, ErrorsShowTheNameWithSlashesOnly) {
    TempDir dir;
    try {
        LineReader reader(dir.Path() + "\\Daten\\fehlt.txt", TextFile::Script);
        FAIL();
    } catch (const Error& error) {
        // The name went in with backslashes, and the message must show the same path with '/'
        // between its parts.
        EXPECT_NE(std::string(error.what()).find(dir / "Daten/fehlt.txt"), std::string::npos)
            << error.what();
    }
}

// The pid of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips exit handlers and buffered output inherited from
    // the test program. Otherwise the child could print the parent's pending output a second time.
    if (child == 0) ::_exit(0);
    // Waiting reaps the child. Until then it would remain as a zombie, whose process number still
    // counts as in use.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(WriteFileAtomic, RemovesOnlyOurOwnStaleTemporaryFiles) {
    TempDir dir;
    const std::string dead = std::to_string(EndedProcess());
    // The parent of the test is a process that is sure to be another one than the writer and
    // normally runs as long as the test does.
    const std::string alive = std::to_string(::getppid());
    const std::string file = dir.Write("vars.txt", "old");
    // The pattern is the prefix, a process number and six letters or digits. The names kept below
    // miss it by one character, by a dot or by something in front, or they fit but belong to a
    // running process or are locked.
    const std::string stale = ".kinetra-" + dead + "-aB3xYz";
    const std::string locked = ".kinetra-" + dead + "-lockED";
    const std::set<std::string> kept = {
        ".kinetra-" + alive + "-aB3xYz",  // its writer still runs
        locked,                           // someone holds its lock
        ".kinetra-aB3xYz",                // not our pattern
        ".kinetra-" + dead + "-aB3xY",
        ".kinetra-" + dead + "-aB3x.z",
        "x.kinetra-" + dead + "-aB3xYz",
        "vars.txt",
    };
    for (const std::string& name : kept)
        dir.Write(name, "x");
    dir.Write(stale, std::string(1000, 'x'));
    // The suffix "folder" has six letters, so this name fits the pattern and the process is gone.
    // It stays because it is a directory and not a regular file.
    fs::create_directory(dir / (".kinetra-" + dead + "-folder"));
    // This kind of lock belongs to the open file description, not to the process. A second open of
    // the file within this same process therefore finds it taken, and one process is enough to
    // play both sides.
    const int lock = ::open((dir / locked).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    // The clean-up happens as part of an ordinary write to the same folder. The lock has to be
    // held until the write returns, since closing the descriptor releases it.
    WriteFileAtomic(file, "new");
    ::close(lock);

    std::set<std::string> expected = kept;
    expected.insert(".kinetra-" + dead + "-folder");
    // Only the stale file may be missing. The exact comparison also shows that the write removed
    // its own temporary file.
    EXPECT_EQ(Entries(dir.Path()), expected);
    EXPECT_EQ(TempDir::Read(file), "new");
}

}  // namespace
}  // namespace kinetra
