/*
 * Acts as sound devices that stay silent: the MIDI part only tracks whether it is open, the media
 * part also holds the opened medium, and the timer really fires, through browser timeouts. Set
 * keeps one callback with its due time, replacing a pending one, and Fire hands that callback over
 * and runs it.
 */
#include "tools/kinetra-web/silent_sound.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

namespace kinetra::web {

bool SilentMidi::Open() {
    open_ = true;
    return true;
}

bool SilentMidi::Close() {
    const bool was = open_;
    open_ = false;
    return was;
}

BrowserOneShotTimer::~BrowserOneShotTimer() {
    Cancel();
}

std::uint32_t BrowserOneShotTimer::Set(std::uint16_t delayMs, Callback callback) {
    if (timeout_ != 0) emscripten_clear_timeout(timeout_);
    // A chain of events counts from each event's due time, so it never drifts.
    const double now = emscripten_get_now();
    // If a callback due at 1000 runs at 1004 and calls Set(10), the next is due at 1010, so the
    // timeout asked for is 6 ms.
    due_ = (inCallback_ ? callbackDue_ : now) + delayMs;
    callback_ = callback;
    timeout_ = emscripten_set_timeout(&Fire, std::max(due_ - now, 0.0), this);
    // Zero is skipped when the counter wraps, so no id is 0.
    if (++lastId_ == 0) lastId_ = 1;
    return lastId_;
}

void BrowserOneShotTimer::Cancel() {
    if (timeout_ != 0) emscripten_clear_timeout(timeout_);
    timeout_ = 0;
    callback_ = nullptr;
}

void BrowserOneShotTimer::Fire(void* self) {
    auto& timer = *static_cast<BrowserOneShotTimer*>(self);
    // Both fields are cleared before the callback runs, so that an event it sets is not wiped
    // afterwards.
    timer.timeout_ = 0;
    const Callback callback = timer.callback_;
    timer.callback_ = nullptr;
    if (callback == nullptr) return;
    timer.inCallback_ = true;
    timer.callbackDue_ = timer.due_;
    callback();
    timer.inCallback_ = false;
}

void SilentMedia::Open(const std::string& path) {
    Close();
    medium_ = sound::OpenMedium(path);
    open_ = true;
}

void SilentMedia::Close() {
    medium_ = sound::Medium{};
    open_ = false;
}

bool SilentMedia::Play(std::int32_t from, std::int32_t to) {
    return open_ && from >= 0 && from <= medium_.Length && from <= to;
}

}  // namespace kinetra::web
