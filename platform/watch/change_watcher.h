#pragma once
// Files changing on disk under a lesson while it plays, for live reload. The real watcher
// asks the kernel; tests use a watcher they trigger themselves.
#include <string>
#include <vector>

namespace kinetra {

class ChangeWatcher {
  public:
    virtual ~ChangeWatcher() = default;
    // The names (without folder) of the files written, moved in or removed since the last
    // call, each once; empty when nothing changed. Never waits.
    virtual std::vector<std::string> TakeChanges() = 0;
    // Blocks until a change is waiting or maxWaitMs passed; true when one is waiting.
    virtual bool WaitForChange(int maxWaitMs) = 0;
};

}  // namespace kinetra
