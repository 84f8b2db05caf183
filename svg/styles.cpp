/*
 * Parses one rule line per object into a numbered stroke, fill or font class. Each constructor
 * moves a LineRest forward, so a key is found only behind the value read before it. Whatever is
 * not reached keeps its default.
 */
#include "svg/styles.h"

#include "script/small_functions.h"
#include "svg/line_rest.h"

namespace kinetra::svg {

TSVG_StrStyle::TSVG_StrStyle(const std::string& line) : Source(line) {
    LineRest rest(line);
    if (!rest.SkipPast(".STR")) return;
    Number = rest.CutNumber(' ');
    if (!rest.SkipPast("{STROKE:")) return;
    Color = ColorOf(rest.Cut(';'));
    if (!rest.SkipPast("STROKE-WIDTH:")) return;
    // The width ends at the brace, so for ".str0 {stroke:#000080;stroke-width:7}" it is 7.
    Width = rest.CutNumber('}');
}

TSVG_FilStyle::TSVG_FilStyle(const std::string& line) : Source(line) {
    LineRest rest(line);
    if (!rest.SkipPast(".FIL")) return;
    Number = rest.CutNumber(' ');
    if (!rest.SkipPast("{FILL:")) return;
    Color = ColorOf(rest.Cut('}'));
}

// Each property is optional, but they come in this order; a style, weight or size without
// its ';' reads as empty (size 0).
TSVG_FontStyle::TSVG_FontStyle(const std::string& line) : Source(line) {
    LineRest rest(line);
    if (!rest.SkipPast(".FNT")) return;
    Number = rest.CutNumber(' ');
    // Contains is asked first because a failed SkipPast empties the rest, and the properties
    // behind it would be lost.
    if (rest.Contains("FONT-STYLE:")) {
        rest.SkipPast("FONT-STYLE:");
        if (UpperCase(rest.Cut(';')) == "ITALIC") Style.Italic = true;
    }
    if (rest.Contains("FONT-WEIGHT:")) {
        rest.SkipPast("FONT-WEIGHT:");
        if (UpperCase(rest.Cut(';')) == "BOLD") Style.Bold = true;
    }
    if (rest.Contains("FONT-SIZE:")) {
        rest.SkipPast("FONT-SIZE:");
        Size = rest.CutNumber(';');
    }
    if (rest.Contains("FONT-FAMILY:")) {
        rest.SkipPast("FONT-FAMILY:");
        Family = rest.Cut('}');
    }
}

}  // namespace kinetra::svg
