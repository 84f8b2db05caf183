#pragma once
// SVG documents read from text written into a scratch folder.
#include <memory>
#include <string>

#include "svg/svg_document.h"
#include "tests/support/temp_dir.h"

namespace kinetra::svg::testing {

inline std::unique_ptr<TSVG_Grafik> ReadSvgText(const kinetra::testing::TempDir& dir,
                                                const std::string& text) {
    dir.Write("bild.svg", text);
    return std::make_unique<TSVG_Grafik>(dir / "bild.svg");
}

// The indented style block that drawing programs write inside <style>, one rule a line.
inline std::string Styles(const std::string& rules) {
    return "<svg>\n <defs>\n  <style type=\"text/css\">\n   <![CDATA[\n" + rules +
           "   ]]>\n  </style>\n </defs>\n";
}

}  // namespace kinetra::svg::testing
