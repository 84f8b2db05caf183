// The real window on an X server: from a pointer event to the frame the X server has.
// Needs a display of at least 1920 x 1080, for example:
//   Xvfb :7 -screen 0 1920x1080x24 & DISPLAY=:7 build/release/bench/window/bench_window
// BM_HighlightToPresent: a pointer move onto or off a text button, through the message loop,
//   until the highlight drawn straight onto the window is presented.
// BM_PageChangeToPresent: a click on a text button whose SUB opens the other text page,
//   until the new page is presented.
// BM_PresentFullFrame: presenting the whole 1920 x 1080 client area.
// BM_PresentUnchanged: presenting when nothing changed (finding that no row differs).
// BM_SavedScriptToPresent: live reload, from a script saved on disk to the rebuilt page
//   presented, with no other event (the quiet time an editor's steps get is included).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/window/window_fixture.h"
#include "platform/watch/inotify_watcher.h"

namespace {

using namespace kinetra;
using kinetra::bench::BenchWindow;
using kinetra::bench::NewLessonFolder;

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

std::string TextLesson() {
    const std::string dir = NewLessonFolder();
    std::ofstream(dir + "/Start.ini") << "Lektion.txt\r\n";
    std::ofstream(dir + "/Lektion.txt") << TextPage(1, 2) << TextPage(2, 1);
    return dir;
}

std::unique_ptr<BenchWindow> OpenWindow(benchmark::State& state) {
    return kinetra::bench::OpenWindow(state, TextLesson);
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
        window->Click(kButtonX, kButtonY);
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

// The text lesson with its first page in another colour, as the author saves it.
std::string ColouredScript(gfx::Color colour) {
    std::string script = TextPage(1, 2) + TextPage(2, 1);
    const std::string white = "COLOR=\"16777215\"";
    script.replace(script.find(white), white.size(), "COLOR=\"" + std::to_string(colour) + "\"");
    return script;
}

void BM_SavedScriptToPresent(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    InotifyWatcher watcher({window->Folder()});
    window->Host().WatchFiles(watcher);
    const gfx::Color colours[] = {gfx::RGB(255, 255, 200), gfx::RGB(200, 255, 255)};
    std::string scripts[2] = {ColouredScript(colours[0]), ColouredScript(colours[1])};
    const std::string path = window->Folder() + "/Lektion.txt";
    // A corner of the page that no text covers.
    constexpr int kCornerX = 2;
    constexpr int kCornerY = 2;
    int next = 0;
    for (auto _ : state) {
        std::ofstream(path) << scripts[next];
        while (window->Host().WindowCanvas().GetPixel(kCornerX, kCornerY) != colours[next])
            window->Host().Step(-1);
        window->Settle();
        next = 1 - next;
    }
}
BENCHMARK(BM_SavedScriptToPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
