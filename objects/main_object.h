#pragma once
// TMainObject: the base of every page object. A page object is placed in page units and
// scaled to pixels by its screen.
#include <cstdint>
#include <string>

namespace kinetra {

class TMainObject {
  public:
    TMainObject(int x, int y, int width, int height, std::string name, int id)
        : ID(id), Name(std::move(name)), X(x), Y(y), Width(width), Height(height) {}
    virtual ~TMainObject() = default;
    TMainObject(const TMainObject&) = delete;
    TMainObject& operator=(const TMainObject&) = delete;

    std::uint8_t Kind = 0;
    int ID = 0;
    std::string Name;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    double XScale = 1.0;
    double YScale = 1.0;
};

}  // namespace kinetra
