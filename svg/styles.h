#pragma once
// The numbered stroke, fill and font classes of an SVG document's style rules, each read
// from one indented rule line such as "    .str0 {stroke:#000080;stroke-width:7}".
#include <cstdint>
#include <string>

namespace kinetra::svg {

struct SvgFontStyle {
    bool Bold = false;
    bool Italic = false;
    friend bool operator==(const SvgFontStyle&, const SvgFontStyle&) = default;
};

class TSVG_StrStyle {
  public:
    explicit TSVG_StrStyle(const std::string& line);

    std::int32_t Number = 0;
    std::int32_t Color = 0;  // kNoColor: none
    std::int32_t Width = 1;  // in view-box units
    std::string Source;
};

class TSVG_FilStyle {
  public:
    explicit TSVG_FilStyle(const std::string& line);

    std::int32_t Number = 0;
    std::int32_t Color = 0;  // kNoColor: none
    std::string Source;
};

class TSVG_FontStyle {
  public:
    explicit TSVG_FontStyle(const std::string& line);

    std::int32_t Number = 0;
    SvgFontStyle Style;
    std::int32_t Size = 10;
    std::string Family = "Arial";
    std::string Source;
};

}  // namespace kinetra::svg
