// A lesson installed for everyone (under $XDG_DATA_DIRS) or in a folder the student cannot
// write still keeps each student's scores: they go to the student's own data folder, where
// they are also read from first.
#include "platform/files/lesson_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files/file_errors.h"

namespace kinetra::files {
namespace {

constexpr std::string_view kDefaultDataDirs = "/usr/local/share/:/usr/share/";
constexpr std::string_view kDefaultDataHomeBelowHome = "/.local/share";
constexpr std::string_view kProgramFolder = "/kinetra/";
constexpr mode_t kNewFolderMode = 0700;
// Enough hex digits of the path's hash that two lessons of one name never meet by chance.
constexpr std::size_t kHashDigits = 12;
constexpr std::string_view kUnfinishedSuffix = ".unfinished";

const char* const kOutsideLesson =
    "sie liegt au\xDF"
    "erhalb des Lektionsordners";

struct Folders {
    std::string Lesson;
    std::string UserData;
};

Folders& Current() {
    static Folders folders;
    return folders;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t colon = list.find(':', start);
        const std::size_t end = colon == std::string::npos ? list.size() : colon;
        if (end > start) items.push_back(list.substr(start, end - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return items;
}

bool UnderSystemDataDirs(const std::string& dir) {
    std::string list = Environment("XDG_DATA_DIRS");
    if (list.empty()) list = kDefaultDataDirs;
    for (const std::string& item : SplitList(list)) {
        const auto real = RealPath(item);
        if (real && (dir == *real || RelativeInside(dir, *real))) return true;
    }
    return false;
}

// Empty when neither $XDG_DATA_HOME nor $HOME names a place.
std::string UserDataHome() {
    const std::string dataHome = Environment("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome.starts_with('/')) return dataHome;
    const std::string home = Environment("HOME");
    if (home.empty()) return "";
    return home + std::string(kDefaultDataHomeBelowHome);
}

// Makes every missing folder of path; true when path then is a folder.
bool MakeFolders(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    return ::mkdir(path.c_str(), kNewFolderMode) == 0 || errno == EEXIST;
}

// FNV-1a: the same lesson folder gets the same name on every run and every machine.
std::string ShortHashOf(const std::string& text) {
    constexpr std::uint64_t kOffset = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t hash = kOffset;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kPrime;
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string digits;
    for (std::size_t i = 0; i < kHashDigits; ++i) {
        digits.push_back(kHex[hash & 0xF]);
        hash >>= 4;
    }
    return digits;
}

bool IsHashName(const std::string& name) {
    const std::string base = name.ends_with(kUnfinishedSuffix)
                                 ? name.substr(0, name.size() - kUnfinishedSuffix.size())
                                 : name;
    return base.size() == kHashDigits &&
           base.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Copies the regular files and folders below from into to; links and special files stay
// behind (they could lead anywhere).
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to, bool top) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        const std::string name = entry.path().filename().string();
        const fs::file_status status = entry.symlink_status(error);
        if (fs::is_directory(status)) {
            // The folders of lessons already moved to the new layout are no old files.
            if (top && IsHashName(name)) continue;
            if (::mkdir((to / name).c_str(), kNewFolderMode) != 0) continue;
            CopyTree(entry.path(), to / name, false);
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(entry.path(), to / name, error);
        }
    }
}

// An installed lesson's scores lay in kinetra/<name>/ before each lesson folder had a folder
// of its own there. They become its own, once: into a folder made beside it, renamed into
// place when complete, so that a stopped copy is made again instead of being taken as done.
void TakeOverOldFiles(const std::string& oldFolder, const std::string& folder) {
    struct stat st;
    if (::lstat(folder.c_str(), &st) == 0 || ::lstat(oldFolder.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
        return;
    const std::string unfinished = folder + std::string(kUnfinishedSuffix);
    std::error_code error;
    std::filesystem::remove_all(unfinished, error);
    if (::mkdir(unfinished.c_str(), kNewFolderMode) != 0) return;
    CopyTree(oldFolder, unfinished, true);
    if (::rename(unfinished.c_str(), folder.c_str()) != 0)
        std::filesystem::remove_all(unfinished, error);
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

const std::string& LessonRoot() {
    return Current().Lesson;
}

const std::string& UserDataFolder() {
    return Current().UserData;
}

void SetLessonFolders(const std::string& dir) {
    Folders folders;
    folders.Lesson = dir;
    const std::string home = UserDataHome();
    const bool installed = dir != "/" && UnderSystemDataDirs(dir);
    if (!home.empty() && dir != "/" && (installed || !MayWrite(dir))) {
        // Named after the folder, for the reader, and after its real path, so that another
        // lesson of the same name never reads or overwrites these scores.
        const std::string byName =
            home + std::string(kProgramFolder) + dir.substr(dir.rfind('/') + 1);
        folders.UserData = byName + "/" + ShortHashOf(dir);
        if (installed) TakeOverOldFiles(byName, folders.UserData);
    }
    Current() = folders;
}

void ClearLessonFolders() {
    Current() = Folders{};
}

std::optional<std::string> RelativeInside(const std::string& p, const std::string& folder) {
    if (folder == "/") {
        if (p.size() > 1 && p.starts_with('/')) return p.substr(1);
        return std::nullopt;
    }
    if (p.size() > folder.size() + 1 && p.starts_with(folder) && p[folder.size()] == '/')
        return p.substr(folder.size() + 1);
    return std::nullopt;
}

std::string PlaceForWriting(const std::string& p, std::string_view name) {
    const Folders& folders = Current();
    if (folders.Lesson.empty()) return p;
    if (folders.UserData.empty()) {
        if (!RelativeInside(p, folders.Lesson)) RaiseFileError(kWritten, name, kOutsideLesson);
        return p;
    }
    if (!MakeFolders(folders.UserData)) RaiseSystemFileError(kWritten, name);
    const auto userData = RealPath(folders.UserData);
    if (!userData) RaiseSystemFileError(kWritten, name);
    if (RelativeInside(p, *userData)) return p;
    const auto relative = RelativeInside(p, folders.Lesson);
    if (!relative) RaiseFileError(kWritten, name, kOutsideLesson);
    const std::string place = *userData + "/" + *relative;
    if (!MakeFolders(ParentOf(place))) RaiseSystemFileError(kWritten, name);
    // A symlinked folder in the user's folder must not carry the write elsewhere.
    const auto parent = RealPath(ParentOf(place));
    if (!parent) RaiseSystemFileError(kWritten, name);
    if (*parent != *userData && !RelativeInside(*parent, *userData))
        RaiseFileError(kWritten, name, kOutsideLesson);
    return *parent + place.substr(place.rfind('/'));
}

bool MayWrite(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace kinetra::files
