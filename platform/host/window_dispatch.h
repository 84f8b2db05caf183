#pragma once
// How every host hands window events to the main window (through its HostLoop), so that the
// hosts behave alike: one event at a time through the default error handling, stop messages
// delivered after the event that posted them, and a close that takes effect once the current
// event has returned.
#include <deque>
#include <functional>
#include <string>

#include "platform/host/host.h"
#include "platform/host/window_events.h"

namespace kinetra {

class WindowDispatch {
  public:
    using ShowError = std::function<void(const std::string&)>;

    // showError shows the text of an error that left a handler (Windows-1252).
    explicit WindowDispatch(ShowError showError) : showError_(std::move(showError)) {}

    void Attach(WindowEvents& events) { events_ = &events; }
    bool IsAttached() const { return events_ != nullptr; }
    WindowEvents& Events() { return *events_; }

    void PostStopMessage(StopMessage message) { posted_.push_back(message); }
    void RequestClose() { closeRequested_ = true; }
    bool IsClosed() const { return closed_; }

    // Runs handler, then the stop messages posted meanwhile, in order, as long as nobody
    // asked to close the window. A window asked to close drops what is still posted, runs
    // beforeDestroy (the host stops its timers), then FormDestroy. Does nothing once the
    // window is closed or before a main window is attached. Returns true when this call
    // closed the window.
    bool Deliver(const std::function<void()>& handler,
                 const std::function<void()>& beforeDestroy = {});

  private:
    ShowError showError_;
    WindowEvents* events_ = nullptr;
    std::deque<StopMessage> posted_;
    bool closeRequested_ = false;
    bool closed_ = false;
};

// A text of the program (Windows-1252) as one line of UTF-8: line breaks become the two
// characters \n.
std::string MessageLine(const std::string& text);

}  // namespace kinetra
