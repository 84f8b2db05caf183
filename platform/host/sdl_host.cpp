#include "platform/host/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/gfx/canvas.h"
#include "platform/host/message_panel.h"
#include "platform/host/window_scale.h"
#include "platform/language/user_language.h"

namespace kinetra {
namespace {

// Drawing is presented at the latest after this long, even while events keep coming.
constexpr std::uint64_t kFrameMs = 16;

ShiftState ShiftFromMod(std::uint16_t mod) {
    ShiftState shift;
    shift.Shift = (mod & KMOD_SHIFT) != 0;
    shift.Ctrl = (mod & KMOD_CTRL) != 0;
    shift.Alt = (mod & KMOD_ALT) != 0;
    return shift;
}

struct KeyMapping {
    SDL_Keycode Sdl;
    int VirtualKey;
};

// Keys outside the letters, digits and function keys that the window reports.
constexpr KeyMapping kOtherKeys[] = {
    {SDLK_BACKSPACE, vk::Backspace},
    {SDLK_TAB, vk::Tab},
    {SDLK_RETURN, vk::Enter},
    {SDLK_KP_ENTER, vk::Enter},
    {SDLK_LSHIFT, vk::Shift},
    {SDLK_RSHIFT, vk::Shift},
    {SDLK_LCTRL, vk::Control},
    {SDLK_RCTRL, vk::Control},
    {SDLK_LALT, vk::Alt},
    {SDLK_RALT, vk::Alt},
    {SDLK_ESCAPE, vk::Escape},
    {SDLK_SPACE, vk::Space},
    {SDLK_PAGEUP, vk::PageUp},
    {SDLK_PAGEDOWN, vk::PageDown},
    {SDLK_END, vk::End},
    {SDLK_HOME, vk::Home},
    {SDLK_LEFT, vk::Left},
    {SDLK_UP, vk::Up},
    {SDLK_RIGHT, vk::Right},
    {SDLK_DOWN, vk::Down},
    {SDLK_INSERT, vk::Insert},
    {SDLK_DELETE, vk::Delete},
};

// The Windows virtual-key code of a key, 0 for keys the program has no use for.
int VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return vk::A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return vk::Digit0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + (key - SDLK_F1);
    for (const KeyMapping& mapping : kOtherKeys) {
        if (mapping.Sdl == key) return mapping.VirtualKey;
    }
    return 0;
}

bool ButtonFromSdl(std::uint8_t sdlButton, MouseButton& button) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: button = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: button = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; return true;
        default: return false;
    }
}

}  // namespace

