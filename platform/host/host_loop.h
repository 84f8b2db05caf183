#pragma once
// The rules every host's event loop keeps, written once: what comes due next and in which
// order, what a pause holds back and hands on at its end, how the window closes, and the
// look-ahead's reading of the script between events. A host adds only its backend: where
// events come from, how it waits for the next one, and how it shows what was drawn. The loop
// knows no window system and no clock of its own; it reads the host's.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/picture_prefetch.h"
#include "platform/host/delay_timer.h"
#include "platform/host/host.h"
#include "platform/host/pause_timer.h"
#include "platform/host/window_dispatch.h"
#include "platform/host/window_events.h"
#include "platform/watch/settling_changes.h"

namespace kinetra {

// What the loop asks of its host.
struct HostLoopHooks {
    // The host's clock in milliseconds: real, the browser's or virtual.
    std::function<std::uint64_t()> Now;
    // Shows the text of an error that left a handler (Windows-1252).
    WindowDispatch::ShowError ShowError;
    // Around every event handed to the window; closed: that event closed it.
    std::function<void()> BeforeEvent;
    std::function<void(bool closed)> AfterEvent;
    // A pause's time is up; its event comes next.
    std::function<void()> PauseOver;
};

class HostLoop {
  public:
    // decoding: how the pictures the look-ahead finds are decoded.
    HostLoop(HostLoopHooks hooks, gfx::PicturePrefetch::Mode decoding);

    void Attach(WindowEvents& events) { dispatch_.Attach(events); }
    bool IsAttached() const { return dispatch_.IsAttached(); }
    bool IsClosed() const { return dispatch_.IsClosed(); }
    WindowEvents& Events() { return dispatch_.Events(); }
    void RequestClose() { dispatch_.RequestClose(); }
    void PostStopMessage(StopMessage message) { dispatch_.PostStopMessage(message); }

    // Hands one event to the window, then the stop messages it posted; a close asked for
    // meanwhile stops the delay timer and destroys the window. True when it closed.
    bool Deliver(const std::function<void()>& handler);
    // The user's input: handled now, or after the pause that runs; none once closed.
    void Input(std::function<void()> handler);
    // The user closes the window: a pause ends at once and what waited is handled, then the
    // window closes. Nothing happens once it is closed or before it is attached.
    void CloseNow();

    void SetDelayTimer(std::uint32_t intervalMs, bool enabled);
    void StartPause(std::uint32_t ms) { pause_.Start(hooks_.Now(), ms); }
    bool Paused() const { return pause_.Runs(); }
    // Files that changed on disk now; they reach the window once the disk has been quiet.
    void AddChangedFiles(const std::vector<std::string>& names);

    // When the next thing comes due: during a pause only its end; otherwise the earlier of
    // the changed files and the delay tick, the files first at a tie. None while nothing is
    // waited for, and none once the window is closed.
    std::optional<std::uint64_t> NextDue() const;
    // Serves that one, whatever the clock says: the pause's end (its event, then the delay
    // tick that came due meanwhile, then the events that waited, in the order they came),
    // the changed files, or a delay tick.
    void ServeNext();
    // Serves, in that order, everything due by now. A tick taken late comes an interval
    // after it was taken, so a slow handler never keeps the loop from its events.
    // True when it served something.
    bool ServeDue();

    // The look-ahead: the main page is about to change, or new work replaces the last.
    void PageChanging();
    void LookAhead(std::unique_ptr<LookAheadWork> work);
    bool LookingAhead() const { return work_ != nullptr; }
    // Where the pictures the look-ahead finds go, nearest first.
    using Found = std::function<void(std::vector<gfx::PictureRequest>&&)>;
    // Reads ahead a slice at a time: at least one step, then until the work is done, the
    // slice is over, a timer comes due or eventsWait (may be empty) says input waits.
    // Without found, the pictures go to the decoder.
    void ReadAheadSlice(const std::function<bool()>& eventsWait, const Found& found = {});
    // Reads ahead to the end of the work, at once.
    void ReadAheadToEnd(const Found& found = {});
    gfx::PicturePrefetch& Decoder() { return decoder_; }

  private:
    enum class Coming { Nothing, PauseEnd, ChangedFiles, DelayTick };
    Coming Next() const;
    void EndPause();
    void Tick();
    void ReadAhead(const std::function<bool()>& giveWay, const Found& found);

    HostLoopHooks hooks_;
    WindowDispatch dispatch_;
    DelayTimer delayTimer_;
    PauseTimer pause_;
    SettlingChanges changes_;
    std::unique_ptr<LookAheadWork> work_;
    gfx::PicturePrefetch decoder_;
};

}  // namespace kinetra
