#pragma once
// A picture in memory: 32-bit pixels and the canvas that draws on them.
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/gfx/geometry.h"

namespace kinetra::gfx {

class Canvas;

// Pixels are stored as 0xXXRRGGBB words (bytes B, G, R, X in memory, the layout of a GDI DIB
// and of SDL's XRGB8888). The X byte is padding: drawing ignores it and GetPixel masks it.
using Pixel = std::uint32_t;

constexpr Pixel PixelFromColor(Color color) {
    return (color & 0x00FF00) | (color & 0xFF) << 16 | (color >> 16 & 0xFF);
}
constexpr Color ColorFromPixel(Pixel pixel) {
    return PixelFromColor(pixel & 0xFFFFFF);
}

namespace detail {

// The pixels of a large bitmap come straight from the system and go back to it, so that a
// picture leaving the cache gives its memory back, whatever the allocator would keep
// (pixel_store.cpp). Count is the size of the array, which may exceed the bitmap's area.
struct PixelRelease {
    std::size_t Count = 0;
    void operator()(Pixel* pixels) const;
};
using PixelStore = std::unique_ptr<Pixel[], PixelRelease>;
PixelStore AllocatePixels(std::size_t count);

}  // namespace detail

// Rows First to First + Count - 1 of a bitmap.
struct RowBand {
    int First = 0;
    int Count = 0;  // 0: none
};

class Bitmap {
  public:
    // The largest bitmap we hold: 2^25 pixels (128 MiB), enough for a window on an 8K
    // screen (7680 x 4320). A larger size is an error, so that no page, script box or
    // picture can take the machine's memory.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

    Bitmap();
    // A new bitmap is white, as a fresh VCL bitmap is.
    Bitmap(int width, int height);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    // A bitmap whose pixels are left as the allocator gives them, for decoders that write
    // every pixel anyway.
    static Bitmap Unfilled(int width, int height);
    Bitmap Clone() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // Exchanges the pixels of two bitmaps of one size (false, and nothing done, for two
    // sizes); each keeps its own canvas. Both count as written whole.
    bool SwapPixels(Bitmap& other);

    // Keeps the pixels that lie in both sizes; new area is white. Negative sizes count as 0;
    // a size above kMaxPixels raises kinetra::Error.
    void Resize(int width, int height);
    void Fill(Color color);

    // Colours outside the bitmap read as black, writes there do nothing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    // A row handed out for writing counts as written.
    Pixel* Row(int y) {
        NoteWritten(y, y + 1);
        return pixels_.get() + static_cast<std::size_t>(y) * width_;
    }
    const Pixel* Row(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * width_; }

    // The band of rows that may have been written since the last call (every row after a
    // fill, a resize or a move): what a window host must look at again, and no more.
    RowBand TakeWrittenRows();

    // The bitmap's own canvas, at 96 DPI.
    kinetra::gfx::Canvas& Canvas();

  private:
    std::size_t Area() const { return static_cast<std::size_t>(width_) * height_; }
    void NoteWritten(int first, int end) {
        writtenFirst_ = first < writtenFirst_ ? first : writtenFirst_;
        writtenEnd_ = end > writtenEnd_ ? end : writtenEnd_;
    }
    void NoteAllWritten() { NoteWritten(0, height_); }

    int width_ = 0;
    int height_ = 0;
    detail::PixelStore pixels_;
    std::unique_ptr<kinetra::gfx::Canvas> canvas_;
    // Rows writtenFirst_ to writtenEnd_ - 1; none while writtenFirst_ >= writtenEnd_.
    static constexpr int kNoneWritten = std::numeric_limits<int>::max();
    int writtenFirst_ = kNoneWritten;
    int writtenEnd_ = 0;
};

}  // namespace kinetra::gfx
