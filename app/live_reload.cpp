#include "app/live_reload.h"

#include <algorithm>
#include <exception>

namespace kinetra {

bool LiveReload::Check() {
    const std::vector<std::string> changed = watcher_.TakeChanges();
    const bool matters = std::any_of(changed.begin(), changed.end(),
                                     [&](const std::string& name) { return form_.UsesFile(name); });
    if (!matters) return false;
    // Outside any window event, so the errors a rebuilt page raises are shown here, as the
    // default error handling shows those of an event.
    try {
        form_.ReloadScript();
    } catch (const std::exception& error) {
        form_.WindowHost().ShowError(error.what());
    }
    return true;
}

}  // namespace kinetra
