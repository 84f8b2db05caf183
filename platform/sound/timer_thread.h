#pragma once
// The sequencer's one-shot timer: a dedicated thread sleeping to absolute deadlines on the
// monotonic clock, with 1 ms resolution (and no timer slack), whose callbacks may re-arm it.
//
// With a look-ahead, an event runs that much before its due time: its callback computes a
// step early and hands its messages over stamped with the due time (CurrentDueNs), so a
// thread that wakes late on a busy computer costs nothing as long as it is less late than
// the look-ahead. The due times, and so the chain's timing, stay as without one.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/sound/sound_output.h"

namespace kinetra::sound {

// Nanoseconds on the monotonic clock.
std::int64_t MonotonicNs();

class TimerThread : public OneShotTimer {
  public:
    explicit TimerThread(std::int64_t lookAheadNs = 0);
    ~TimerThread() override;
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    std::uint32_t Set(std::uint16_t delayMs, Callback callback) override;
    void Cancel() override;

    // Inside a callback on a timer thread: its due time; elsewhere -1. Messages sent from a
    // step are stamped with it, so the thread's wake-up lateness does not move them.
    static std::int64_t CurrentDueNs();

  private:
    void Run();

    const std::int64_t lookAheadNs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    std::int64_t due_ = 0;
    Callback callback_ = nullptr;
    std::uint32_t lastId_ = 0;
    // Cancel starts a new epoch; a callback of an older one cannot re-arm.
    std::uint64_t epoch_ = 0;
    bool running_ = false;
    std::uint64_t runningEpoch_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace kinetra::sound
