#pragma once
// What the main window and the engine ask of the platform. Three hosts implement it: the real
// window (SDL), the browser page (web) and the headless host on a virtual clock (tests,
// fuzzers, kinetra-play); the rules of their event loops they share live in host_loop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/sound/player_host.h"

namespace kinetra {

namespace gfx {
class Canvas;
}

enum class Cursor { Arrow, Hand, Hourglass };

// A new main window has a client area of this size, on black, on every host.
inline constexpr int kInitialClientWidth = 403;
inline constexpr int kInitialClientHeight = 294;
// The longest a host lets the look-ahead read the script before the window's events come
// first again.
inline constexpr std::uint64_t kLookAheadSliceMs = 8;

// The look-ahead's reading of the script, which the engine leaves to the host: the host runs
// it on the window thread once the page is presented, a step at a time between events, so
// that it never delays the page or an answer to the user.
class LookAheadWork {
  public:
    virtual ~LookAheadWork() = default;
    // One bounded step; appends the pictures it found, nearest first. False once done.
    virtual bool Step(std::vector<gfx::PictureRequest>& pictures) = 0;
};

enum class BorderStyle { None = 0, Single = 1, Sizeable = 2 };

// The private stop message. It names the screen by serial number, not by address, because
// the screen may be gone when the message arrives.
struct StopMessage {
    int Serial = 0;
    bool IsMain = false;
};

// The sound layer, the beep, the tick count and the random seed come from PlayerHost.
class Host : public PlayerHost {
  public:
    // The main window.
    // The canvas of the window's client area; what is drawn on it is what the user sees.
    virtual gfx::Canvas& WindowCanvas() = 0;
    // Outer size, border included.
    virtual int OuterWidth() const = 0;
    virtual int OuterHeight() const = 0;
    // Gives the window a border style, then maximises it or gives it this outer size.
    virtual void ShapeWindow(BorderStyle style, bool maximize, int outerWidth, int outerHeight) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetCursor(Cursor cursor) = 0;
    // Closes the main window once the current event has been handled; the program ends.
    virtual void Close() = 0;
    // Queued behind the current event, never delivered from inside it.
    virtual void PostStopMessage(StopMessage message) = 0;

    // The one delay timer. A changed interval or enabling a stopped timer starts a fresh
    // countdown; the same interval on a running timer keeps its phase. An interval of 0 never
    // ticks, and ticks that could not be delivered in time do not pile up.
    virtual void SetDelayTimer(std::uint32_t intervalMs, bool enabled) = 0;

    // Modal message box with an OK button; the text is Windows-1252.
    virtual void ShowMessage(const std::string& text) = 0;
    // How the default error handling shows an error's text, for the few places that must
    // report an error without passing it on (a destructor).
    virtual void ShowError(const std::string& text) { ShowMessage(text); }
    // A problem the author of a lesson should see while the lesson plays on (a script that
    // no longer loads after an edit): never a modal box, which would hold up the next
    // reload. The real window writes it to standard error; the headless host logs it.
    virtual void ShowAuthorNote(const std::string& /*text*/) {}
    // The one pause timer, a one-shot: from now on window events (pointer, keys, resizes,
    // paints, changed files) wait for ms. Then PauseTimerTimer arrives, then a delay tick
    // that came due meanwhile, then the events that waited, in the order they came. Nothing
    // blocks meanwhile: what was drawn is shown and the sound goes on. Closing the window
    // during a pause ends it at once, with what waited, before the window closes.
    virtual void StartPause(std::uint32_t ms) = 0;
    // Directory of the executable, where Start.ini is looked for (a file-system path).
    virtual std::string ExecutableDir() const = 0;

    // A print document of one page: the canvas of an A4 sheet at the printer's resolution.
    // Without a usable printer BeginPrint raises the printer layer's error.
    virtual gfx::Canvas& BeginPrint() = 0;
    // Ends the document and sends it to the printer.
    virtual void EndPrint() = 0;

    // The look-ahead. The main page is about to change: what is still to decode for the page
    // before is dropped, and the pictures that page drew are the first to leave the cache.
    virtual void PageChanging() {}
    // The work that finds the pictures of the pages one step away from the main page just
    // built, to decode into the picture cache while nothing else needs the processor. New
    // work replaces what is left of the last; null drops it (its screen is going).
    virtual void LookAhead(std::unique_ptr<LookAheadWork> /*work*/) {}

    // Observation points for the headless driver's log; the real window ignores them.
    virtual void PageBuilt(int /*serial*/, int /*pageId*/) {}
};

}  // namespace kinetra
