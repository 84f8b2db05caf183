/*
 * Runs one callback at a time on a dedicated thread, which sleeps until the armed event's due time
 * less the look-ahead. Setting an event changes the shared state under the mutex and wakes the
 * thread, which checks that state afresh after each wake-up. The callback runs with the mutex
 * released, so it can set the next event itself; an epoch counter shows whether its chain was
 * cancelled meanwhile.
 */
#include "platform/sound/timer_thread.h"

#include <pthread.h>
#include <sys/prctl.h>

#include <chrono>

namespace kinetra::sound {
namespace {

thread_local std::int64_t currentDue = -1;
thread_local const TimerThread* currentTimer = nullptr;

std::chrono::steady_clock::time_point AtNs(std::int64_t ns) {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

}  // namespace

std::int64_t MonotonicNs() {
    // steady_clock is CLOCK_MONOTONIC with glibc.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TimerThread::TimerThread(std::int64_t lookAheadNs)
    : lookAheadNs_(lookAheadNs), thread_([this] { Run(); }) {}

TimerThread::~TimerThread() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        armed_ = false;
        ++epoch_;
    }
    changed_.notify_all();
    thread_.join();
}

std::int64_t TimerThread::CurrentDueNs() {
    return currentDue;
}

std::uint32_t TimerThread::Set(std::uint16_t delayMs, Callback callback) {
    std::unique_lock lock(mutex_);
    const bool fromCallback = currentTimer == this;
    if (quit_ || (fromCallback && runningEpoch_ != epoch_)) return 0;
    // From a callback the delay counts from its due time: a step due at 1000 ms that asks for 20
    // ms gets 1020 ms, whether it ran at 800 ms or at 1005 ms.
    const std::int64_t base = fromCallback ? currentDue : MonotonicNs();
    due_ = base + static_cast<std::int64_t>(delayMs) * 1000000;
    callback_ = callback;
    armed_ = true;
    // 0 tells the caller that nothing was set, so the counter skips it when it wraps.
    if (++lastId_ == 0) lastId_ = 1;
    const std::uint32_t id = lastId_;
    lock.unlock();
    changed_.notify_all();
    return id;
}

void TimerThread::Cancel() {
    std::unique_lock lock(mutex_);
    armed_ = false;
    // A callback already running is left to finish, but the new epoch makes its Set return 0, so
    // it cannot revive the chain after the wait below.
    ++epoch_;
    if (currentTimer == this) return;  // a callback cancelling its own chain
    changed_.wait(lock, [this] { return !running_; });
}

void TimerThread::Run() {
    // 1 ms resolution needs the kernel's default 50 us of timer slack gone; a real-time
    // priority keeps other work from delaying a step. Both are best effort.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param priority{};
    priority.sched_priority = 10;
    ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &priority);
    currentTimer = this;

    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (!armed_) {
            changed_.wait(lock);
            continue;
        }
        const std::int64_t runAt = due_ - lookAheadNs_;
        if (MonotonicNs() < runAt) {
            changed_.wait_until(lock, AtNs(runAt));
            continue;
        }
        const Callback callback = callback_;
        // Disarmed before the call, not after it, because the callback may arm the next event and
        // that must survive.
        armed_ = false;
        running_ = true;
        runningEpoch_ = epoch_;
        currentDue = due_;
        lock.unlock();
        // No exception leaves this thread; a step that failed ends its chain.
        try {
            callback();
        } catch (...) {
        }
        lock.lock();
        currentDue = -1;
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace kinetra::sound
