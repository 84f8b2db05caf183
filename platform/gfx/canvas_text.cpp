// Text on the canvas: Windows-1252 bytes drawn as their Unicode characters, anti-aliased
// and blended in the font colour.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/font_engine.h"

namespace kinetra::gfx {
namespace {

// FreeType's largest size; a larger font would not be seen anyway.
constexpr std::int64_t kMostPixelsPerEm = 0xFFFF;

// Points to pixels per em as Windows does it: MulDiv(points, dpi, 72), halves rounded up.
int PixelsPerEm(int points, int dpi) {
    // Widened to 64 bits before abs and the product, so no int size overflows; a negative size
    // counts as its magnitude. 10 points at 96 dpi give (960 + 36) / 72 = 13 pixels, at 300 dpi
    // 42.
    const std::int64_t scaled = std::abs(std::int64_t{points}) * dpi;
    return static_cast<int>(std::clamp<std::int64_t>((scaled + 36) / 72, 1, kMostPixelsPerEm));
}

// The reference lasts only while the font cache keeps the font: looking up a different font may
// let this one go.
detail::SizedFont& FontOf(const Font& font, int dpi) {
    return detail::FindFont(font.Name, PixelsPerEm(font.Size, dpi), font.Style.Bold,
                            font.Style.Italic);
}

// coverage 0..255 of colour over the pixel; both channels pairs (red and blue, then green)
// are blended in one multiply each.
inline Pixel Blend(Pixel under, Pixel color, unsigned coverage) {
    if (coverage == 255) return color;
    const unsigned inverse = 255 - coverage;
    // Each channel has a 16-bit field: at most 255 * 255 + 128 = 65153, so nothing carries into
    // its neighbour. The added 128 rounds to nearest.
    const unsigned rb = ((color & 0xFF00FF) * coverage + (under & 0xFF00FF) * inverse + 0x800080);
    const unsigned g = ((color & 0x00FF00) * coverage + (under & 0x00FF00) * inverse + 0x008000);
    // Divides by 255 without a division, as (t + (t >> 8)) >> 8. Black at coverage 128 over white:
    // t = 255 * 127 + 128 = 32513, giving 127.
    const unsigned rb_div = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    const unsigned g_div = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    return rb_div | g_div;
}

void DrawGlyph(Bitmap& target, const detail::GlyphImage& glyph, int x, int y, Pixel color) {
    const int left = x + glyph.Left;
    const int top = y - glyph.Top;
    const int x0 = std::max(left, 0), x1 = std::min(left + glyph.Width, target.Width());
    const int y0 = std::max(top, 0), y1 = std::min(top + glyph.Height, target.Height());
    for (int row = y0; row < y1; ++row) {
        // Offset by left so that the target's column indexes the coverage directly: with left 5,
        // column 5 reads the row's first byte.
        const std::uint8_t* coverage =
            glyph.Coverage.data() + static_cast<std::size_t>(row - top) * glyph.Width - left;
        Pixel* out = target.Row(row);
        for (int col = x0; col < x1; ++col) {
            const unsigned c = coverage[col];
            if (c != 0) out[col] = Blend(out[col], color, c);
        }
    }
}

}  // namespace

int Canvas::TextWidth(std::string_view text) const {
    detail::SizedFont& font = FontOf(font_, dpi_);
    int width = 0;
    for (char c : text)
        width += font.Advance(static_cast<std::uint8_t>(c));
    return width;
}

int Canvas::TextHeight(std::string_view) const {
    const detail::FontMetrics& m = FontOf(font_, dpi_).Metrics();
    return m.Ascent + m.Descent;
}

void Canvas::TextOut(int x, int y, std::string_view text) {
    detail::SizedFont& font = FontOf(font_, dpi_);
    const detail::FontMetrics& m = font.Metrics();
    const int baseline = text_align_ == TextAlign::Baseline ? y : y + m.Ascent;
    // Looks up the same font again, which is a cache hit and lets nothing go, so font and m stay
    // valid. It also measures every byte of the text before drawing.
    const int width = TextWidth(text);
    if (!transparent_text_ && brush_style_ == BrushStyle::Solid) {
        // Filled before any glyph is drawn, or it would cover the text.
        FillRect({x, baseline - m.Ascent, x + width, baseline + m.Descent});
    }
    const Pixel color = PixelFromColor(font_.Color);
    Bitmap& target = *target_;
    // Receives the spans of glyphs too large to keep; left and length are cut to the target here
    // before pixels are written.
    const detail::SpanFunction blendSpan = [&target, color](int row, int left, int length,
                                                            std::uint8_t coverage) {
        if (row < 0 || row >= target.Height()) return;
        const int from = std::max(left, 0), to = std::min(left + length, target.Width());
        Pixel* out = target.Row(row);
        for (int i = from; i < to; ++i)
            out[i] = Blend(out[i], color, coverage);
    };
    int pen = x;
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (const detail::GlyphImage* glyph = font.CachedGlyph(byte)) {
            if (!glyph->Coverage.empty()) DrawGlyph(target, *glyph, pen, baseline, color);
        } else {
            // Also reached by a glyph that failed to load; RenderClipped then draws nothing and
            // the pen still advances.
            font.RenderClipped(byte, pen, baseline, target.Width(), target.Height(), blendSpan);
        }
        pen += font.Advance(byte);
    }
    if (font_.Style.Underline && width > 0) {
        // The offset marks the line's middle: offset 2 and thickness 3 cover the rows baseline + 1
        // to baseline + 3.
        const int top = baseline + m.UnderlineOffset - m.UnderlineThickness / 2;
        const Rect line =
            Rect{x, top, x + width, top + m.UnderlineThickness}.Intersect(target_->Bounds());
        for (int row = line.Top; row < line.Bottom; ++row) {
            std::fill(target_->Row(row) + line.Left, target_->Row(row) + line.Right, color);
        }
    }
    // Keeps the caller's y, not the baseline, so text continued from PenPos with the same
    // alignment stays on the line.
    pen_pos_ = {x + width, y};
}

}  // namespace kinetra::gfx
