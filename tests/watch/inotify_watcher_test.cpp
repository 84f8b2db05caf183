// The kernel's change reports on a real scratch folder. Every wait is for a condition, with a
// bound far beyond any machine's need, never for a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/error.h"
#include "platform/watch/inotify_watcher.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;

constexpr int kPollMs = 100;
constexpr int kMaxPolls = 600;

// Collects changes until the name shows up, or the generous bound is used up.
bool SeesChange(InotifyWatcher& watcher, const std::string& name,
                std::vector<std::string>* seen = nullptr) {
    for (int i = 0; i < kMaxPolls; ++i) {
        watcher.WaitForChange(kPollMs);
        for (const std::string& changed : watcher.TakeChanges()) {
            if (seen != nullptr) seen->push_back(changed);
            if (changed == name) return true;
        }
    }
    return false;
}

TEST(InotifyWatcher, ReportsFilesWrittenRenamedOverAndRemoved) {
    TempDir dir;
    dir.Write("Lektion.txt", "alt");
    InotifyWatcher watcher({dir.Path()});
    EXPECT_TRUE(watcher.TakeChanges().empty());

    dir.Write("Lektion.txt", "neu");
    EXPECT_TRUE(SeesChange(watcher, "Lektion.txt"));

    // As editors save: a new file renamed over the old one.
    dir.Write("Bild.tmp", "x");
    std::filesystem::rename(dir / "Bild.tmp", dir / "Bild.bmp");
    EXPECT_TRUE(SeesChange(watcher, "Bild.bmp"));

    std::filesystem::remove(dir / "Lektion.txt");
    EXPECT_TRUE(SeesChange(watcher, "Lektion.txt"));
}

TEST(InotifyWatcher, ReportsEachNameOnceForManyWrites) {
    TempDir dir;
    InotifyWatcher watcher({dir.Path()});
    for (int i = 0; i < 5; ++i)
        dir.Write("Punkte.txt", std::to_string(i));
    dir.Write("Ende.txt", "");
    std::vector<std::string> seen;
    ASSERT_TRUE(SeesChange(watcher, "Ende.txt", &seen));
    EXPECT_LE(std::count(seen.begin(), seen.end(), "Punkte.txt"), 1);
}

TEST(InotifyWatcher, AFolderThatIsNotThereIsAnError) {
    TempDir dir;
    try {
        InotifyWatcher watcher({dir / "fehlt"});
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("fehlt"), std::string::npos);
    }
}

}  // namespace
}  // namespace kinetra
