#pragma once
// The host without a window: time is virtual and passes only when the driver says so, and
// everything the program shows is written to a log, one event a line ("TIME EVENT DETAILS").
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/host/host.h"
#include "platform/host/host_loop.h"
#include "platform/host/window_events.h"
#include "platform/print/print_job.h"
#include "platform/sound/headless_sound.h"
#include "platform/watch/change_watcher.h"

namespace kinetra {

struct HeadlessOptions {
    std::string ExecutableDir;
    int ScreenWidth = 1024;
    int ScreenHeight = 768;
    std::uint64_t Seed = 0;
    // Where printed pages are saved; empty: printed pages are drawn but not kept.
    std::string OutDir = ".";
    // When set, all sound is rendered into this WAV file in step with virtual time.
    std::string WavFile;
    // The synthesizer that renders MIDI into the WAV file; without one the file holds the
    // other sounds only.
    sound::MakeSynth Synthesizer;
};

class HeadlessHost : public Host {
  public:
    HeadlessHost(HeadlessOptions options, std::ostream& log);
    ~HeadlessHost() override;

    // The program starts as the real one does: create, then show, at virtual time 0.
    void Start(WindowEvents& events);
    // Lets ms of virtual time pass; every timer fires at its due time, in order. Sound
    // events (the sequencer's timer, the media player) fire before a delay-timer tick that
    // falls on the same millisecond.
    void Wait(std::uint32_t ms);
    // Lets virtual time pass until the window takes input again (no pause runs).
    void WaitForPauseEnd();
    void KeyUp(int virtualKey, ShiftState shift);
    void PointerMove(int x, int y);
    void PointerDown(int x, int y, MouseButton button);
    void PointerUp(int x, int y, MouseButton button);
    // Live reload: from now on each Wait first takes the watcher's changes, which reach the
    // main window once virtual time has been quiet for a moment (FilesChanged).
    void WatchFiles(ChangeWatcher& watcher) { watcher_ = &watcher; }
    // The user gives the window a new outer size.
    void UserResize(int outerWidth, int outerHeight);
    // The client area as the user would see it.
    const gfx::Bitmap& ClientArea() const { return client_; }
    // Closes the window if the program has not ended yet; a pause ends at once, with the
    // events that waited for it, before the window closes.
    void Finish();

    bool IsClosed() const { return loop_.IsClosed(); }
    std::uint64_t Now() const { return now_; }
    const std::string& Caption() const { return caption_; }

    gfx::Canvas& WindowCanvas() override;
    int OuterWidth() const override { return client_.Width(); }
    int OuterHeight() const override { return client_.Height(); }
    void ShapeWindow(BorderStyle style, bool maximize, int outerWidth, int outerHeight) override;
    void SetCaption(const std::string& text) override { caption_ = text; }
    void SetCursor(Cursor cursor) override;
    void Close() override { loop_.RequestClose(); }
    void PostStopMessage(StopMessage message) override { loop_.PostStopMessage(message); }
    void SetDelayTimer(std::uint32_t intervalMs, bool enabled) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowAuthorNote(const std::string& text) override;
    void Beep() override;
    std::uint32_t TickCount() const override { return static_cast<std::uint32_t>(now_); }
    // Input given meanwhile waits for the pause's end, and so do the delay timer's ticks; the
    // sound layer's timers go on, as they run on threads of their own.
    void StartPause(std::uint32_t ms) override { loop_.StartPause(ms); }
    std::string ExecutableDir() const override { return options_.ExecutableDir; }
    std::uint64_t RandomSeed() const override { return options_.Seed; }
    void PageBuilt(int serial, int pageId) override;
    sound::SoundOutput& Sound() override { return sound_; }
    gfx::Canvas& BeginPrint() override;
    void EndPrint() override;
    void PageChanging() override { loop_.PageChanging(); }
    void LookAhead(std::unique_ptr<LookAheadWork> work) override {
        loop_.LookAhead(std::move(work));
    }

  private:
    void SetClientSize(int width, int height);
    void SetClientSizeOnScreen(int width, int height);
    void Log(const std::string& eventAndDetails);

    HeadlessOptions options_;
    std::ostream& log_;
    std::uint64_t now_ = 0;
    std::string caption_;
    // No decoration: the outer size is the client size.
    gfx::Bitmap client_;
    BorderStyle border_ = BorderStyle::None;
    bool maximized_ = false;
    ShiftState buttons_;
    // The headless printer keeps every page as a PNG file in the out folder.
    print::PngFolderSink printed_;
    print::PrintJob printJob_{printed_};
    Cursor cursor_ = Cursor::Arrow;
    ChangeWatcher* watcher_ = nullptr;
    sound::HeadlessSound sound_;
    // The look-ahead reads and decodes nothing by itself: Wait lets it finish first, so that
    // runs repeat exactly whatever the machine's speed.
    void FinishLookAhead();
    HostLoop loop_;
};

}  // namespace kinetra
