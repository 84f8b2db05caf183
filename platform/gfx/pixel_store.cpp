// Memory for the pixels of bitmaps. Large pixel arrays (page buffers, pictures) are mapped
// from the system and unmapped when they go, so that pictures leaving the picture cache give
// their memory back instead of leaving it scattered in the allocator's heaps. Fresh memory is
// slow to touch for the first time, so the last large array freed is kept for the next one
// of about its size: changing pages swaps one picture for another of the same size.
#include <sys/mman.h>

#include <mutex>
#include <new>
#include <utility>

#include "platform/gfx/bitmap.h"

namespace kinetra::gfx::detail {
namespace {

// From this size on, pixels are mapped: a page buffer or a picture, not a glyph or an icon.
constexpr std::size_t kMappedBytes = std::size_t{1} << 20;

bool IsMapped(std::size_t count) {
    return count * sizeof(Pixel) >= kMappedBytes;
}

// A kept array serves a request of at least four fifths of its size.
bool Fits(std::size_t capacity, std::size_t count) {
    return capacity >= count && capacity - count <= capacity / 5;
}

class KeptArray {
  public:
    Pixel* Take(std::size_t count, std::size_t& capacity) {
        std::lock_guard lock(mutex_);
        if (pixels_ == nullptr || !Fits(capacity_, count)) return nullptr;
        capacity = capacity_;
        return std::exchange(pixels_, nullptr);
    }
    void Keep(Pixel* pixels, std::size_t capacity) {
        Pixel* older = nullptr;
        std::size_t olderCapacity = 0;
        {
            std::lock_guard lock(mutex_);
            older = std::exchange(pixels_, pixels);
            olderCapacity = std::exchange(capacity_, capacity);
        }
        if (older != nullptr) ::munmap(older, olderCapacity * sizeof(Pixel));
    }

  private:
    std::mutex mutex_;
    Pixel* pixels_ = nullptr;
    std::size_t capacity_ = 0;
};

KeptArray& Kept() {
    static KeptArray kept;
    return kept;
}

}  // namespace

void PixelRelease::operator()(Pixel* pixels) const {
    if (pixels == nullptr) return;
    if (IsMapped(Count)) {
        Kept().Keep(pixels, Count);
    } else {
        delete[] pixels;
    }
}

PixelStore AllocatePixels(std::size_t count) {
    if (!IsMapped(count)) return PixelStore(new Pixel[count], {count});
    std::size_t capacity = count;
    if (Pixel* kept = Kept().Take(count, capacity)) return PixelStore(kept, {capacity});
    void* mapped = ::mmap(nullptr, count * sizeof(Pixel), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    return PixelStore(static_cast<Pixel*>(mapped), {count});
}

}  // namespace kinetra::gfx::detail
