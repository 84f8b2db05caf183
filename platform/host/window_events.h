#pragma once
// The window events a host delivers to the main window. The host calls each one through its
// dispatch, which catches any error leaving the handler and shows it (the default error
// handling); the message loop then goes on.
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/input.h"

namespace kinetra {

class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void FormCreate() = 0;
    virtual void FormShow() = 0;
    virtual void FormResize() = 0;
    virtual void FormPaint() = 0;
    virtual void FormKeyUp(int virtualKey, ShiftState shift) = 0;
    // Client coordinates.
    virtual void MouseDown(MouseButton button, ShiftState shift, int x, int y) = 0;
    virtual void MouseUp(MouseButton button, ShiftState shift, int x, int y) = 0;
    virtual void MouseMove(ShiftState shift, int x, int y) = 0;
    virtual void DelayTimerTimer() = 0;
    // The pause the window asked for (Host::StartPause) is over.
    virtual void PauseTimerTimer() = 0;
    virtual void WMStopScript(StopMessage message) = 0;
    // Files of the watched lesson folder changed on disk (names without folder, each once),
    // delivered once the disk has been quiet for a moment. Only while files are watched.
    virtual void FilesChanged(const std::vector<std::string>& names) = 0;
    virtual void FormDestroy() = 0;
};

}  // namespace kinetra
