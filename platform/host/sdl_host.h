#pragma once
// The real window: an SDL2 window whose client area shows the window canvas. The message
// loop sleeps until the next window event, the delay timer's next tick or a pause's end.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/host/host.h"
#include "platform/host/host_loop.h"
#include "platform/host/window_events.h"
#include "platform/print/print_job.h"
#include "platform/print/printer.h"
#include "platform/sound/real_sound.h"
#include "platform/watch/change_feed.h"

struct SDL_Window;
struct SDL_Cursor;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace kinetra {

struct SdlOptions {
    // Where Start.ini is looked for.
    std::string ExecutableDir;
    std::uint64_t Seed = 0;
    // Messages and errors go to standard error, one line each ("message TEXT", "error
    // TEXT"), instead of into a message box that nobody may be there to confirm.
    bool MessagesToStderr = false;
    // Printed pages go to this PDF file instead of the default printer.
    std::string PrintTo;
};

class SdlHost : public Host {
  public:
    // Opens the (still hidden) main window; raises kinetra::Error when there is no display.
    explicit SdlHost(SdlOptions options);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Creates and shows the main window, then runs the message loop until it closes.
    void Run(WindowEvents& events);

    // The pieces of Run, for benchmarks. Start delivers create and show and shows the window.
    void Start(WindowEvents& events);
    // Handles at most one window event, waiting for one no longer than maxWaitMs (-1: as
    // long as it takes) and no longer than the next tick of the delay timer or the end of a
    // pause, which it delivers when due; during a pause the event waits for its end. What
    // was drawn is presented before the loop waits.
    void Step(int maxWaitMs);
    // Live reload: from now on the watcher's changes are window events (FilesChanged),
    // delivered once the disk has been quiet for a moment, with or without other input.
    void WatchFiles(ChangeWatcher& watcher);
    // Copies the window canvas to the screen: the rows that changed, or all of it.
    void Present(bool wholeFrame);
    bool IsClosed() const { return loop_.IsClosed(); }
    // SDL's number of the main window, which its events carry.
    std::uint32_t WindowId() const { return windowId_; }

    gfx::Canvas& WindowCanvas() override;
    int OuterWidth() const override;
    int OuterHeight() const override;
    void ShapeWindow(BorderStyle style, bool maximize, int outerWidth, int outerHeight) override;
    void SetCaption(const std::string& text) override;
    void SetCursor(Cursor cursor) override;
    void Close() override { loop_.RequestClose(); }
    void PostStopMessage(StopMessage message) override { loop_.PostStopMessage(message); }
    void SetDelayTimer(std::uint32_t intervalMs, bool enabled) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowAuthorNote(const std::string& text) override;
    void Beep() override;
    sound::SoundOutput& Sound() override;
    std::uint32_t TickCount() const override;
    void StartPause(std::uint32_t ms) override { loop_.StartPause(ms); }
    std::string ExecutableDir() const override { return options_.ExecutableDir; }
    std::uint64_t RandomSeed() const override { return options_.Seed; }
    gfx::Canvas& BeginPrint() override;
    void EndPrint() override;
    void PageChanging() override { loop_.PageChanging(); }
    void LookAhead(std::unique_ptr<LookAheadWork> work) override {
        loop_.LookAhead(std::move(work));
    }

  private:
    struct Borders {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    };

    void Handle(const SDL_Event& event);
    // The user's input, which a pause holds back; a close and changed files are not.
    bool IsInput(const SDL_Event& event) const;
    void HandleWindowEvent(const SDL_Event& event);
    void Deliver(const std::function<void()>& handler) { loop_.Deliver(handler); }
    // Something may be drawn: present it within a frame.
    void MarkDrawn();
    void Inform(const char* kind, const std::string& text, bool isError);
    void SetClientSize(int width, int height);
    void ApplyPendingOuterSize();
    Borders FrameBorders() const;
    // The desktop a window may cover on the window's display.
    SDL_Rect UsableBounds() const;
    void PresentIfDrawn();
    void PresentScaled(SDL_Surface* surface);
    // Between the page's pixels (what the engine draws and hears of) and the screen's.
    int ToScreen(int pagePixels) const;
    int ToPage(int screenPixels) const;
    int ToPageSize(int screenPixels) const;

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    std::uint32_t windowId_ = 0;
    std::array<SDL_Cursor*, 3> cursors_{};
    Cursor cursor_ = Cursor::Arrow;
    gfx::Bitmap client_;
    // Screen pixels for each page pixel; 1 keeps the page's pixels as they are.
    double scale_ = 1.0;
    BorderStyle border_ = BorderStyle::None;
    bool shown_ = false;
    // The outer size a page setting asked for, until the window manager's frame is known.
    bool outerPending_ = false;
    int pendingOuterWidth_ = 0;
    int pendingOuterHeight_ = 0;
    // Something may have been drawn since the last present, since when (ms).
    bool drawn_ = false;
    std::uint64_t drawnSince_ = 0;
    bool wholeFramePending_ = true;
    SDL_Surface* lastSurface_ = nullptr;
    // The watcher's thread posts an event of this type when changes arrive.
    std::uint32_t changeEventType_ = 0;
    std::unique_ptr<ChangeFeed> changeFeed_;
    print::Printer printer_;
    print::PrintJob printJob_{printer_};
    // The sound layer; made with the window, gone after the window's last event.
    std::unique_ptr<sound::RealSound> sound_;
    // The look-ahead reads the script on this thread, in slices between events, once the page
    // it looks ahead from has been presented, so that it never competes with that; what it
    // finds is decoded on a thread of the lowest priority.
    HostLoop loop_;
};

}  // namespace kinetra
