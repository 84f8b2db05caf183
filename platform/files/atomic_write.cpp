// Writing files on a lesson's behalf: only regular, writable files inside the lesson's folder
// tree are replaced, atomically, through a temporary file that a killed write cannot leave
// behind for good.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/files/file_errors.h"
#include "platform/files/file_layer.h"
#include "platform/files/lesson_folders.h"
#include "platform/files/write_target.h"

namespace kinetra {
namespace {

// Our temporary files are named ".kinetra-PID-XXXXXX": the writer's process id tells a
// stale one (its writer is gone) from one being written right now.
constexpr std::string_view kTempPrefix = ".kinetra-";
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::size_t kMaxPidDigits = 10;
constexpr int kTempNameAttempts = 100;
constexpr std::string_view kSuffixAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

const char* const kReadOnly =
    "sie ist schreibgesch\xFC"
    "tzt";

}  // namespace

namespace files {
namespace {

// The real path a write of name would replace, every symlink followed.
std::string RealTargetPath(std::string_view name) {
    const std::string path = ResolvePath(name);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            files::RaiseFileError(files::kWritten, name, files::kNotARegularFile);
        auto resolved = files::RealPath(path);
        if (!resolved) files::RaiseSystemFileError(files::kWritten, name);
        return *resolved;
    }
    struct stat link;
    // A symlink that points nowhere would be replaced by a file: refuse it like a missing
    // folder.
    if (errno != ENOENT || ::lstat(path.c_str(), &link) == 0)
        files::RaiseSystemFileError(files::kWritten, name);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    auto realFolder = files::RealPath(folder.empty() ? "/" : folder);
    if (!realFolder) files::RaiseSystemFileError(files::kWritten, name);
    return (*realFolder == "/" ? "" : *realFolder) + "/" +
           (slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

Target ResolveTarget(std::string_view name) {
    const std::string real = files::PlaceForWriting(RealTargetPath(name), name);
    Target target;
    struct stat st;
    if (::stat(real.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            files::RaiseFileError(files::kWritten, name, files::kNotARegularFile);
        if (!files::MayWrite(real)) files::RaiseFileError(files::kWritten, name, kReadOnly);
        target.OldMode = st.st_mode & 07777;
    }
    const std::size_t slash = real.rfind('/');
    target.Folder = slash == 0 ? "/" : real.substr(0, slash);
    target.Entry = real.substr(slash + 1);
    return target;
}

}  // namespace files

namespace {

// The process id in a temporary file name of ours; nothing for any other name.
std::optional<pid_t> TempFileWriter(std::string_view entry) {
    if (!entry.starts_with(kTempPrefix)) return std::nullopt;
    entry.remove_prefix(kTempPrefix.size());
    const std::size_t dash = entry.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > kMaxPidDigits ||
        entry.size() - dash - 1 != kTempSuffixLength)
        return std::nullopt;
    long long pid = 0;
    for (char c : entry.substr(0, dash)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (char c : entry.substr(dash + 1)) {
        if (kSuffixAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    }
    if (pid <= 0 || pid > INT_MAX) return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool ProcessAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes temporary files that writes killed halfway left in the folder. A file counts as
// stale only when its writer's process is gone and no one holds its lock (a writer in
// another pid namespace still holds it).
void RemoveStaleTempFiles(int folderFd) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const auto writer = TempFileWriter(entry->d_name);
        if (!writer || *writer == self || ProcessAlive(*writer)) continue;
        const int fd =
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates a fresh temporary file of ours in the folder, locked while it lives.
int CreateTempFile(int folderFd, std::string& entry) {
    static unsigned long long counter = 0;
    const pid_t self = ::getpid();
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        unsigned long long seed = static_cast<unsigned long long>(
                                      std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                  (++counter * 0x9E3779B97F4A7C15ull);
        std::string suffix;
        for (std::size_t i = 0; i < kTempSuffixLength; ++i) {
            suffix.push_back(kSuffixAlphabet[seed % kSuffixAlphabet.size()]);
            seed /= kSuffixAlphabet.size();
        }
        entry = std::string(kTempPrefix) + std::to_string(self) + "-" + suffix;
        const int fd = ::openat(folderFd, entry.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

std::atomic<bool> diskFull{false};
std::atomic<WriteObserver> writeObserver{nullptr};

}  // namespace

bool files::WriteAll(int fd, std::string_view bytes) {
    if (diskFull.load()) {
        errno = ENOSPC;
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SetLessonRoot(std::string_view dir) {
    files::ClearLessonFolders();
    const std::string path = ResolvePath(dir);
    files::SetLessonFolders(files::RealPath(path.empty() ? "." : path).value_or(path));
}

void ClearLessonRoot() {
    files::ClearLessonFolders();
}

void WriteFileAtomic(std::string_view name, std::string_view bytes) {
    const files::Target target = files::ResolveTarget(name);
    const int folderFd = ::open(target.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) files::RaiseSystemFileError(files::kWritten, name);
    RemoveStaleTempFiles(folderFd);

    std::string temp;
    const int fd = CreateTempFile(folderFd, temp);
    if (fd < 0) {
        const int reason = errno;
        ::close(folderFd);
        errno = reason;
        files::RaiseSystemFileError(files::kWritten, name);
    }
    // Keep the permissions of the file we replace; a new file gets the usual ones.
    mode_t mode = 0;
    if (target.OldMode) {
        mode = *target.OldMode;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && files::WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ok && ::renameat(folderFd, temp.c_str(), folderFd, target.Entry.c_str()) == 0;
    const int reason = errno;
    if (!ok) ::unlinkat(folderFd, temp.c_str(), 0);
    // Closing drops the lock only now, so no cleaner takes the file while it is written.
    ::close(fd);
    if (ok) ::fsync(folderFd);  // makes the rename itself durable
    ::close(folderFd);
    if (!ok) {
        errno = reason;
        files::RaiseSystemFileError(files::kWritten, name);
    }
    NotifyWritten(name);
}

void ObserveWrites(WriteObserver observer) {
    writeObserver.store(observer);
}

void NotifyWritten(std::string_view name) {
    if (const WriteObserver observer = writeObserver.load()) observer(name);
}

void SimulateFullDisk(bool full) {
    diskFull.store(full);
}

void WriteAllLines(std::string_view name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteFileAtomic(name, bytes);
}

}  // namespace kinetra
