// The real window on an X server: from a pointer event to the frame the X server has.
// Needs a display of at least 1920 x 1080, for example:
//   Xvfb :7 -screen 0 1920x1080x24 & DISPLAY=:7 build/release/bench/window/bench_window
// BM_HighlightToPresent: a pointer move onto or off a text button, through the message loop,
//   until the highlight drawn straight onto the window is presented.
// BM_PageChangeToPresent: a click on a text button whose SUB opens the other text page,
//   until the new page is presented.
// BM_PresentFullFrame: presenting the whole 1920 x 1080 client area.
// BM_PresentUnchanged: presenting when nothing changed (finding that no row differs).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "platform/host/sdl_host.h"

namespace {

using namespace kinetra;

// Two text pages that fill a 1920 x 1080 window; each page's button opens the other page.
std::string TextPage(int id, int next) {
    std::string page = "<PAGE ID=\"" + std::to_string(id) + "\">\n<FIRST>\n";
    page +=
        "<PAGESETTING WIDTH=\"1920\" HEIGHT=\"1080\" COLOR=\"16777215\" WINSTYLE=\"none\" "
        "FULLSIZE=\"F\">\n<FONTSETTING FONT=\"Arial\" SIZE=\"16\" COLOR=\"0\" "
        "HIGHLIGHT=\"255\">\n";
    for (int i = 0; i < 20; ++i) {
        page += "<TEXT ID=\"" + std::to_string(100 + i) + "\" X=\"" +
                std::to_string(40 + (i % 2) * 940) + "\" Y=\"" + std::to_string(40 + (i / 2) * 90) +
                "\" WIDTH=\"900\" HEIGHT=\"80\" TEXT=\"Seite " + std::to_string(id) +
                ": ein Absatz mit einigen Worten, der in zwei Zeilen umbricht, damit die Seite "
                "so viel Text zeigt wie eine echte Lektion\\0\">\n";
    }
    page += "<TXTBTTN ID=\"" + std::to_string(10 + id) +
            "\" X=\"1600\" Y=\"980\" WIDTH=\"250\" HEIGHT=\"60\" TEXT=\"Weiter\\0\">\n"
            "<RUN>\n</RUN>\n</PAGE>\n";
    page += "<SUB ID=\"" + std::to_string(10 + id) + "\">\n<RUN>\n<OPEN PAGE=\"" +
            std::to_string(next) + "\">\n</RUN>\n</SUB>\n";
    return page;
}

constexpr int kButtonX = 1700;
constexpr int kButtonY = 1000;

class Window {
  public:
    Window() {
        char pattern[] = "/tmp/kinetra-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        std::ofstream(dir_ + "/Start.ini") << "Lektion.txt\r\n";
        std::ofstream(dir_ + "/Lektion.txt") << TextPage(1, 2) << TextPage(2, 1);
        SdlOptions options;
        options.ExecutableDir = dir_;
        options.MessagesToStderr = true;
        host_ = std::make_unique<SdlHost>(options);
        form_ = std::make_unique<TMainForm>(*host_);
        host_->Start(*form_);
        Settle();
    }
    ~Window() {
        form_.reset();
        host_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Handles everything pending and presents it.
    void Settle() {
        for (int i = 0; i < 100 && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); ++i)
            host_->Step(0);
        host_->Step(0);
    }

    void Push(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = host_->WindowId();
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = host_->WindowId();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }

    SdlHost& Host() { return *host_; }

  private:
    std::string dir_;
    std::unique_ptr<SdlHost> host_;
    std::unique_ptr<TMainForm> form_;
};

std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
    try {
        return std::make_unique<Window>();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
}

void BM_HighlightToPresent(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    bool onButton = false;
    for (auto _ : state) {
        onButton = !onButton;
        window->Push(SDL_MOUSEMOTION, onButton ? kButtonX : kButtonX - 400, kButtonY);
        window->Settle();
    }
}
BENCHMARK(BM_HighlightToPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageChangeToPresent(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    for (auto _ : state) {
        window->Push(SDL_MOUSEMOTION, kButtonX, kButtonY);
        window->Push(SDL_MOUSEBUTTONDOWN, kButtonX, kButtonY);
        window->Push(SDL_MOUSEBUTTONUP, kButtonX, kButtonY);
        window->Settle();
    }
}
BENCHMARK(BM_PageChangeToPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresentFullFrame(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    for (auto _ : state)
        window->Host().Present(true);
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresentUnchanged(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    for (auto _ : state)
        window->Host().Present(false);
}
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
