#include "platform/host/headless_host.h"

#include <algorithm>

#include "platform/gfx/canvas.h"
#include "platform/gfx/png_file.h"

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

// A new main window has a client area of 403 x 294 pixels on black.
HeadlessHost::HeadlessHost(HeadlessOptions options, std::ostream& log)
    : options_(std::move(options)),
      log_(log),
      dispatch_([this](const std::string& text) { ShowError(text); }) {
    SetClientSize(403, 294);
}

HeadlessHost::~HeadlessHost() = default;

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
    Deliver([this] { dispatch_.Events().FormResize(); });
}

void HeadlessHost::PointerMove(int x, int y) {
    Deliver([&] { dispatch_.Events().MouseMove(buttons_, x, y); });
}

void HeadlessHost::PointerDown(int x, int y, MouseButton button) {
    Deliver([&] { dispatch_.Events().MouseDown(button, buttons_, x, y); });
}

void HeadlessHost::PointerUp(int x, int y, MouseButton button) {
    Deliver([&] { dispatch_.Events().MouseUp(button, buttons_, x, y); });
}

void HeadlessHost::Start(WindowEvents& events) {
    dispatch_.Attach(events);
    Deliver([this] { dispatch_.Events().FormCreate(); });
    Deliver([this] { dispatch_.Events().FormShow(); });
}

void HeadlessHost::Wait(std::uint32_t ms) {
    const std::uint64_t until = now_ + ms;
    while (!dispatch_.IsClosed() && DelayTimerRuns() && delayDue_ <= until) {
        now_ = std::max(now_, delayDue_);
        delayDue_ = now_ + delayInterval_;
        Deliver([this] { dispatch_.Events().DelayTimerTimer(); });
    }
    now_ = std::max(now_, until);
}

void HeadlessHost::KeyUp(int virtualKey, ShiftState shift) {
    Deliver([&] { dispatch_.Events().FormKeyUp(virtualKey, shift); });
}

void HeadlessHost::Finish() {
    if (dispatch_.IsClosed() || !dispatch_.IsAttached()) return;
    dispatch_.RequestClose();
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
    Log("message " + MessageLine(text));
}

void HeadlessHost::ShowError(const std::string& text) {
    Log("error " + MessageLine(text));
}

void HeadlessHost::Beep() {
    Log("beep");
}

void HeadlessHost::PageBuilt(int serial, int pageId) {
    Log("page " + std::to_string(serial) + " " + std::to_string(pageId));
}

// The headless printer prints on A4 at 300 DPI and keeps every page as a PNG file.
gfx::Canvas& HeadlessHost::BeginPrint() {
    printPage_ = std::make_unique<gfx::Bitmap>(2480, 3508);
    printCanvas_ = std::make_unique<gfx::Canvas>(*printPage_, gfx::Canvas::kPrinterDpi);
    return *printCanvas_;
}

void HeadlessHost::EndPrint() {
    if (!printPage_) return;
    const std::string name = "print-" + std::to_string(++printedPages_) + ".png";
    if (!options_.OutDir.empty()) gfx::WritePng(options_.OutDir + "/" + name, *printPage_);
    printCanvas_.reset();
    printPage_.reset();
    Log("print " + name);
}

void HeadlessHost::Deliver(const std::function<void()>& handler) {
    if (dispatch_.Deliver(handler, [this] { delayEnabled_ = false; })) Log("close");
}

void HeadlessHost::Log(const std::string& eventAndDetails) {
    log_ << now_ << ' ' << eventAndDetails << '\n';
}

}  // namespace kinetra
