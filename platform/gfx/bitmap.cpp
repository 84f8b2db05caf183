/*
 * Keeps a picture's pixels as one block, row after row, together with its size, the canvas that
 * draws on it and the band of rows written since TakeWrittenRows was last called. The canvas
 * refers to the bitmap and not to the block, so a resize or a swap of pixels leaves it valid. Code
 * that replaces or fills the block calls NoteAllWritten last, because the band is taken from the
 * new height_.
 */
#include "platform/gfx/bitmap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/error.h"
#include "platform/gfx/canvas.h"

namespace kinetra::gfx {
namespace {

// Multiplies in 64 bits, since 65536 x 65536 does not fit an int. Callers raise negative sizes to
// 0 first.
std::size_t CheckedArea(int width, int height) {
    if (static_cast<std::int64_t>(width) * height > Bitmap::kMaxPixels) {
        throw Error("Bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large");
    }
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

Bitmap::Bitmap() = default;

Bitmap::Bitmap(int width, int height) {
    Resize(width, height);
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      pixels_(std::move(other.pixels_)),
      canvas_(std::move(other.canvas_)) {
    other.width_ = other.height_ = 0;
    // The canvas points back at its bitmap, which now has another address; without this it would
    // go on drawing into the emptied one.
    if (canvas_) canvas_->target_ = this;
    NoteAllWritten();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    // This frees the canvas the bitmap had, so references got from Canvas() before the assignment
    // are dead.
    canvas_ = std::move(other.canvas_);
    other.width_ = other.height_ = 0;
    if (canvas_) canvas_->target_ = this;
    NoteAllWritten();
    return *this;
}

Bitmap::~Bitmap() = default;

Bitmap Bitmap::Unfilled(int width, int height) {
    Bitmap bitmap;
    width = std::max(width, 0);
    height = std::max(height, 0);
    bitmap.pixels_ = detail::AllocatePixels(CheckedArea(width, height));
    bitmap.width_ = width;
    bitmap.height_ = height;
    bitmap.NoteAllWritten();
    return bitmap;
}

Bitmap Bitmap::Clone() const {
    Bitmap copy = Unfilled(width_, height_);
    std::copy(pixels_.get(), pixels_.get() + Area(), copy.pixels_.get());
    return copy;
}

bool Bitmap::SwapPixels(Bitmap& other) {
    if (other.width_ != width_ || other.height_ != height_) return false;
    std::swap(pixels_, other.pixels_);
    NoteAllWritten();
    other.NoteAllWritten();
    return true;
}

void Bitmap::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // The size check and the allocation come before any member changes, so an Error leaves the
    // bitmap as it was. Row(y) below also still needs the old width_.
    const std::size_t area = CheckedArea(width, height);
    detail::PixelStore resized = detail::AllocatePixels(area);
    std::fill(resized.get(), resized.get() + area, PixelFromColor(kWhite));
    const int keep_width = std::min(width, width_);
    const int keep_height = std::min(height, height_);
    for (int y = 0; y < keep_height; ++y) {
        std::memcpy(resized.get() + static_cast<std::size_t>(y) * width, Row(y),
                    static_cast<std::size_t>(keep_width) * sizeof(Pixel));
    }
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
    NoteAllWritten();
}

void Bitmap::Fill(Color color) {
    std::fill(pixels_.get(), pixels_.get() + Area(), PixelFromColor(color));
    NoteAllWritten();
}

RowBand Bitmap::TakeWrittenRows() {
    // A resize to fewer rows can leave the band past the bottom: when 100 written rows shrink to
    // 40, writtenEnd_ is still 100 and is cut to 40 here.
    const int first = std::max(writtenFirst_, 0);
    const int end = std::min(writtenEnd_, height_);
    writtenFirst_ = kNoneWritten;
    writtenEnd_ = 0;
    if (first >= end) return {};
    return {first, end - first};
}

Color Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
    return ColorFromPixel(Row(y)[x]);
}

void Bitmap::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = PixelFromColor(color);
}

kinetra::gfx::Canvas& Bitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<kinetra::gfx::Canvas>(*this);
    return *canvas_;
}

}  // namespace kinetra::gfx
