/*
 * Delivers an event, then the stop messages posted meanwhile, then the destroy event if a close
 * was asked for, each through DeliverEvent. MessageLine turns a text into one line.
 */
#include "platform/host/window_dispatch.h"

#include "platform/files/encoding.h"
#include "platform/host/default_error_handling.h"

namespace kinetra {

bool WindowDispatch::Deliver(const std::function<void()>& handler,
                             const std::function<void()>& beforeDestroy) {
    if (closed_ || events_ == nullptr) return false;
    DeliverEvent(handler, showError_);
    while (!closeRequested_ && !posted_.empty()) {
        const StopMessage message = posted_.front();
        // Taken off before its handler runs, so a message that handler posts waits behind the
        // others.
        posted_.pop_front();
        DeliverEvent([&] { events_->WMStopScript(message); }, showError_);
    }
    if (!closeRequested_) return false;
    posted_.clear();
    if (beforeDestroy) beforeDestroy();
    DeliverEvent([this] { events_->FormDestroy(); }, showError_);
    closed_ = true;
    return true;
}

std::string MessageLine(const std::string& text) {
    const std::string utf8 = Cp1252ToUtf8(text);
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' || utf8[i] == '\n') {
            out += "\\n";
            // A \r\n pair is one break: "a\r\nb" gives a single \n.
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

}  // namespace kinetra
