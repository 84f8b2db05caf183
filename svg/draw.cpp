#include "platform/gfx/canvas.h"
#include "svg/drawing.h"
#include "svg/svg_document.h"

namespace kinetra::svg {

// Only the view box's size scales; its origin shifts nothing, except a negative x (OffsetX).
void TSVG_Grafik::Draw(gfx::Canvas& canvas, int left, int top, int areaWidth,
                       int areaHeight) const {
    const double sx = ViewWidth > 0 ? static_cast<double>(areaWidth) / ViewWidth : areaWidth;
    const double sy = ViewHeight > 0 ? static_cast<double>(areaHeight) / ViewHeight : areaHeight;
    for (const TSVG_Object* shape : Objects) {
        DrawSVGObject(*shape, canvas, OffsetX, sx, sy, left, top);
    }
}

}  // namespace kinetra::svg
