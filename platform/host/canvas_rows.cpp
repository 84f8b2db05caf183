#include "platform/host/canvas_rows.h"

#include <cstring>

namespace kinetra {
namespace {

constexpr int kRgbaBytes = kRgbaBytesPerPixel;
constexpr std::uint8_t kOpaque = 0xFF;

}  // namespace

RowBand TakeChangedRows(const gfx::Bitmap& client, std::vector<gfx::Pixel>& shown,
                        std::vector<std::uint8_t>& rgba, bool whole) {
    const int width = client.Width();
    const int height = client.Height();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (whole || shown.size() != pixels || rgba.size() != pixels * kRgbaBytes) {
        shown.assign(pixels, 0);
        rgba.assign(pixels * kRgbaBytes, 0);
        whole = true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(gfx::Pixel);
    int first = -1;
    int last = -1;
    for (int y = 0; y < height; ++y) {
        gfx::Pixel* seen = shown.data() + static_cast<std::size_t>(y) * width;
        const gfx::Pixel* row = client.Row(y);
        if (!whole && std::memcmp(seen, row, rowBytes) == 0) continue;
        std::memcpy(seen, row, rowBytes);
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * width * kRgbaBytes;
        // The canvas' pixels are 0x00RRGGBB; a browser takes R, G, B, A bytes.
        for (int x = 0; x < width; ++x) {
            const gfx::Pixel pixel = row[x];
            out[kRgbaBytes * x] = static_cast<std::uint8_t>(pixel >> 16);
            out[kRgbaBytes * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
            out[kRgbaBytes * x + 2] = static_cast<std::uint8_t>(pixel);
            out[kRgbaBytes * x + 3] = kOpaque;
        }
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0) return {};
    return {first, last - first + 1};
}

}  // namespace kinetra
