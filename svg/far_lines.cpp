/*
 * Cuts polygons and cubic Bezier curves to a rectangular frame, so that far points cost the canvas
 * no long pixel walks. A caller builds the frame with GuardFrame, asks InsideFrame whether cutting
 * is needed, and otherwise draws what ClipPolygon or ClippedBezierPieces returns. Both cutters
 * treat the frame as four half-planes and compute in doubles, rounding to whole pixels only after
 * the cut.
 */
#include "svg/far_lines.h"

#include <algorithm>
#include <cmath>

namespace kinetra::svg {
namespace {

// Flattening: at most this many pieces per curve, as the canvas's own Bezier does.
constexpr int kMaxPiecesPerCurve = 4096;
constexpr double kPixelsPerPiece = 2.0;

// Called only on points already cut to the frame, which keeps the conversion within the int range.
gfx::Point Rounded(PointD p) {
    return {static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y))};
}

PointD Exact(gfx::Point p) {
    return {static_cast<double>(p.X), static_cast<double>(p.Y)};
}

// One side of the frame as a half-plane: inside when (p[axis] - limit) * sign >= 0.
struct Edge {
    bool horizontal;  // compares X (false) or Y (true)
    double limit;
    double sign;

    double Distance(PointD p) const { return ((horizontal ? p.Y : p.X) - limit) * sign; }
    bool Inside(PointD p) const { return Distance(p) >= 0; }
    // Needs a and b on opposite sides of the edge; otherwise the divisor can be zero.
    PointD Crossing(PointD a, PointD b) const {
        const double t = Distance(a) / (Distance(a) - Distance(b));
        return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
    }
};

std::vector<Edge> EdgesOf(const gfx::Rect& frame) {
    return {{false, static_cast<double>(frame.Left), 1.0},
            {false, static_cast<double>(frame.Right), -1.0},
            {true, static_cast<double>(frame.Top), 1.0},
            {true, static_cast<double>(frame.Bottom), -1.0}};
}

// Liang-Barsky: the part of a..b inside the frame; false when none is.
bool ClipSegment(PointD& a, PointD& b, const gfx::Rect& frame) {
    // Fractions of the way from a to b. With a frame from X 0 to 20, a line from -10 to 30 enters
    // at 10/40 = 0.25 and leaves at 30/40 = 0.75, which cuts it to 0..20.
    double enter = 0.0, leave = 1.0;
    for (const Edge& edge : EdgesOf(frame)) {
        const double da = edge.Distance(a), db = edge.Distance(b);
        if (da < 0 && db < 0) return false;
        if (da >= 0 && db >= 0) continue;
        const double t = da / (da - db);
        if (da < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    // The line passes outside a corner: it leaves one half-plane before it enters another.
    if (enter > leave) return false;
    // The new b is computed from the old a, which the next line overwrites.
    const PointD from = a;
    a = {from.X + (b.X - from.X) * enter, from.Y + (b.Y - from.Y) * enter};
    b = {from.X + (b.X - from.X) * leave, from.Y + (b.Y - from.Y) * leave};
    return true;
}

}  // namespace

gfx::Rect GuardFrame(const gfx::Rect& bounds) {
    return {bounds.Left - kGuardMargin, bounds.Top - kGuardMargin, bounds.Right + kGuardMargin,
            bounds.Bottom + kGuardMargin};
}

bool InsideFrame(std::span<const gfx::Point> points, const gfx::Rect& frame) {
    return std::all_of(points.begin(), points.end(), [&](const gfx::Point& p) {
        return p.X >= frame.Left && p.X <= frame.Right && p.Y >= frame.Top && p.Y <= frame.Bottom;
    });
}

std::vector<gfx::Point> ClipPolygon(std::span<const gfx::Point> points, const gfx::Rect& frame) {
    std::vector<PointD> current;
    current.reserve(points.size());
    for (const gfx::Point& p : points)
        current.push_back(Exact(p));
    std::vector<PointD> next;
    // Each pass cuts the previous result by one side. Once nothing is left, the inner loop does
    // not run, so the modulo never sees a size of zero.
    for (const Edge& edge : EdgesOf(frame)) {
        next.clear();
        for (std::size_t i = 0; i < current.size(); ++i) {
            const PointD a = current[i];
            const PointD b = current[(i + 1) % current.size()];
            if (edge.Inside(a)) next.push_back(a);
            // Going out keeps a and adds the crossing; coming in adds only the crossing, as b
            // follows on the next turn.
            if (edge.Inside(a) != edge.Inside(b)) next.push_back(edge.Crossing(a, b));
        }
        current.swap(next);
    }
    std::vector<gfx::Point> clipped;
    clipped.reserve(current.size());
    for (const PointD& p : current)
        clipped.push_back(Rounded(p));
    return clipped;
}

std::vector<std::pair<gfx::Point, gfx::Point>> ClippedBezierPieces(
    std::span<const gfx::Point> points, const gfx::Rect& frame) {
    std::vector<std::pair<gfx::Point, gfx::Point>> pieces;
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return pieces;
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        const PointD p0 = Exact(points[i - 1]), p1 = Exact(points[i]), p2 = Exact(points[i + 1]),
                     p3 = Exact(points[i + 2]);
        const double length = std::hypot(p1.X - p0.X, p1.Y - p0.Y) +
                              std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                              std::hypot(p3.X - p2.X, p3.Y - p2.Y);
        // The control polygon is never shorter than the curve. A length of 100 gives 51 pieces;
        // from 8190 on it stays at 4096.
        const int steps = static_cast<int>(
            std::clamp(length / kPixelsPerPiece + 1.0, 1.0, double{kMaxPiecesPerCurve}));
        PointD from = p0;
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double u = 1.0 - t;
            const PointD to{
                u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y};
            // ClipSegment overwrites its arguments, while the next piece must start at the uncut
            // curve point.
            PointD a = from, b = to;
            if (ClipSegment(a, b, frame)) pieces.emplace_back(Rounded(a), Rounded(b));
            from = to;
        }
    }
    return pieces;
}

}  // namespace kinetra::svg
