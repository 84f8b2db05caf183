#include "platform/host/headless_host.h"

#include <algorithm>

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

HeadlessHost::HeadlessHost(HeadlessOptions options, std::ostream& log)
    : options_(std::move(options)),
      log_(log),
      dispatch_([this](const std::string& text) { ShowError(text); }),
      printed_(options_.OutDir),
      sound_([this] { return now_; }, [this](const std::string& line) { Log(line); },
             options_.ExecutableDir) {
    SetClientSize(kInitialClientWidth, kInitialClientHeight);
    if (!options_.WavFile.empty()) sound_.RenderTo(options_.WavFile, options_.Synthesizer);
}

HeadlessHost::~HeadlessHost() {
    sound_.Finish();
}

gfx::Canvas& HeadlessHost::WindowCanvas() {
    return client_.Canvas();
}

void HeadlessHost::SetClientSize(int width, int height) {
    client_.Resize(std::max(width, 0), std::max(height, 0));
    client_.Fill(gfx::kBlack);
}

// A window never grows beyond the screen, as a window manager keeps it: the window's and the
// page's buffers stay screen-sized whatever size a page setting asks for.
void HeadlessHost::SetClientSizeOnScreen(int width, int height) {
    SetClientSize(std::min(width, options_.ScreenWidth), std::min(height, options_.ScreenHeight));
}

void HeadlessHost::ShapeWindow(BorderStyle style, bool maximize, int outerWidth, int outerHeight) {
    border_ = style;
    maximized_ = maximize;
    if (maximize)
        SetClientSize(options_.ScreenWidth, options_.ScreenHeight);
    else
        SetClientSizeOnScreen(outerWidth, outerHeight);
    Log("window style=" + std::to_string(static_cast<int>(style)) +
        " width=" + std::to_string(client_.Width()) +
        " height=" + std::to_string(client_.Height()) + " maximized=" + (maximize ? "1" : "0"));
}

void HeadlessHost::UserResize(int outerWidth, int outerHeight) {
    // The window keeps its size until the resize is handled, as the window system's event
    // waits in its queue.
    Input([this, outerWidth, outerHeight] {
        maximized_ = false;
        SetClientSizeOnScreen(outerWidth, outerHeight);
        Deliver([this] { dispatch_.Events().FormResize(); });
    });
}

void HeadlessHost::PointerMove(int x, int y) {
    Input([this, x, y] { Deliver([&] { dispatch_.Events().MouseMove(buttons_, x, y); }); });
}

void HeadlessHost::PointerDown(int x, int y, MouseButton button) {
    Input([this, x, y, button] {
        Deliver([&] { dispatch_.Events().MouseDown(button, buttons_, x, y); });
    });
}

void HeadlessHost::PointerUp(int x, int y, MouseButton button) {
    Input([this, x, y, button] {
        Deliver([&] { dispatch_.Events().MouseUp(button, buttons_, x, y); });
    });
}

void HeadlessHost::Input(std::function<void()> handler) {
    if (pause_.Runs())
        pause_.Hold(std::move(handler));
    else
        handler();
}

void HeadlessHost::Start(WindowEvents& events) {
    dispatch_.Attach(events);
    Deliver([this] { dispatch_.Events().FormCreate(); });
    Deliver([this] { dispatch_.Events().FormShow(); });
}

