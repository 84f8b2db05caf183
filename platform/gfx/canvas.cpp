#include "platform/gfx/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace kinetra::gfx {
namespace {

// Fills the pixels [x0, x1) of row y, clipped to the bitmap.
void FillSpan(Bitmap& bitmap, int y, int x0, int x1, Pixel pixel) {
    if (y < 0 || y >= bitmap.Height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, bitmap.Width());
    if (x0 >= x1) return;
    std::fill(bitmap.Row(y) + x0, bitmap.Row(y) + x1, pixel);
}

// A rectangle whose edges are computed from far coordinates and pen extents, which may
// leave the int range on the way.
struct WideRect {
    std::int64_t Left, Top, Right, Bottom;
};

void FillClipped(Bitmap& bitmap, const WideRect& rect, Pixel pixel) {
    const int left = static_cast<int>(std::max<std::int64_t>(rect.Left, 0));
    const int top = static_cast<int>(std::max<std::int64_t>(rect.Top, 0));
    const int right = static_cast<int>(std::min<std::int64_t>(rect.Right, bitmap.Width()));
    const int bottom = static_cast<int>(std::min<std::int64_t>(rect.Bottom, bitmap.Height()));
    for (int y = top; y < bottom; ++y) {
        FillSpan(bitmap, y, left, right, pixel);
    }
}

void FillClipped(Bitmap& bitmap, const Rect& rect, Pixel pixel) {
    FillClipped(bitmap, WideRect{rect.Left, rect.Top, rect.Right, rect.Bottom}, pixel);
}

// A pen of width w covers w pixels across its path: (w - 1) / 2 before it and w / 2 after.
struct PenExtent {
    int before;
    int after;
};
PenExtent ExtentOf(int width) {
    const int w = std::max(width, 1);
    return {(w - 1) / 2, w / 2};
}

// A far column as an int; spans are clipped to the target after, so the bounds do not show.
int InIntRange(double value) {
    return static_cast<int>(std::clamp(value, double{INT32_MIN} + 1, double{INT32_MAX} - 1));
}

// The pixels [first, last] of row y whose centres lie inside the ellipse with centre
// (cx, cy) and radii (rx, ry); false when the row misses it.
bool EllipseSpan(double cx, double cy, double rx, double ry, int y, int& first, int& last) {
    if (rx <= 0 || ry <= 0) return false;
    const double dy = (y + 0.5 - cy) / ry;
    if (dy < -1.0 || dy > 1.0) return false;
    const double half = rx * std::sqrt(1.0 - dy * dy);
    first = InIntRange(std::ceil(cx - half - 0.5));
    last = InIntRange(std::floor(cx + half - 0.5));
    return first <= last;
}

}  // namespace

Canvas::Canvas(Bitmap& target, int dpi) : target_(&target), dpi_(dpi) {}

void Canvas::SetPenWidth(int width) {
    if (width >= 0) pen_width_ = width;
}

void Canvas::SetBrushColor(gfx::Color color) {
    brush_color_ = color;
    brush_style_ = BrushStyle::Solid;
}

gfx::Color Canvas::GetPixel(int x, int y) const {
    return target_->GetPixel(x, y);
}
void Canvas::SetPixel(int x, int y, gfx::Color color) {
    target_->SetPixel(x, y, color);
}

namespace {

void Stamp(Bitmap& bitmap, int x, int y, int width, Pixel pixel) {
    if (width <= 1) {
        if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height()) bitmap.Row(y)[x] = pixel;
        return;
    }
    const PenExtent e = ExtentOf(width);
    FillClipped(bitmap,
                WideRect{std::int64_t{x} - e.before, std::int64_t{y} - e.before,
                         std::int64_t{x} + e.after + 1, std::int64_t{y} + e.after + 1},
                pixel);
}

// Bresenham from (x0, y0) towards (x1, y1); the end point is drawn only when asked. The walk
// runs in 64 bits: the distance between two far points does not fit an int.
void WalkLine(Bitmap& bitmap, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              int width, Pixel pixel, bool with_end) {
    const std::int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const std::int64_t dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    std::int64_t error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        Stamp(bitmap, static_cast<int>(x0), static_cast<int>(y0), width, pixel);
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    if (with_end) Stamp(bitmap, static_cast<int>(x1), static_cast<int>(y1), width, pixel);
}

