// Pointer events on their way down the tree of screens to the page objects.
#include <cstdint>

#include "engine/screen.h"
#include "objects/memory_game.h"
#include "objects/picture_objects.h"
#include "objects/rounding.h"
#include "objects/text_objects.h"
#include "platform/error.h"
#include "platform/gfx/canvas.h"

namespace kinetra {
namespace {

bool IsClickable(const TMainObject* object) {
    return object != nullptr && object->Visible && IsClickableKind(object->Kind);
}

TTextBttnObject* AsTextButton(TMainObject* object) {
    return object->Kind == ElementKind::TextButton ? dynamic_cast<TTextBttnObject*>(object)
                                                   : nullptr;
}

TBitmapObject* AsPictureButton(TMainObject* object) {
    return object->Kind == ElementKind::PictureButton ? dynamic_cast<TBitmapObject*>(object)
                                                      : nullptr;
}

TMemoryObject* AsMemoryGame(TMainObject* object) {
    return object->Kind == ElementKind::MemoryGame ? dynamic_cast<TMemoryObject*>(object) : nullptr;
}

// An unequal pair of cards stays face up this long, counted from the click.
constexpr std::uint32_t kMismatchShownMs = 1000;

}  // namespace

// A picture button whose file went bad since the page was drawn still clicks.
template <class Feedback>
void TScreen::GiveFeedback(const Feedback& feedback) {
    try {
        feedback();
    } catch (const Error& error) {
        window_.WindowHost().ShowError(error.what());
    }
    TargetCanvas->SetCopyMode(gfx::CopyMode::SrcCopy);
}

// The right edge belongs to the object, the bottom edge does not.
bool TScreen::Inside(const TMainObject& object, int x, int y) const {
    const int left = Round(object.X * XScale);
    const int right = Round((static_cast<double>(object.X) + object.Width) * XScale);
    const int top = Round(object.Y * YScale);
    const int bottom = Round((static_cast<double>(object.Y) + object.Height) * YScale);
    return left <= x && x <= right && top <= y && y < bottom;
}

void TScreen::Unhighlight(TMainObject& object, int x, int y) {
    TTextBttnObject* button = AsTextButton(&object);
    if (button != nullptr && button->Hover && !Inside(object, x, y) && TargetCanvas != nullptr) {
        button->MouseLeave(*TargetCanvas, PixelLeft, PixelTop, ScriptDir);
    }
}

void TScreen::UnhighlightOutside(int x, int y) {
    for (TMainObject* object : Objects) {
        if (IsClickable(object)) Unhighlight(*object, x, y);
    }
}

TMainObject* TScreen::HitTest(int x, int y) {
    for (TMainObject* object : Objects) {
        if (!IsClickable(object)) continue;
        if (Inside(*object, x, y)) return object;
        Unhighlight(*object, x, y);
    }
    return nullptr;
}

TScreen* TScreen::FindBoxAt(int x, int y) {
    for (TScreen* box : ScriptBoxes) {
        const bool under =
            box->PixelLeft <= x &&
            static_cast<long long>(x) <= static_cast<long long>(box->PixelLeft) + box->PixelWidth &&
            box->PixelTop <= y &&
            static_cast<long long>(y) <= static_cast<long long>(box->PixelTop) + box->PixelHeight;
        if (under && box->IsOpen) return box;
    }
    return nullptr;
}

void TScreen::PointerMove(ShiftState shift, int x, int y) {
    if (TScreen* box = FindBoxAt(x, y)) {
        UnhighlightOutside(x, y);
        HitTest(x, y);
        box->PointerMove(shift, x - box->PixelLeft, y - box->PixelTop);
        return;
    }
    UnhighlightOutside(x, y);
    TMainObject* object = HitTest(x, y);
    Host& host = window_.WindowHost();
    if (object == nullptr) {
        host.SetCursor(Cursor::Arrow);
        return;
    }
    if (TTextBttnObject* button = AsTextButton(object); button && TargetCanvas) {
        button->MouseMove(*TargetCanvas, PixelLeft, PixelTop, ScriptDir);
    }
    host.SetCursor(Cursor::Hand);
}

void TScreen::PointerDown(MouseButton button, ShiftState shift, int x, int y) {
    if (!ActsLikeLeftButton(button)) return;
    if (TScreen* box = FindBoxAt(x, y)) {
        box->PointerDown(button, shift, x - box->PixelLeft, y - box->PixelTop);
        return;
    }
    TMainObject* object = HitTest(x, y);
    // A memory game gets nothing on press.
    if (object == nullptr || TargetCanvas == nullptr) return;
    if (TTextBttnObject* textButton = AsTextButton(object)) {
        textButton->MouseDown(button, *TargetCanvas, PixelLeft, PixelTop, ScriptDir);
    } else if (TBitmapObject* pictureButton = AsPictureButton(object)) {
        GiveFeedback([&] {
            pictureButton->MouseDown(button, *TargetCanvas, PixelLeft, PixelTop, ScriptDir);
        });
    }
}

void TScreen::PointerUp(MouseButton button, ShiftState shift, int x, int y) {
    if (!ActsLikeLeftButton(button)) return;
    if (TScreen* box = FindBoxAt(x, y)) {
        box->PointerUp(button, shift, x - box->PixelLeft, y - box->PixelTop);
        return;
    }
    TMainObject* object = HitTest(x, y);
    if (object == nullptr) return;
    if (DelayPending || ZeroDelayPending) {
        // The run the delay suspended is given up for good.
        window_.WindowHost().SetDelayTimer(0, false);
        DelayPending = false;
        ZeroDelayPending = false;
    }
    if (TTextBttnObject* textButton = AsTextButton(object); textButton && TargetCanvas) {
        textButton->MouseUp(button, *TargetCanvas, PixelLeft, PixelTop, ScriptDir);
    } else if (TBitmapObject* pictureButton = AsPictureButton(object);
               pictureButton && TargetCanvas) {
        GiveFeedback(
            [&] { pictureButton->MouseUp(button, *TargetCanvas, PixelLeft, PixelTop, ScriptDir); });
    } else if (TMemoryObject* game = AsMemoryGame(object)) {
        if (PlayMemoryCard(*game, button, x, y)) return;
    }
    const int id = object->ID;
    ExecuteBlock(BlockPart::RunSub, id);
}

// An unequal pair is shown until a second has passed since the click. The window thread does
// not wait for that: the host's pause holds back the events that come meanwhile, and its end
// turns the cards back and runs the click's SUB (EndMemoryLook). True while the pair shows.
bool TScreen::PlayMemoryCard(TMemoryObject& game, MouseButton button, int x, int y) {
    Host& host = window_.WindowHost();
    const std::uint32_t clicked = host.TickCount();
    game.Click(button, x, y);
    Draw(true);
    if (!game.Mismatch) return false;
    const std::uint32_t passed = host.TickCount() - clicked;
    if (passed >= kMismatchShownMs) {
        game.ResetSelection();
        Draw(true);
        return false;
    }
    look_ = MemoryLook{&game, game.ID};
    host.StartPause(kMismatchShownMs - passed);
    return true;
}

bool TScreen::EndMemoryLook() {
    if (look_.Game == nullptr) {
        for (TScreen* box : ScriptBoxes) {
            if (box->EndMemoryLook()) return true;
        }
        return false;
    }
    const MemoryLook look = look_;
    look_ = MemoryLook{};
    // Nothing clears the page during the look, as every event waits for its end; a game
    // that is gone all the same takes its click's SUB with it.
    bool onPage = false;
    for (const TMainObject* object : Objects)
        onPage = onPage || object == look.Game;
    if (!onPage) return true;
    look.Game->ResetSelection();
    Draw(true);
    ExecuteBlock(BlockPart::RunSub, look.SubId);
    return true;
}

void TScreen::CloseBox(int serial) {
    for (TScreen* box : ScriptBoxes) {
        if (box->Serial == serial) {
            if (box->IsOpen) {
                // A variable file that cannot be written keeps the box open with its values.
                box->FreePageObjects();
                box->Shown = false;
                box->IsOpen = false;
            }
            Draw(false);
        } else if (box->ScriptBoxes.Count() > 0) {
            box->CloseBox(serial);
        }
    }
}

}  // namespace kinetra
