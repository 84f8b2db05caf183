#pragma once
// What of the window canvas a page's <canvas> must be sent after an event: the band from the
// first to the last row that differs from what it shows, as the RGBA bytes a browser takes.
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace kinetra {

inline constexpr int kRgbaBytesPerPixel = 4;

struct RowBand {
    int First = 0;
    int Count = 0;  // 0: nothing changed
};

// shown and rgba mirror what the page shows: client's pixels, and the same as RGBA bytes
// (resized to client's size when whole). Every row of client that differs from shown (every
// row when whole) is copied into both; the band that holds them is returned.
RowBand TakeChangedRows(const gfx::Bitmap& client, std::vector<gfx::Pixel>& shown,
                        std::vector<std::uint8_t>& rgba, bool whole);

}  // namespace kinetra
