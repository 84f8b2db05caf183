#pragma once
// Paths whose points lie far outside the picture. The canvas walks a line pixel by pixel,
// also where it is invisible, so such paths are cut to a guard frame around the picture
// first: what shows inside the picture stays the same, and the walk stays as short as the
// picture is wide.
#include <span>
#include <vector>

#include "platform/gfx/geometry.h"

namespace kinetra::svg {

struct PointD {
    double X = 0;
    double Y = 0;
};

// The guard frame: the picture with this margin on every side. Nothing drawn inside it is
// changed; the margin lets pens of any sensible width reach into the picture unchanged.
constexpr int kGuardMargin = 4096;

gfx::Rect GuardFrame(const gfx::Rect& bounds);
bool InsideFrame(std::span<const gfx::Point> points, const gfx::Rect& frame);

// The polygon cut to the frame (Sutherland-Hodgman): inside the frame it covers the same
// pixels; its new edges run along the frame, outside the picture.
std::vector<gfx::Point> ClipPolygon(std::span<const gfx::Point> points, const gfx::Rect& frame);

// The cubic Bezier curves through points (a start point, then three points per curve) as a
// chain of straight pieces, each cut to the frame; a count that is no curve chain gives none.
std::vector<std::pair<gfx::Point, gfx::Point>> ClippedBezierPieces(
    std::span<const gfx::Point> points, const gfx::Rect& frame);

}  // namespace kinetra::svg