// Lines are walked pixel by pixel, so one that reaches far outside the target is first cut to
// the target with this margin around it: what shows inside stays the same for any line whose
// ends lie within the margin, and the walk of any other is as short as the target is large.
constexpr std::int64_t kLineMargin = 4096;

struct LineEnds {
    double x0, y0, x1, y1;
};

// Liang-Barsky: the part of the line inside the frame; false when none is. keeps_end tells
// whether the line still ends where it did.
bool ClipToFrame(LineEnds& line, double left, double top, double right, double bottom,
                 bool& keeps_end) {
    double enter = 0.0, leave = 1.0;
    const double dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x0 - left, right - line.x0, line.y0 - top, bottom - line.y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (enter > leave) return false;
    keeps_end = leave >= 1.0;
    line = {line.x0 + dx * enter, line.y0 + dy * enter, line.x0 + dx * leave, line.y0 + dy * leave};
    return true;
}

void DrawLine(Bitmap& bitmap, int x0, int y0, int x1, int y1, int width, Pixel pixel,
              bool with_end) {
    const std::int64_t reach = kLineMargin + std::max(width, 1);
    const std::int64_t left = -reach, top = -reach;
    const std::int64_t right = bitmap.Width() + reach, bottom = bitmap.Height() + reach;
    const auto inside = [&](std::int64_t x, std::int64_t y) {
        return x >= left && x <= right && y >= top && y <= bottom;
    };
    if (inside(x0, y0) && inside(x1, y1)) {
        WalkLine(bitmap, x0, y0, x1, y1, width, pixel, with_end);
        return;
    }
    LineEnds line{static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                  static_cast<double>(y1)};
    bool keeps_end = false;
    if (!ClipToFrame(line, static_cast<double>(left), static_cast<double>(top),
                     static_cast<double>(right), static_cast<double>(bottom), keeps_end)) {
        return;
    }
    WalkLine(bitmap, std::llround(line.x0), std::llround(line.y0), std::llround(line.x1),
             std::llround(line.y1), width, pixel, with_end || !keeps_end);
}

}  // namespace

void Canvas::LineTo(int x, int y) {
    DrawLine(*target_, pen_pos_.X, pen_pos_.Y, x, y, pen_width_, PixelFromColor(pen_color_), false);
    pen_pos_ = {x, y};
}

void Canvas::FillRect(const Rect& rect) {
    if (brush_style_ == BrushStyle::Clear) return;
    FillClipped(*target_, rect.Normalized(), PixelFromColor(brush_color_));
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    const Rect r = Rect{x1, y1, x2, y2}.Normalized();
    if (r.IsEmpty()) return;
    FillRect(r);
    const PenExtent e = ExtentOf(pen_width_);
    const WideRect outer{std::int64_t{r.Left} - e.before, std::int64_t{r.Top} - e.before,
                         std::int64_t{r.Right} + e.after, std::int64_t{r.Bottom} + e.after};
    const WideRect inner{std::int64_t{r.Left} + e.after + 1, std::int64_t{r.Top} + e.after + 1,
                         std::int64_t{r.Right} - 1 - e.before,
                         std::int64_t{r.Bottom} - 1 - e.before};
    const Pixel pen = PixelFromColor(pen_color_);
    if (inner.Right <= inner.Left || inner.Bottom <= inner.Top) {
        FillClipped(*target_, outer, pen);
        return;
    }
    FillClipped(*target_, WideRect{outer.Left, outer.Top, outer.Right, inner.Top}, pen);
    FillClipped(*target_, WideRect{outer.Left, inner.Bottom, outer.Right, outer.Bottom}, pen);
    FillClipped(*target_, WideRect{outer.Left, inner.Top, inner.Left, inner.Bottom}, pen);
    FillClipped(*target_, WideRect{inner.Right, inner.Top, outer.Right, inner.Bottom}, pen);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
    const Rect r = Rect{x1, y1, x2, y2}.Normalized();
    if (r.IsEmpty()) return;
    const double cx = (static_cast<double>(r.Left) + r.Right) / 2.0;
    const double cy = (static_cast<double>(r.Top) + r.Bottom) / 2.0;
    const double rx = static_cast<double>(r.WideWidth()) / 2.0;
    const double ry = static_cast<double>(r.WideHeight()) / 2.0;
    // The pen band is as wide as the pen and straddles the ellipse's edge like a wide
    // rectangle outline does.
    const PenExtent e = ExtentOf(pen_width_);
    const int band = std::max(pen_width_, 1);
    const double outer_rx = rx + e.before, outer_ry = ry + e.before;
    const double inner_rx = outer_rx - band, inner_ry = outer_ry - band;
    const Pixel pen = PixelFromColor(pen_color_);
    const Pixel brush = PixelFromColor(brush_color_);
    const bool fill = brush_style_ == BrushStyle::Solid;
    const int top = static_cast<int>(std::max<std::int64_t>(std::int64_t{r.Top} - e.before, 0));
    const int bottom = static_cast<int>(
        std::min<std::int64_t>(std::int64_t{r.Bottom} + e.before, target_->Height()));
    for (int y = top; y < bottom; ++y) {
        int first = 0, last = 0;
        if (fill && EllipseSpan(cx, cy, rx, ry, y, first, last)) {
            FillSpan(*target_, y, first, last + 1, brush);
        }
        if (!EllipseSpan(cx, cy, outer_rx, outer_ry, y, first, last)) continue;
        int inner_first = 0, inner_last = 0;
        if (EllipseSpan(cx, cy, inner_rx, inner_ry, y, inner_first, inner_last)) {
            FillSpan(*target_, y, first, inner_first, pen);
            FillSpan(*target_, y, inner_last + 1, last + 1, pen);
        } else {
            FillSpan(*target_, y, first, last + 1, pen);
        }
    }
}

