#pragma once
// The decoded pictures kept between draws, within a byte budget. Internal to the drawing
// layer: LoadPicture and the look-ahead use it.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace kinetra::gfx::detail {

struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct PictureKey {
    std::string path;
    PictureFormat format = PictureFormat::WindowsBitmap;
    DrawnSize drawn;
    friend bool operator==(const PictureKey&, const PictureKey&) = default;
    // Written out: the web build's C++ library cannot default a three-way comparison over a
    // string.
    friend bool operator<(const PictureKey& a, const PictureKey& b) {
        if (a.path != b.path) return a.path < b.path;
        if (a.format != b.format) return a.format < b.format;
        return a.drawn < b.drawn;
    }
};

// Who asks for a picture: the page being drawn, or the look-ahead for the pages after it.
enum class PictureUse { Page, LookAhead };

// Pictures are ranked by how far they are from the page shown now: what it draws, then what
// the look-ahead prepared for it, then the pictures of earlier pages, the older the farther.
// The farthest leave first, the least recently used among equals. A picture still held
// outside the cache (the shown page's background) never leaves: that would free nothing.
class PictureCache {
  public:
    explicit PictureCache(std::size_t budget) : budget_(budget) {}

    // The picture of the file with this stamp; an entry of an older stamp is dropped.
    std::shared_ptr<const Bitmap> Find(const PictureKey& key, const FileStamp& stamp,
                                       PictureUse use);
    // Whether it holds the picture of the file with this stamp; nothing changes.
    bool Holds(const PictureKey& key, const FileStamp& stamp);
    // A look-ahead picture is stored only into room that neither the shown page's pictures nor
    // the other look-ahead pictures take up; false when there is none.
    bool Store(const PictureKey& key, const FileStamp& stamp, std::shared_ptr<const Bitmap> picture,
               PictureUse use);
    // Whether a look-ahead picture could still find room.
    bool HasLookAheadRoom();
    // The shown page changes: its pictures and its look-ahead become pictures of the past.
    void NextPage();

    void SetBudget(std::size_t bytes);
    std::size_t Bytes();
    void Clear();

  private:
    struct Entry {
        PictureKey key;
        FileStamp stamp;
        std::shared_ptr<const Bitmap> picture;
        std::size_t bytes = 0;
        std::uint64_t page_use = 0;    // the page (by number) that last drew it, 0: none
        std::uint64_t look_ahead = 0;  // the page whose look-ahead last asked for it, 0: none
    };
    using Entries = std::list<Entry>;  // most recently used first
    using Index = std::map<PictureKey, Entries::iterator>;

    void Mark(Entry& entry, PictureUse use) const;
    std::uint64_t Distance(const Entry& entry) const;
    bool Evictable(const Entry& entry, std::uint64_t nearest_evictable) const;
    // What a look-ahead picture cannot push out: the shown page's pictures, the look-ahead's
    // own and whatever is still held.
    std::size_t UnyieldingBytes() const;
    void Drop(Index::iterator it);
    // Drops the farthest pictures no nearer than nearest_evictable until the budget holds.
    void Trim(std::uint64_t nearest_evictable);

    std::mutex mutex_;
    Entries entries_;
    Index index_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = 0;
    std::uint64_t page_ = 1;
};

PictureCache& TheCache();

}  // namespace kinetra::gfx::detail
