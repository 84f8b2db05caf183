#pragma once
// The band over the top of the window that tells an author why the edited script did not
// load. It lies over the page until a reload succeeds; the page under it stays usable.
#include <string>

#include "platform/gfx/canvas.h"

namespace kinetra {

// Draws the band with text (Windows-1252) onto the window canvas, leaving the canvas's
// drawing state as it was.
void DrawReloadNotice(gfx::Canvas& window, const std::string& text);

}  // namespace kinetra
