#include "platform/watch/change_feed.h"

namespace kinetra {
namespace {

// How long the thread waits for a change before it looks whether it is to stop: the longest
// an ending program waits for it.
constexpr int kStopCheckMs = 100;

}  // namespace

ChangeFeed::ChangeFeed(ChangeWatcher& watcher, std::function<bool()> wake)
    : watcher_(watcher), wake_(std::move(wake)), thread_([this] { Watch(); }) {}

ChangeFeed::~ChangeFeed() {
    stopping_ = true;
    thread_.join();
}

void ChangeFeed::Watch() {
    while (!stopping_) {
        if (!watcher_.WaitForChange(kStopCheckMs)) continue;
        std::vector<std::string> names = watcher_.TakeChanges();
        if (names.empty()) continue;
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            arrived_.insert(arrived_.end(), names.begin(), names.end());
            wake = !woken_;
            woken_ = true;
        }
        if (wake && !wake_()) {
            const std::lock_guard<std::mutex> lock(mutex_);
            woken_ = false;
        }
    }
}

std::vector<std::string> ChangeFeed::Take() {
    std::vector<std::string> names;
    const std::lock_guard<std::mutex> lock(mutex_);
    names.swap(arrived_);
    woken_ = false;
    return names;
}

}  // namespace kinetra
