#pragma once
// Fonts at one pixel size, resolved through fontconfig and rasterised by FreeType. Internal
// to the drawing layer; the FreeType types stay in font_engine.cpp.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kinetra::gfx::detail {

struct GlyphImage {
    int Left = 0;  // from the pen position to the first column
    int Top = 0;   // from the baseline up to the first row
    int Width = 0;
    int Height = 0;
    int Advance = 0;
    std::vector<std::uint8_t> Coverage;  // Width x Height, 255 = fully covered
};

struct FontMetrics {
    int Ascent = 0;
    int Descent = 0;
    int UnderlineOffset = 0;  // from the baseline down to the underline's first row
    int UnderlineThickness = 1;
};

// One face at one size and style. Glyphs are rasterised once and kept: text bytes are
// Windows-1252, so 256 entries hold every glyph a font can be asked for.
class SizedFont {
  public:
    struct Impl;
    explicit SizedFont(std::unique_ptr<Impl> impl);
    ~SizedFont();

    const FontMetrics& Metrics() const { return metrics_; }
    int Advance(std::uint8_t byte) { return Glyph(byte).Advance; }
    const GlyphImage& Glyph(std::uint8_t byte);

  private:
    std::unique_ptr<Impl> impl_;
    FontMetrics metrics_;
    std::array<std::unique_ptr<GlyphImage>, 256> glyphs_;
};

// The font for a name (Windows-1252), a size in pixels per em and a style; made on first use
// and kept for the life of the program. Window thread only.
SizedFont& FindFont(const std::string& name, int pixels_per_em, bool bold, bool italic);

}  // namespace kinetra::gfx::detail
