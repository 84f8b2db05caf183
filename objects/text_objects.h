#pragma once
// Page objects that show word-wrapped text: a plain text, and a text button that answers the
// pointer by colour.
#include <cstdint>
#include <string>

#include "objects/font_setting.h"
#include "objects/main_object.h"
#include "platform/gfx/canvas.h"
#include "platform/host/window_events.h"

namespace kinetra {

class TTextObject : public TMainObject {
  public:
    TTextObject(int x, int y, int width, int height, std::string text, int id);

    void Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
              double yScale) override;
    // Instead of Draw when a page is printed: the font's own point size, print spacing.
    void PrintDraw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                   double yScale) override;

    // Fixed when the page is built; later font lines of the script do not reach it.
    TFontSetting FontSetting;
};

// The pointer operations draw straight onto the window's canvas at the page offset, with the
// scales of the last Draw, over the text already there; the page buffer is left alone and the
// next full draw repaints the button from its fields.
class TTextBttnObject : public TMainObject {
  public:
    TTextBttnObject(int x, int y, int width, int height, std::string text, int id);

    void SetFontSetting(const TFontSetting& font);

    void Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
              double yScale) override;
    // Instead of Draw when a page is printed; the highlight plays no part on paper.
    void PrintDraw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                   double yScale) override;

    void MouseDown(MouseButton button, gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                   const std::string& scriptDir);
    void MouseUp(MouseButton button, gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                 const std::string& scriptDir);
    // While the button is held down every move flips the highlight, so it blinks as the
    // pointer moves.
    void MouseMove(gfx::Canvas& canvas, int pixelLeft, int pixelTop, const std::string& scriptDir);
    void MouseLeave(gfx::Canvas& canvas, int pixelLeft, int pixelTop, const std::string& scriptDir);

    std::uint32_t HoverColor = 0;
    std::uint32_t NormalColor = 0;
    bool Pressed = false;
    // Its TextColor is HoverColor while the pointer is over the button, else NormalColor.
    TFontSetting FontSetting;
    bool Highlighted = false;
    bool Hover = false;

  private:
    void Redraw(gfx::Canvas& canvas, int pixelLeft, int pixelTop, bool highlight);
};

}  // namespace kinetra
