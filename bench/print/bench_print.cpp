// Printing into a print file. Run in Release, for example:
//   build/release/bench/print/bench_print --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// One iteration prints one page of text onto the A4 sheet and adds it to a file that already
// holds range(0) pages: the cost of a page must not grow with the pages before it.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <string>

#include "platform/gfx/canvas.h"
#include "platform/print/print_job.h"
#include "platform/print/printer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace kinetra;

void PrintTextPage(print::PrintJob& job, int page) {
    gfx::Canvas& canvas = job.Begin();
    canvas.SetBrushStyle(gfx::BrushStyle::Clear);
    canvas.SetFont({"Arial", 12, {}, gfx::kBlack});
    for (int line = 0; line < 40; ++line)
        canvas.TextOut(200, 200 + 70 * line,
                       "Seite " + std::to_string(page) + ", Zeile " + std::to_string(line) +
                           ": Intervalle h\xF6ren und benennen");
    job.End();
}

void BM_PrintPageToFile(benchmark::State& state) {
    const testing::TempDir dir;
    const std::string file = dir / "printed.pdf";
    print::Printer printer(file);
    print::PrintJob job(printer);
    int page = 0;
    for (; page < state.range(0); ++page)
        PrintTextPage(job, page);
    for (auto _ : state)
        PrintTextPage(job, page++);
    struct stat info {};
    ::stat(file.c_str(), &info);
    state.counters["file_kB_per_page"] = static_cast<double>(info.st_size) / 1024.0 / page;
}
BENCHMARK(BM_PrintPageToFile)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
