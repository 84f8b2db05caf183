// A lesson installed for everyone (under $XDG_DATA_DIRS) or in a folder the student cannot
// write still keeps each student's scores: they go to the student's own data folder, where
// they are also read from first.
#include "platform/files/lesson_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/files/file_errors.h"

namespace kinetra::files {
namespace {

constexpr std::string_view kDefaultDataDirs = "/usr/local/share/:/usr/share/";
constexpr std::string_view kDefaultDataHomeBelowHome = "/.local/share";
constexpr std::string_view kProgramFolder = "/kinetra/";
constexpr mode_t kNewFolderMode = 0700;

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
    if (!home.empty() && dir != "/" && (!MayWrite(dir) || UnderSystemDataDirs(dir)))
        folders.UserData = home + std::string(kProgramFolder) + dir.substr(dir.rfind('/') + 1);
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

std::optional<std::string> RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string result(real);
    std::free(real);
    return result;
}

bool MayWrite(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace kinetra::files
