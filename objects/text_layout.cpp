#include "objects/text_layout.h"

#include <algorithm>
#include <string_view>

#include "objects/rounding.h"

namespace kinetra {

double FontCalibration = 0.0;

namespace {

constexpr std::string_view kLineBreak = "\\#";

// Walks a text word by word without copying it. The next marker is remembered, so that a
// text without markers is not searched to its end for every word.
class WordCursor {
  public:
    explicit WordCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ >= text_.size(); }
    std::size_t Position() const { return position_; }
    void MoveTo(std::size_t position) { position_ = position; }
    void SkipSpaces() {
        position_ = std::min(text_.find_first_not_of(' ', position_), text_.size());
    }

    // The piece SplitFirstWord takes off the rest of the text.
    std::string_view Next(bool& hard) {
        const std::size_t space = text_.find(' ', position_);
        const std::size_t marker = NextMarker();
        const std::size_t start = position_;
        hard =
            marker != std::string_view::npos && (space == std::string_view::npos || marker < space);
        if (hard) {
            position_ = marker + kLineBreak.size();
            return text_.substr(start, marker - start);
        }
        position_ = space == std::string_view::npos ? text_.size() : space + 1;
        return text_.substr(start, position_ - start);
    }

  private:
    std::size_t NextMarker() {
        // The remembered marker is the next one as long as the cursor stands between the
        // place it was searched from and the marker itself.
        if (markerFrom_ > position_ || (marker_ != std::string_view::npos && marker_ < position_)) {
            marker_ = text_.find(kLineBreak, position_);
            markerFrom_ = position_;
        }
        return marker_;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t marker_ = std::string_view::npos;
    // The position the remembered marker was searched from; npos before the first search.
    std::size_t markerFrom_ = std::string_view::npos;
};

}  // namespace

void CalibrateFonts(gfx::Canvas& canvas) {
    canvas.SetFontName("Arial");
    canvas.SetFontSize(10);
    FontCalibration = 16.0 / canvas.TextHeight("Text");
}

std::string SplitFirstWord(std::string& text, bool& hard) {
    WordCursor cursor(text);
    const std::string_view piece = cursor.Next(hard);
    std::string taken(piece);
    text.erase(0, cursor.Position());
    return taken;
}

int ScaledFontSize(int points, double scale) {
    if (FontCalibration < 1.0) return Trunc(points * scale * FontCalibration);
    return Round(points * scale);
}

std::vector<std::string> WrapLines(std::string text, int limit, const TextWidthFunction& width) {
    std::vector<std::string> lines;
    WordCursor rest(text);
    const auto measure = [&width](std::string_view piece) { return width(std::string(piece)); };
    // The first line and a line after a marker keep their leading spaces; a wrapped one not.
    bool trim = false;
    while (!rest.AtEnd()) {
        if (trim) rest.SkipSpaces();
        trim = true;
        bool hard = false;
        const std::size_t lineStart = rest.Position();
        std::string_view line = rest.Next(hard);
        std::size_t lineEnd = lineStart + line.size();
        if (!rest.AtEnd() && hard) {
            trim = false;
        } else {
            long long lineWidth = measure(line);
            while (!rest.AtEnd() && lineWidth < limit) {
                const std::size_t wordStart = rest.Position();
                bool wordHard = false;
                const std::string_view word = rest.Next(wordHard);
                const int wordWidth = measure(word);
                if (lineWidth + wordWidth > limit) {
                    // The word opens the next line, its marker still behind it in the text.
                    rest.MoveTo(wordStart);
                    break;
                }
                lineWidth += wordWidth;
                lineEnd = wordStart + word.size();
                if (wordHard) {
                    trim = false;
                    break;
                }
            }
        }
        // Only spaces join the words of a line, so the line is one stretch of the text.
        lines.emplace_back(std::string_view(text).substr(lineStart, lineEnd - lineStart));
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
