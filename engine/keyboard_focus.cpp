// The keyboard reaches the page through the pointer's own path: a key click is a left
// button's press and release at the middle of the focused object, so delays are given up,
// the object's SUB runs and its feedback is drawn exactly as for the mouse.
#include "engine/keyboard_focus.h"

#include <algorithm>

#include "engine/screen.h"
#include "objects/rounding.h"
#include "platform/gfx/canvas.h"

namespace kinetra {
namespace {

// The ring: a black line two pixels outside the object, a white one around it, so that it
// shows on dark and light pages alike.
constexpr int kRingGap = 2;
constexpr gfx::Color kRingInner = gfx::kBlack;
constexpr gfx::Color kRingOuter = gfx::kWhite;

void CollectTargets(TScreen& screen, int left, int top, std::vector<KeyboardFocus::Target>& out) {
    for (TMainObject* object : screen.Objects) {
        if (object == nullptr || !object->Visible || !IsClickableKind(object->Kind)) continue;
        KeyboardFocus::Target target;
        target.Serial = screen.Serial;
        target.Id = object->ID;
        target.Area.Left = left + Round(object->X * screen.XScale);
        target.Area.Top = top + Round(object->Y * screen.YScale);
        target.Area.Right =
            left + Round((static_cast<double>(object->X) + object->Width) * screen.XScale);
        target.Area.Bottom =
            top + Round((static_cast<double>(object->Y) + object->Height) * screen.YScale);
        // The pointer cannot click an object without height; neither can the keyboard.
        if (target.Area.Bottom > target.Area.Top && target.Area.Right >= target.Area.Left)
            out.push_back(target);
    }
    for (TScreen* box : screen.ScriptBoxes) {
        if (box != nullptr && box->IsOpen)
            CollectTargets(*box, left + box->PixelLeft, top + box->PixelTop, out);
    }
}

bool Same(const KeyboardFocus::Target& a, const KeyboardFocus::Target& b) {
    return a.Serial == b.Serial && a.Id == b.Id;
}

}  // namespace

std::vector<KeyboardFocus::Target> KeyboardFocus::Targets(TScreen& main) {
    std::vector<Target> targets;
    CollectTargets(main, 0, 0, targets);
    return targets;
}

std::optional<KeyboardFocus::Target> KeyboardFocus::Focused(TScreen& main) const {
    if (!ringShown_ || !focused_) return std::nullopt;
    for (const Target& target : Targets(main)) {
        if (Same(target, *focused_)) return target;
    }
    return std::nullopt;
}

bool KeyboardFocus::KeyUp(TScreen& main, int virtualKey, ShiftState shift) {
    if (shift.Alt || shift.Ctrl) return false;
    if (virtualKey == vk::Tab) {
        Move(main, shift.Shift);
        return true;
    }
    if (virtualKey == vk::Enter || virtualKey == vk::Space) {
        Click(main);
        return true;
    }
    return false;
}

void KeyboardFocus::Move(TScreen& main, bool backwards) {
    const std::vector<Target> targets = Targets(main);
    const bool wasShown = ringShown_;
    ringShown_ = true;
    if (targets.empty()) {
        focused_.reset();
    } else {
        const auto current = focused_
                                 ? std::find_if(targets.begin(), targets.end(),
                                                [&](const Target& t) { return Same(t, *focused_); })
                                 : targets.end();
        const std::size_t count = targets.size();
        std::size_t next = 0;
        if (current == targets.end())
            next = backwards ? count - 1 : 0;
        else
            next = (static_cast<std::size_t>(current - targets.begin()) +
                    (backwards ? count - 1 : 1)) %
                   count;
        focused_ = targets[next];
    }
    // The page is drawn again first: it takes away the ring around the object left.
    if (wasShown) main.Draw(false);
    DrawRing(main);
}

void KeyboardFocus::Click(TScreen& main) {
    const std::optional<Target> target = Focused(main);
    if (!target) return;
    const int x = (target->Area.Left + target->Area.Right) / 2;
    const int y = (target->Area.Top + target->Area.Bottom) / 2;
    main.PointerDown(MouseButton::Left, ShiftState{}, x, y);
    main.PointerUp(MouseButton::Left, ShiftState{}, x, y);
}

void KeyboardFocus::DrawRing(TScreen& main) const {
    const std::optional<Target> target = Focused(main);
    if (!target || main.TargetCanvas == nullptr) return;
    gfx::Canvas& canvas = *main.TargetCanvas;
    const gfx::Color pen = canvas.PenColor();
    const int width = canvas.PenWidth();
    const gfx::BrushStyle brush = canvas.GetBrushStyle();
    const gfx::CopyMode mode = canvas.GetCopyMode();
    canvas.SetCopyMode(gfx::CopyMode::SrcCopy);
    canvas.SetBrushStyle(gfx::BrushStyle::Clear);
    canvas.SetPenWidth(1);
    const gfx::Rect& area = target->Area;
    canvas.SetPenColor(kRingInner);
    canvas.Rectangle(area.Left - kRingGap, area.Top - kRingGap, area.Right + kRingGap + 1,
                     area.Bottom + kRingGap);
    canvas.SetPenColor(kRingOuter);
    canvas.Rectangle(area.Left - kRingGap - 1, area.Top - kRingGap - 1, area.Right + kRingGap + 2,
                     area.Bottom + kRingGap + 1);
    canvas.SetPenColor(pen);
    canvas.SetPenWidth(width);
    canvas.SetBrushStyle(brush);
    canvas.SetCopyMode(mode);
}

}  // namespace kinetra
