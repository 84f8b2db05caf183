// The one entry point for picture files, and the cache that spares a page draw from
// decoding files that have not changed since the last one.
#include "platform/gfx/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/gfx/byte_source.h"
#include "platform/gfx/picture_cache.h"

namespace kinetra::gfx {
namespace {

constexpr std::size_t kBytesPerMegabyte = std::size_t{1} << 20;
// Enough for a few full-screen backgrounds and many small pictures, and small enough for the
// old computers schools run lessons on.
constexpr std::size_t kDefaultCacheMegabytes = 64;
// Far beyond any machine's memory, and small enough that the byte count cannot overflow.
constexpr std::size_t kMostCacheMegabytes = std::size_t{1} << 20;

using detail::FileStamp;
using detail::PictureKey;
using detail::PictureUse;
using detail::TheCache;

[[noreturn]] void FailFile(const std::string& path, const std::string& what) {
    throw Error("Picture file '" + Utf8ToCp1252(path) + "' " + what);
}

FileStamp StampOf(const struct stat& info) {
    return FileStamp{
        static_cast<std::int64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::optional<FileStamp> TryStampOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return StampOf(info);
}

// Non-blocking, so that a picture swapped for a pipe is refused (no regular file) instead of
// holding the decoder in open until someone writes to it.
class OpenFile {
  public:
    explicit OpenFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// What the first bytes of a file say it is, for the message about a file that is not what its
// name says; empty when they say nothing or what the name says.
std::string WhatTheFileIs(const detail::ByteSource& source, PictureFormat format) {
    std::array<std::uint8_t, 16> head{};
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), head.size()));
    const std::span<std::uint8_t> start(head.data(), count);
    if (count == 0 || !source.Read(0, start)) return {};
    auto startsWith = [&](std::string_view magic) {
        return count >= magic.size() &&
               std::equal(magic.begin(), magic.end(), start.begin(),
                          [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
    };
    const bool text = std::all_of(start.begin(), start.end(), [](std::uint8_t b) {
        return b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b != 0x7F);
    });
    std::string kind;
    if (startsWith("\x89PNG"))
        kind = "a PNG picture";
    else if (startsWith("GIF8"))
        kind = "a GIF picture";
    else if (startsWith("\xFF\xD8\xFF") && format != PictureFormat::Jpeg)
        kind = "a JPEG picture";
    else if (startsWith("BM") && format != PictureFormat::WindowsBitmap)
        kind = "a Windows bitmap";
    else if (startsWith("<svg") || startsWith("<?xml"))
        kind = "an SVG or XML file";
    else if (text)
        kind = "a text file";
    return kind.empty() ? kind : " (the file is " + kind + ")";
}

// Only a JPEG decodes smaller; every other picture is one entry whatever size it is drawn.
DrawnSize CachedSizeOf(PictureFormat format, const DrawnSize& drawn) {
    const bool smaller = format == PictureFormat::Jpeg && drawn.Width > 0 && drawn.Height > 0;
    return smaller ? drawn : DrawnSize{};
}

}  // namespace

PictureFormat PictureFormatOf(std::string_view path) {
    if (path.size() < 4) return PictureFormat::WindowsBitmap;
    const std::string_view tail = path.substr(path.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const bool jpg =
        tail[0] == '.' && lower(tail[1]) == 'j' && lower(tail[2]) == 'p' && lower(tail[3]) == 'g';
    return jpg ? PictureFormat::Jpeg : PictureFormat::WindowsBitmap;
}

namespace {

// Finds the picture in the cache or decodes and stores it. nullptr only for a look-ahead
// that found the cache without room for it; a file that changed while it was read is handed
// out without being kept.
std::shared_ptr<const Bitmap> Obtain(const std::string& path, PictureFormat format,
                                     const DrawnSize& drawn_at, PictureUse use) {
    const PictureKey key{path, format, CachedSizeOf(format, drawn_at)};
    const OpenFile file(path);
    const std::optional<FileStamp> found = file.Fd() < 0 ? std::nullopt : TryStampOf(file.Fd());
    if (!found) FailFile(path, "cannot be read");
    const FileStamp stamp = *found;
    if (stamp.size == 0) FailFile(path, "is empty");
    if (auto cached = TheCache().Find(key, stamp, use)) return cached;
    if (use == PictureUse::LookAhead && !TheCache().HasLookAheadRoom()) return nullptr;
    // The decoders read the file piece by piece: a picture costs its bitmap, not its file.
    const detail::FileSource source(file.Fd(), static_cast<std::uint64_t>(stamp.size));
    const PictureBudget budget = DefaultPictureBudget();
    Bitmap picture;
    try {
        picture = format == PictureFormat::Jpeg
                      ? detail::DecodeJpegFrom(source, budget, key.drawn)
                      : detail::DecodeBmpFrom(source, budget.DecodedPixels);
    } catch (const Error& error) {
        FailFile(path,
                 std::string("cannot be shown: ") + error.what() + WhatTheFileIs(source, format));
    }
    auto shared = std::make_shared<const Bitmap>(std::move(picture));
    // A file that changed while we read it gets a stamp that will not match it again.
    if (TryStampOf(file.Fd()) == stamp && !TheCache().Store(key, stamp, shared, use) &&
        use == PictureUse::LookAhead) {
        return nullptr;
    }
    return shared;
}

}  // namespace

std::shared_ptr<const Bitmap> LoadPicture(const std::string& path, PictureFormat format,
                                          const DrawnSize& drawn) {
    return Obtain(path, format, drawn, PictureUse::Page);
}

bool PrepareLookAheadPicture(const std::string& path, PictureFormat format,
                             const DrawnSize& drawn) {
    return Obtain(path, format, drawn, PictureUse::LookAhead) != nullptr;
}

void PictureCacheNextPage() {
    TheCache().NextPage();
}

std::shared_ptr<const Bitmap> LoadPicture(const std::string& path, PictureFormat format) {
    return LoadPicture(path, format, DrawnSize{});
}

std::shared_ptr<const Bitmap> LoadPicture(const std::string& path) {
    return LoadPicture(path, PictureFormatOf(path));
}

FileVersion VersionOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const FileStamp stamp = StampOf(info);
    return {stamp.size, stamp.modified_ns};
}

void ClearPictureCache() {
    TheCache().Clear();
}

bool IsPictureCached(const std::string& path, PictureFormat format, const DrawnSize& drawn_at) {
    const PictureKey key{path, format, CachedSizeOf(format, drawn_at)};
    const OpenFile file(path);
    const std::optional<FileStamp> stamp = file.Fd() < 0 ? std::nullopt : TryStampOf(file.Fd());
    return stamp && TheCache().Holds(key, *stamp);
}

std::size_t PictureCacheBudgetFrom(const char* megabytes) {
    constexpr std::size_t kDefault = kDefaultCacheMegabytes * kBytesPerMegabyte;
    if (megabytes == nullptr || *megabytes == '\0') return kDefault;
    std::size_t value = 0;
    for (const char* c = megabytes; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return kDefault;
        value = value * 10 + static_cast<std::size_t>(*c - '0');
        if (value > kMostCacheMegabytes) return kMostCacheMegabytes * kBytesPerMegabyte;
    }
    return value * kBytesPerMegabyte;
}

void SetPictureCacheBudget(std::size_t bytes) {
    TheCache().SetBudget(bytes);
}

std::size_t PictureCacheBytes() {
    return TheCache().Bytes();
}

}  // namespace kinetra::gfx
