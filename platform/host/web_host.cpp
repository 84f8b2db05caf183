/*
 * Puts a lesson into a browser page. The page's input and the host's timeout come in through
 * methods that give their work to the HostLoop, then call Present to send the changed rows and
 * Reschedule to arm the single timeout for what is due next. The kinetra_js functions lead out to
 * the page, turning addresses in the module's memory into strings and byte arrays. File names
 * written during an event collect in a file-level string until AfterEvent hands them over.
 */
#include "platform/host/web_host.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/canvas.h"
#include "platform/host/page_protocol.h"
#include "platform/host/window_scale.h"
#include "platform/print/pdf_writer.h"

// The page's half of the host: web/live.js puts these functions on the module as
// kinetraLive before the lesson starts.
// clang-format off
EM_JS(void, kinetra_js_canvas_size, (int width, int height, double cssWidth, double cssHeight), {
    Module.kinetraLive.canvasSize(width, height, cssWidth, cssHeight);
});
// subarray is a view of the module's memory, not a copy, so putRows must be done with it when it
// returns. The address already points at the band's first row; a band of 10 rows 640 wide is 25600
// bytes, four for each pixel.
EM_JS(void, kinetra_js_put_rows, (const void* rgba, int width, int first, int count), {
    Module.kinetraLive.putRows(HEAPU8.subarray(rgba, rgba + width * count * 4), width, first, count);
});
EM_JS(void, kinetra_js_cursor, (int shape), { Module.kinetraLive.cursor(shape); });
EM_JS(void, kinetra_js_caption, (const char* text), {
    Module.kinetraLive.caption(UTF8ToString(text));
});
EM_JS(void, kinetra_js_message, (const char* text, int isError), {
    Module.kinetraLive.message(UTF8ToString(text), isError !== 0);
});
EM_JS(void, kinetra_js_note, (const char* text), { Module.kinetraLive.note(UTF8ToString(text)); });
// slice copies the bytes, because the string that holds the document is gone once
// PdfToPageSink::Take returns, while the page may keep it longer.
EM_JS(void, kinetra_js_printed, (const void* bytes, int length), {
    Module.kinetraLive.printed(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, kinetra_js_page, (int serial, int pageId), { Module.kinetraLive.page(serial, pageId); });
EM_JS(void, kinetra_js_closed, (), { Module.kinetraLive.closed(); });
EM_JS(void, kinetra_js_log, (const char* line), { Module.kinetraLive.log(UTF8ToString(line)); });
EM_JS(void, kinetra_js_store, (const char* names), {
    Module.kinetraLive.store(UTF8ToString(names));
});
// clang-format on

namespace kinetra {
namespace {

// The one host of the page, for the callbacks that carry no object.
WebHost* theHost = nullptr;
// Names of the lesson's files written since they were last handed to the store, each once.
std::string writtenSinceStore;

void Written(std::string_view name) {
    const std::string line = std::string(name) + '\n';
    if (writtenSinceStore.find(line) == std::string::npos) writtenSinceStore += line;
}

void WakeHost(void* /*unused*/) {
    if (theHost != nullptr) theHost->Wake();
}

}  // namespace

void PdfToPageSink::Take(const gfx::Bitmap& sheet) {
    print::PdfBuilder document;
    const std::string pdf = document.Begin(print::MakePdfPage(sheet, print::kSheetDpi));
    kinetra_js_printed(pdf.data(), static_cast<int>(pdf.size()));
}

WebHost::WebHost(WebOptions options, sound::SoundOutput& sound, std::function<void()> beep)
    : options_(std::move(options)),
      sound_(sound),
      beep_(std::move(beep)),
      loop_({.Now = [] { return Now(); },
             .ShowError = [this](const std::string& text) { ShowError(text); },
             .BeforeEvent = {},
             .AfterEvent = [this](bool closed) { AfterEvent(closed); },
             .PauseOver = [] { kinetra_js_log("pause over"); }},
            gfx::PicturePrefetch::Mode::OnDemand) {
    // Thrown before theHost is set. The destructor does not run for a host whose constructor
    // threw, so the first host stays registered and keeps its write observer.
    if (theHost != nullptr) throw Error("the page has a lesson already");
    theHost = this;
    ObserveWrites(&Written);
    SetClientSize(kInitialClientWidth, kInitialClientHeight);
}

WebHost::~WebHost() {
    if (timeout_ != 0) emscripten_clear_timeout(timeout_);
    ObserveWrites(nullptr);
    theHost = nullptr;
}

std::uint64_t WebHost::Now() {
    return static_cast<std::uint64_t>(emscripten_get_now());
}

// Attach comes first, as nothing is delivered without a main window. Present sends nothing until
// started_ is set, so the page's first frame is the whole canvas as it stands after create and
// show.
void WebHost::Start(WindowEvents& events) {
    loop_.Attach(events);
    Deliver([&] { events.FormCreate(); });
    if (!IsClosed()) Deliver([&] { events.FormShow(); });
    started_ = true;
    canvasResized_ = true;
    Present();
    Reschedule();
}

void WebHost::ViewportChanged(int cssWidth, int cssHeight, double devicePixelRatio) {
    viewportWidth_ = std::max(cssWidth, 1);
    viewportHeight_ = std::max(cssHeight, 1);
    // A ratio that is zero, negative, infinite or not a number becomes 1, because ToPage
    // multiplies by it and Present divides by it.
    devicePixelRatio_ =
        devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1;
    const double scale =
        ChooseWindowScale(nullptr, nullptr, static_cast<float>(devicePixelRatio_ * kDesignDpi));
    if (scale != scale_) {
        scale_ = scale;
        canvasResized_ = true;
    }
    // Only a maximised window follows the screen; the others keep the size they were given.
    if (maximized_ && started_) {
        loop_.Input([this] {
            // Worked out when the handler runs, so the latest viewport counts. An unchanged size
            // returns early, since SetClientSize would clear the canvas to black.
            const int width = ToPageSize(viewportWidth_);
            const int height = ToPageSize(viewportHeight_);
            if (width == client_.Width() && height == client_.Height()) return;
            SetClientSize(width, height);
            Deliver([this] { loop_.Events().FormResize(); });
        });
    }
    if (started_) {
        Present();
        Reschedule();
    }
}

void WebHost::PointerDown(MouseButton button, ShiftState shift, double cssX, double cssY) {
    const int x = ToPage(cssX), y = ToPage(cssY);
    loop_.Input(
        [=, this] { Deliver([=, this] { loop_.Events().MouseDown(button, shift, x, y); }); });
    Present();
    Reschedule();
}

void WebHost::PointerUp(MouseButton button, ShiftState shift, double cssX, double cssY) {
    const int x = ToPage(cssX), y = ToPage(cssY);
    loop_.Input([=, this] { Deliver([=, this] { loop_.Events().MouseUp(button, shift, x, y); }); });
    Present();
    Reschedule();
}

void WebHost::PointerMove(ShiftState shift, double cssX, double cssY) {
    const int x = ToPage(cssX), y = ToPage(cssY);
    loop_.Input([=, this] { Deliver([=, this] { loop_.Events().MouseMove(shift, x, y); }); });
    Present();
    Reschedule();
}

void WebHost::KeyUp(int virtualKey, ShiftState shift) {
    loop_.Input([=, this] { Deliver([=, this] { loop_.Events().FormKeyUp(virtualKey, shift); }); });
    Present();
    Reschedule();
}

void WebHost::CloseNow() {
    loop_.CloseNow();
}

void WebHost::Wake() {
    // The timeout that fired is spent, so Reschedule must not clear its id. A look-ahead slice
    // runs only when ServeDue returns false, which puts due timers first.
    timeout_ = 0;
    if (IsClosed()) return;
    if (!loop_.ServeDue()) RunLookAheadSlice();
    Present();
    Reschedule();
}

void WebHost::StoreFailed(const std::string& names, const std::string& reason) {
    // The error carries one name: of "a.txt\nb.txt\n" it shows a.txt. Without a newline find
    // returns npos and substr keeps the whole text.
    const std::string name = names.substr(0, names.find('\n'));
    const auto raise = [&] {
        files::RaiseFileError(files::kWritten, Utf8ToCp1252(name), Utf8ToCp1252(reason));
    };
    if (!IsClosed()) {
        // Raised inside Deliver so that the failure passes through the same error handling as one
        // thrown by the lesson's own handler.
        Deliver(raise);
        Present();
        Reschedule();
        return;
    }
    // The lesson has ended: no window events any more, but the student still learns of it.
    try {
        raise();
    } catch (const std::exception& error) {
        Inform(error.what(), true);
    }
}

void WebHost::StartPause(std::uint32_t ms) {
    loop_.StartPause(ms);
    kinetra_js_log(("pause " + std::to_string(ms)).c_str());
}

void WebHost::AfterEvent(bool closed) {
    // What the event wrote goes to the browser's store now, not when the page is left.
    if (!writtenSinceStore.empty()) {
        // A moved-from string has no guaranteed content, hence the clear. The names go out before
        // kinetra_js_closed, so the page has the last writes when it learns of the end.
        const std::string names = std::move(writtenSinceStore);
        writtenSinceStore.clear();
        kinetra_js_store(names.c_str());
    }
    if (closed) {
        Present();
        kinetra_js_closed();
    }
}

void WebHost::Reschedule() {
    if (timeout_ != 0) {
        emscripten_clear_timeout(timeout_);
        timeout_ = 0;
    }
    if (IsClosed()) return;
    const std::uint64_t now = Now();
    std::optional<std::uint64_t> due = loop_.NextDue();
    // Look-ahead work left over makes the next wake due at once, even when a timer is due later.
    // With neither work nor timer there is no timeout, and the host rests until the page calls in
    // again.
    if (loop_.LookingAhead() || !toDecode_.empty()) due = now;
    if (!due) return;
    // A time already past gives 0, since the unsigned difference would wrap: at 1000, something
    // due at 1250 waits 250 ms and something due at 990 waits 0.
    timeout_ = emscripten_set_timeout(&WakeHost, *due > now ? static_cast<double>(*due - now) : 0.0,
                                      nullptr);
}

void WebHost::Inform(const std::string& text, bool isError) {
    Present();
    kinetra_js_message(Cp1252ToUtf8(text).c_str(), isError ? 1 : 0);
}

void WebHost::ShowMessage(const std::string& text) {
    Inform(text, false);
}

void WebHost::ShowError(const std::string& text) {
    Inform(text, true);
}

void WebHost::ShowAuthorNote(const std::string& text) {
    kinetra_js_note(MessageLine(text).c_str());
}

void WebHost::ShapeWindow(BorderStyle /*style*/, bool maximize, int outerWidth, int outerHeight) {
    // The page has no frame around the canvas: the outer size is the client size, and no
    // window is larger than the browser window, as none is larger than the desktop.
    maximized_ = maximize;
    const int screenWidth = ToPageSize(viewportWidth_);
    const int screenHeight = ToPageSize(viewportHeight_);
    if (maximize) {
        SetClientSize(screenWidth, screenHeight);
    } else {
        // With 1000 by 700 page pixels on the screen, a window of 1200 by 600 becomes 1000 by 600.
        SetClientSize(std::min(outerWidth, screenWidth), std::min(outerHeight, screenHeight));
    }
}

// The old drawing is not kept: the canvas turns black even when the size stays the same, and the
// next Present sends the size again and compares nothing. Negative sizes become 0.
void WebHost::SetClientSize(int width, int height) {
    client_.Resize(std::max(width, 0), std::max(height, 0));
    client_.Fill(gfx::kBlack);
    canvasResized_ = true;
}

void WebHost::SetCaption(const std::string& text) {
    kinetra_js_caption(Cp1252ToUtf8(text).c_str());
}

void WebHost::SetCursor(Cursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    kinetra_js_cursor(page::CursorNumber(cursor));
}

void WebHost::SetDelayTimer(std::uint32_t intervalMs, bool enabled) {
    loop_.SetDelayTimer(intervalMs, enabled);
}

void WebHost::PageBuilt(int serial, int pageId) {
    kinetra_js_page(serial, pageId);
}

void WebHost::Present() {
    if (!started_) return;
    const int width = client_.Width();
    const int height = client_.Height();
    const bool whole = canvasResized_;
    if (canvasResized_) {
        canvasResized_ = false;
        // The size on the page in CSS pixels: 640 page pixels at scale 1.5 and a ratio of 1.5 take
        // 640, at scale 1 and a ratio of 2 they take 320.
        kinetra_js_canvas_size(width, height, width * scale_ / devicePixelRatio_,
                               height * scale_ / devicePixelRatio_);
    }
    // Only the band of rows that differ from what the canvas shows is sent: a highlighted
    // button costs a band of rows, not a frame.
    const gfx::RowBand band = TakeChangedRows(client_, shown_, whole);
    if (band.Count == 0) return;
    kinetra_js_put_rows(shown_.data() + static_cast<std::size_t>(band.First) * width, width,
                        band.First, band.Count);
}

int WebHost::ToPage(double cssPixels) const {
    // Floor keeps a point left of or above the canvas outside it: -0.5 gives -1, where a plain
    // cast would give 0.
    return static_cast<int>(std::floor(cssPixels * devicePixelRatio_ / scale_));
}

// A size in whole page pixels.
int WebHost::ToPageSize(double cssPixels) const {
    // Rounded, not floored, so that a quotient of 799.9999 still counts as 800.
    return static_cast<int>(std::lround(cssPixels * devicePixelRatio_ / scale_));
}

void WebHost::PageChanging() {
    loop_.PageChanging();
    toDecode_.clear();
}

void WebHost::LookAhead(std::unique_ptr<LookAheadWork> work) {
    loop_.LookAhead(std::move(work));
    toDecode_.clear();
}

void WebHost::RunLookAheadSlice() {
    // Decoding starts only once reading has ended. A call does one kind of work and returns, and
    // Reschedule then arms a timeout of 0 while some is left.
    if (loop_.LookingAhead()) {
        // The page's events cannot come while the slice runs: only the clock and the timers
        // end it.
        loop_.ReadAheadSlice({}, [this](std::vector<gfx::PictureRequest>&& found) {
            for (gfx::PictureRequest& picture : found)
                toDecode_.push_back(std::move(picture));
        });
        return;
    }
    if (toDecode_.empty()) return;
    // One picture a slice: the page's events come between two decodes.
    std::vector<gfx::PictureRequest> one;
    one.push_back(std::move(toDecode_.front()));
    toDecode_.pop_front();
    loop_.Decoder().Add(std::move(one));
    loop_.Decoder().Finish();
}

}  // namespace kinetra