namespace {

// One edge of a polygon that is not horizontal: it crosses the sample rows [Top, Bottom).
struct PolygonEdge {
    Point A, B;
    int Top, Bottom;
    double CrossingAt(double sample) const {
        return A.X +
               (sample - A.Y) * (static_cast<double>(B.X) - A.X) / (static_cast<double>(B.Y) - A.Y);
    }
};

// Rows are sampled at pixel centres; a pixel is inside when its centre is, by the even-odd
// rule. Only the target's rows are visited, and in each only the edges that cross it: each
// flips the inside state from the column its crossing rounds to on, and one pass along the
// row's flipped columns fills the spans between. No sorting: the work is the edges' rows on
// the target and the pixels between their crossings, however far the points lie.
void FillPolygon(Bitmap& target, std::span<const Point> points, Pixel brush) {
    std::vector<PolygonEdge> edges;
    edges.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        if (a.Y == b.Y) continue;
        edges.push_back({a, b, std::min(a.Y, b.Y), std::max(a.Y, b.Y)});
    }
    std::sort(edges.begin(), edges.end(),
              [](const PolygonEdge& l, const PolygonEdge& r) { return l.Top < r.Top; });
    const int width = target.Width();
    // One more than the target's columns: a crossing right of the last changes nothing seen.
    std::vector<std::uint8_t> flips(static_cast<std::size_t>(width) + 1, 0);
    std::vector<std::size_t> active;
    std::size_t next = 0;
    const int first_row = edges.empty() ? 0 : std::max(edges.front().Top, 0);
    for (int y = first_row; y < target.Height(); ++y) {
        while (next < edges.size() && edges[next].Top <= y) {
            if (edges[next].Bottom > y) active.push_back(next);
            ++next;
        }
        std::erase_if(active, [&](std::size_t e) { return edges[e].Bottom <= y; });
        if (active.empty()) {
            if (next == edges.size()) break;
            continue;
        }
        const double sample = y + 0.5;
        int low = width, high = 0;
        for (const std::size_t e : active) {
            const double column = std::ceil(edges[e].CrossingAt(sample) - 0.5);
            if (column >= width) continue;
            const int at = column <= 0 ? 0 : static_cast<int>(column);
            flips[static_cast<std::size_t>(at)] ^= 1;
            low = std::min(low, at);
            high = std::max(high, at);
        }
        bool inside = false;
        int from = low;
        for (int x = low; x <= high && x < width; ++x) {
            if (flips[static_cast<std::size_t>(x)] == 0) continue;
            flips[static_cast<std::size_t>(x)] = 0;
            if (inside) FillSpan(target, y, from, x, brush);
            inside = !inside;
            from = x;
        }
        if (inside) FillSpan(target, y, from, width, brush);
    }
}

}  // namespace

void Canvas::Polygon(std::span<const Point> points) {
    if (points.empty()) return;
    if (brush_style_ == BrushStyle::Solid && points.size() >= 3) {
        FillPolygon(*target_, points, PixelFromColor(brush_color_));
    }
    const Pixel pen = PixelFromColor(pen_color_);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        DrawLine(*target_, a.X, a.Y, b.X, b.Y, pen_width_, pen, points.size() == 1);
    }
}

