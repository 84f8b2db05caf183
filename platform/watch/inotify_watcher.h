#pragma once
// ChangeWatcher through Linux inotify on a set of folders (not their sub-folders).
#include <map>
#include <string>
#include <vector>

#include "platform/watch/change_watcher.h"

namespace kinetra {

class InotifyWatcher : public ChangeWatcher {
  public:
    // Raises kinetra::Error when a folder cannot be watched.
    explicit InotifyWatcher(const std::vector<std::string>& folders);
    ~InotifyWatcher() override;
    InotifyWatcher(const InotifyWatcher&) = delete;
    InotifyWatcher& operator=(const InotifyWatcher&) = delete;

    std::vector<std::string> TakeChanges() override;
    bool WaitForChange(int maxWaitMs) override;

  private:
    int descriptor_ = -1;
    // The folders, by watch descriptor.
    std::map<int, std::string> folders_;
};

}  // namespace kinetra
