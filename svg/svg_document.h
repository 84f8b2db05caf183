#pragma once
// TSVG_Grafik: an SVG file of the line-based subset that lessons draw their diagrams in. The
// file is not parsed as XML: each line is classified by what it contains and read from the
// front (style rules, one-line rect, path, text and ellipse elements, the viewBox).
#include <cstdint>
#include <string>
#include <unordered_map>

#include "script/zub_list.h"
#include "svg/styles.h"
#include "svg/svg_object.h"

namespace kinetra::gfx {
class Canvas;
}

namespace kinetra::svg {

// The classes of a line, in the order they are tested; the numbers are that order.
enum class SvgLineClass : std::uint8_t {
    None = 0,
    Path = 1,
    Rectangle = 2,
    Text = 3,
    StrokeStyle = 4,
    FillStyle = 5,
    FontStyle = 6,
    ViewBox = 7,
    Ellipse = 8,
};

SvgLineClass ClassifySvgLine(std::string_view line);

// Styles and shapes together; a file with more is refused before it can fill the memory.
constexpr std::int32_t kMaxSvgItems = 1 << 18;

class TSVG_Grafik {
  public:
    // Reads the file (a lesson's file name). A file that does not exist gives an empty
    // document. A conversion or read error leaves the constructor: nothing of the document
    // stays.
    explicit TSVG_Grafik(std::string fileName);

    std::string FileName;
    std::int32_t ViewMinX = 0;
    std::int32_t ViewMinY = 0;
    std::int32_t ViewWidth = 10;
    std::int32_t ViewHeight = 10;
    std::int32_t OffsetX = 0;  // a negative view box x, taken off every x when drawing
    TZubList<TSVG_StrStyle> StrokeStyles;
    TZubList<TSVG_FilStyle> FillStyles;
    TZubList<TSVG_FontStyle> FontStyles;
    TZubList<TSVG_Object> Objects;

    // The lookups see the styles read so far; the first rule of a number wins.
    std::int32_t StrokeWidthOf(std::int32_t classNo) const;
    std::int32_t StrokeColorOf(std::int32_t classNo) const;
    std::int32_t FillColorOf(std::int32_t classNo) const;
    void GetFontStyle(std::int32_t classNo, std::string& fontName, SvgFontStyle& fontStyle,
                      std::int32_t& fontSize) const;

    void ReadViewBox(const std::string& line);

    // Paints the shapes in file order, scaled from the view box into the rectangle.
    void Draw(gfx::Canvas& canvas, int left, int top, int areaWidth, int areaHeight) const;

  private:
    void ReadLine(const std::string& line);
    void AddStrokeStyle(const std::string& line);
    void AddFillStyle(const std::string& line);
    void AddFontStyle(const std::string& line);
    void AddShape(SvgObjectKind kind, const std::string& line);
    void AddText(const std::string& line);
    void CountItem();

    // Class number -> index of its first rule.
    std::unordered_map<std::int32_t, int> strokeIndex_;
    std::unordered_map<std::int32_t, int> fillIndex_;
    std::unordered_map<std::int32_t, int> fontIndex_;
    std::int32_t items_ = 0;
};

}  // namespace kinetra::svg
