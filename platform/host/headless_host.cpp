/*
 * Plays the program's window on a virtual millisecond clock and logs what happens. User input is
 * wrapped in closures and given to loop_, which delivers it to the attached WindowEvents. Wait is
 * what moves now_: it picks the earlier of the next sound event and the next loop event, sets the
 * clock to it and fires it. The sound and the loop read the same now_ through callbacks, and log
 * lines are stamped with it. Start has to come before any input, as it attaches the events.
 */
#include "platform/host/headless_host.h"

#include <algorithm>
#include <optional>

#include "platform/gfx/canvas.h"

namespace kinetra {
namespace {

const char* CursorName(Cursor cursor) {
    switch (cursor) {
        case Cursor::Arrow: return "arrow";
        case Cursor::Hand: return "hand";
        case Cursor::Hourglass: return "hourglass";
    }
    return "arrow";
}

}  // namespace

// Members are built in the order the class declares them, so options_ is ready for printed_ and
// sound_; the parameter itself has been moved from by then.
HeadlessHost::HeadlessHost(HeadlessOptions options, std::ostream& log)
    : options_(std::move(options)),
      log_(log),
      printed_(options_.OutDir),
      sound_([this] { return now_; }, [this](const std::string& line) { Log(line); },
             options_.ExecutableDir),
      loop_({.Now = [this] { return now_; },
             .ShowError = [this](const std::string& text) { ShowError(text); },
             .BeforeEvent = {},
             .AfterEvent =
                 [this](bool closed) {
                     if (!closed) return;
                     Log("close");
                     sound_.Finish();
                 },
             .PauseOver = {}},
            gfx::PicturePrefetch::Mode::OnDemand) {
    SetClientSize(kInitialClientWidth, kInitialClientHeight);
    if (!options_.WavFile.empty()) sound_.RenderTo(options_.WavFile, options_.Synthesizer);
}

// After a close this is the second Finish, the first having come from AfterEvent; without a close
// it is the only one.
HeadlessHost::~HeadlessHost() {
    sound_.Finish();
}

gfx::Canvas& HeadlessHost::WindowCanvas() {
    return client_.Canvas();
}

// Negative sizes become 0, and the former contents are painted over in black.
void HeadlessHost::SetClientSize(int width, int height) {
    client_.Resize(std::max(width, 0), std::max(height, 0));
    client_.Fill(gfx::kBlack);
}

// A window never grows beyond the screen, as a window manager keeps it: the window's and the
// page's buffers stay screen-sized whatever size a page setting asks for.
void HeadlessHost::SetClientSizeOnScreen(int width, int height) {
    // Only the upper bound is set here: on a 1024 by 768 screen, 1600 by -5 becomes 1024 by 0 once
    // SetClientSize has cut it too.
    SetClientSize(std::min(width, options_.ScreenWidth), std::min(height, options_.ScreenHeight));
}

void HeadlessHost::ShapeWindow(BorderStyle style, bool maximize, int outerWidth, int outerHeight) {
    border_ = style;
    maximized_ = maximize;
    if (maximize)
        SetClientSize(options_.ScreenWidth, options_.ScreenHeight);
    else
        SetClientSizeOnScreen(outerWidth, outerHeight);
    // Logs the size obtained, not the one asked for: 1600 by 600 on a 1024 by 768 screen shows
    // width=1024 height=600.
    Log("window style=" + std::to_string(static_cast<int>(style)) +
        " width=" + std::to_string(client_.Width()) +
        " height=" + std::to_string(client_.Height()) + " maximized=" + (maximize ? "1" : "0"));
}

void HeadlessHost::UserResize(int outerWidth, int outerHeight) {
    // The window keeps its size until the resize is handled, as the window system's event
    // waits in its queue.
    loop_.Input([this, outerWidth, outerHeight] {
        // The new size is in place before FormResize, so its handler already sees it.
        maximized_ = false;
        SetClientSizeOnScreen(outerWidth, outerHeight);
        loop_.Deliver([this] { loop_.Events().FormResize(); });
    });
}

void HeadlessHost::PointerMove(int x, int y) {
    // The position is captured by value, as the closure may run after this call has returned;
    // buttons_ is read only on delivery.
    loop_.Input([this, x, y] { loop_.Deliver([&] { loop_.Events().MouseMove(buttons_, x, y); }); });
}

void HeadlessHost::PointerDown(int x, int y, MouseButton button) {
    loop_.Input([this, x, y, button] {
        loop_.Deliver([&] { loop_.Events().MouseDown(button, buttons_, x, y); });
    });
}

void HeadlessHost::PointerUp(int x, int y, MouseButton button) {
    loop_.Input([this, x, y, button] {
        loop_.Deliver([&] { loop_.Events().MouseUp(button, buttons_, x, y); });
    });
}

void HeadlessHost::Start(WindowEvents& events) {
    loop_.Attach(events);
    loop_.Deliver([this] { loop_.Events().FormCreate(); });
    loop_.Deliver([this] { loop_.Events().FormShow(); });
}

// From 1000, Wait(50) runs to 1050. With a sound event and a tick both due at 1020, the sound
// fires first, then the tick, and the clock ends at 1050. Events that handlers add within the span
// are served too, since both due times are asked for anew each round.
void HeadlessHost::Wait(std::uint32_t ms) {
    FinishLookAhead();
    if (watcher_ != nullptr) loop_.AddChangedFiles(watcher_->TakeChanges());
    const std::uint64_t until = now_ + ms;
    for (;;) {
        // Nanoseconds are rounded down to the millisecond. After the close the sound counts as
        // never due.
        const std::uint64_t sound = IsClosed() ? UINT64_MAX : sound_.NextDueNs() / 1000000;
        const std::optional<std::uint64_t> due = loop_.NextDue();
        // The sound's events come first on the same millisecond.
        if (sound <= until && (!due || sound <= *due)) {
            // An event already overdue must not turn the clock back.
            now_ = std::max(now_, sound);
            sound_.FireNext();
        } else if (due && *due <= until) {
            now_ = std::max(now_, *due);
            // Brings the sound up to the tick's time before the tick's handlers run.
            sound_.AdvanceTo(now_ * 1000000);
            loop_.ServeNext();
        } else {
            break;
        }
    }
    now_ = std::max(now_, until);
    sound_.AdvanceTo(now_ * 1000000);
}

// Loops because an event served at the pause's end may start another pause. With the end at 1500
// and the clock at 1200 it waits 300; an end already reached gives Wait(0), which still serves
// what is due.
void HeadlessHost::WaitForPauseEnd() {
    // During a pause the next thing due is its end.
    while (loop_.Paused() && !IsClosed()) {
        const std::uint64_t end = loop_.NextDue().value_or(now_);
        Wait(static_cast<std::uint32_t>(end > now_ ? end - now_ : 0));
    }
}

void HeadlessHost::KeyUp(int virtualKey, ShiftState shift) {
    loop_.Input([this, virtualKey, shift] {
        loop_.Deliver([&] { loop_.Events().FormKeyUp(virtualKey, shift); });
    });
}

void HeadlessHost::Finish() {
    loop_.CloseNow();
}

void HeadlessHost::SetCursor(Cursor cursor) {
    // Setting the current cursor again logs nothing, and neither does a first Arrow, the initial
    // value.
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Log(std::string("cursor ") + CursorName(cursor));
}

void HeadlessHost::SetDelayTimer(std::uint32_t intervalMs, bool enabled) {
    loop_.SetDelayTimer(intervalMs, enabled);
}

void HeadlessHost::ShowMessage(const std::string& text) {
    Log("message " + MessageLine(text));
}

void HeadlessHost::ShowError(const std::string& text) {
    Log("error " + MessageLine(text));
}

void HeadlessHost::ShowAuthorNote(const std::string& text) {
    Log("note " + MessageLine(text));
}

void HeadlessHost::Beep() {
    Log("beep");
    sound_.Beep();
}

void HeadlessHost::PageBuilt(int serial, int pageId) {
    Log("page " + std::to_string(serial) + " " + std::to_string(pageId));
}

gfx::Canvas& HeadlessHost::BeginPrint() {
    return printJob_.Begin();
}

void HeadlessHost::EndPrint() {
    // The line is written only when End returns true.
    if (printJob_.End()) Log("print " + printed_.LastName());
}

void HeadlessHost::Log(const std::string& eventAndDetails) {
    // At 1500 a beep gives the line "1500 beep".
    log_ << now_ << ' ' << eventAndDetails << '\n';
}

void HeadlessHost::FinishLookAhead() {
    // Reading comes first because it finds the pictures that the decoder then has to finish.
    loop_.ReadAheadToEnd();
    loop_.Decoder().Finish();
}

}  // namespace kinetra
