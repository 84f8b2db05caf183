/*
 * Backs the drawing tests with scratch files, reference conversions and pixel checks. A test
 * typically paints a picture, writes it under a ScratchDir, has Convert turn it into another
 * format through the shell, and compares the decoded bitmaps. The folder is removed with its
 * object.
 */
#include "fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kinetra::gfx::testing {

ScratchDir::ScratchDir() {
    // mkdtemp replaces the X characters in place, so it needs a writable string; path_ is taken
    // after that.
    std::string pattern = (std::filesystem::temp_directory_path() / "kinetra-gfx-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error code, remove_all reports a failure here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void Convert(const std::string& arguments) {
    const std::string command = "convert " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

int MaxChannelDifference(const Bitmap& a, const Bitmap& b) {
    // 256 exceeds any real channel difference, which ends at 255.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 256;
    int most = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            // Shifts 0, 8 and 16 cover the three colour bytes; the top byte is not compared.
            for (int shift = 0; shift < 24; shift += 8) {
                most = std::max(most, std::abs(static_cast<int>(p >> shift & 0xFF) -
                                               static_cast<int>(q >> shift & 0xFF)));
            }
        }
    }
    return most;
}

Bitmap ColourfulPicture(int width, int height) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The max with 1 avoids dividing by zero for a side of one pixel; at width 64, x = 63
            // gives 255.
            picture.SetPixel(x, y,
                             RGB(static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1)),
                                 static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1)),
                                 static_cast<std::uint8_t>((x * 7 + y * 13) % 256)));
        }
    }
    return picture;
}

}  // namespace kinetra::gfx::testing
