#pragma once
// How the kinetra program ends when something fails outside the event handlers, which the
// default error handling covers: no display, no sound device, no memory at start-up.
#include <functional>
#include <ostream>

namespace kinetra {

constexpr int kStatusFailed = 1;

// Runs run and returns 0; when it throws, writes "kinetra: REASON" to err as one line and
// returns kStatusFailed.
int RunReportingFailure(const std::function<void()>& run, std::ostream& err);

}  // namespace kinetra
