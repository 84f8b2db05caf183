#pragma once
// Drawing on a bitmap with the semantics of a GDI device context as the VCL canvas wraps it:
// a pen, a brush, a font and a copy mode. Everything is clipped to the target bitmap;
// rectangles given with their corners swapped are normalised. Canvases and the fonts they
// share belong to the window thread.
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace kinetra::gfx {

class Bitmap;

enum class BrushStyle { Solid, Clear };

// How a copied pixel combines with the one it lands on (GDI SRCCOPY, SRCAND, SRCINVERT).
enum class CopyMode { SrcCopy, SrcAnd, SrcInvert };

// What a copy that shrinks does with the source pixels it drops (GDI's stretch modes):
// ColorOnColor leaves them out (nearest neighbour); BlackOnWhite combines them with the pixel
// it keeps by AND, channel by channel, so that thin dark lines on a light ground survive.
// A copy at the source's size or larger is the same in both.
enum class StretchMode { ColorOnColor, BlackOnWhite };

// Where TextOut's y lies: the top of the text cell, or the baseline.
enum class TextAlign { TopLeft, Baseline };

struct FontStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

struct Font {
    std::string Name = "Arial";  // Windows-1252, as scripts name fonts
    int Size = 10;               // points
    FontStyle Style;
    gfx::Color Color = kBlack;
};

class Canvas {
  public:
    static constexpr int kScreenDpi = 96;
    static constexpr int kPrinterDpi = 300;

    // The canvas draws on target, which must outlive it. dpi turns font points into pixels.
    explicit Canvas(Bitmap& target, int dpi = kScreenDpi);

    Bitmap& Target() { return *target_; }
    int Dpi() const { return dpi_; }

    gfx::Color PenColor() const { return pen_color_; }
    void SetPenColor(gfx::Color color) { pen_color_ = color; }
    int PenWidth() const { return pen_width_; }
    // A negative width leaves the pen as it is; 0 draws the thinnest line, like 1.
    void SetPenWidth(int width);

    BrushStyle GetBrushStyle() const { return brush_style_; }
    void SetBrushStyle(BrushStyle style) { brush_style_ = style; }
    gfx::Color BrushColor() const { return brush_color_; }
    // Choosing a colour makes the brush solid, as assigning Brush.Color does in the VCL.
    void SetBrushColor(gfx::Color color);

    const gfx::Font& GetFont() const { return font_; }
    void SetFont(const gfx::Font& font) { font_ = font; }
    void SetFontName(std::string_view name) { font_.Name = name; }
    void SetFontSize(int points) { font_.Size = points; }
    void SetFontStyle(FontStyle style) { font_.Style = style; }
    void SetFontColor(gfx::Color color) { font_.Color = color; }

    CopyMode GetCopyMode() const { return copy_mode_; }
    void SetCopyMode(CopyMode mode) { copy_mode_ = mode; }
    StretchMode GetStretchMode() const { return stretch_mode_; }
    void SetStretchMode(StretchMode mode) { stretch_mode_ = mode; }
    TextAlign GetTextAlign() const { return text_align_; }
    void SetTextAlign(TextAlign align) { text_align_ = align; }
    // With a transparent background TextOut draws only the glyphs; otherwise a solid brush
    // also fills the text's cell, as GDI's opaque background mode does.
    bool TransparentText() const { return transparent_text_; }
    void SetTransparentText(bool transparent) { transparent_text_ = transparent; }

    gfx::Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, gfx::Color color);

    Point PenPos() const { return pen_pos_; }
    void MoveTo(int x, int y) { pen_pos_ = {x, y}; }
    // A line from the pen position to (x, y), that point itself excluded.
    void LineTo(int x, int y);

    // Outlined with the pen, filled with the brush; the right and bottom edge are excluded.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const Rect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const Rect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // Closed and filled with the alternate (even-odd) rule, then outlined.
    void Polygon(std::span<const Point> points);
    // Cubic Bézier outline: a start point and three points per curve; any other count
    // draws nothing.
    void PolyBezier(std::span<const Point> points);
    // The brush only, no outline; a clear brush fills nothing.
    void FillRect(const Rect& rect);

    // Text is Windows-1252. The pen position moves to the end of the text.
    void TextOut(int x, int y, std::string_view text);
    int TextWidth(std::string_view text) const;
    // Ascent plus descent of the font, whatever the text.
    int TextHeight(std::string_view text) const;

    // Copies source_rect of source onto dest_rect with the copy mode, stretched by nearest
    // neighbour (shrunk as the stretch mode says). Parts of source_rect outside the source
    // draw nothing.
    void CopyRect(const Rect& dest_rect, const Bitmap& source, const Rect& source_rect);
    void CopyRect(const Rect& dest_rect, Canvas& source, const Rect& source_rect);
    // The whole of source stretched onto dest_rect, with the copy mode.
    void StretchDraw(const Rect& dest_rect, const Bitmap& source);
    void Draw(int x, int y, const Bitmap& source);

  private:
    friend class Bitmap;

    Bitmap* target_;
    int dpi_;
    gfx::Color pen_color_ = kBlack;
    int pen_width_ = 1;
    BrushStyle brush_style_ = BrushStyle::Solid;
    gfx::Color brush_color_ = kWhite;
    gfx::Font font_;
    CopyMode copy_mode_ = CopyMode::SrcCopy;
    StretchMode stretch_mode_ = StretchMode::ColorOnColor;
    TextAlign text_align_ = TextAlign::TopLeft;
    bool transparent_text_ = false;
    Point pen_pos_;
};

}  // namespace kinetra::gfx
