// What a name stands for when it is no file the player can read, and scripts that are no
// text: an author sees "a FIFO" or "binary data" instead of a file said to be missing, or of
// pages of nonsense findings.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/files/file_layer.h"
#include "tools/kinetra-lint/lesson_context.h"

namespace kinetra::lint {
namespace {

// A script's first bytes are enough to tell text from other data.
constexpr std::size_t kSniffBytes = 4096;
// Text may hold a stray control character; data holds many.
constexpr std::size_t kMostControlPerMille = 50;

// What stands at a path that is no regular file; empty for a regular file.
std::string KindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "no regular file";
}

bool IsControl(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') ||
           byte == 0x7F;
}

}  // namespace

std::string SpecialFileText(const std::string& path) {
    const std::string real = ResolvePath(path);
    struct stat st;
    if (::lstat(real.c_str(), &st) != 0) return "";
    std::string what;
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        if (::stat(real.c_str(), &target) != 0)
            return "is a link that leads nowhere; put the file itself in the lesson folder";
        what = "a link to " + KindOf(target);
        char to[4096];
        const ssize_t length = ::readlink(real.c_str(), to, sizeof to - 1);
        if (length > 0) what += " (" + std::string(to, static_cast<std::size_t>(length)) + ")";
    } else {
        what = KindOf(st);
        if (what.empty()) return "";
    }
    return "is " + what + ", not a file; put the file itself in the lesson folder";
}

bool ReportNonTextScript(LessonContext& lesson, const std::string& path) {
    const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    std::array<unsigned char, kSniffBytes> head{};
    struct stat st;
    // A script over its size limit is the reader's to report.
    const bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          static_cast<std::uint64_t>(st.st_size) <= ReadLimitOf(TextFile::Script);
    const ssize_t count = readable ? ::read(fd, head.data(), head.size()) : 0;
    ::close(fd);
    std::size_t controls = 0;
    std::size_t firstNul = kSniffBytes;
    for (ssize_t i = 0; i < count; ++i) {
        if (head[static_cast<std::size_t>(i)] == 0 && firstNul == kSniffBytes)
            firstNul = static_cast<std::size_t>(i);
        if (IsControl(head[static_cast<std::size_t>(i)])) ++controls;
    }
    const bool data = firstNul != kSniffBytes ||
                      controls * 1000 > static_cast<std::size_t>(count) * kMostControlPerMille;
    if (!data) return false;
    lesson.Report(lesson.Shown(path), 0, Severity::Error,
                  "the script is no text but binary data (" + std::to_string(controls) +
                      " control bytes in its first " + std::to_string(count) +
                      "); a script is a text file, saved as Windows-1252");
    return true;
}

}  // namespace kinetra::lint
