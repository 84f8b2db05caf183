#pragma once
// The word-wrapping text layout that text objects and text buttons share, and the font
// calibration it reads. Texts are Windows-1252 bytes; backslash and '#' together break a line.
#include <functional>
#include <string>
#include <vector>

#include "objects/font_setting.h"
#include "platform/gfx/canvas.h"

namespace kinetra {

// 16 / the pixel height of Arial 10 on the window's canvas; 0.0 until CalibrateFonts ran.
extern double FontCalibration;

// Runs once at start-up with the window's canvas, before any page is drawn.
void CalibrateFonts(gfx::Canvas& canvas);

// Takes the first word off text and returns it. A word ends after its following space or
// before a line-break marker; the marker is dropped and hard tells that one ended the word.
std::string SplitFirstWord(std::string& text, bool& hard);

// The point size of a font drawn at scale. On a display whose Arial 10 is taller than 16
// pixels (calibration below 1) sizes shrink by the calibration and are truncated; elsewhere
// they are only rounded.
int ScaledFontSize(int points, double scale);

using TextWidthFunction = std::function<int(const std::string&)>;

// The lines a text breaks into for a line width limit, measured by width. Words carry their
// following space, which counts towards the width; a word wider than the limit stands alone.
// Each word is measured on its own and a line's width is the sum of its words' widths, as the
// canvas's widths are (sums of advances), so the wrap takes time linear in the text.
std::vector<std::string> WrapLines(std::string text, int limit, const TextWidthFunction& width);

struct TextLayout {
    std::vector<std::string> Lines;
    int Left = 0;     // pixel x of every line
    int Top = 0;      // pixel y of the first line's top
    int Advance = 0;  // pixels from one line's top to the next
};

// An object's box in page units. The layout never clips to Height: longer text runs below.
struct TextBox {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// Sets the canvas up for the text (clear brush, font; top-left alignment when printing) and
// returns where its lines go; DrawWrappedText draws exactly this. fontScale 0 lays out for the
// screen; any other value is the font factor for printing and switches to print spacing.
TextLayout LayoutWrappedText(gfx::Canvas& canvas, const std::string& text, const TextBox& box,
                             double xScale, double yScale, int pixelLeft, int pixelTop,
                             bool useHighlight, const TFontSetting& font, double fontScale);

void DrawWrappedText(gfx::Canvas& canvas, const std::string& text, int x, int y, int width,
                     int height, double xScale, double yScale, int pixelLeft, int pixelTop,
                     bool useHighlight, const TFontSetting& font, double fontScale);

}  // namespace kinetra
