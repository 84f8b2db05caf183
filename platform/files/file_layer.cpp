#include "platform/files/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/files/file_errors.h"
#include "platform/files/lesson_folders.h"
#include "platform/files/name_folding.h"
#include "platform/language/user_language.h"

namespace kinetra {
namespace {

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& entry) {
    if (dir.empty()) return entry;
    if (dir == "/") return "/" + entry;
    return dir + "/" + entry;
}

// The entry of dir whose name equals component without regard to case; the alphabetically
// first one when several do, so the choice does not depend on the directory's order.
std::optional<std::string> FindEntryIgnoringCase(const std::string& dir,
                                                 const std::string& component) {
    DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
    if (handle == nullptr) return std::nullopt;
    const std::string wanted = FoldNameCase(component);
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (FoldNameCase(name) == wanted && (!best || name < *best)) best = name;
    }
    ::closedir(handle);
    return best;
}

std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace

namespace files {

std::string DisplayName(std::string_view name) {
    std::string shown(name);
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

void RaiseFileError(const char* what, std::string_view name, const std::string& reason) {
    // The reason is one of the layer's own texts or the system's.
    throw Error(Translated("Die Datei \"%1\" kann nicht %2 werden (%3).",
                           {DisplayName(name), Translated(what), Translated(reason.c_str())}));
}

void RaiseSystemFileError(const char* what, std::string_view name) {
    RaiseFileError(what, name, std::strerror(errno));
}

}  // namespace files

namespace {

struct OnDisk {
    std::string Path;
    bool Exists = false;
};

OnDisk ResolveOnDisk(std::string_view name) {
    std::string raw(name);
    std::replace(raw.begin(), raw.end(), '\\', '/');
    if (PathExists(raw)) return {raw, true};
    const std::string converted = Cp1252ToUtf8(raw);
    if (converted != raw && PathExists(converted)) return {converted, true};

    // Walk the path one component at a time. Each component is tried as written (a folder
    // name that came from the system is already UTF-8), then converted from Windows-1252,
    // then without regard to case. Paths already known to be missing are not tried again:
    // in a browser every look at the file system is costly.
    const auto missing = [&](const std::string& path) {
        return path == raw || path == converted || !PathExists(path);
    };
    std::string resolved = raw.starts_with('/') ? "/" : "";
    auto rawParts = SplitComponents(raw);
    // Mostly the folder is there as written and only the entry is not (a file not made yet,
    // a user's copy that does not exist): the walk would take each folder as written, so
    // only the entry is looked for.
    if (rawParts.size() > 1 && rawParts.back() != "." && rawParts.back() != "..") {
        std::string folder = resolved;
        for (std::size_t i = 0; i + 1 < rawParts.size(); ++i)
            folder = Join(folder, rawParts[i]);
        if (PathExists(folder)) {
            resolved = std::move(folder);
            rawParts.erase(rawParts.begin(), rawParts.end() - 1);
        }
    }
    bool lost = false;
    bool lastLookedAt = false;
    for (const std::string& part : rawParts) {
        lastLookedAt = false;
        if (lost || part == "." || part == "..") {
            resolved = Join(resolved, lost ? Cp1252ToUtf8(part) : part);
            continue;
        }
        lastLookedAt = true;
        const std::string partUtf8 = Cp1252ToUtf8(part);
        const std::string asWritten = Join(resolved, part);
        const std::string asUtf8 = Join(resolved, partUtf8);
        if (!missing(asWritten)) {
            resolved = asWritten;
        } else if (asUtf8 != asWritten && !missing(asUtf8)) {
            resolved = asUtf8;
        } else if (auto match = FindEntryIgnoringCase(resolved, partUtf8)) {
            resolved = Join(resolved, *match);
        } else {
            lost = true;
            resolved = asUtf8;
        }
    }
    if (lost) return {converted, false};
    const bool exists = lastLookedAt || PathExists(resolved);
    return {std::move(resolved), exists};
}

// The path with every symlink followed; for a missing file, its folder's.
std::optional<std::string> RealLocation(const std::string& path) {
    if (auto real = files::RealPath(path)) return real;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const auto real = files::RealPath(folder.empty() ? "/" : folder);
    if (!real) return std::nullopt;
    return (*real == "/" ? "" : *real) + "/" +
           (slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string ResolvePath(std::string_view name) {
    std::string inLesson = ResolveOnDisk(name).Path;
    const std::string& userData = files::UserDataFolder();
    if (userData.empty()) return inLesson;
    const auto real = RealLocation(inLesson);
    if (!real) return inLesson;
    const auto relative = files::RelativeInside(*real, files::LessonRoot());
    if (!relative) return inLesson;
    // The user's own copy of a lesson file wins.
    OnDisk copy = ResolveOnDisk(userData + "/" + *relative);
    return copy.Exists ? std::move(copy.Path) : inLesson;
}

std::optional<std::string> ResolveExistingFile(std::string_view name) {
    std::string path = ResolvePath(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return path;
}

bool FileExists(std::string_view name) {
    return ResolveExistingFile(name).has_value();
}

namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

struct ReadLimit {
    TextFile Kind;
    std::uint64_t Bytes;
    const char* Plural;  // what the message calls files of the kind
};

// By kind, in the order of its enumerators.
constexpr ReadLimit kReadLimits[] = {
    {TextFile::Script, 32 * kMegabyte, "Skripte"},
    {TextFile::Svg, 16 * kMegabyte, "SVG-Bilder"},
    {TextFile::MemoryLayout, 1 * kMegabyte, "Memory-Dateien"},
    {TextFile::ExerciseList, 8 * kMegabyte, "RDI-Dateien"},
    {TextFile::Example, 8 * kMegabyte, "Beispieldateien"},
    {TextFile::Variables, 4 * kMegabyte, "Variablendateien"},
    {TextFile::StartIni, 1 * kMegabyte, "Start.ini"},
};

constexpr bool InEnumeratorOrder() {
    for (std::size_t i = 0; i < std::size(kReadLimits); ++i) {
        if (static_cast<std::size_t>(kReadLimits[i].Kind) != i) return false;
    }
    return true;
}
static_assert(InEnumeratorOrder());

const ReadLimit& LimitOf(TextFile kind) {
    return kReadLimits[static_cast<std::size_t>(kind)];
}

[[noreturn]] void RaiseTooLarge(std::string_view name, const ReadLimit& limit) {
    files::RaiseFileError(
        files::kRead, name,
        Translated("sie ist gr\xF6\xDF"
                   "er als %1 MB, die Grenze f\xFC"
                   "r %2",
                   {std::to_string(limit.Bytes / kMegabyte), Translated(limit.Plural)}));
}

}  // namespace

std::uint64_t ReadLimitOf(TextFile kind) {
    return LimitOf(kind).Bytes;
}

LineReader::LineReader(std::string_view name, TextFile kind) {
    const ReadLimit& limit = LimitOf(kind);
    const std::string path = ResolvePath(name);
    // Non-blocking, so that a pipe named by a lesson cannot hang the program before it is
    // refused; only regular files are read (a device such as /dev/zero never ends).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) files::RaiseSystemFileError(files::kOpened, name);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        files::RaiseFileError(files::kOpened, name, files::kNotARegularFile);
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit.Bytes) {
        ::close(fd);
        RaiseTooLarge(name, limit);
    }
    data_.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            files::RaiseSystemFileError(files::kRead, name);
        }
        if (n == 0) break;
        // A file that grows while it is read (or a kernel file that says it is empty) is
        // held to the same limit.
        if (data_.size() + static_cast<std::size_t>(n) > limit.Bytes) {
            ::close(fd);
            RaiseTooLarge(name, limit);
        }
        data_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
}

bool LineReader::ReadLine(std::string& line) {
    line.clear();
    if (AtEnd()) return false;
    // Two memchr scans: find_first_of would call memchr once per byte for a set of two.
    const char* begin = data_.data() + pos_;
    const std::size_t left = data_.size() - pos_;
    const void* newline = std::memchr(begin, '\n', left);
    const std::size_t lineFeedAt =
        newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin)
                           : left;
    const void* ret = std::memchr(begin, '\r', lineFeedAt);
    const std::size_t end =
        pos_ + (ret != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ret) - begin)
                               : lineFeedAt);
    if (end == data_.size()) {
        line.assign(data_, pos_, std::string::npos);
        pos_ = data_.size();
        return true;
    }
    line.assign(data_, pos_, end - pos_);
    pos_ = end + 1;
    if (data_[end] == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    return true;
}

std::vector<std::string> ReadAllLines(std::string_view name, TextFile kind) {
    LineReader reader(name, kind);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    return lines;
}

}  // namespace kinetra
