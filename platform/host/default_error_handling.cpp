/*
 * Runs a handler and hands the text of a standard exception to show.
 */
#include "platform/host/default_error_handling.h"

#include <exception>
#include <new>

namespace kinetra {

void DeliverEvent(const std::function<void()>& handler,
                  const std::function<void(const std::string&)>& show) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, which would otherwise take it.
        show("Zu wenig Arbeitsspeicher");
    } catch (const std::exception& error) {
        show(error.what());
    }
}

}  // namespace kinetra
