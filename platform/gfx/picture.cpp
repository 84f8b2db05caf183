// The one entry point for picture files, and the cache that spares a page draw from
// decoding files that have not changed since the last one.
#include "platform/gfx/picture.h"

#include <sys/stat.h>

#include <cstdio>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/error.h"
#include "platform/files/encoding.h"

namespace kinetra::gfx {
namespace {

// Enough for a few full-screen backgrounds and many small pictures.
constexpr std::size_t kCacheBytes = std::size_t{256} << 20;

struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct Entry {
    std::string path;
    PictureFormat format;
    FileStamp stamp;
    std::shared_ptr<const Bitmap> picture;
    std::size_t bytes = 0;
};

class PictureCache {
  public:
    std::shared_ptr<const Bitmap> Find(const std::string& path, PictureFormat format,
                                       const FileStamp& stamp) {
        std::lock_guard lock(mutex_);
        auto it = index_.find({path, format});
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
        if (entry.bytes > kCacheBytes) return;
        auto old = index_.find({entry.path, entry.format});
        if (old != index_.end()) Drop(old);
        bytes_ += entry.bytes;
        entries_.push_front(std::move(entry));
        index_[{entries_.front().path, entries_.front().format}] = entries_.begin();
        while (bytes_ > kCacheBytes)
            Drop(index_.find({entries_.back().path, entries_.back().format}));
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        index_.clear();
        entries_.clear();
        bytes_ = 0;
    }

  private:
    using Key = std::pair<std::string, PictureFormat>;
    using Index = std::map<Key, std::list<Entry>::iterator>;

    void Drop(Index::iterator it) {
        bytes_ -= it->second->bytes;
        entries_.erase(it->second);
        index_.erase(it);
    }

    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    Index index_;
    std::size_t bytes_ = 0;
};

PictureCache& Cache() {
    static PictureCache cache;
    return cache;
}

[[noreturn]] void FailFile(const std::string& path, const std::string& what) {
    throw Error("Picture file '" + Utf8ToCp1252(path) + "' " + what);
}

std::optional<FileStamp> TryStampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{
        static_cast<std::int64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) FailFile(path, "cannot be read");
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) FailFile(path, "cannot be read");
    return data;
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

std::shared_ptr<const Bitmap> LoadPicture(const std::string& path, PictureFormat format) {
    const std::optional<FileStamp> found = TryStampOf(path);
    if (!found) FailFile(path, "cannot be read");
    const FileStamp stamp = *found;
    if (auto cached = Cache().Find(path, format, stamp)) return cached;
    const std::vector<std::uint8_t> data = ReadFile(path);
    Bitmap picture;
    try {
        picture = format == PictureFormat::Jpeg ? DecodeJpeg(data) : DecodeBmp(data);
    } catch (const Error& error) {
        FailFile(path, std::string("cannot be shown: ") + error.what());
    }
    auto shared = std::make_shared<const Bitmap>(std::move(picture));
    // A file that changed while we read it gets a stamp that will not match it again.
    if (TryStampOf(path) == stamp) {
        Cache().Store(
            {path, format, stamp, shared,
             static_cast<std::size_t>(shared->Width()) * shared->Height() * sizeof(Pixel)});
    }
    return shared;
}

std::shared_ptr<const Bitmap> LoadPicture(const std::string& path) {
    return LoadPicture(path, PictureFormatOf(path));
}

void ClearPictureCache() {
    Cache().Clear();
}

}  // namespace kinetra::gfx
