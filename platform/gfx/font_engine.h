#pragma once
// Fonts at one pixel size, resolved through fontconfig and rasterised by FreeType. Internal
// to the drawing layer; the FreeType types stay in font_engine.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kinetra::gfx::detail {

struct GlyphImage {
    int Left = 0;  // from the pen position to the first column
    int Top = 0;   // from the baseline up to the first row
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Coverage;  // Width x Height, 255 = fully covered
};

struct FontMetrics {
    int Ascent = 0;
    int Descent = 0;
    int UnderlineOffset = 0;  // from the baseline down to the underline's first row
    int UnderlineThickness = 1;
};

// A run of pixels of one coverage (255 = fully covered) in the row of a target bitmap.
using SpanFunction = std::function<void(int row, int x, int length, std::uint8_t coverage)>;

// One face at one size and style. Text bytes are Windows-1252, so 256 entries hold every
// glyph a font can be asked for. Small glyphs are rasterised once and kept; a glyph too large
// to keep is rasterised again at every use, straight onto the part of the target it covers,
// so that a huge font costs time in proportion to the target, and no memory.
class SizedFont {
  public:
    struct Impl;
    // known: the metrics of this font measured before, when it was made once already.
    SizedFont(std::unique_ptr<Impl> impl, const FontMetrics* known);
    ~SizedFont();

    const FontMetrics& Metrics() const { return metrics_; }
    int Advance(std::uint8_t byte);
    // The kept image of a small glyph; nullptr for a glyph too large to keep.
    const GlyphImage* CachedGlyph(std::uint8_t byte);
    // Rasterises a glyph whose pen position is (x, baseline) into the rows and columns of a
    // width x height target, calling span for every covered run.
    void RenderClipped(std::uint8_t byte, int x, int baseline, int width, int height,
                       const SpanFunction& span);
    // What the font keeps in memory: its FreeType size and its kept glyphs.
    std::size_t Bytes() const { return bytes_; }

  private:
    enum class GlyphState : std::uint8_t { Unknown, Cached, TooLarge, Empty };

    void Measure(std::uint8_t byte);
    FontMetrics MeasureMetrics();

    std::unique_ptr<Impl> impl_;
    FontMetrics metrics_;
    std::array<int, 256> advances_{};
    std::array<GlyphState, 256> states_{};
    std::array<std::unique_ptr<GlyphImage>, 256> glyphs_;
    std::size_t bytes_ = 0;
};

// The font for a name (Windows-1252), a size in pixels per em and a style. Fonts are kept
// while their memory stays within a budget; the least recently used ones go first. The
// reference stays valid until FindFont is asked for another font. Window thread only.
SizedFont& FindFont(const std::string& name, int pixels_per_em, bool bold, bool italic);

// All kept fonts together: a page of many font sizes keeps the most recent ones.
constexpr std::size_t kFontCacheBytes = std::size_t{32} << 20;
// What the kept fonts hold now. A font's glyphs are kept as it draws, so this may exceed the
// budget by the glyphs of the fonts in use until the next new font is made.
std::size_t KeptFontBytes();

}  // namespace kinetra::gfx::detail
