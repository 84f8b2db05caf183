// Pages with a 1920 x 1080 JPEG background of their own, in the real window.
// BM_ClickToLookedAheadJpegPage: a click on the button whose SUB opens the next page, until
//   the new page is presented. The next page's background has never been shown; the
//   look-ahead decoded it while the page before was shown (the benchmark waits for that
//   untimed, as a student reads a page before clicking on). decode_ms is one decode of such a
//   picture on this thread, measured in the same run; ratio is click_ms / decode_ms.
// BM_ClickToJpegPageNotLookedAhead: the same click with the picture cache emptied before it,
//   so that the window thread decodes the background itself: what the click cost before.
// BM_PeakMemoryOver60JpegPages: 60 clicks through 60 such pages, each page shown until its
//   look-ahead is done. peak_above_first_mb is the process's peak resident memory during the
//   clicks less its resident memory once the first page was shown (and looked ahead).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/photo_jpeg.h"
#include "bench/window/window_fixture.h"
#include "platform/gfx/picture.h"

namespace {

using namespace kinetra;
using kinetra::bench::BenchWindow;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kButtonX = 1700;
constexpr int kButtonY = 1000;
constexpr gfx::DrawnSize kBackgroundDrawn{kWidth, kHeight};

std::string Background(int page) {
    return "Hintergrund" + std::to_string(page) + ".jpg";
}

// Page id shows its own background and a button whose SUB opens page next.
std::string JpegPage(int id, int next) {
    const std::string n = std::to_string(id);
    return "<PAGE ID=\"" + n +
           "\">\n<FIRST>\n"
           "<PAGESETTING WIDTH=\"1920\" HEIGHT=\"1080\" COLOR=\"16777215\" WINSTYLE=\"none\" "
           "FULLSIZE=\"F\">\n<FONTSETTING FONT=\"Arial\" SIZE=\"16\" COLOR=\"0\" "
           "HIGHLIGHT=\"255\">\n<BACKGROUND FILE=\"" +
           Background(id) + "\">\n<TXTBTTN ID=\"" + std::to_string(1000 + id) +
           "\" X=\"1600\" Y=\"980\" WIDTH=\"250\" HEIGHT=\"60\" TEXT=\"Weiter\\0\">\n"
           "<RUN>\n</RUN>\n</PAGE>\n<SUB ID=\"" +
           std::to_string(1000 + id) + "\">\n<RUN>\n<OPEN PAGE=\"" + std::to_string(next) +
           "\">\n</RUN>\n</SUB>\n";
}

// pages pages in a ring, each with a background of its own.
std::string JpegLesson(int pages) {
    const std::string dir = bench::NewLessonFolder();
    std::ofstream(dir + "/Start.ini") << "Lektion.txt\r\n";
    std::ofstream script(dir + "/Lektion.txt");
    for (int page = 1; page <= pages; ++page) {
        script << JpegPage(page, page % pages + 1);
        bench::SaveFile(dir + "/" + Background(page),
                        bench::EncodeJpeg(bench::PhotoLike(kWidth, kHeight, page * 0.37)));
    }
    return dir;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One decode of a background as the window thread would do it: from the file, into a bitmap.
double MedianDecodeMs(const std::string& path) {
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        gfx::ClearPictureCache();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            gfx::LoadPicture(path, gfx::PictureFormat::Jpeg, kBackgroundDrawn));
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    gfx::ClearPictureCache();
    return times[times.size() / 2];
}

// Waits (handling window events meanwhile) until the look-ahead has decoded the background of
// page; false when it has not after ten seconds.
bool WaitForLookAhead(BenchWindow& window, int page) {
    const std::string path = window.Folder() + "/" + Background(page);
    for (int waited = 0; waited < 10000; ++waited) {
        if (gfx::IsPictureCached(path, gfx::PictureFormat::Jpeg, kBackgroundDrawn)) return true;
        window.Host().Step(1);
    }
    return false;
}

constexpr int kRingPages = 16;

void ClickToJpegPage(benchmark::State& state, bool lookedAhead) {
    const std::string lesson = JpegLesson(kRingPages);
    const double decodeMs = MedianDecodeMs(lesson + "/" + Background(kRingPages));
    auto window = bench::OpenWindow(state, [&] { return lesson; });
    if (!window) return;
    int shown = 1;
    double totalMs = 0;
    for (auto _ : state) {
        const int next = shown % kRingPages + 1;
        if (!WaitForLookAhead(*window, next)) {
            state.SkipWithError("the look-ahead did not decode the next page's background");
            return;
        }
        if (!lookedAhead) gfx::ClearPictureCache();
        const auto start = std::chrono::steady_clock::now();
        window->Click(kButtonX, kButtonY);
        const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
        if (window->Form().MainScreen->CurrentPage != next) {
            state.SkipWithError("the click did not open the next page");
            return;
        }
        shown = next;
    }
    const double clickMs = totalMs / static_cast<double>(state.iterations());
    state.counters["click_ms"] = clickMs;
    state.counters["decode_ms"] = decodeMs;
    state.counters["ratio"] = clickMs / decodeMs;
}

void BM_ClickToLookedAheadJpegPage(benchmark::State& state) {
    ClickToJpegPage(state, true);
}
BENCHMARK(BM_ClickToLookedAheadJpegPage)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(48);

void BM_ClickToJpegPageNotLookedAhead(benchmark::State& state) {
    ClickToJpegPage(state, false);
}
BENCHMARK(BM_ClickToJpegPageNotLookedAhead)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(48);

// Resident and peak resident memory of this process, in bytes (/proc/self/status).
std::int64_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    return -1;
}

// Starts the peak resident memory afresh from the present resident memory.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

constexpr int kMemoryPages = 60;

void BM_PeakMemoryOver60JpegPages(benchmark::State& state) {
    gfx::ClearPictureCache();
    auto window = bench::OpenWindow(state, [] { return JpegLesson(kMemoryPages + 1); });
    if (!window) return;
    constexpr double kMegabyte = 1 << 20;
    for (auto _ : state) {
        if (!WaitForLookAhead(*window, 2) || !ResetPeakMemory()) {
            state.SkipWithError("no look-ahead, or the peak memory cannot be reset");
            return;
        }
        const std::int64_t firstPage = StatusBytes("VmRSS");
        for (int page = 2; page <= kMemoryPages + 1; ++page) {
            window->Click(kButtonX, kButtonY);
            if (window->Form().MainScreen->CurrentPage != page ||
                (page <= kMemoryPages && !WaitForLookAhead(*window, page + 1))) {
                state.SkipWithError("a click or a look-ahead went wrong");
                return;
            }
        }
        const std::int64_t peak = StatusBytes("VmHWM");
        state.counters["first_page_rss_mb"] = static_cast<double>(firstPage) / kMegabyte;
        state.counters["peak_above_first_mb"] = static_cast<double>(peak - firstPage) / kMegabyte;
        state.counters["cache_mb"] = static_cast<double>(gfx::PictureCacheBytes()) / kMegabyte;
    }
}
BENCHMARK(BM_PeakMemoryOver60JpegPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
