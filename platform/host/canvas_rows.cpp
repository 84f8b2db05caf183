#include "platform/host/canvas_rows.h"

#include <bit>
#include <cstring>

namespace kinetra {
namespace {

constexpr int kRgbaBytes = kRgbaBytesPerPixel;
constexpr std::uint32_t kOpaque = 0xFF000000;

// The canvas' pixels are 0x00RRGGBB; a browser takes the bytes R, G, B, A, which a
// little-endian word holds as 0xAABBGGRR.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint32_t RgbaWord(gfx::Pixel pixel) {
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16) | kOpaque;
}

// A row compared a 64-bit word at a time: the web's C library compares byte by byte, which
// for every row of a 1920 x 1080 window after every event costs more than the event itself.
bool SameRow(const gfx::Pixel* a, const gfx::Pixel* b, int width) {
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(gfx::Pixel);
    const auto* left = reinterpret_cast<const unsigned char*>(a);
    const auto* right = reinterpret_cast<const unsigned char*>(b);
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= bytes; i += sizeof(std::uint64_t)) {
        std::uint64_t x, y;
        std::memcpy(&x, left + i, sizeof x);
        std::memcpy(&y, right + i, sizeof y);
        if (x != y) return false;
    }
    return std::memcmp(left + i, right + i, bytes - i) == 0;
}

}  // namespace

RowBand TakeChangedRows(const gfx::Bitmap& client, std::vector<gfx::Pixel>& shown,
                        std::vector<std::uint8_t>& rgba, bool whole) {
    const int width = client.Width();
    const int height = client.Height();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (shown.size() != pixels || rgba.size() != pixels * kRgbaBytes) {
        shown.resize(pixels);
        rgba.resize(pixels * kRgbaBytes);
        whole = true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(gfx::Pixel);
    int first = -1;
    int last = -1;
    for (int y = 0; y < height; ++y) {
        gfx::Pixel* seen = shown.data() + static_cast<std::size_t>(y) * width;
        const gfx::Pixel* row = client.Row(y);
        if (!whole && SameRow(seen, row, width)) continue;
        std::memcpy(seen, row, rowBytes);
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * width * kRgbaBytes;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t word = RgbaWord(row[x]);
            std::memcpy(out + static_cast<std::size_t>(x) * kRgbaBytes, &word, sizeof word);
        }
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0) return {};
    return {first, last - first + 1};
}

}  // namespace kinetra
