// Single draws of elements that lessons can make arbitrarily costly, on a 1920 x 1080 page:
// each must stay within 100 ms of CPU, however large the numbers in its line. Run in Release:
//   build/release/bench/svg/bench_element_draws --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "objects/picture_objects.h"
#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"

namespace {

using namespace kinetra;

constexpr int kPageWidth = 1920;
constexpr int kPageHeight = 1080;

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kinetra-bench-XXXXXX");
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name, std::ios::binary) << text;
    }
    std::string path;
};

const std::string kStyles = "    .fil0 {fill:#C02020}\n    .str0 {stroke:#1F1A17;stroke-width:1}\n";

// A path of `points` points zigzagging across the view box from top to bottom.
std::string ZigzagPath(int points, int width, int height) {
    std::string path = "<path class=\"fil0 str0\" d=\"M0 0l";
    const int step = std::max(height / points, 1);
    for (int i = 1; i < points; ++i) {
        path += (i % 2 == 1 ? std::to_string(width) : std::to_string(-width)) + " " +
                std::to_string(step) + " ";
    }
    return path + "z\"/>\n";
}

const Folder& Files() {
    static const Folder folder = [] {
        Folder f;
        // 1 pixel wide and 33 million high, a path of 4,000 points: 22 KB.
        f.Write("lang.svg",
                "<svg viewBox=\"0 0 10 33000000\">\n" + kStyles + ZigzagPath(4000, 10, 33'000'000));
        std::string rects = "<svg viewBox=\"0 0 5792 5792\">\n" + kStyles;
        for (int i = 0; i < 2000; ++i) {
            rects += "<rect class=\"fil0 str0\" x=\"" + std::to_string(i * 37 % 5000) + "\" y=\"" +
                     std::to_string(i * 53 % 5000) + "\" width=\"700\" height=\"500\"/>\n";
        }
        f.Write("rechtecke.svg", rects);
        f.Write("knopf.svg",
                "<svg viewBox=\"0 0 2000 1000\">\n" + kStyles + ZigzagPath(32000, 900, 1000));
        return f;
    }();
    return folder;
}

// A picture refused as too costly is measured as well: the refusal is its draw.
void DrawPicture(benchmark::State& state, TPictureObject& picture) {
    gfx::Bitmap page(kPageWidth, kPageHeight);
    bool refused = false;
    for (auto _ : state) {
        try {
            picture.Draw(page.Canvas(), Files().path, 1.0, 1.0);
        } catch (const Error&) {
            refused = true;
        }
        benchmark::DoNotOptimize(page.Row(0));
    }
    if (refused) state.SetLabel("refused");
}

// The SVG picture of 1 x 33,000,000 pixels: only the column on the page is rendered.
void BM_TallSvgPicture(benchmark::State& state) {
    TPictureObject picture(100, 0, 1, 33'000'000, "lang.svg", 1);
    DrawPicture(state, picture);
}
BENCHMARK(BM_TallSvgPicture)->Unit(benchmark::kMillisecond);

// An SVG box of 5792 x 5792 pixels with 2,000 rectangles: the page shows 1920 x 1080 of it.
void BM_SvgBox2000Rects(benchmark::State& state) {
    TPictureObject picture(0, 0, 5792, 5792, "rechtecke.svg", 1);
    DrawPicture(state, picture);
}
BENCHMARK(BM_SvgBox2000Rects)->Unit(benchmark::kMillisecond);

// A picture button of a 32,000-point path, drawn the first time: read and rendered.
void BM_PathButtonFirstDraw(benchmark::State& state) {
    gfx::Bitmap page(kPageWidth, kPageHeight);
    for (auto _ : state) {
        TBitmapObject button(100, 100, 600, 600, "knopf.svg", 1);
        button.Draw(page.Canvas(), Files().path, 1.0, 1.0);
        benchmark::DoNotOptimize(page.Row(0));
    }
}
BENCHMARK(BM_PathButtonFirstDraw)->Unit(benchmark::kMillisecond);

// The same button pressed and released once: both states come from what was rendered.
void BM_PathButtonPressAndRelease(benchmark::State& state) {
    gfx::Bitmap page(kPageWidth, kPageHeight);
    TBitmapObject button(100, 100, 600, 600, "knopf.svg", 1);
    button.Draw(page.Canvas(), Files().path, 1.0, 1.0);
    for (auto _ : state) {
        button.MouseDown(MouseButton::Left, page.Canvas(), 0, 0, Files().path);
        button.MouseUp(MouseButton::Left, page.Canvas(), 0, 0, Files().path);
        benchmark::DoNotOptimize(page.Row(0));
    }
}
BENCHMARK(BM_PathButtonPressAndRelease)->Unit(benchmark::kMillisecond);

// A page-sized SVG path whose every edge runs from the top of the page to its bottom, so each
// row crosses all of them: straight lines (`l`) or cubic curves (`c`), each curve flattened
// into steps along its control polygon.
void DrawComb(benchmark::State& state, char command) {
    const int points = static_cast<int>(state.range(0));
    const std::string name = std::string(1, command) + "-kamm" + std::to_string(points) + ".svg";
    std::string path = std::string("<path class=\"fil0 str0\" d=\"M0 0") + command;
    for (int i = 1; i < points; ++i)
        path += (i % 2 == 1 ? "1 1080 " : "1 -1080 ");
    Files().Write(name, "<svg viewBox=\"0 0 " + std::to_string(points) + " 1080\">\n" + kStyles +
                            path + "z\"/>\n");
    TPictureObject picture(0, 0, kPageWidth, kPageHeight, name, 1);
    DrawPicture(state, picture);
}

// The worst path for the fill; its cost per point and row bounds the work a path may take.
void BM_CombPath(benchmark::State& state) {
    DrawComb(state, 'l');
}
BENCHMARK(BM_CombPath)->Arg(4000)->Arg(5500)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_CurvedCombPath(benchmark::State& state) {
    DrawComb(state, 'c');
}
BENCHMARK(BM_CurvedCombPath)
    ->Arg(400)
    ->Arg(1600)
    ->Arg(1800)
    ->Arg(2200)
    ->Arg(2400)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond);

// 20,000 texts, each in a family no one has and no text before asked for: a page of them.
void BM_TwentyThousandUnknownFamilies(benchmark::State& state) {
    gfx::Bitmap page(kPageWidth, kPageHeight);
    gfx::Canvas& canvas = page.Canvas();
    canvas.SetBrushStyle(gfx::BrushStyle::Clear);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 20000; ++i) {
            canvas.SetFontName("Familie " + std::to_string(round) + "-" + std::to_string(i));
            canvas.TextOut(i % 1800, (i / 1800) * 90, "Quinte");
        }
        benchmark::DoNotOptimize(page.Row(0));
    }
}
BENCHMARK(BM_TwentyThousandUnknownFamilies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
