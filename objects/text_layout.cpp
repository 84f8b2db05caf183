#include "objects/text_layout.h"

#include <utility>

#include "objects/rounding.h"

namespace kinetra {

double FontCalibration = 0.0;

namespace {

constexpr std::string_view kLineBreak = "\\#";

}  // namespace

void CalibrateFonts(gfx::Canvas& canvas) {
    canvas.SetFontName("Arial");
    canvas.SetFontSize(10);
    FontCalibration = 16.0 / canvas.TextHeight("Text");
}

std::string SplitFirstWord(std::string& text, bool& hard) {
    const std::size_t space = text.find(' ');
    const std::size_t marker = text.find(kLineBreak);
    hard = false;
    std::string piece;
    if (marker != std::string::npos && (space == std::string::npos || marker < space)) {
        piece = text.substr(0, marker);
        text.erase(0, marker + kLineBreak.size());
        hard = true;
    } else if (space == std::string::npos) {
        piece = std::exchange(text, std::string());
    } else {
        piece = text.substr(0, space + 1);
        text.erase(0, space + 1);
    }
    return piece;
}

int ScaledFontSize(int points, double scale) {
    if (FontCalibration < 1.0) return Trunc(points * scale * FontCalibration);
    return Round(points * scale);
}

std::vector<std::string> WrapLines(std::string text, int limit, const TextWidthFunction& width) {
    std::vector<std::string> lines;
    // The first line and a line after a marker keep their leading spaces; a wrapped one not.
    bool trim = false;
    while (!text.empty()) {
        if (trim) text.erase(0, text.find_first_not_of(' '));
        trim = true;
        bool hard = false;
        std::string line = SplitFirstWord(text, hard);
        if (!text.empty() && hard) {
            trim = false;
        } else {
            while (!text.empty() && width(line) < limit) {
                bool wordHard = false;
                std::string word = SplitFirstWord(text, wordHard);
                if (width(line + word) > limit) {
                    // The word opens the next line; its marker must still end that line.
                    text.insert(0, wordHard ? word + std::string(kLineBreak) : word);
                    break;
                }
                line += word;
                if (wordHard) {
                    trim = false;
                    break;
                }
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

TextLayout LayoutWrappedText(gfx::Canvas& canvas, const std::string& text, const TextBox& box,
                             double xScale, double yScale, int pixelLeft, int pixelTop,
                             bool useHighlight, const TFontSetting& font, double fontScale) {
    canvas.SetBrushStyle(gfx::BrushStyle::Clear);
    canvas.SetFontColor(useHighlight ? font.HighlightColor : font.TextColor);
    canvas.SetFontName(font.FontName);
    canvas.SetFontStyle({font.Bold, font.Italic, font.Underline});
    const int size = ScaledFontSize(font.FontSize, fontScale != 0.0 ? fontScale : yScale);
    canvas.SetFontSize(size);

    TextLayout layout;
    if (fontScale != 0.0) {
        // Printer fonts are measured, not assumed: spacing follows the height of "A".
        const int height = canvas.TextHeight("A");
        layout.Top = Round(height / 6.0 + box.Y * yScale);
        layout.Advance = Round(height * 1.1);
        canvas.SetTextAlign(gfx::TextAlign::TopLeft);
    } else {
        layout.Top = Round(box.Y * yScale);
        layout.Advance = Round(size * 1.7);
    }
    layout.Top += pixelTop;
    layout.Left = pixelLeft + Round(box.X * xScale);
    // The limit scales with yScale, as the font does, so a line holds the same words
    // however wide the window is stretched.
    layout.Lines = WrapLines(text, Round(box.Width * yScale),
                             [&canvas](const std::string& s) { return canvas.TextWidth(s); });
    return layout;
}

void DrawWrappedText(gfx::Canvas& canvas, const std::string& text, int x, int y, int width,
                     int height, double xScale, double yScale, int pixelLeft, int pixelTop,
                     bool useHighlight, const TFontSetting& font, double fontScale) {
    const TextLayout layout = LayoutWrappedText(canvas, text, {x, y, width, height}, xScale, yScale,
                                                pixelLeft, pixelTop, useHighlight, font, fontScale);
    int top = layout.Top;
    for (const std::string& line : layout.Lines) {
        canvas.TextOut(layout.Left, top, line);
        top += layout.Advance;
    }
}

}  // namespace kinetra
