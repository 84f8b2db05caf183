#pragma once
// The main window's pause timer, on whatever millisecond clock its host keeps. While it runs,
// the window's events wait here instead of blocking the window thread, and are handed on in
// the order they came once the pause is over: the order a window thread that slept through
// the pause would have handled them in.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace kinetra {

class PauseTimer {
  public:
    void Start(std::uint64_t now, std::uint32_t ms) {
        due_ = now + ms;
        runs_ = true;
    }
    bool Runs() const { return runs_; }
    std::uint64_t Due() const { return due_; }
    // An event that came during the pause, to be handled after it.
    void Hold(std::function<void()> event) { held_.push_back(std::move(event)); }

    // The pause is over: ended runs (the pause's own event, then what else the host serves
    // first), then the events that waited, until one of them starts a new pause; the rest
    // wait for that one.
    void End(const std::function<void()>& ended) {
        runs_ = false;
        ended();
        while (!runs_ && !held_.empty()) {
            const std::function<void()> event = std::move(held_.front());
            held_.pop_front();
            event();
        }
    }
    // The window closes: every pause ends now, and what waited is handled before it goes.
    void EndNow(const std::function<void()>& ended) {
        while (runs_)
            End(ended);
    }

  private:
    bool runs_ = false;
    std::uint64_t due_ = 0;
    std::deque<std::function<void()>> held_;
};

}  // namespace kinetra
