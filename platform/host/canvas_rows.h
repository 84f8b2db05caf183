#pragma once
// What of the window canvas a page's <canvas> must be sent after an event: the band from the
// first to the last row that differs from what it shows, as the RGBA bytes a browser takes.
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace kinetra {

// What the page shows: one word a pixel whose bytes in memory are R, G, B, A.
using RgbaWords = std::vector<std::uint32_t>;

// shown mirrors what the page shows (resized to client's size when it differs, and then
// whole). The rows client was written in since the last call (every row when whole) are
// converted into it; the band from the first to the last of them that changed is returned.
gfx::RowBand TakeChangedRows(gfx::Bitmap& client, RgbaWords& shown, bool whole);

}  // namespace kinetra
