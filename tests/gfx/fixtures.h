#pragma once
// Shared helpers of the drawing tests: a scratch folder, ImageMagick as the reference encoder
// and decoder, and pixel comparisons.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace kinetra::gfx::testing {

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Runs ImageMagick's convert with the arguments; a failure fails the calling test.
void Convert(const std::string& arguments);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The largest difference of any colour channel between two bitmaps of the same size, or 256
// when their sizes differ.
int MaxChannelDifference(const Bitmap& a, const Bitmap& b);

// A picture with many distinct colours, for the reference encoders.
Bitmap ColourfulPicture(int width, int height);

}  // namespace kinetra::gfx::testing
