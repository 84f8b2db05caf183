#pragma once
// One shape of an SVG document, read from its one-line element.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "svg/line_rest.h"
#include "svg/styles.h"

namespace kinetra::svg {

// The kinds keep the numbers the shape list has always stored.
enum class SvgObjectKind : std::uint8_t { Rectangle = 1, Path = 2, Text = 3, Ellipse = 4 };

// Coordinates as the path data gives them: the first pair absolute, the later ones relative.
struct PointPair {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const PointPair&, const PointPair&) = default;
};

// A path holds at most this many pairs; more is an error rather than a machine busy with
// one shape (the drawing walks every edge across the picture's rows).
constexpr std::int32_t kMaxPathPoints = 1 << 15;

class TSVG_Object {
  public:
    TSVG_Object(SvgObjectKind kind, const std::string& line);

    SvgObjectKind Kind;
    std::int32_t FillClass = 0;
    std::int32_t StrokeClass = -1;
    std::int32_t FontClass = 0;
    std::int32_t PenColor = 0;
    std::int32_t PenWidth = -1;
    std::int32_t FillColor = kNoColor;  // the text colour for texts
    std::string FontName = "Arial";
    SvgFontStyle FontStyle;
    std::int32_t FontSize = 100;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;   // rectangle width, ellipse rx
    std::int32_t Height = 0;  // rectangle height, ellipse ry
    std::string Source;
    std::string Text;
    std::vector<PointPair> Points;
    std::int32_t PointCount = 0;
    bool Curved = false;

  private:
    void ReadRectangle(LineRest& rest);
    void ReadPath(LineRest& rest);
    void ReadText(LineRest& rest);
    void ReadEllipse(LineRest& rest);
    void ReadClassRef(LineRest& rest);
    void AddPoint(PointPair pair);
};

// The path data of one path element while its pairs are read off its front.
class PathData {
  public:
    explicit PathData(std::string_view data) : rest_(data) {}

    // One coordinate pair; the move-to, line-to and curve commands between pairs are taken
    // along. curved ends as the last "l" or "c" that ended a number left it.
    PointPair ReadPointPair(bool& curved);
    std::size_t Left() const { return rest_.size(); }

  private:
    // The position of the first separator, or the length when none comes: the number then
    // runs to the end, as if a blank followed it.
    std::size_t ScanSeparator(bool& curved) const;
    std::int32_t CutNumber(bool& curved, char& separator);

    std::string_view rest_;
    char command_ = ' ';
};

}  // namespace kinetra::svg
