#pragma once
// A change watcher read on a thread of its own, so that a change wakes the window's message
// loop the moment it happens instead of when the loop next looks.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/watch/change_watcher.h"

namespace kinetra {

class ChangeFeed {
  public:
    // wake runs on the feed's thread when changes arrive and none were waiting to be taken;
    // it must only post a note to the window thread, and says whether it could (a note that
    // was lost is posted again with the next change). The watcher is used by the feed's
    // thread alone from now on.
    ChangeFeed(ChangeWatcher& watcher, std::function<bool()> wake);
    ~ChangeFeed();
    ChangeFeed(const ChangeFeed&) = delete;
    ChangeFeed& operator=(const ChangeFeed&) = delete;

    // The names that arrived since the last call (window thread).
    std::vector<std::string> Take();

  private:
    void Watch();

    ChangeWatcher& watcher_;
    std::function<bool()> wake_;
    std::mutex mutex_;
    std::vector<std::string> arrived_;
    bool woken_ = false;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace kinetra
