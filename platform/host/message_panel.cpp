/*
 * Wraps a message to the canvas width and paints it in a framed panel whose height follows from
 * the number of lines. The font has to be set before Wrap() runs, because wrapping measures with
 * it. The canvas keeps the font, pen, brush and text settings made here.
 */
#include "platform/host/message_panel.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace kinetra {
namespace {

constexpr int kMargin = 8;
constexpr int kPadding = 6;
constexpr int kFontPoints = 10;

// The text's lines as they fit width: a line break starts a new line, and a line too wide is
// broken at its last blank that fits (a word wider than the panel stands alone).
std::vector<std::string> Wrap(const gfx::Canvas& canvas, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Including the end position gives an empty text one empty line, and a text ending in a break
    // a last empty one.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string rest = text.substr(start, end - start);
        while (canvas.TextWidth(rest) > width) {
            std::size_t cut = rest.rfind(' ');
            // Steps back blank by blank: in "one two three", if "one two" is too wide, the cut
            // moves from 7 to 3. Stopping at 0 keeps cut - 1 from wrapping round.
            while (cut != std::string::npos && cut > 0 &&
                   canvas.TextWidth(rest.substr(0, cut)) > width)
                cut = rest.rfind(' ', cut - 1);
            if (cut == std::string::npos || cut == 0) break;
            lines.push_back(rest.substr(0, cut));
            rest = rest.substr(cut + 1);
        }
        lines.push_back(rest);
        // A CR LF pair is one break; counted as two it would add an empty line.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace

void DrawMessagePanel(gfx::Canvas& canvas, const std::string& text) {
    const int width = canvas.Target().Width();
    if (width <= 2 * (kMargin + kPadding)) return;
    canvas.SetFont(gfx::Font{"Arial", kFontPoints, {}, gfx::kBlack});
    const std::vector<std::string> lines = Wrap(canvas, text, width - 2 * (kMargin + kPadding));
    const int lineHeight = canvas.TextHeight("Ag");
    // Three lines of 16 pixels put the bottom edge at 8 + 12 + 48 = 68.
    const gfx::Rect panel{kMargin, kMargin, width - kMargin,
                          kMargin + 2 * kPadding + lineHeight * static_cast<int>(lines.size())};
    canvas.SetCopyMode(gfx::CopyMode::SrcCopy);
    canvas.SetPenColor(gfx::kBlack);
    canvas.SetPenWidth(1);
    canvas.SetBrushColor(gfx::kWhite);
    canvas.Rectangle(panel);
    canvas.SetTransparentText(true);
    canvas.SetTextAlign(gfx::TextAlign::TopLeft);
    int y = panel.Top + kPadding;
    for (const std::string& line : lines) {
        canvas.TextOut(panel.Left + kPadding, y, line);
        y += lineHeight;
    }
}

}  // namespace kinetra
