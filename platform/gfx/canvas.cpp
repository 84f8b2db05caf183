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

void FillClipped(Bitmap& bitmap, const Rect& rect, Pixel pixel) {
    const Rect clipped = rect.Intersect(bitmap.Bounds());
    for (int y = clipped.Top; y < clipped.Bottom; ++y) {
        FillSpan(bitmap, y, clipped.Left, clipped.Right, pixel);
    }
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

// The pixels [first, last] of row y whose centres lie inside the ellipse with centre
// (cx, cy) and radii (rx, ry); false when the row misses it.
bool EllipseSpan(double cx, double cy, double rx, double ry, int y, int& first, int& last) {
    if (rx <= 0 || ry <= 0) return false;
    const double dy = (y + 0.5 - cy) / ry;
    if (dy < -1.0 || dy > 1.0) return false;
    const double half = rx * std::sqrt(1.0 - dy * dy);
    first = static_cast<int>(std::ceil(cx - half - 0.5));
    last = static_cast<int>(std::floor(cx + half - 0.5));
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
    FillClipped(bitmap, {x - e.before, y - e.before, x + e.after + 1, y + e.after + 1}, pixel);
}

// Bresenham from (x0, y0) towards (x1, y1); the end point is drawn only when asked.
void DrawLine(Bitmap& bitmap, int x0, int y0, int x1, int y1, int width, Pixel pixel,
              bool with_end) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        Stamp(bitmap, x0, y0, width, pixel);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    if (with_end) Stamp(bitmap, x1, y1, width, pixel);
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
    const Rect outer{r.Left - e.before, r.Top - e.before, r.Right + e.after, r.Bottom + e.after};
    const Rect inner{r.Left + e.after + 1, r.Top + e.after + 1, r.Right - 1 - e.before,
                     r.Bottom - 1 - e.before};
    const Pixel pen = PixelFromColor(pen_color_);
    if (inner.IsEmpty()) {
        FillClipped(*target_, outer, pen);
        return;
    }
    FillClipped(*target_, {outer.Left, outer.Top, outer.Right, inner.Top}, pen);
    FillClipped(*target_, {outer.Left, inner.Bottom, outer.Right, outer.Bottom}, pen);
    FillClipped(*target_, {outer.Left, inner.Top, inner.Left, inner.Bottom}, pen);
    FillClipped(*target_, {inner.Right, inner.Top, outer.Right, inner.Bottom}, pen);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
    const Rect r = Rect{x1, y1, x2, y2}.Normalized();
    if (r.IsEmpty()) return;
    const double cx = (r.Left + r.Right) / 2.0;
    const double cy = (r.Top + r.Bottom) / 2.0;
    const double rx = r.Width() / 2.0;
    const double ry = r.Height() / 2.0;
    // The pen band is as wide as the pen and straddles the ellipse's edge like a wide
    // rectangle outline does.
    const PenExtent e = ExtentOf(pen_width_);
    const int band = std::max(pen_width_, 1);
    const double outer_rx = rx + e.before, outer_ry = ry + e.before;
    const double inner_rx = outer_rx - band, inner_ry = outer_ry - band;
    const Pixel pen = PixelFromColor(pen_color_);
    const Pixel brush = PixelFromColor(brush_color_);
    const bool fill = brush_style_ == BrushStyle::Solid;
    const int top = std::max(r.Top - e.before, 0);
    const int bottom = std::min(r.Bottom + e.before, target_->Height());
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

void Canvas::Polygon(std::span<const Point> points) {
    if (points.empty()) return;
    if (brush_style_ == BrushStyle::Solid && points.size() >= 3) {
        int top = points[0].Y, bottom = points[0].Y;
        for (const Point& p : points) {
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, target_->Height());
        const Pixel brush = PixelFromColor(brush_color_);
        std::vector<double> crossings;
        // Rows are sampled at pixel centres; a pixel is inside when its centre is, by the
        // even-odd rule.
        for (int y = top; y < bottom; ++y) {
            const double sample = y + 0.5;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % points.size()];
                if (a.Y == b.Y) continue;
                const bool spans =
                    (a.Y <= sample && sample < b.Y) || (b.Y <= sample && sample < a.Y);
                if (!spans) continue;
                crossings.push_back(a.X + (sample - a.Y) * (b.X - a.X) / (b.Y - a.Y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const int first = static_cast<int>(std::ceil(crossings[i] - 0.5));
                const int end = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
                FillSpan(*target_, y, first, end, brush);
            }
        }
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
        // Enough steps that no flattened segment is much longer than two pixels.
        const double length = std::hypot(p1.X - p0.X, p1.Y - p0.Y) +
                              std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                              std::hypot(p3.X - p2.X, p3.Y - p2.Y);
        const int steps = std::clamp(static_cast<int>(length / 2.0) + 1, 1, 4096);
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
    const std::int64_t sw = src.Width(), dw = dest.Width();
    for (int x = visible.Left; x < visible.Right; ++x) {
        columns.push_back(
            src.Left + static_cast<int>(((2 * std::int64_t{x - dest.Left} + 1) * sw) / (2 * dw)));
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
    const std::int64_t sh = src.Height(), dh = dest.Height();
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        const int sy =
            src.Top + static_cast<int>(((2 * std::int64_t{y - dest.Top} + 1) * sh) / (2 * dh));
        if (sy < 0 || sy >= source.Height()) continue;
        const Pixel* in = source.Row(sy);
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
SourceSpan Covered(int d, int start, std::int64_t sn, std::int64_t dn, int limit) {
    SourceSpan span;
    if (sn <= dn) {
        span.First = start + static_cast<int>(((2 * std::int64_t{d} + 1) * sn) / (2 * dn));
        span.Last = span.First + 1;
    } else {
        span.First = start + static_cast<int>((d * sn) / dn);
        span.Last = start + static_cast<int>(((d + std::int64_t{1}) * sn) / dn);
    }
    span.First = std::clamp(span.First, 0, limit);
    span.Last = std::clamp(span.Last, span.First, limit);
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
        columns.push_back(
            Covered(x - dest.Left, src.Left, src.Width(), dest.Width(), source.Width()));
    }
    constexpr Pixel kAllSet = 0xFFFFFFFF;
    std::vector<Pixel> combined(columns.size());
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        const SourceSpan rows =
            Covered(y - dest.Top, src.Top, src.Height(), dest.Height(), source.Height());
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
    const bool shrinks = src.Width() > dest.Width() || src.Height() > dest.Height();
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
    CopyRect({x, y, x + source.Width(), y + source.Height()}, source, source.Bounds());
}

}  // namespace kinetra::gfx