SdlHost::SdlHost(SdlOptions options)
    : options_(std::move(options)),
      printer_(options_.PrintTo),
      loop_({.Now = [] { return static_cast<std::uint64_t>(SDL_GetTicks64()); },
             .ShowError = [this](const std::string& text) { ShowError(text); },
             .BeforeEvent = [this] { MarkDrawn(); },
             .AfterEvent = {},
             .PauseOver = {}},
            gfx::PicturePrefetch::Mode::Background) {
    // The window's pixels go to the X server as they are (shared memory where it can),
    // not through an OpenGL texture: exact pixels, and no GL driver needed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The mouse click that focuses the window is a click, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A lesson is no full-screen game: the desktop's compositor stays on.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw Error(Translated("cannot open a window: %1", {SDL_GetError()}));
    }
    // SDL falls back to drawing into nothing when there is no desktop; a window nobody can
    // see is no use, unless someone chose that driver on purpose.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_Quit();
        throw Error(Translated(
            "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"));
    }
    float displayDpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &displayDpi, nullptr) != 0) displayDpi = 0;
    scale_ = ChooseWindowScale(SDL_getenv("KINETRA_SCALE"), SDL_getenv("GDK_SCALE"), displayDpi);
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               ToScreen(kInitialClientWidth), ToScreen(kInitialClientHeight),
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (window_ == nullptr) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        throw Error(Translated("cannot open a window: %1", {reason}));
    }
    windowId_ = SDL_GetWindowID(window_);
    cursors_[static_cast<int>(Cursor::Arrow)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors_[static_cast<int>(Cursor::Hand)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    cursors_[static_cast<int>(Cursor::Hourglass)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_SetCursor(cursors_[static_cast<int>(Cursor::Arrow)]);
    SetClientSize(kInitialClientWidth, kInitialClientHeight);
    sound_ = std::make_unique<sound::RealSound>();
}

SdlHost::~SdlHost() {
    changeFeed_.reset();
    sound_.reset();
    for (SDL_Cursor* cursor : cursors_)
        if (cursor != nullptr) SDL_FreeCursor(cursor);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlHost::Run(WindowEvents& events) {
    Start(events);
    while (!IsClosed())
        Step(-1);
}

void SdlHost::Start(WindowEvents& events) {
    loop_.Attach(events);
    Deliver([&] { events.FormCreate(); });
    if (IsClosed()) return;
    // The window appears centred with the size that start-up gave it, already drawn: the
    // show handler draws before the window is mapped, as a form's OnShow does.
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    Deliver([&] { events.FormShow(); });
    if (IsClosed()) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    shown_ = true;
    Present(true);
}

void SdlHost::WatchFiles(ChangeWatcher& watcher) {
    changeEventType_ = SDL_RegisterEvents(1);
    if (changeEventType_ == static_cast<std::uint32_t>(-1))
        throw Error(Translated("cannot watch the lesson: %1", {SDL_GetError()}));
    changeFeed_ = std::make_unique<ChangeFeed>(watcher, [type = changeEventType_] {
        SDL_Event event{};
        event.type = type;
        return SDL_PushEvent(&event) == 1;
    });
}

void SdlHost::Step(int maxWaitMs) {
    if (IsClosed()) return;
    PresentIfDrawn();
    if (!drawn_) {
        loop_.ReadAheadSlice([] {
            SDL_PumpEvents();
            return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
        });
    }
    // With look-ahead work left the loop only looks for events, and comes back to it.
    int timeout = loop_.LookingAhead() ? 0 : maxWaitMs;
    if (const std::optional<std::uint64_t> due = loop_.NextDue()) {
        const std::uint64_t now = SDL_GetTicks64();
        const int untilDue = *due > now ? static_cast<int>(*due - now) : 0;
        timeout = timeout < 0 ? untilDue : std::min(timeout, untilDue);
    }
    if (drawn_) {
        // Events keep coming: still present within a frame.
        const std::uint64_t now = SDL_GetTicks64();
        const int untilFrame =
            drawnSince_ + kFrameMs > now ? static_cast<int>(drawnSince_ + kFrameMs - now) : 0;
        timeout = timeout < 0 ? untilFrame : std::min(timeout, untilFrame);
    }
    SDL_Event event;
    const int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
    if (got && !IsInput(event)) {
        Handle(event);
    } else if (got) {
        // A window uncovered during a pause shows the canvas as it is at once; the paint
        // event itself waits with the rest.
        if (loop_.Paused() && event.type == SDL_WINDOWEVENT &&
            event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            wholeFramePending_ = true;
            MarkDrawn();
        }
        loop_.Input([this, event] { Handle(event); });
    }
    loop_.ServeDue();
    if (drawn_ && SDL_GetTicks64() >= drawnSince_ + kFrameMs) Present(false);
}

void SdlHost::PresentIfDrawn() {
    if (!drawn_ || IsClosed()) return;
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && SDL_GetTicks64() < drawnSince_ + kFrameMs) {
        return;  // the next event may draw again; present once for both
    }
    Present(false);
}

bool SdlHost::IsInput(const SDL_Event& event) const {
    // Changed files are only collected here; they reach the window once it takes events.
    if (changeFeed_ && event.type == changeEventType_) return false;
    if (event.type == SDL_QUIT) return false;
    return !(event.type == SDL_WINDOWEVENT && event.window.windowID == windowId_ &&
             event.window.event == SDL_WINDOWEVENT_CLOSE);
}

void SdlHost::Handle(const SDL_Event& event) {
    WindowEvents& events = loop_.Events();
    if (changeFeed_ && event.type == changeEventType_) {
        loop_.AddChangedFiles(changeFeed_->Take());
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            // The window manager's close, or SIGINT / SIGTERM: the same orderly end as Alt+X.
            loop_.CloseNow();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId_) HandleWindowEvent(event);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.windowID != windowId_) break;
            Deliver([&] {
                events.MouseMove(ShiftFromMod(SDL_GetModState()), ToPage(event.motion.x),
                                 ToPage(event.motion.y));
            });
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButton button;
            if (event.button.windowID != windowId_ || !ButtonFromSdl(event.button.button, button))
                break;
            const ShiftState shift = ShiftFromMod(SDL_GetModState());
            if (event.type == SDL_MOUSEBUTTONDOWN)
                Deliver([&] {
                    events.MouseDown(button, shift, ToPage(event.button.x), ToPage(event.button.y));
                });
            else
                Deliver([&] {
                    events.MouseUp(button, shift, ToPage(event.button.x), ToPage(event.button.y));
                });
            break;
        }
        case SDL_KEYUP: {
            const int key = VirtualKeyOf(event.key.keysym.sym);
            if (key == 0) break;
            Deliver([&] { events.FormKeyUp(key, ShiftFromMod(event.key.keysym.mod)); });
            break;
        }
        default: break;
    }
}

