#include "tools/kinetra-lint/svg_checks.h"

#include <string_view>

#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/bitmap.h"
#include "script/small_functions.h"
#include "svg/svg_document.h"

namespace kinetra::lint {
namespace {

constexpr int kTrialSize = 64;

// Drawing elements that a drawing program may write and the subset leaves out.
struct ShapeOutside {
    std::string_view Tag;  // in capitals, as the search compares
    const char* Name;
};
constexpr ShapeOutside kShapesOutside[] = {
    {"<CIRCLE", "circle"},   {"<LINE", "line"},   {"<POLYLINE", "polyline"},
    {"<POLYGON", "polygon"}, {"<IMAGE", "image"}, {"<USE", "use"},
};

}  // namespace

void CheckSvgFile(const std::string& path, const std::string& shown, const SvgReport& report) {
    try {
        // Some values fail only once they are scaled, so the drawing is also drawn once.
        svg::TSVG_Grafik drawing(path);
        gfx::Bitmap trial(kTrialSize, kTrialSize);
        drawing.Draw(trial.Canvas(), 0, 0, kTrialSize, kTrialSize);
    } catch (const Error& e) {
        report(0, true,
               "SVG file " + shown + " is refused by the reader: " + e.what() +
                   "; save it again with one shape a line (rect, path, text, ellipse)");
        return;
    }
    LineReader reader(path, TextFile::Svg);
    std::string line;
    for (int number = 1; reader.ReadLine(line); ++number) {
        if (svg::ClassifySvgLine(line) != svg::SvgLineClass::None) continue;
        for (const ShapeOutside& shape : kShapesOutside) {
            if (!ContainsIgnoringCase(line, shape.Tag)) continue;
            report(number, false,
                   std::string("this ") + shape.Name +
                       " shape is outside the SVG subset the player draws and is left out; "
                       "convert it to a path");
            break;
        }
    }
}

}  // namespace kinetra::lint
