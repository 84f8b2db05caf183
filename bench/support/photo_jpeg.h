#pragma once
// Pictures for the benchmarks: something like a photograph (smooth shapes with fine detail,
// so that JPEG has work to do), and its JPEG file.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace kinetra::bench {

// phase shifts the shapes, so that pictures made with different phases differ everywhere.
gfx::Bitmap PhotoLike(int width, int height, double phase);
// Quality 85, as cameras and editors save.
std::vector<std::uint8_t> EncodeJpeg(const gfx::Bitmap& picture);
void SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kinetra::bench
