#pragma once
// Drawing one shape of an SVG document; TSVG_Grafik::Draw calls it for each, in file order.
#include <cstdint>

#include "svg/svg_object.h"

namespace kinetra::gfx {
class Canvas;
}

namespace kinetra::svg {

// Texts larger than this (in points, after scaling) are refused: their glyphs alone would
// need more memory than any picture of a page.
constexpr std::int32_t kMaxTextPoints = 4096;

void DrawSVGObject(const TSVG_Object& shape, gfx::Canvas& canvas, std::int32_t offsetX, double sx,
                   double sy, int left, int top);

}  // namespace kinetra::svg