void HeadlessHost::Wait(std::uint32_t ms) {
    FinishLookAhead();
    if (watcher_ != nullptr) changes_.Add(watcher_->TakeChanges(), now_);
    const std::uint64_t until = now_ + ms;
    for (;;) {
        const bool closed = dispatch_.IsClosed();
        const std::uint64_t sound = closed ? UINT64_MAX : sound_.NextDueNs() / 1000000;
        // During a pause only the sound and the pause's own end come due.
        const bool paused = !closed && pause_.Runs();
        const bool pauseEnds = paused && pause_.Due() <= until;
        const bool tick = !closed && !paused && delayTimer_.Runs() && delayTimer_.Due() <= until;
        const bool changed = !closed && !paused && changes_.Pending() && changes_.Due() <= until;
        if (changed && changes_.Due() < sound && (!tick || changes_.Due() <= delayTimer_.Due())) {
            now_ = std::max(now_, changes_.Due());
            sound_.AdvanceTo(now_ * 1000000);
            Deliver([this] { dispatch_.Events().FilesChanged(changes_.Take()); });
        } else if (sound <= until && (!tick || sound <= delayTimer_.Due()) &&
                   (!pauseEnds || sound <= pause_.Due())) {
            now_ = std::max(now_, sound);
            sound_.FireNext();
        } else if (pauseEnds) {
            now_ = std::max(now_, pause_.Due());
            sound_.AdvanceTo(now_ * 1000000);
            EndPause();
        } else if (tick) {
            now_ = std::max(now_, delayTimer_.Due());
            sound_.AdvanceTo(now_ * 1000000);
            delayTimer_.Ticked(now_);
            Deliver([this] { dispatch_.Events().DelayTimerTimer(); });
        } else {
            break;
        }
    }
    now_ = std::max(now_, until);
    sound_.AdvanceTo(now_ * 1000000);
}

void HeadlessHost::WaitForPauseEnd() {
    while (pause_.Runs() && !dispatch_.IsClosed())
        Wait(static_cast<std::uint32_t>(pause_.Due() > now_ ? pause_.Due() - now_ : 0));
}

void HeadlessHost::EndPause() {
    pause_.End([this] {
        Deliver([this] { dispatch_.Events().PauseTimerTimer(); });
        // A tick that came due during the pause was held back, not lost.
        if (!dispatch_.IsClosed() && !pause_.Runs() && delayTimer_.Runs() &&
            delayTimer_.Due() <= now_) {
            delayTimer_.Ticked(now_);
            Deliver([this] { dispatch_.Events().DelayTimerTimer(); });
        }
    });
}

void HeadlessHost::KeyUp(int virtualKey, ShiftState shift) {
    Input([this, virtualKey, shift] {
        Deliver([&] { dispatch_.Events().FormKeyUp(virtualKey, shift); });
    });
}

void HeadlessHost::Finish() {
    if (dispatch_.IsClosed() || !dispatch_.IsAttached()) return;
    pause_.EndNow([this] { Deliver([this] { dispatch_.Events().PauseTimerTimer(); }); });
    dispatch_.RequestClose();
    Deliver([] {});
}

void HeadlessHost::SetCursor(Cursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Log(std::string("cursor ") + CursorName(cursor));
}

void HeadlessHost::SetDelayTimer(std::uint32_t intervalMs, bool enabled) {
    delayTimer_.Set(now_, intervalMs, enabled);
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
    if (printJob_.End()) Log("print " + printed_.LastName());
}

void HeadlessHost::Deliver(const std::function<void()>& handler) {
    if (dispatch_.Deliver(handler, [this] { delayTimer_.Stop(); })) {
        Log("close");
        sound_.Finish();
    }
}

void HeadlessHost::Log(const std::string& eventAndDetails) {
    log_ << now_ << ' ' << eventAndDetails << '\n';
}

void HeadlessHost::PageChanging() {
    lookAheadWork_.reset();
    lookAhead_.Cancel();
    gfx::PictureCacheNextPage();
}

void HeadlessHost::LookAhead(std::unique_ptr<LookAheadWork> work) {
    lookAheadWork_ = std::move(work);
    lookAhead_.Cancel();
}

void HeadlessHost::FinishLookAhead() {
    if (lookAheadWork_) {
        std::vector<gfx::PictureRequest> pictures;
        while (lookAheadWork_->Step(pictures)) {
        }
        lookAheadWork_.reset();
        lookAhead_.Add(std::move(pictures));
    }
    lookAhead_.Finish();
}

}  // namespace kinetra
