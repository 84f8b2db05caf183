#pragma once
// A message written onto the window itself, for a window system that cannot show a message
// box (an X server without the core fonts SDL's box needs, as Xvfb often is).
#include <string>

namespace kinetra {

namespace gfx {
class Canvas;
}

// A framed white panel across the top of the canvas, holding text (Windows-1252; line breaks
// kept, long lines wrapped at blanks) in black. It stays until the page is drawn again.
void DrawMessagePanel(gfx::Canvas& canvas, const std::string& text);

}  // namespace kinetra
