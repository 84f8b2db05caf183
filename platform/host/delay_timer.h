#pragma once
// The main window's one delay timer, on whatever millisecond clock its host keeps. Only a
// changed interval restarts a running countdown: setting the same interval again keeps its
// phase, so a script box's wait does not push back the main screen's ticks. Enabling a
// stopped timer starts a fresh countdown. An interval of 0 never ticks; ticks taken late do
// not pile up: the next one falls an interval after the tick was taken.
#include <cstdint>

namespace kinetra {

class DelayTimer {
  public:
    void Set(std::uint64_t now, std::uint32_t intervalMs, bool enabled) {
        const bool freshCountdown = enabled && (!enabled_ || intervalMs != interval_);
        interval_ = intervalMs;
        enabled_ = enabled;
        if (freshCountdown) due_ = now + intervalMs;
    }
    void Stop() { enabled_ = false; }
    bool Runs() const { return enabled_ && interval_ > 0; }
    std::uint64_t Due() const { return due_; }
    // A tick taken at now.
    void Ticked(std::uint64_t now) { due_ = now + interval_; }

  private:
    std::uint32_t interval_ = 1000;
    bool enabled_ = false;
    std::uint64_t due_ = 0;
};

}  // namespace kinetra
