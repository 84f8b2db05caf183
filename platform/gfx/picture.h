#pragma once
// Picture files: one entry point that reads JPEG and Windows bitmap files into bitmaps.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/bitmap.h"

namespace kinetra::gfx {

enum class PictureFormat { Jpeg, WindowsBitmap };

// ".jpg" in any letter case is JPEG; every other name is read as a Windows bitmap.
PictureFormat PictureFormatOf(std::string_view path);

// Reads and decodes the file at path (a UTF-8 file-system path) in the given format, or in
// the format its name implies. A file that cannot be read or decoded raises kinetra::Error.
// Decoded pictures are kept in a bounded cache keyed by path, file size and modification
// time, so an unchanged file is decoded once and a changed file is seen at the next call.
std::shared_ptr<const Bitmap> LoadPicture(const std::string& path, PictureFormat format);
std::shared_ptr<const Bitmap> LoadPicture(const std::string& path);

void ClearPictureCache();

// Decoders for data in memory; malformed data raises kinetra::Error, and so does a picture
// of more than max_pixels pixels.
Bitmap DecodeBmp(std::span<const std::uint8_t> data, std::int64_t max_pixels);
Bitmap DecodeBmp(std::span<const std::uint8_t> data);
Bitmap DecodeJpeg(std::span<const std::uint8_t> data, std::int64_t max_pixels);
Bitmap DecodeJpeg(std::span<const std::uint8_t> data);

}  // namespace kinetra::gfx
