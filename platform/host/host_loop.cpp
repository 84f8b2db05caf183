/*
 * Decides which event a window gets next and hands it over, while the host supplies the clock and
 * the waiting. Next() alone ranks a pause's end, changed files and the delay tick; NextDue() and
 * ServeNext() both ask it afresh, so the moment a host waits for belongs to the event it then
 * serves. Window events pass through Deliver(), where a requested close takes effect, and
 * ReadAhead() uses the time between them.
 */
#include "platform/host/host_loop.h"

#include <exception>
#include <utility>

namespace kinetra {

// hooks_ is declared before dispatch_ and so is filled first; ShowError has to come from the
// member, since the parameter has been moved from.
HostLoop::HostLoop(HostLoopHooks hooks, gfx::PicturePrefetch::Mode decoding)
    : hooks_(std::move(hooks)), dispatch_(hooks_.ShowError), decoder_(decoding) {}

bool HostLoop::Deliver(const std::function<void()>& handler) {
    if (hooks_.BeforeEvent) hooks_.BeforeEvent();
    const bool closed = dispatch_.Deliver(handler, [this] { delayTimer_.Stop(); });
    if (hooks_.AfterEvent) hooks_.AfterEvent(closed);
    return closed;
}

void HostLoop::Input(std::function<void()> handler) {
    if (IsClosed()) return;
    if (pause_.Runs())
        pause_.Hold(std::move(handler));
    else
        handler();
}

void HostLoop::CloseNow() {
    if (IsClosed() || !IsAttached()) return;
    // A held event may start another pause, so EndNow repeats this for each one until none runs.
    pause_.EndNow([this] { Deliver([this] { Events().PauseTimerTimer(); }); });
    RequestClose();
    // The empty event gives the dispatcher its occasion to carry out the close requested above.
    Deliver([] {});
}

void HostLoop::SetDelayTimer(std::uint32_t intervalMs, bool enabled) {
    delayTimer_.Set(hooks_.Now(), intervalMs, enabled);
}

void HostLoop::AddChangedFiles(const std::vector<std::string>& names) {
    changes_.Add(names, hooks_.Now());
}

HostLoop::Coming HostLoop::Next() const {
    if (IsClosed()) return Coming::Nothing;
    // During a pause the delay tick and the changed files wait with the window's events.
    if (pause_.Runs()) return Coming::PauseEnd;
    const bool tick = delayTimer_.Runs();
    if (changes_.Pending() && (!tick || changes_.Due() <= delayTimer_.Due()))
        return Coming::ChangedFiles;
    return tick ? Coming::DelayTick : Coming::Nothing;
}

std::optional<std::uint64_t> HostLoop::NextDue() const {
    switch (Next()) {
        case Coming::Nothing: return std::nullopt;
        case Coming::PauseEnd: return pause_.Due();
        case Coming::ChangedFiles: return changes_.Due();
        case Coming::DelayTick: return delayTimer_.Due();
    }
    return std::nullopt;
}

void HostLoop::ServeNext() {
    switch (Next()) {
        case Coming::Nothing: break;
        case Coming::PauseEnd: EndPause(); break;
        case Coming::ChangedFiles:
            Deliver([this] { Events().FilesChanged(changes_.Take()); });
            break;
        case Coming::DelayTick: Tick(); break;
    }
}

bool HostLoop::ServeDue() {
    // Read once, so whatever falls due while the handlers run waits for the next call.
    const std::uint64_t now = hooks_.Now();
    bool served = false;
    for (std::optional<std::uint64_t> due = NextDue(); due && *due <= now; due = NextDue()) {
        ServeNext();
        served = true;
    }
    return served;
}

void HostLoop::EndPause() {
    if (hooks_.PauseOver) hooks_.PauseOver();
    pause_.End([this] {
        Deliver([this] { Events().PauseTimerTimer(); });
        // A tick that came due during the pause was held back, not lost.
        if (!IsClosed() && !pause_.Runs() && delayTimer_.Runs() &&
            delayTimer_.Due() <= hooks_.Now())
            Tick();
    });
}

void HostLoop::Tick() {
    // Rearmed before the handler runs, so a handler that sets or stops the timer has the last
    // word.
    delayTimer_.Ticked(hooks_.Now());
    Deliver([this] { Events().DelayTimerTimer(); });
}

void HostLoop::PageChanging() {
    work_.reset();
    decoder_.Cancel();
    gfx::PictureCacheNextPage();
}

void HostLoop::LookAhead(std::unique_ptr<LookAheadWork> work) {
    work_ = std::move(work);
    decoder_.Cancel();
}

void HostLoop::ReadAheadSlice(const std::function<bool()>& eventsWait, const Found& found) {
    const std::uint64_t end = hooks_.Now() + kLookAheadSliceMs;
    const auto giveWay = [&] {
        const std::uint64_t now = hooks_.Now();
        if (now >= end || (eventsWait && eventsWait())) return true;
        const std::optional<std::uint64_t> due = NextDue();
        return due && now >= *due;
    };
    ReadAhead(giveWay, found);
}

void HostLoop::ReadAheadToEnd(const Found& found) {
    ReadAhead({}, found);
}

void HostLoop::ReadAhead(const std::function<bool()>& giveWay, const Found& found) {
    if (!work_) return;
    std::vector<gfx::PictureRequest> pictures;
    for (;;) {
        bool more = false;
        try {
            // If this throws, more stays false: the pictures collected so far are still handed on,
            // and the work is then dropped.
            more = work_->Step(pictures);
        } catch (const std::exception&) {
            // The look-ahead only saves time; whatever stops it, the pages report themselves.
        }
        if (found)
            found(std::move(pictures));
        else
            decoder_.Add(std::move(pictures));
        // found may leave the vector untouched, and a moved-from one has no promised content;
        // clearing keeps a picture from being handed on twice.
        pictures.clear();
        if (!more) break;
        if (giveWay && giveWay()) return;
    }
    work_.reset();
}

}  // namespace kinetra