void SdlHost::HandleWindowEvent(const SDL_Event& event) {
    WindowEvents& events = loop_.Events();
    ApplyPendingOuterSize();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: loop_.CloseNow(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            wholeFramePending_ = true;
            const int width = ToPageSize(event.window.data1);
            const int height = ToPageSize(event.window.data2);
            if (width == client_.Width() && height == client_.Height()) break;
            SetClientSize(width, height);
            Deliver([&] { events.FormResize(); });
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            wholeFramePending_ = true;
            Deliver([&] { events.FormPaint(); });
            break;
        default: break;
    }
}

void SdlHost::MarkDrawn() {
    if (!drawn_) drawnSince_ = SDL_GetTicks64();
    drawn_ = true;
}

void SdlHost::Present(bool wholeFrame) {
    drawn_ = false;
    if (!shown_ || IsClosed()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    // A new or resized window surface holds nothing yet.
    if (surface != lastSurface_ || wholeFramePending_) wholeFrame = true;
    lastSurface_ = surface;
    wholeFramePending_ = false;
    if (scale_ != 1.0) {
        PresentScaled(surface);
        return;
    }
    const int width = std::min(surface->w, client_.Width());
    const int height = std::min(surface->h, client_.Height());

    if (surface->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(surface)) {
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(client_.Row(0), client_.Width(), client_.Height(),
                                               32, client_.Width() * 4, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr) return;
        SDL_BlitSurface(source, nullptr, surface, nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    if (wholeFrame && (width < surface->w || height < surface->h)) {
        SDL_FillRect(surface, nullptr, 0);
    }
    // Only rows that differ from what the screen shows are sent: a highlighted button
    // costs a band of rows, not a frame.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(gfx::Pixel);
    int first = -1;
    int last = -1;
    for (int y = 0; y < height; ++y) {
        auto* target = reinterpret_cast<gfx::Pixel*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     static_cast<std::size_t>(y) * surface->pitch);
        const gfx::Pixel* source = client_.Row(y);
        if (!wholeFrame && std::memcmp(target, source, rowBytes) == 0) continue;
        std::memcpy(target, source, rowBytes);
        if (first < 0) first = y;
        last = y;
    }
    if (wholeFrame) {
        SDL_UpdateWindowSurface(window_);
    } else if (first >= 0) {
        const SDL_Rect band{0, first, width, last - first + 1};
        SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    }
}

// Each page pixel becomes a block of screen pixels (nearest neighbour: edges stay sharp).
void SdlHost::PresentScaled(SDL_Surface* surface) {
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(client_.Row(0), client_.Width(), client_.Height(), 32,
                                           client_.Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) return;
    SDL_FillRect(surface, nullptr, 0);
    SDL_Rect target{0, 0, ToScreen(client_.Width()), ToScreen(client_.Height())};
    SDL_BlitScaled(source, nullptr, surface, &target);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window_);
}

int SdlHost::ToScreen(int pagePixels) const {
    return static_cast<int>(std::lround(pagePixels * scale_));
}

int SdlHost::ToPage(int screenPixels) const {
    return static_cast<int>(std::floor(screenPixels / scale_));
}

// A size in whole page pixels: the inverse of ToScreen, so a window keeps its page size.
int SdlHost::ToPageSize(int screenPixels) const {
    return static_cast<int>(std::lround(screenPixels / scale_));
}

gfx::Canvas& SdlHost::WindowCanvas() {
    return client_.Canvas();
}

void SdlHost::SetClientSize(int width, int height) {
    client_.Resize(std::max(width, 0), std::max(height, 0));
    client_.Fill(gfx::kBlack);
    wholeFramePending_ = true;
}

SdlHost::Borders SdlHost::FrameBorders() const {
    Borders borders;
    if (border_ == BorderStyle::None) return borders;
    if (SDL_GetWindowBordersSize(window_, &borders.Top, &borders.Left, &borders.Bottom,
                                 &borders.Right) != 0) {
        return Borders{};  // no window manager, no frame
    }
    borders.Top = ToPageSize(borders.Top);
    borders.Left = ToPageSize(borders.Left);
    borders.Bottom = ToPageSize(borders.Bottom);
    borders.Right = ToPageSize(borders.Right);
    return borders;
}

int SdlHost::OuterWidth() const {
    const Borders borders = FrameBorders();
    return client_.Width() + borders.Left + borders.Right;
}

int SdlHost::OuterHeight() const {
    const Borders borders = FrameBorders();
    return client_.Height() + borders.Top + borders.Bottom;
}

void SdlHost::ShapeWindow(BorderStyle style, bool maximize, int outerWidth, int outerHeight) {
    border_ = style;
    SDL_SetWindowBordered(window_, style == BorderStyle::None ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(window_, style == BorderStyle::Sizeable ? SDL_TRUE : SDL_FALSE);
    outerPending_ = false;
    const SDL_Rect usable = UsableBounds();
    // No window is larger than the usable desktop, so the window's and the page's buffers
    // stay screen-sized whatever a page setting asks for.
    outerWidth = std::min(outerWidth, ToPageSize(usable.w));
    outerHeight = std::min(outerHeight, ToPageSize(usable.h));
    int clientWidth = outerWidth;
    int clientHeight = outerHeight;
    if (maximize) {
        // The usable desktop; a window manager then maximises the window properly, and the
        // size it gives arrives as a resize.
        clientWidth = ToPageSize(usable.w);
        clientHeight = ToPageSize(usable.h);
        SDL_SetWindowSize(window_, std::max(usable.w, 1), std::max(usable.h, 1));
        SDL_SetWindowPosition(window_, usable.x, usable.y);
        SDL_MaximizeWindow(window_);
    } else {
        // The frame of a window manager is known only once the window is mapped; the
        // client size is corrected then, so that the outer size is what was asked for.
        const Borders borders = FrameBorders();
        clientWidth -= borders.Left + borders.Right;
        clientHeight -= borders.Top + borders.Bottom;
        outerPending_ = style != BorderStyle::None &&
                        borders.Left + borders.Right + borders.Top + borders.Bottom == 0;
        pendingOuterWidth_ = outerWidth;
        pendingOuterHeight_ = outerHeight;
        SDL_SetWindowSize(window_, std::max(ToScreen(clientWidth), 1),
                          std::max(ToScreen(clientHeight), 1));
    }
    SetClientSize(clientWidth, clientHeight);
}

SDL_Rect SdlHost::UsableBounds() const {
    SDL_Rect usable{0, 0, kInitialClientWidth, kInitialClientHeight};
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
    return usable;
}

void SdlHost::ApplyPendingOuterSize() {
    if (!outerPending_) return;
    const Borders borders = FrameBorders();
    if (borders.Left + borders.Right + borders.Top + borders.Bottom == 0) return;
    outerPending_ = false;
    SDL_SetWindowSize(window_,
                      std::max(ToScreen(pendingOuterWidth_ - borders.Left - borders.Right), 1),
                      std::max(ToScreen(pendingOuterHeight_ - borders.Top - borders.Bottom), 1));
}

void SdlHost::SetCaption(const std::string& text) {
    SDL_SetWindowTitle(window_, Cp1252ToUtf8(text).c_str());
}

void SdlHost::SetCursor(Cursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    SDL_Cursor* shape = cursors_[static_cast<int>(cursor)];
    if (shape != nullptr) SDL_SetCursor(shape);
}

void SdlHost::SetDelayTimer(std::uint32_t intervalMs, bool enabled) {
    loop_.SetDelayTimer(intervalMs, enabled);
}

std::uint32_t SdlHost::TickCount() const {
    return static_cast<std::uint32_t>(SDL_GetTicks64());
}

void SdlHost::ShowMessage(const std::string& text) {
    Inform("message", text, false);
}

void SdlHost::ShowError(const std::string& text) {
    Inform("error", text, true);
}

void SdlHost::Inform(const char* kind, const std::string& text, bool isError) {
    if (options_.MessagesToStderr) {
        std::fprintf(stderr, "%s %s\n", kind, MessageLine(text).c_str());
        std::fflush(stderr);
        return;
    }
    if (drawn_) Present(false);
    const std::string utf8 = Cp1252ToUtf8(text);
    if (SDL_ShowSimpleMessageBox(isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                                 "Kinetra", utf8.c_str(), shown_ ? window_ : nullptr) != 0) {
        // Without a message box the text must still reach the user: on the window, where
        // the next page draw takes it away, and on standard error.
        std::fprintf(stderr, "kinetra: %s\n", MessageLine(text).c_str());
        if (shown_) {
            DrawMessagePanel(WindowCanvas(), text);
            Present(true);
        }
    }
}

void SdlHost::ShowAuthorNote(const std::string& text) {
    std::fprintf(stderr, "note %s\n", MessageLine(text).c_str());
    std::fflush(stderr);
}

// The system beep is a short tone through the sound layer's mixer; without a sound device
// it stays silent.
void SdlHost::Beep() {
    sound_->Beep();
}

sound::SoundOutput& SdlHost::Sound() {
    return *sound_;
}

gfx::Canvas& SdlHost::BeginPrint() {
    return printJob_.Begin();
}

void SdlHost::EndPrint() {
    printJob_.End();
}

}  // namespace kinetra
