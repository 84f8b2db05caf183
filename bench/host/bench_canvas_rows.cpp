// What the browser page's host does with the window canvas after each event, natively (the
// web build runs the same code as wasm): finding the rows that changed and turning them into
// the RGBA bytes the page's <canvas> takes, on a 1920 x 1080 canvas.
// BM_ChangedRowsNone: nothing drawn (a pointer move that draws nothing).
// BM_ChangedRowsHighlight: a band of 40 rows changed (a text button's highlight).
// BM_ChangedRowsRedrawnAsTheyWere: every row drawn again with the same pixels.
// BM_ChangedRowsWholeFrame: every row, as after a page change or a resize.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/host/canvas_rows.h"

namespace {

using namespace kinetra;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kHighlightTop = 600;
constexpr int kHighlightRows = 40;

struct Canvas {
    gfx::Bitmap client{kWidth, kHeight};
    RgbaWords shown;
    Canvas() { TakeChangedRows(client, shown, true); }
};

void BM_ChangedRowsNone(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state)
        benchmark::DoNotOptimize(TakeChangedRows(canvas.client, canvas.shown, false));
}
BENCHMARK(BM_ChangedRowsNone)->Unit(benchmark::kMillisecond);

void BM_ChangedRowsHighlight(benchmark::State& state) {
    Canvas canvas;
    gfx::Pixel colour = 0;
    for (auto _ : state) {
        state.PauseTiming();
        colour ^= 0x00FF0000;
        for (int y = kHighlightTop; y < kHighlightTop + kHighlightRows; ++y)
            for (int x = 100; x < 400; ++x)
                canvas.client.Row(y)[x] = colour;
        state.ResumeTiming();
        benchmark::DoNotOptimize(TakeChangedRows(canvas.client, canvas.shown, false));
    }
}
BENCHMARK(BM_ChangedRowsHighlight)->Unit(benchmark::kMillisecond);

void BM_ChangedRowsRedrawnAsTheyWere(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state) {
        state.PauseTiming();
        canvas.client.Fill(gfx::kWhite);
        state.ResumeTiming();
        benchmark::DoNotOptimize(TakeChangedRows(canvas.client, canvas.shown, false));
    }
}
BENCHMARK(BM_ChangedRowsRedrawnAsTheyWere)->Unit(benchmark::kMillisecond);

void BM_ChangedRowsWholeFrame(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state)
        benchmark::DoNotOptimize(TakeChangedRows(canvas.client, canvas.shown, true));
}
BENCHMARK(BM_ChangedRowsWholeFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