void Canvas::PolyBezier(std::span<const Point> points) {
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return;
    const Pixel pen = PixelFromColor(pen_color_);
    Point from = points[0];
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        const Point p0 = points[i - 1], p1 = points[i], p2 = points[i + 1], p3 = points[i + 2];
        // A curve lies inside its control points' hull: one whose hull misses the target and
        // the pen's reach around it draws nothing there, however many steps it would take.
        const std::int64_t reach = std::max(pen_width_, 1);
        const auto [left, right] = std::minmax({p0.X, p1.X, p2.X, p3.X});
        const auto [top, bottom] = std::minmax({p0.Y, p1.Y, p2.Y, p3.Y});
        if (right + reach < 0 || bottom + reach < 0 || left - reach > target_->Width() ||
            top - reach > target_->Height()) {
            from = p3;
            continue;
        }
        // Enough steps that no flattened segment is much longer than two pixels.
        const auto span = [](Point a, Point b) {
            return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
        };
        const double length = span(p0, p1) + span(p1, p2) + span(p2, p3);
        const int steps = static_cast<int>(std::clamp(length / 2.0 + 1.0, 1.0, 4096.0));
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double u = 1.0 - t;
            const double x =
                u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X;
            const double y =
                u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y;
            const Point to = s == steps ? p3
                                        : Point{static_cast<int>(std::lround(x)),
                                                static_cast<int>(std::lround(y))};
            DrawLine(*target_, from.X, from.Y, to.X, to.Y, pen_width_, pen, false);
            from = to;
        }
    }
    Stamp(*target_, from.X, from.Y, pen_width_, pen);
}

namespace {

template <CopyMode mode>
inline void Combine(Pixel& out, Pixel in) {
    if constexpr (mode == CopyMode::SrcCopy) {
        out = in;
    } else if constexpr (mode == CopyMode::SrcAnd) {
        out &= in;
    } else {
        out ^= in;
    }
}

template <CopyMode mode>
void CopyRows(Bitmap& target, const Rect& dest, const Rect& visible, const Bitmap& source,
              const Rect& src) {
    // Nearest neighbour: destination pixel d samples source pixel
    // src.Left + floor((d - dest.Left + 0.5) * src.Width / dest.Width).
    std::vector<int> columns;
    columns.reserve(static_cast<std::size_t>(visible.Width()));
    const std::int64_t sw = src.WideWidth(), dw = dest.WideWidth();
    for (int x = visible.Left; x < visible.Right; ++x) {
        columns.push_back(
            Rect::Saturated(src.Left + ((2 * (std::int64_t{x} - dest.Left) + 1) * sw) / (2 * dw)));
    }
    // Columns outside the source leave the target as it is. The mapping is monotonic, so
    // they can lie only at the two ends.
    std::size_t first = 0, last = columns.size();
    while (first < last && columns[first] < 0)
        ++first;
    while (last > first && columns[last - 1] >= source.Width())
        --last;
    if (first == last) return;
    const bool straight = sw == dw;
    const std::int64_t sh = src.WideHeight(), dh = dest.WideHeight();
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        const std::int64_t sy = src.Top + ((2 * (std::int64_t{y} - dest.Top) + 1) * sh) / (2 * dh);
        if (sy < 0 || sy >= source.Height()) continue;
        const Pixel* in = source.Row(static_cast<int>(sy));
        Pixel* out = target.Row(y) + visible.Left;
        if (straight) {
            const Pixel* from = in + columns[first];
            if constexpr (mode == CopyMode::SrcCopy) {
                std::memcpy(out + first, from, (last - first) * sizeof(Pixel));
            } else {
                for (std::size_t i = first; i < last; ++i)
                    Combine<mode>(out[i], from[i - first]);
            }
        } else {
            for (std::size_t i = first; i < last; ++i)
                Combine<mode>(out[i], in[columns[i]]);
        }
    }
}

// The source pixels [First, Last) that a destination pixel stands for.
struct SourceSpan {
    int First = 0;
    int Last = 0;
};

