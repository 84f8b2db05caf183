#pragma once
// Keyboard use of a page: Tab and Shift+Tab move a focus ring over the clickable objects of
// the page and its open script boxes, in page order; Enter and Space click the focused
// object as the left mouse button would. Until the first Tab nothing is drawn, so what a
// mouse user sees stays as it is.
#include <optional>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/host/input.h"

namespace kinetra {

class TScreen;

class KeyboardFocus {
  public:
    // Acts on a released key; true when it was one of the focus keys.
    bool KeyUp(TScreen& main, int virtualKey, ShiftState shift);
    // Draws the ring over the page again, after anything may have drawn over it.
    void DrawRing(TScreen& main) const;

    // A clickable object as the keyboard reaches it: which screen, which object, and where
    // it lies in the window's pixels.
    struct Target {
        int Serial = 0;
        int Id = 0;
        gfx::Rect Area;
    };
    static std::vector<Target> Targets(TScreen& main);
    // The focused object, when the ring is shown and its object is still on the page.
    std::optional<Target> Focused(TScreen& main) const;

  private:
    void Move(TScreen& main, bool backwards);
    void Click(TScreen& main);

    bool ringShown_ = false;
    std::optional<Target> focused_;
};

}  // namespace kinetra
