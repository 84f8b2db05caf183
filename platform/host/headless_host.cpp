#include "platform/host/headless_host.h"

#include <algorithm>

#include "platform/files/encoding.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png_file.h"
#include "platform/host/default_error_handling.h"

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

// One event a line: a text that holds line breaks keeps them as the two characters \n.
std::string OneLine(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// A new main window has a client area of 403 x 294 pixels on black.
HeadlessHost::HeadlessHost(HeadlessOptions options, std::ostream& log)
    : options_(std::move(options)),
      log_(log),
      sound_([this] { return now_; }, [this](const std::string& line) { Log(line); },
             options_.ExecutableDir) {
    SetClientSize(403, 294);
    if (!options_.WavFile.empty()) sound_.RenderTo(options_.WavFile);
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

void HeadlessHost::ShapeWindow(BorderStyle style, bool maximize, int outerWidth, int outerHeight) {
    border_ = style;
    maximized_ = maximize;
    if (maximize)
        SetClientSize(options_.ScreenWidth, options_.ScreenHeight);
    else
        SetClientSize(outerWidth, outerHeight);
    Log("window style=" + std::to_string(static_cast<int>(style)) +
        " width=" + std::to_string(client_.Width()) +
        " height=" + std::to_string(client_.Height()) + " maximized=" + (maximize ? "1" : "0"));
}

void HeadlessHost::UserResize(int outerWidth, int outerHeight) {
    maximized_ = false;
    SetClientSize(outerWidth, outerHeight);
    Deliver([this] { events_->FormResize(); });
}

void HeadlessHost::PointerMove(int x, int y) {
    Deliver([&] { events_->MouseMove(buttons_, x, y); });
}

void HeadlessHost::PointerDown(int x, int y, MouseButton button) {
    Deliver([&] { events_->MouseDown(button, buttons_, x, y); });
}

void HeadlessHost::PointerUp(int x, int y, MouseButton button) {
    Deliver([&] { events_->MouseUp(button, buttons_, x, y); });
}

void HeadlessHost::Start(WindowEvents& events) {
    events_ = &events;
    Deliver([this] { events_->FormCreate(); });
    Deliver([this] { events_->FormShow(); });
}

void HeadlessHost::Wait(std::uint32_t ms) {
    const std::uint64_t until = now_ + ms;
    for (;;) {
        const std::uint64_t sound = closed_ ? UINT64_MAX : sound_.NextDueNs() / 1000000;
        const bool tick = !closed_ && DelayTimerRuns() && delayDue_ <= until;
        if (sound <= until && (!tick || sound <= delayDue_)) {
            now_ = std::max(now_, sound);
            sound_.FireNext();
        } else if (tick) {
            now_ = std::max(now_, delayDue_);
            sound_.AdvanceTo(now_ * 1000000);
            delayDue_ = now_ + delayInterval_;
            Deliver([this] { events_->DelayTimerTimer(); });
        } else {
            break;
        }
    }
    now_ = std::max(now_, until);
    sound_.AdvanceTo(now_ * 1000000);
}

void HeadlessHost::Sleep(std::uint32_t ms) {
    const std::uint64_t until = now_ + ms;
    RunSound(until);
    now_ = until;
    sound_.AdvanceTo(now_ * 1000000);
}

void HeadlessHost::RunSound(std::uint64_t until) {
    for (std::uint64_t due = sound_.NextDueNs() / 1000000; !closed_ && due <= until;
         due = sound_.NextDueNs() / 1000000) {
        now_ = std::max(now_, due);
        sound_.FireNext();
    }
}

void HeadlessHost::KeyUp(int virtualKey, ShiftState shift) {
    Deliver([&] { events_->FormKeyUp(virtualKey, shift); });
}

void HeadlessHost::Finish() {
    if (closed_ || events_ == nullptr) return;
    closeRequested_ = true;
    Deliver([] {});
}

void HeadlessHost::SetCursor(Cursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Log(std::string("cursor ") + CursorName(cursor));
}

void HeadlessHost::SetDelayTimer(std::uint32_t intervalMs, bool enabled) {
    delayInterval_ = intervalMs;
    delayEnabled_ = enabled;
    delayDue_ = now_ + intervalMs;
}

void HeadlessHost::ShowMessage(const std::string& text) {
    Log("message " + OneLine(Cp1252ToUtf8(text)));
}

void HeadlessHost::ShowError(const std::string& text) {
    Log("error " + OneLine(Cp1252ToUtf8(text)));
}

void HeadlessHost::Beep() {
    Log("beep");
    sound_.Beep();
}

void HeadlessHost::PageBuilt(int serial, int pageId) {
    Log("page " + std::to_string(serial) + " " + std::to_string(pageId));
}

// The headless printer prints on A4 at 300 DPI and keeps every page as a PNG file.
// The sheet is kept between documents: a script that prints page after page costs one
// allocation.
gfx::Canvas& HeadlessHost::BeginPrint() {
    if (!printPage_) printPage_ = std::make_unique<gfx::Bitmap>(2480, 3508);
    printPage_->Fill(gfx::kWhite);
    printCanvas_ = std::make_unique<gfx::Canvas>(*printPage_, gfx::Canvas::kPrinterDpi);
    printing_ = true;
    return *printCanvas_;
}

void HeadlessHost::EndPrint() {
    if (!printing_) return;
    printing_ = false;
    const std::string name = "print-" + std::to_string(++printedPages_) + ".png";
    if (!options_.OutDir.empty()) gfx::WritePng(options_.OutDir + "/" + name, *printPage_);
    Log("print " + name);
}

void HeadlessHost::Deliver(const std::function<void()>& handler) {
    if (closed_ || events_ == nullptr) return;
    const auto showError = [this](const std::string& text) { ShowError(text); };
    DeliverEvent(handler, showError);
    while (!closeRequested_ && !posted_.empty()) {
        const StopMessage message = posted_.front();
        posted_.pop_front();
        DeliverEvent([&] { events_->WMStopScript(message); }, showError);
    }
    if (closeRequested_) {
        posted_.clear();
        delayEnabled_ = false;
        DeliverEvent([this] { events_->FormDestroy(); }, showError);
        closed_ = true;
        Log("close");
        sound_.Finish();
    }
}

void HeadlessHost::Log(const std::string& eventAndDetails) {
    log_ << now_ << ' ' << eventAndDetails << '\n';
}

}  // namespace kinetra
