#pragma once
// The one place where errors are caught: every event handler runs through DeliverEvent,
// and an error that leaves it is shown, after which the message loop goes on.
#include <functional>
#include <string>

namespace kinetra {

// Runs handler; an exception that leaves it is passed as text to show.
void DeliverEvent(const std::function<void()>& handler,
                  const std::function<void(const std::string&)>& show);

}  // namespace kinetra
