#pragma once
// TMainObject: the base of every page object. A page object is placed in page units and
// scaled to pixels by its screen.
#include <cstdint>
#include <string>
#include <utility>

#include "objects/element_kind.h"
#include "objects/page_memory.h"
#include "platform/gfx/geometry.h"

namespace kinetra {

namespace gfx {
class Canvas;
}

class TMainObject {
  public:
    TMainObject(int x, int y, int width, int height, std::string name, int id)
        : ID(id), Name(std::move(name)), X(x), Y(y), Width(width), Height(height) {}
    virtual ~TMainObject() = default;
    TMainObject(const TMainObject&) = delete;
    TMainObject& operator=(const TMainObject&) = delete;

    // Paints the object; an override first stores the scales, which pointer feedback between
    // draws relies on. scriptDir has no trailing separator. The bare base object (an event
    // box) draws nothing.
    virtual void Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                      double yScale);
    // Paints the object onto a printed page; objects that print as they show use Draw.
    virtual void PrintDraw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                           double yScale) {
        Draw(canvas, scriptDir, xScale, yScale);
    }

    // The object's box in pixels at these scales, each edge rounded on its own.
    gfx::Rect PixelBox(double xScale, double yScale) const;

    ElementKind Kind = ElementKind::None;
    int ID = 0;
    std::string Name;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    double XScale = 1.0;
    double YScale = 1.0;
    // The budget of the page the object is on, which what it keeps is counted against; the
    // screen hands it over before the object draws. An object on no page has one of its own.
    PageMemory Memory;
};

}  // namespace kinetra
