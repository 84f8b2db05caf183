#include "platform/host/canvas_rows.h"

#include <bit>
#include <utility>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace kinetra {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
// Pixels compared at a time before the row is known to differ.
constexpr int kBlock = 16;

// The canvas' pixels are 0x00RRGGBB; a browser takes the bytes R, G, B, A, which a
// little-endian word holds as 0xAABBGGRR.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint32_t RgbaWord(gfx::Pixel pixel) {
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16) | kOpaque;
}

// BlockDiffers: whether kBlock pixels differ from what shown holds for them.
// ConvertBlock: converts kBlock pixels into shown.
#ifdef __wasm_simd128__
// One byte shuffle a vector: B, G, R, X becomes R, G, B, X; X then set to opaque.
inline v128_t RgbaVector(const gfx::Pixel* row) {
    const v128_t in = wasm_v128_load(row);
    return wasm_v128_or(
        wasm_i8x16_shuffle(in, in, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15),
        wasm_i32x4_splat(static_cast<int>(kOpaque)));
}

inline bool BlockDiffers(const gfx::Pixel* row, const std::uint32_t* shown) {
    v128_t differs = wasm_i32x4_splat(0);
    for (int i = 0; i < kBlock; i += 4)
        differs =
            wasm_v128_or(differs, wasm_v128_xor(RgbaVector(row + i), wasm_v128_load(shown + i)));
    return wasm_v128_any_true(differs);
}

inline void ConvertBlock(const gfx::Pixel* row, std::uint32_t* shown) {
    for (int i = 0; i < kBlock; i += 4)
        wasm_v128_store(shown + i, RgbaVector(row + i));
}
#else
inline bool BlockDiffers(const gfx::Pixel* row, const std::uint32_t* shown) {
    std::uint32_t differs = 0;
    for (int i = 0; i < kBlock; ++i)
        differs |= RgbaWord(row[i]) ^ shown[i];
    return differs != 0;
}

inline void ConvertBlock(const gfx::Pixel* row, std::uint32_t* shown) {
    for (int i = 0; i < kBlock; ++i)
        shown[i] = RgbaWord(row[i]);
}
#endif

// Converts a row into shown; whether it differed (when compare). Pixels are compared until
// the first difference and converted from there on: a row drawn as it was costs no writes,
// and a changed one no second reading of what it showed.
bool ConvertRow(const gfx::Pixel* row, std::uint32_t* shown, int width, bool compare) {
    int x = 0;
    if (compare) {
        while (x + kBlock <= width && !BlockDiffers(row + x, shown + x))
            x += kBlock;
        if (x + kBlock > width) {
            // The rest shorter than a block decides alone.
            bool differs = false;
            for (; x < width; ++x) {
                const std::uint32_t word = RgbaWord(row[x]);
                differs = differs || word != shown[x];
                shown[x] = word;
            }
            return differs;
        }
    }
    for (; x + kBlock <= width; x += kBlock)
        ConvertBlock(row + x, shown + x);
    for (; x < width; ++x)
        shown[x] = RgbaWord(row[x]);
    return true;
}

}  // namespace

gfx::RowBand TakeChangedRows(gfx::Bitmap& client, RgbaWords& shown, bool whole) {
    const int width = client.Width();
    const int height = client.Height();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const gfx::RowBand written = client.TakeWrittenRows();
    if (shown.size() != pixels) {
        shown.assign(pixels, 0);
        whole = true;
    }
    const int from = whole ? 0 : written.First;
    const int to = whole ? height : written.First + written.Count;
    int first = -1;
    int last = -1;
    for (int y = from; y < to; ++y) {
        const gfx::Pixel* row = std::as_const(client).Row(y);
        const bool changed =
            ConvertRow(row, shown.data() + static_cast<std::size_t>(y) * width, width, !whole);
        if (!changed) continue;
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0) return {};
    return {first, last - first + 1};
}

}  // namespace kinetra
