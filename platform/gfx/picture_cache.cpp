/*
 * Keeps decoded pictures in a list ordered by last use, with a map from key to list position for
 * lookup. Uses are stamped with the current page number, so moving to the next page ages every
 * entry without touching one. Stamps, outside holders and list order together decide what leaves
 * when the byte total exceeds the budget. Public methods take the mutex; the private helpers rely
 * on it being held already.
 */
#include "platform/gfx/picture_cache.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kinetra::gfx::detail {
namespace {

constexpr const char* kCacheBudgetVariable = "KINETRA_CACHE_MB";

// Distances: the shown page's own pictures, then its look-ahead, then the past.
constexpr std::uint64_t kShownPage = 0;
constexpr std::uint64_t kLookAhead = 1;
constexpr std::uint64_t kPast = 2;

}  // namespace

std::shared_ptr<const Bitmap> PictureCache::Find(const PictureKey& key, const FileStamp& stamp,
                                                 PictureUse use) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    if (!(it->second->stamp == stamp)) {
        Drop(it);
        return nullptr;
    }
    Mark(*it->second, use);
    // Splicing relinks the node in place, so the iterator kept in the index stays valid.
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->picture;
}

bool PictureCache::Holds(const PictureKey& key, const FileStamp& stamp) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(key);
    return it != index_.end() && it->second->stamp == stamp;
}

bool PictureCache::Store(const PictureKey& key, const FileStamp& stamp,
                         std::shared_ptr<const Bitmap> picture, PictureUse use) {
    const std::size_t bytes =
        static_cast<std::size_t>(picture->Width()) * picture->Height() * sizeof(Pixel);
    std::lock_guard lock(mutex_);
    if (bytes > budget_) return false;
    if (auto old = index_.find(key); old != index_.end()) Drop(old);
    // With a budget of 64 MB and 50 MB unyielding, a 20 MB look-ahead picture is refused. An old
    // entry under the same key is already gone by then.
    if (use == PictureUse::LookAhead && UnyieldingBytes() + bytes > budget_) return false;
    Entry entry{key, stamp, std::move(picture), bytes};
    Mark(entry, use);
    bytes_ += bytes;
    entries_.push_front(std::move(entry));
    index_[key] = entries_.begin();
    // For a look-ahead the check above ensures that dropping past pictures alone is enough.
    Trim(use == PictureUse::LookAhead ? kPast : kShownPage);
    return true;
}

bool PictureCache::HasLookAheadRoom() {
    std::lock_guard lock(mutex_);
    return UnyieldingBytes() < budget_;
}

void PictureCache::NextPage() {
    std::lock_guard lock(mutex_);
    ++page_;
}

void PictureCache::SetBudget(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    budget_ = bytes;
    Trim(kShownPage);
}

std::size_t PictureCache::Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void PictureCache::Clear() {
    std::lock_guard lock(mutex_);
    index_.clear();
    entries_.clear();
    bytes_ = 0;
}

void PictureCache::Mark(Entry& entry, PictureUse use) const {
    (use == PictureUse::Page ? entry.page_use : entry.look_ahead) = page_;
}

std::uint64_t PictureCache::Distance(const Entry& entry) const {
    if (entry.page_use == page_) return kShownPage;
    if (entry.look_ahead == page_) return kLookAhead;
    // On page 5, a picture last used on page 4 gets 2 + 1 = 3 and one from page 2 gets 5, so the
    // older leaves first.
    return kPast + (page_ - std::max(entry.page_use, entry.look_ahead));
}

bool PictureCache::Evictable(const Entry& entry, std::uint64_t nearest_evictable) const {
    // A count of 1 means only the cache holds it, and it cannot rise meanwhile because new holders
    // come through Find, which needs the mutex.
    return entry.picture.use_count() == 1 && Distance(entry) >= nearest_evictable;
}

std::size_t PictureCache::UnyieldingBytes() const {
    std::size_t bytes = 0;
    for (const Entry& entry : entries_) {
        if (!Evictable(entry, kPast)) bytes += entry.bytes;
    }
    return bytes;
}

void PictureCache::Drop(Index::iterator it) {
    bytes_ -= it->second->bytes;
    entries_.erase(it->second);
    index_.erase(it);
}

void PictureCache::Trim(std::uint64_t nearest_evictable) {
    if (bytes_ <= budget_) return;
    // Oldest use first, then the farthest first: a stable sort keeps the age among equals.
    std::vector<Entries::iterator> candidates;
    for (auto it = entries_.end(); it != entries_.begin();) {
        --it;
        if (Evictable(*it, nearest_evictable)) candidates.push_back(it);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [this](auto a, auto b) { return Distance(*a) > Distance(*b); });
    for (auto it : candidates) {
        if (bytes_ <= budget_) break;
        // Erasing one list node leaves the other candidates' iterators valid.
        Drop(index_.find(it->key));
    }
}

PictureCache& TheCache() {
    // The environment is read once, at the first call; later changes need SetBudget.
    static PictureCache cache(PictureCacheBudgetFrom(std::getenv(kCacheBudgetVariable)));
    return cache;
}

}  // namespace kinetra::gfx::detail
