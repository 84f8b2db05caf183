#pragma once
// Live reload for authors: the files that changed on disk are weighed against what the
// current page uses, and the script is read again when one of them matters.
#include "app/main_form.h"
#include "platform/watch/change_watcher.h"

namespace kinetra {

class LiveReload {
  public:
    LiveReload(TMainForm& form, ChangeWatcher& watcher) : form_(form), watcher_(watcher) {}

    // Reloads when a file the current page uses changed; true when it did.
    bool Check();

  private:
    TMainForm& form_;
    ChangeWatcher& watcher_;
};

}  // namespace kinetra
