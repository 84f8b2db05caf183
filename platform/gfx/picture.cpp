// The one entry point for picture files, and the cache that spares a page draw from
// decoding files that have not changed since the last one.
#include "platform/gfx/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/gfx/byte_source.h"

namespace kinetra::gfx {
namespace {

constexpr std::size_t kBytesPerMegabyte = std::size_t{1} << 20;
// Enough for a few full-screen backgrounds and many small pictures, and small enough for the
// old computers schools run lessons on.
constexpr std::size_t kDefaultCacheMegabytes = 64;
// Far beyond any machine's memory, and small enough that the byte count cannot overflow.
constexpr std::size_t kMostCacheMegabytes = std::size_t{1} << 20;
constexpr const char* kCacheBudgetVariable = "KINETRA_CACHE_MB";

struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct Entry {
    std::string path;
    PictureFormat format;
    DrawnSize drawn;
    FileStamp stamp;
    std::shared_ptr<const Bitmap> picture;
    std::size_t bytes = 0;
};

class PictureCache {
  public:
    std::shared_ptr<const Bitmap> Find(const std::string& path, PictureFormat format,
                                       const DrawnSize& drawn, const FileStamp& stamp) {
        std::lock_guard lock(mutex_);
        auto it = index_.find({path, format, drawn});
        if (it == index_.end()) return nullptr;
        if (!(it->second->stamp == stamp)) {
            Drop(it);
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->picture;
    }

    void Store(Entry entry) {
        std::lock_guard lock(mutex_);
        if (entry.bytes > budget_) return;
        auto old = index_.find(KeyOf(entry));
        if (old != index_.end()) Drop(old);
        bytes_ += entry.bytes;
        entries_.push_front(std::move(entry));
        index_[KeyOf(entries_.front())] = entries_.begin();
        Trim();
    }

    void SetBudget(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        budget_ = bytes;
        Trim();
    }

    std::size_t Bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        index_.clear();
        entries_.clear();
        bytes_ = 0;
    }

  private:
    using Key = std::tuple<std::string, PictureFormat, DrawnSize>;
    static Key KeyOf(const Entry& entry) { return {entry.path, entry.format, entry.drawn}; }
    using Index = std::map<Key, std::list<Entry>::iterator>;

    void Drop(Index::iterator it) {
        bytes_ -= it->second->bytes;
        entries_.erase(it->second);
        index_.erase(it);
    }

    // Least recently used first, but a picture still held outside the cache (what the shown
    // page draws) stays: dropping it would free nothing and cost a decode at the next draw.
    void Trim() {
        for (auto it = entries_.end(); bytes_ > budget_ && it != entries_.begin();) {
            --it;
            if (it->picture.use_count() > 1) continue;
            auto next = std::next(it);
            Drop(index_.find(KeyOf(*it)));
            it = next;
        }
    }

    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    Index index_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = PictureCacheBudgetFrom(std::getenv(kCacheBudgetVariable));
};

PictureCache& Cache() {
    static PictureCache cache;
    return cache;
}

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

class OpenFile {
  public:
    explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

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

std::shared_ptr<const Bitmap> LoadPicture(const std::string& path, PictureFormat format,
                                          const DrawnSize& drawn_at) {
    const DrawnSize drawn = CachedSizeOf(format, drawn_at);
    const OpenFile file(path);
    const std::optional<FileStamp> found = file.Fd() < 0 ? std::nullopt : TryStampOf(file.Fd());
    if (!found) FailFile(path, "cannot be read");
    const FileStamp stamp = *found;
    if (auto cached = Cache().Find(path, format, drawn, stamp)) return cached;
    // The decoders read the file piece by piece: a picture costs its bitmap, not its file.
    const detail::FileSource source(file.Fd(), static_cast<std::uint64_t>(stamp.size));
    const PictureBudget budget = DefaultPictureBudget();
    Bitmap picture;
    try {
        picture = format == PictureFormat::Jpeg
                      ? detail::DecodeJpegFrom(source, budget, drawn)
                      : detail::DecodeBmpFrom(source, budget.DecodedPixels);
    } catch (const Error& error) {
        FailFile(path, std::string("cannot be shown: ") + error.what());
    }
    auto shared = std::make_shared<const Bitmap>(std::move(picture));
    // A file that changed while we read it gets a stamp that will not match it again.
    if (TryStampOf(file.Fd()) == stamp) {
        Cache().Store(
            {path, format, drawn, stamp, shared,
             static_cast<std::size_t>(shared->Width()) * shared->Height() * sizeof(Pixel)});
    }
    return shared;
}

std::shared_ptr<const Bitmap> LoadPicture(const std::string& path, PictureFormat format) {
    return LoadPicture(path, format, DrawnSize{});
}

std::shared_ptr<const Bitmap> LoadPicture(const std::string& path) {
    return LoadPicture(path, PictureFormatOf(path));
}

void ClearPictureCache() {
    Cache().Clear();
}

bool IsPictureCached(const std::string& path, PictureFormat format, const DrawnSize& drawn_at) {
    const DrawnSize drawn = CachedSizeOf(format, drawn_at);
    const OpenFile file(path);
    const std::optional<FileStamp> stamp = file.Fd() < 0 ? std::nullopt : TryStampOf(file.Fd());
    return stamp && Cache().Find(path, format, drawn, *stamp) != nullptr;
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
    Cache().SetBudget(bytes);
}

std::size_t PictureCacheBytes() {
    return Cache().Bytes();
}

}  // namespace kinetra::gfx
