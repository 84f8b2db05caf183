#include "svg/drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/language/user_language.h"
#include "script/checked_math.h"
#include "script/small_functions.h"
#include "svg/far_lines.h"
#include "svg/line_rest.h"

namespace kinetra::svg {
namespace {

// Corners of rectangles and ellipses are kept within this distance of the origin: beyond it
// the canvas's pen arithmetic would leave the integer range, and nothing there is visible.
constexpr int kFarPixels = 1 << 28;

// The text baseline: a font of s points has its baseline Trunc(s / 2.6) pixels above the
// bottom of its bitmap.
constexpr double kBaselineDivisor = 2.6;
constexpr double kPointsPerPixel = 0.75;

// The text bitmaps of one text: twice this many pixels at most, 16 MiB together, which a draw
// holds only for a moment. A text larger than a full screen is refused.
constexpr std::int64_t kMaxTextPixels = std::int64_t{1} << 21;

// The drawing work one path may cost: the target rows its fill crosses, the target pixels its
// outline walks and the steps of its curves. The cost of a path is per edge and row, not per
// pixel, so a few thousand page-high edges would hold the window for a second; a path past
// this is refused as its element's error. A page-high comb of about 5,000 straight edges
// reaches it, in some 60 ms.
constexpr std::int64_t kMaxPathWork = 12'000'000;
// A curve's flattened step draws a short line of its own: it costs as much as this many
// pixels of a long one.
constexpr std::int64_t kCurveStepWork = 4;

struct Scale {
    std::int32_t OffsetX;
    double Sx;
    double Sy;
    int Left;
    int Top;
};

// A pixel value that does not fit an integer is a range error, as storing it would be.
int FitPixels(double value) {
    if (!(value > std::numeric_limits<std::int32_t>::min() - 1.0 &&
          value < std::numeric_limits<std::int32_t>::max() + 1.0)) {
        RaiseRangeError();
    }
    return static_cast<int>(value);
}

// Toward zero.
int Trunc(double value) {
    return FitPixels(std::trunc(value));
}

// To the nearest integer, halves to the even neighbour.
int Nearest(double value) {
    return FitPixels(std::nearbyint(value));
}

int Far(int pixels) {
    return std::clamp(pixels, -kFarPixels, kFarPixels);
}

// A negative colour value names a system colour that does not exist, which draws black; so
// does the stroke colour of "stroke:none". Only the fill rule gives -1 its meaning of none.
gfx::Color ColorValue(std::int32_t color) {
    return color < 0 ? gfx::kBlack : static_cast<gfx::Color>(color) & 0xFFFFFF;
}

// Filled shapes: no fill colour means a clear brush; the outline is always drawn, black
// without a stroke class, and a width of -1 leaves the pen's width as it was.
void SetBrushAndPen(const TSVG_Object& shape, gfx::Canvas& canvas, double sx) {
    if (shape.FillColor == kNoColor) {
        canvas.SetBrushStyle(gfx::BrushStyle::Clear);
    } else {
        canvas.SetBrushColor(ColorValue(shape.FillColor));
    }
    canvas.SetPenColor(ColorValue(shape.PenColor));
    canvas.SetPenWidth(Trunc(shape.PenWidth * sx));
}

// A size that scales below one pixel is still one pixel.
int FarEdge(int start, double size) {
    const int end = CheckedAdd(start, Trunc(size));
    return end == start ? CheckedAdd(start, 1) : end;
}

void DrawRectangle(const TSVG_Object& shape, gfx::Canvas& canvas, const Scale& s) {
    const int x1 = CheckedAdd(s.Left, Trunc(CheckedSub(shape.X, s.OffsetX) * s.Sx));
    const int y1 = CheckedAdd(s.Top, Trunc(shape.Y * s.Sy));
    const int x2 = FarEdge(x1, shape.Width * s.Sx);
    const int y2 = FarEdge(y1, shape.Height * s.Sy);
    SetBrushAndPen(shape, canvas, s.Sx);
    if (shape.PenWidth > 0 || shape.FillColor != kNoColor) {
        canvas.Rectangle(Far(x1), Far(y1), Far(x2), Far(y2));
    }
}

void DrawEllipse(const TSVG_Object& shape, gfx::Canvas& canvas, const Scale& s) {
    const std::int32_t left = CheckedSub(CheckedSub(shape.X, s.OffsetX), shape.Width);
    const std::int32_t top = CheckedSub(shape.Y, shape.Height);
    const int x1 = CheckedAdd(s.Left, Trunc(left * s.Sx));
    const int y1 = CheckedAdd(s.Top, Trunc(top * s.Sy));
    const int x2 = FarEdge(x1, CheckedMul(2, shape.Width) * s.Sx);
    const int y2 = FarEdge(y1, CheckedMul(2, shape.Height) * s.Sy);
    SetBrushAndPen(shape, canvas, s.Sx);
    canvas.Ellipse(Far(x1), Far(y1), Far(x2), Far(y2));
}

// Straight paths: each pair is relative to the point before. Curved paths: groups of three
// pairs (two control points and the end point), all relative to the segment's start.
std::vector<PointD> ViewBoxPoints(const TSVG_Object& shape, std::int32_t offsetX) {
    std::vector<PointD> points(shape.Points.size());
    std::int32_t x = CheckedSub(shape.Points[0].X, offsetX);
    std::int32_t y = shape.Points[0].Y;
    points[0] = {static_cast<double>(x), static_cast<double>(y)};
    std::int32_t startX = x, startY = y;
    for (std::size_t i = 1; i < shape.Points.size(); ++i) {
        const PointPair step = shape.Points[i];
        if (!shape.Curved) {
            x = CheckedAdd(x, step.X);
            y = CheckedAdd(y, step.Y);
        } else {
            x = CheckedAdd(startX, step.X);
            y = CheckedAdd(startY, step.Y);
            if (i % 3 == 0) {
                startX = x;
                startY = y;
            }
        }
        points[i] = {static_cast<double>(x), static_cast<double>(y)};
    }
    return points;
}

std::int64_t RowsOn(std::int64_t from, std::int64_t to, std::int64_t size) {
    const auto [low, high] = std::minmax(from, to);
    return std::max<std::int64_t>(std::min(high, size) - std::max<std::int64_t>(low, 0), 0);
}

// What drawing the path costs on the target, in the canvas's terms: for each edge the rows the
// fill visits, and for the outline the pixels the edge walks where it meets the target; for a
// curve, the steps it is flattened into where its hull meets the target.
std::int64_t PathWork(std::span<const gfx::Point> pixels, bool filled, bool curved,
                      const gfx::Rect& target) {
    const std::int64_t width = target.Width(), height = target.Height();
    std::int64_t work = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const gfx::Point a = pixels[i];
        const gfx::Point b = pixels[(i + 1) % pixels.size()];
        const std::int64_t rows = RowsOn(a.Y, b.Y, height);
        const std::int64_t columns = RowsOn(a.X, b.X, width);
        if (filled) work += rows;
        const bool meets = std::max(a.X, b.X) >= 0 && std::min<std::int64_t>(a.X, b.X) < width &&
                           std::max(a.Y, b.Y) >= 0 && std::min<std::int64_t>(a.Y, b.Y) < height;
        if (meets) work += std::max(rows, columns);
    }
    if (!curved) return work;
    for (std::size_t i = 1; i + 2 < pixels.size(); i += 3) {
        const gfx::Point p[] = {pixels[i - 1], pixels[i], pixels[i + 1], pixels[i + 2]};
        double length = 0;
        for (int k = 0; k < 3; ++k) {
            length += std::hypot(static_cast<double>(p[k + 1].X) - p[k].X,
                                 static_cast<double>(p[k + 1].Y) - p[k].Y);
        }
        const std::int64_t steps =
            static_cast<std::int64_t>(std::clamp(length / 2.0 + 1.0, 1.0, 4096.0));
        work += steps * kCurveStepWork;
    }
    return work;
}

void DrawPath(const TSVG_Object& shape, gfx::Canvas& canvas, const Scale& s) {
    SetBrushAndPen(shape, canvas, s.Sx);
    canvas.SetPenWidth(1);
    if (shape.Points.empty()) return;
    std::vector<gfx::Point> pixels;
    pixels.reserve(shape.Points.size());
    for (const PointD& p : ViewBoxPoints(shape, s.OffsetX)) {
        pixels.push_back(
            {CheckedAdd(s.Left, Nearest(p.X * s.Sx)), CheckedAdd(s.Top, Nearest(p.Y * s.Sy))});
    }
    const bool filled = canvas.GetBrushStyle() == gfx::BrushStyle::Solid;
    if (PathWork(pixels, filled, shape.Curved, canvas.Target().Bounds()) > kMaxPathWork) {
        throw Error(Translated("SVG-Pfad zu aufwendig zu zeichnen (%1 Punkte)",
                               {IntToText(shape.PointCount)}));
    }
    const gfx::Rect frame = GuardFrame(canvas.Target().Bounds());
    if (InsideFrame(pixels, frame)) {
        canvas.Polygon(pixels);
        if (shape.Curved) canvas.PolyBezier(pixels);
        return;
    }
    canvas.Polygon(ClipPolygon(pixels, frame));
    if (!shape.Curved) return;
    for (const auto& [from, to] : ClippedBezierPieces(pixels, frame)) {
        canvas.MoveTo(from.X, from.Y);
        canvas.LineTo(to.X, to.Y);
    }
}

// A bitmap with the text's font, sized to the text, filled with the brush and the text
// written on it over its baseline.
gfx::Bitmap TextLayer(const TSVG_Object& shape, int points, gfx::Color textColor,
                      gfx::Color background, int width, int height) {
    gfx::Bitmap layer(width, height);
    gfx::Canvas& canvas = layer.Canvas();
    canvas.SetFontName(shape.FontName);
    canvas.SetFontStyle({shape.FontStyle.Bold, shape.FontStyle.Italic, false});
    canvas.SetFontSize(points);
    canvas.SetFontColor(textColor);
    canvas.SetBrushColor(background);
    canvas.FillRect(layer.Bounds());
    canvas.SetTransparentText(true);
    canvas.SetTextAlign(gfx::TextAlign::Baseline);
    const int size = canvas.GetFont().Size;  // as the font reports it
    canvas.TextOut(1, height - Trunc(size / kBaselineDivisor) + 1, shape.Text);
    return layer;
}

// The text is written black on white (the mask) and in its colour on black; the mask is
// ANDed onto the picture, the colour layer XORed over it: the text shows in its colour, the
// picture around it stays.
void DrawText(const TSVG_Object& shape, gfx::Canvas& canvas, const Scale& s) {
    const int points = Trunc(shape.FontSize * s.Sy * kPointsPerPixel);
    if (points <= 1) return;
    if (points > kMaxTextPoints) {
        throw Error(
            Translated("SVG-Text zu gro\xDF (%1 Punkt): %2", {IntToText(points), shape.Text}));
    }
    // Measured with the colour layer's font; a text without fill class is black.
    gfx::Bitmap measure(1, 1);
    gfx::Canvas& font = measure.Canvas();
    font.SetFontName(shape.FontName);
    font.SetFontStyle({shape.FontStyle.Bold, shape.FontStyle.Italic, false});
    font.SetFontSize(points);
    const int width = font.TextWidth(shape.Text);
    const int height = font.TextHeight(shape.Text);
    if (std::int64_t{width} * height > kMaxTextPixels) {
        throw Error(
            Translated("SVG-Text zu gro\xDF (%1 Punkt): %2", {IntToText(points), shape.Text}));
    }
    const gfx::Color color = ColorValue(shape.FillColor);
    const gfx::Bitmap colorLayer = TextLayer(shape, points, color, gfx::kBlack, width, height);
    const gfx::Bitmap mask = TextLayer(shape, points, gfx::kBlack, gfx::kWhite, width, height);

    const int baselineFromTop = height - Trunc(font.GetFont().Size / kBaselineDivisor);
    const int left = CheckedAdd(s.Left, Trunc(CheckedSub(shape.X, s.OffsetX) * s.Sx));
    const int top = CheckedSub(CheckedAdd(s.Top, Trunc(shape.Y * s.Sy)), baselineFromTop);
    const gfx::Rect dest{left, top, CheckedAdd(left, Trunc(width * (s.Sx / s.Sy))),
                         CheckedAdd(top, height)};
    // A box reaching beyond the far range is not copied: the canvas's stretch arithmetic
    // would leave the integer range there, and no picture is that large.
    if (Far(dest.Left) != dest.Left || Far(dest.Top) != dest.Top || Far(dest.Right) != dest.Right ||
        Far(dest.Bottom) != dest.Bottom) {
        return;
    }
    canvas.SetCopyMode(gfx::CopyMode::SrcAnd);
    canvas.CopyRect(dest, mask, mask.Bounds());
    canvas.SetCopyMode(gfx::CopyMode::SrcInvert);
    canvas.CopyRect(dest, colorLayer, colorLayer.Bounds());
}

}  // namespace

void DrawSVGObject(const TSVG_Object& shape, gfx::Canvas& canvas, std::int32_t offsetX, double sx,
                   double sy, int left, int top) {
    using Painter = void (*)(const TSVG_Object&, gfx::Canvas&, const Scale&);
    // By kind, in the order of its numbers.
    static constexpr Painter kPainters[] = {DrawRectangle, DrawPath, DrawText, DrawEllipse};
    kPainters[static_cast<int>(shape.Kind) - 1](shape, canvas, {offsetX, sx, sy, left, top});
}

}  // namespace kinetra::svg
