/*
 * Assembles the whole file in memory, header first and pixel rows after it, then writes it in one
 * go. A second helper makes striped pictures whose every pixel a test can predict.
 */
#pragma once
// Writes a bitmap as an uncompressed 24-bit Windows bitmap file, for tests that need a
// picture file of known pixels.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace kinetra::testing {

inline void WriteBmp(const std::string& path, const gfx::Bitmap& picture) {
    const int width = picture.Width();
    const int height = picture.Height();
    // Rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12, a
    // width of 4 needs 12 and stays at 12.
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(stride) * height;
    // The zero fill matters: row padding and the header fields not set below, such as the
    // compression, must be 0.
    std::vector<std::uint8_t> bytes(54 + dataSize, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < height; ++y) {
        // A positive height in the header means bottom-up rows, so y = 0 lands in the last one.
        std::uint8_t* row = bytes.data() + 54 + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const gfx::Color color = picture.GetPixel(x, y);
            // Colours keep red in the low byte, while the file wants blue first.
            row[3 * x] = static_cast<std::uint8_t>(color >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(color >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(color);
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A picture of equal columns side by side, one colour each.
inline gfx::Bitmap Columns(int columnWidth, int height, const std::vector<gfx::Color>& colors) {
    gfx::Bitmap picture(columnWidth * static_cast<int>(colors.size()), height);
    // The width is a whole number of columns, so the index stays in range: with three columns of
    // 10, x = 29 gives 2.
    for (int x = 0; x < picture.Width(); ++x) {
        for (int y = 0; y < height; ++y)
            picture.SetPixel(x, y, colors[static_cast<std::size_t>(x / columnWidth)]);
    }
    return picture;
}

}  // namespace kinetra::testing
