#pragma once
// Where a picture decoder reads its bytes from: data already in memory, or an open file that
// is read piece by piece, so that a large file never has to be held in memory as a whole.
// Internal to the drawing layer.
#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace kinetra::gfx::detail {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Fills out with the bytes at offset; false when they do not all exist.
    virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint64_t Size() const override { return data_.size(); }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

  private:
    std::span<const std::uint8_t> data_;
};

// A file opened for reading; a failed read raises kinetra::Error.
class FileSource : public ByteSource {
  public:
    // fd stays owned by the caller.
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

  private:
    int fd_;
    std::uint64_t size_;
};

// The decoders over a source; malformed data raises kinetra::Error.
Bitmap DecodeBmpFrom(const ByteSource& source, std::int64_t max_pixels);
Bitmap DecodeJpegFrom(const ByteSource& source, const gfx::PictureBudget& budget,
                      const gfx::DrawnSize& drawn = {});

}  // namespace kinetra::gfx::detail
