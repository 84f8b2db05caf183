#pragma once
// Picture files: one entry point that reads JPEG and Windows bitmap files into bitmaps.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/bitmap.h"

namespace kinetra::gfx {

enum class PictureFormat { Jpeg, WindowsBitmap };

// The size in pixels a whole picture is stretched to when it is drawn; zero in either
// direction means the picture's own size. A JPEG drawn at half its size or less is decoded at
// 1/2, 1/4 or 1/8 (libjpeg scales while it decodes, at a fraction of the cost) as long as the
// decoded picture is still at least the drawn size, and the stretch does the rest.
struct DrawnSize {
    int Width = 0;
    int Height = 0;
    friend auto operator<=>(const DrawnSize&, const DrawnSize&) = default;
};

// A picture to decode ahead of its draw: the file, its format and the size it is drawn at.
struct PictureRequest {
    std::string Path;
    PictureFormat Format = PictureFormat::WindowsBitmap;
    DrawnSize Drawn;
};

// ".jpg" in any letter case is JPEG; every other name is read as a Windows bitmap.
PictureFormat PictureFormatOf(std::string_view path);

// Reads and decodes the file at path (a UTF-8 file-system path) in the given format, or in
// the format its name implies, within DefaultPictureBudget. A file that cannot be read or
// decoded, or whose picture does not fit the budget, raises kinetra::Error.
// Decoded pictures are kept in a bounded cache keyed by path, file size and modification
// time, and by the drawn size, so an unchanged file is decoded once for each size it is drawn
// at, and a changed file is seen at the next call.
std::shared_ptr<const Bitmap> LoadPicture(const std::string& path, PictureFormat format,
                                          const DrawnSize& drawn);
std::shared_ptr<const Bitmap> LoadPicture(const std::string& path, PictureFormat format);
std::shared_ptr<const Bitmap> LoadPicture(const std::string& path);

// For the look-ahead: decodes the picture into the cache unless it is there already. It never
// pushes out what the shown page draws or what the look-ahead prepared for it; false when the
// cache has no such room left, and then nothing was stored. Errors as LoadPicture.
bool PrepareLookAheadPicture(const std::string& path, PictureFormat format, const DrawnSize& drawn);
// The shown page is about to change. The pictures the cache pushes out first are those
// farthest from the page shown now: pictures of earlier pages (the longer ago, the sooner),
// then what the look-ahead prepared, and only last what the shown page draws.
void PictureCacheNextPage();

// What tells one version of a file from the next: its size and modification time. A path
// that names no regular file has the default version.
struct FileVersion {
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = 0;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};
FileVersion VersionOfFile(const std::string& path);

void ClearPictureCache();
// Whether the cache holds the picture of the file as it is now, at that drawn size.
bool IsPictureCached(const std::string& path, PictureFormat format, const DrawnSize& drawn);

// The cache holds at most a budget of decoded bytes, KINETRA_CACHE_MB megabytes from the
// environment (64 when it is unset or not a whole number). When a new picture exceeds it, the
// farthest pictures go first (see PictureCacheNextPage), the least recently used among
// equals; a picture still held elsewhere, as a page's background is, is never pushed out, so
// the cache may exceed its budget by those.
std::size_t PictureCacheBudgetFrom(const char* megabytes);
void SetPictureCacheBudget(std::size_t bytes);
std::size_t PictureCacheBytes();

// What decoding one picture may cost, so that no picture file can exhaust the machine or
// stall the window. A picture that does not fit raises kinetra::Error saying so.
struct PictureBudget {
    // A picture whose file declares more pixels than this is refused outright.
    std::int64_t StoredPixels = 0;
    // The most pixels a decoded picture may have. A larger JPEG is decoded at 1/2, 1/4 or 1/8
    // of its size (libjpeg scales while it decodes, at little cost) when that brings it within
    // this; a larger bitmap file is refused.
    std::int64_t DecodedPixels = 0;
    // libjpeg's own working memory, which a progressive file needs for all of its picture.
    std::int64_t DecoderBytes = 0;
};

// The budget of LoadPicture: 64 MiB of pixels (a 4096 x 4096 picture, more than any screen or
// the printed sheet needs), 128 MiB for libjpeg, and no file that declares more than
// 16384 x 16384 pixels.
PictureBudget DefaultPictureBudget();

// Decoders for data in memory; malformed data raises kinetra::Error, and so does a picture
// of more than max_pixels pixels.
Bitmap DecodeBmp(std::span<const std::uint8_t> data, std::int64_t max_pixels);
Bitmap DecodeBmp(std::span<const std::uint8_t> data);
Bitmap DecodeJpeg(std::span<const std::uint8_t> data, std::int64_t max_pixels);
Bitmap DecodeJpeg(std::span<const std::uint8_t> data);
// A JPEG decoded within the budget, scaled down when it is larger than the budget allows.
Bitmap DecodeJpeg(std::span<const std::uint8_t> data, const PictureBudget& budget,
                  const DrawnSize& drawn = {});

}  // namespace kinetra::gfx