// Destination pixel d of dn shrunk from sn source pixels starting at start covers its share of
// them; a copy that does not shrink on this axis keeps the nearest pixel alone. Clipped to
// the source's limit, so a span outside the source is empty.
SourceSpan Covered(std::int64_t d, int start, std::int64_t sn, std::int64_t dn, int limit) {
    std::int64_t first = 0, last = 0;
    if (sn <= dn) {
        first = start + ((2 * d + 1) * sn) / (2 * dn);
        last = first + 1;
    } else {
        first = start + (d * sn) / dn;
        last = start + ((d + 1) * sn) / dn;
    }
    SourceSpan span;
    span.First = static_cast<int>(std::clamp<std::int64_t>(first, 0, limit));
    span.Last = static_cast<int>(std::clamp<std::int64_t>(last, span.First, limit));
    return span;
}

// BlackOnWhite shrinking: every destination pixel is the AND of all the source pixels it
// stands for. It reads each source pixel once, where nearest neighbour reads one per
// destination pixel.
template <CopyMode mode>
void ShrinkRows(Bitmap& target, const Rect& dest, const Rect& visible, const Bitmap& source,
                const Rect& src) {
    std::vector<SourceSpan> columns;
    columns.reserve(static_cast<std::size_t>(visible.Width()));
    for (int x = visible.Left; x < visible.Right; ++x) {
        columns.push_back(Covered(std::int64_t{x} - dest.Left, src.Left, src.WideWidth(),
                                  dest.WideWidth(), source.Width()));
    }
    constexpr Pixel kAllSet = 0xFFFFFFFF;
    std::vector<Pixel> combined(columns.size());
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        const SourceSpan rows = Covered(std::int64_t{y} - dest.Top, src.Top, src.WideHeight(),
                                        dest.WideHeight(), source.Height());
        if (rows.First == rows.Last) continue;
        std::fill(combined.begin(), combined.end(), kAllSet);
        for (int sy = rows.First; sy < rows.Last; ++sy) {
            const Pixel* in = source.Row(sy);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                for (int sx = columns[i].First; sx < columns[i].Last; ++sx)
                    combined[i] &= in[sx];
            }
        }
        Pixel* out = target.Row(y) + visible.Left;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].First < columns[i].Last) Combine<mode>(out[i], combined[i]);
        }
    }
}

template <CopyMode mode>
void CopyAs(StretchMode stretch, Bitmap& target, const Rect& dest, const Rect& visible,
            const Bitmap& source, const Rect& src) {
    const bool shrinks = src.WideWidth() > dest.WideWidth() || src.WideHeight() > dest.WideHeight();
    if (stretch == StretchMode::BlackOnWhite && shrinks) {
        ShrinkRows<mode>(target, dest, visible, source, src);
    } else {
        CopyRows<mode>(target, dest, visible, source, src);
    }
}

}  // namespace

void Canvas::CopyRect(const Rect& dest_rect, const Bitmap& source, const Rect& source_rect) {
    const Rect dest = dest_rect.Normalized();
    const Rect src = source_rect.Normalized();
    if (dest.IsEmpty() || src.IsEmpty()) return;
    const Rect visible = dest.Intersect(target_->Bounds());
    if (visible.IsEmpty()) return;
    // Copying a bitmap onto itself must read the pixels as they were before the copy.
    if (&source == target_) {
        Bitmap snapshot = source.Clone();
        CopyRect(dest, snapshot, src);
        return;
    }
    switch (copy_mode_) {
        case CopyMode::SrcCopy:
            CopyAs<CopyMode::SrcCopy>(stretch_mode_, *target_, dest, visible, source, src);
            break;
        case CopyMode::SrcAnd:
            CopyAs<CopyMode::SrcAnd>(stretch_mode_, *target_, dest, visible, source, src);
            break;
        case CopyMode::SrcInvert:
            CopyAs<CopyMode::SrcInvert>(stretch_mode_, *target_, dest, visible, source, src);
            break;
    }
}

void Canvas::CopyRect(const Rect& dest_rect, Canvas& source, const Rect& source_rect) {
    CopyRect(dest_rect, *source.target_, source_rect);
}

void Canvas::StretchDraw(const Rect& dest_rect, const Bitmap& source) {
    CopyRect(dest_rect, source, source.Bounds());
}

void Canvas::Draw(int x, int y, const Bitmap& source) {
    CopyRect({x, y, Rect::Saturated(std::int64_t{x} + source.Width()),
              Rect::Saturated(std::int64_t{y} + source.Height())},
             source, source.Bounds());
}

}  // namespace kinetra::gfx
