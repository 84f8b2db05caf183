// The practice record's appends: whole lines, a cut last line ended before the next, a bound
// kept by starting afresh, and the same confinement as every write for a lesson.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/error.h"
#include "platform/files/append_file.h"
#include "platform/files/file_layer.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// A bound of 20 bytes and three files kept, counting the current one. The sizes are small enough
// for two of the lines below to overflow a file.
constexpr Rotation kSmall{20, 3};

// The file ends in the middle of a record. A line end goes in before the new text, so the cut
// record stays a line of its own and does not spoil the one after it.
TEST(AppendLines, AppendsAndEndsACutLastLineFirst) {
    TempDir dir;
    const std::string file = dir.Write("p.jsonl", "{\"a\":1}\n{\"cut");
    AppendLines(file, "{\"b\":2}\n", AppendPlace::GivenPath, Rotation{1000, 2});
    EXPECT_EQ(TempDir::Read(dir / "p.jsonl"), "{\"a\":1}\n{\"cut\n{\"b\":2}\n");
}

// The lines have 11, 12, 11 and 12 bytes. Any two neighbours make 23, which is over 20, so each
// append moves the older files up by one number, and the first line drops out after the fourth
// append.
TEST(AppendLines, StartsAfreshPastTheBoundAndKeepsTheNewestFiles) {
    TempDir dir;
    const std::string file = dir / "p.jsonl";
    for (const char* line : {"first-line\n", "second-line\n", "third-line\n", "fourth-line\n"})
        AppendLines(file, line, AppendPlace::GivenPath, kSmall);
    EXPECT_EQ(TempDir::Read(dir / "p.jsonl"), "fourth-line\n");
    EXPECT_EQ(TempDir::Read(dir / "p.1.jsonl"), "third-line\n");
    EXPECT_EQ(TempDir::Read(dir / "p.2.jsonl"), "second-line\n");
    EXPECT_FALSE(fs::exists(dir / "p.3.jsonl"));
    // Lines that fit together share a file.
    AppendLines(file, "x\n", AppendPlace::GivenPath, kSmall);
    // This file holds 12 + 2 = 14 bytes, which is within the bound, so nothing moves.
    EXPECT_EQ(TempDir::Read(dir / "p.jsonl"), "fourth-line\nx\n");
}

// The number goes before the extension. A dot in a folder name or at the start of the file name
// begins no extension, so there the number is put at the end.
TEST(AppendLines, RotatedNames) {
    EXPECT_EQ(RotatedName("practice.jsonl", 1), "practice.1.jsonl");
    EXPECT_EQ(RotatedName("/a.b/practice", 2), "/a.b/practice.2");
    EXPECT_EQ(RotatedName("dir/.hidden", 3), "dir/.hidden.3");
}

struct LessonAppend : ::testing::Test {
    LessonAppend() {
        top.Write("lesson/Start.ini", "s.txt\r\n");
        lesson = top / "lesson";
        SetLessonRoot(lesson);
    }
    // The root is set for the whole process, not for this object, so it must be cleared or it
    // would also confine the writes of later tests.
    ~LessonAppend() override { ClearLessonRoot(); }
    // This method hides the exception type of the same name inside the fixture, which is why the
    // catch clause spells out the namespace.
    std::string Error(const std::string& name) {
        try {
            AppendLines(name, "line\n", AppendPlace::LessonFile, kSmall);
        } catch (const kinetra::Error& error) {
            return error.what();
        }
        return "";
    }
    TempDir top;
    std::string lesson;
};

TEST_F(LessonAppend, IsConfinedAsVariableFilesAre) {
    EXPECT_EQ(Error(lesson + "\\practice.jsonl"), "");
    EXPECT_EQ(TempDir::Read(top / "lesson/practice.jsonl"), "line\n");
    EXPECT_NE(Error(top / "outside.jsonl"), "");
    EXPECT_FALSE(fs::exists(top / "outside.jsonl"));
    // A symlink planted in place of the record does not carry it out of the lesson.
    const std::string victim = top.Write("victim.txt", "keep\n");
    fs::create_symlink(victim, top / "lesson/link.jsonl");
    EXPECT_NE(Error(lesson + "\\link.jsonl"), "");
    EXPECT_EQ(TempDir::Read(top / "victim.txt"), "keep\n");
    // A folder with the record's name is refused as well, as there is no file to append to.
    fs::create_directory(top / "lesson/folder.jsonl");
    EXPECT_NE(Error(lesson + "\\folder.jsonl"), "");
}

TEST_F(LessonAppend, AReadOnlyRecordIsRefused) {
    const std::string file = top.Write("lesson/practice.jsonl", "old\n");
    ::chmod(file.c_str(), 0444);
    // The mode bits alone must stop the append. When the tests run as root, opening the file for
    // writing would succeed in spite of them.
    EXPECT_NE(Error(lesson + "\\practice.jsonl"), "");
    EXPECT_EQ(TempDir::Read(top / "lesson/practice.jsonl"), "old\n");
}

}  // namespace
}  // namespace kinetra
