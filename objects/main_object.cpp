/*
 * Turns a page object's box from page units into pixels, adding in double so that large sums
 * cannot overflow.
 */
#include "objects/main_object.h"

#include "objects/rounding.h"

namespace kinetra {

void TMainObject::Draw(gfx::Canvas&, const std::string&, double, double) {}

gfx::Rect TMainObject::PixelBox(double xScale, double yScale) const {
    return {Round(X * xScale), Round(Y * yScale), Round((static_cast<double>(X) + Width) * xScale),
            Round((static_cast<double>(Y) + Height) * yScale)};
}

}  // namespace kinetra
