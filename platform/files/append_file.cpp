// Appending to a bounded, line-based file. One write a call keeps lines whole in all but a
// crash in the middle of it; a failed write is cut back, so a full disk leaves no half line.
#include "platform/files/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_errors.h"
#include "platform/files/file_layer.h"
#include "platform/files/lesson_folders.h"
#include "platform/files/write_target.h"

namespace kinetra {
namespace {

constexpr mode_t kNewFileMode = 0666;

struct Place {
    std::string Folder;
    std::string Entry;
};

Place GivenPlace(std::string_view name) {
    const std::string path(name);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return Place{".", path};
    return Place{slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

Place LessonPlace(std::string_view name) {
    const files::Target target = files::ResolveTarget(name);
    return Place{target.Folder, target.Entry};
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// Renames the full file and those kept before it one place up; the oldest is replaced.
void Rotate(int folderFd, const std::string& entry, const Rotation& rotation,
            std::string_view name) {
    for (int i = rotation.Files - 1; i >= 1; --i) {
        const std::string from = i == 1 ? entry : RotatedName(entry, i - 1);
        const std::string to = RotatedName(entry, i);
        if (::renameat(folderFd, from.c_str(), folderFd, to.c_str()) != 0 && errno != ENOENT)
            files::RaiseSystemFileError(files::kWritten, name);
    }
    if (rotation.Files <= 1 && ::unlinkat(folderFd, entry.c_str(), 0) != 0 && errno != ENOENT)
        files::RaiseSystemFileError(files::kWritten, name);
}

bool EndsWithLineEnd(int fd, off_t size) {
    char last = '\n';
    return size == 0 || (::pread(fd, &last, 1, size - 1) == 1 && last == '\n');
}

}  // namespace

std::string RotatedName(std::string_view name, int index) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot != 0 &&
                              (slash == std::string_view::npos || dot > slash + 1);
    const std::size_t cut = hasExtension ? dot : name.size();
    return std::string(name.substr(0, cut)) + "." + std::to_string(index) +
           std::string(name.substr(cut));
}

void AppendLines(std::string_view name, std::string_view text, AppendPlace place,
                 const Rotation& rotation) {
    const Place where = place == AppendPlace::LessonFile ? LessonPlace(name) : GivenPlace(name);
    const Fd folder(::open(where.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) files::RaiseSystemFileError(files::kWritten, name);

    struct stat st;
    if (::fstatat(folder.Get(), where.Entry.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode) &&
        st.st_size > 0 &&
        static_cast<std::uintmax_t>(st.st_size) + text.size() > rotation.MaxBytes) {
        Rotate(folder.Get(), where.Entry, rotation, name);
    }
    // O_NOFOLLOW: a symlink put where the file was after the check is refused, not followed.
    const Fd fd(::openat(folder.Get(), where.Entry.c_str(),
                         O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                         kNewFileMode));
    if (fd.Get() < 0) files::RaiseSystemFileError(files::kWritten, name);
    if (::fstat(fd.Get(), &st) != 0) files::RaiseSystemFileError(files::kWritten, name);
    if (!S_ISREG(st.st_mode)) files::RaiseFileError(files::kWritten, name, files::kNotARegularFile);

    std::string bytes;
    if (!EndsWithLineEnd(fd.Get(), st.st_size)) bytes += '\n';
    bytes += text;
    if (!files::WriteAll(fd.Get(), bytes)) {
        const int reason = errno;
        // Should cutting back fail as well, the half line stays; readers skip it.
        [[maybe_unused]] const int cutBack = ::ftruncate(fd.Get(), st.st_size);
        errno = reason;
        files::RaiseSystemFileError(files::kWritten, name);
    }
    NotifyWritten(name);
}

}  // namespace kinetra
