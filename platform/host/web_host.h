#pragma once
// The lesson in a browser page: the window canvas shown in the page's <canvas>, pointer and
// keys from the page, the delay timer, the pause and the look-ahead on the browser's clock.
// Nothing here waits: the page's event handlers and one timeout call in, each call handles
// what is due and arranges the next timeout. The page's script (web/live.js) is the other
// half; this is the only C++ that talks to it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/host/canvas_rows.h"
#include "platform/host/host.h"
#include "platform/host/host_loop.h"
#include "platform/host/window_events.h"
#include "platform/print/print_job.h"

namespace kinetra {

struct WebOptions {
    // The lesson's folder in the page's file system, where Start.ini is looked for.
    std::string ExecutableDir;
    std::uint64_t Seed = 0;
};

// Each printed page becomes a PDF document of its own, handed to the page.
class PdfToPageSink : public print::PageSink {
  public:
    void Take(const gfx::Bitmap& sheet) override;
};

class WebHost : public Host {
  public:
    // The sound layer and the beep are the caller's; they outlive the host.
    WebHost(WebOptions options, sound::SoundOutput& sound, std::function<void()> beep);
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Create and show, then the page shows the canvas. Returns at once; from here on the
    // page's events and the host's timeout drive the lesson.
    void Start(WindowEvents& events);

    // The page's events. Sizes and positions are CSS pixels of the browser window.
    void ViewportChanged(int cssWidth, int cssHeight, double devicePixelRatio);
    void PointerDown(MouseButton button, ShiftState shift, double cssX, double cssY);
    void PointerUp(MouseButton button, ShiftState shift, double cssX, double cssY);
    void PointerMove(ShiftState shift, double cssX, double cssY);
    void KeyUp(int virtualKey, ShiftState shift);
    // The page is left (the tab closes): the same orderly end as Alt+X.
    void CloseNow();
    // The host's timeout came: whatever is due now.
    void Wake();
    // Saving the files named (one a line, as the host handed them over) into the browser's
    // store failed; the reason as the browser gave it (UTF-8). Reported as a failed write.
    void StoreFailed(const std::string& names, const std::string& reason);

    bool IsClosed() const { return loop_.IsClosed(); }

    gfx::Canvas& WindowCanvas() override { return client_.Canvas(); }
    int OuterWidth() const override { return client_.Width(); }
    int OuterHeight() const override { return client_.Height(); }
    void ShapeWindow(BorderStyle style, bool maximize, int outerWidth, int outerHeight) override;
    void SetCaption(const std::string& text) override;
    void SetCursor(Cursor cursor) override;
    void Close() override { loop_.RequestClose(); }
    void PostStopMessage(StopMessage message) override { loop_.PostStopMessage(message); }
    void SetDelayTimer(std::uint32_t intervalMs, bool enabled) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowAuthorNote(const std::string& text) override;
    void Beep() override { beep_(); }
    sound::SoundOutput& Sound() override { return sound_; }
    std::uint32_t TickCount() const override { return static_cast<std::uint32_t>(Now()); }
    std::uint64_t RandomSeed() const override { return options_.Seed; }
    void StartPause(std::uint32_t ms) override;
    std::string ExecutableDir() const override { return options_.ExecutableDir; }
    gfx::Canvas& BeginPrint() override { return printJob_.Begin(); }
    void EndPrint() override { printJob_.End(); }
    void PageChanging() override;
    void LookAhead(std::unique_ptr<LookAheadWork> work) override;
    void PageBuilt(int serial, int pageId) override;

  private:
    static std::uint64_t Now();
    void Deliver(const std::function<void()>& handler) { loop_.Deliver(handler); }
    // What an event wrote goes to the browser's store; a closed window tells the page.
    void AfterEvent(bool closed);
    void Inform(const std::string& text, bool isError);
    void SetClientSize(int width, int height);
    // The canvas' pixels and its size on the page follow the client size and the scale.
    void Present();
    void RunLookAheadSlice();
    // Arranges the one timeout for the next thing that comes due.
    void Reschedule();
    int ToPage(double cssPixels) const;
    int ToPageSize(double cssPixels) const;

    WebOptions options_;
    sound::SoundOutput& sound_;
    std::function<void()> beep_;
    gfx::Bitmap client_;
    // What the page's canvas shows, to send only the rows that changed.
    RgbaWords shown_;
    bool canvasResized_ = true;
    // The browser window in CSS pixels, and device pixels per CSS pixel.
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
    double devicePixelRatio_ = 1.0;
    // Device pixels for each page pixel, chosen as the desktop chooses it from the DPI.
    double scale_ = 1.0;
    bool maximized_ = false;
    bool started_ = false;
    Cursor cursor_ = Cursor::Arrow;
    long timeout_ = 0;
    PdfToPageSink pdfSink_;
    print::PrintJob printJob_{pdfSink_};
    // The look-ahead reads the script a slice at a time between events, then decodes what it
    // found one picture a slice.
    std::deque<gfx::PictureRequest> toDecode_;
    HostLoop loop_;
};

}  // namespace kinetra
