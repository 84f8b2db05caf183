// An SVG diagram of 2,000 one-line shapes and 200 texts, read and drawn into a 1920 x 1080
// bitmap, beside librsvg's rsvg-convert drawing the same file to a PNG of the same size
// (process start included), the reference. Run in Release, for example:
//   build/release/bench/svg/bench_svg --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "svg/svg_document.h"

namespace {

using namespace kinetra;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kShapes = 2000;
constexpr int kTexts = 200;

// A staff-and-keyboard like sheet in a 9600 x 5400 view box (scale 0.2): rectangles,
// ellipses, straight and curved paths in turn, then the texts.
std::string SheetText() {
    // The classes keep colours, pen widths and fonts in the style sheet, so each element has its
    // style looked up by class. At scale 0.2 a width of 7 is drawn 1.4 pixels wide, and the fonts
    // of 120 and 80 come out 24 and 16 pixels high.
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\" "
        "viewBox=\"0 0 9600 5400\" preserveAspectRatio=\"none\">\n"
        " <defs>\n  <style type=\"text/css\">\n   <![CDATA[\n"
        "    .str0 {stroke:#1F1A17;stroke-width:7}\n"
        "    .str1 {stroke:#800000;stroke-width:15}\n"
        "    .fil0 {fill:#FFD700}\n    .fil1 {fill:none}\n    .fil2 {fill:#2060C0}\n"
        "    .fil3 {fill:#1F1A17}\n"
        "    .fnt0 {font-size:120;font-family:'Arial'}\n"
        "    .fnt1 {font-weight:bold;font-size:80;font-family:'Arial'}\n"
        "   ]]>\n  </style>\n </defs>\n";
    for (int i = 0; i < kShapes; ++i) {
        // Fixed strides wrapped by the remainder scatter the shapes and give the same sheet on
        // each run: shape 25 has 9325 % 9200 = 125 and 5275 % 5000 = 275. The limits leave room
        // for a 300 x 180 rectangle inside the view box.
        const int x = (i * 373) % 9200, y = (i * 211) % 5000;
        const std::string at = std::to_string(x), down = std::to_string(y);
        switch (i % 4) {
            case 0:
                svg += " <rect class=\"fil0 str0\" x=\"" + at + "\" y=\"" + down +
                       "\" width=\"300\" height=\"180\"/>\n";
                break;
            case 1:
                svg += " <ellipse class=\"fil2 str1\" cx=\"" + at + "\" cy=\"" + down +
                       "\" rx=\"120\" ry=\"80\"/>\n";
                break;
            case 2:
                svg += " <path class=\"fil3\" d=\"M" + at + " " + down +
                       "l200 0 0 150 -100 100 -100 -100z\"/>\n";
                break;
            // Two relative curves make a wave 800 units wide, so one that starts beyond x = 8800
            // runs over the right edge.
            default:
                svg += " <path class=\"fil1 str0\" d=\"M" + at + " " + down +
                       "c100 -200 300 -200 400 0 100 200 300 200 400 0\"/>\n";
                break;
        }
    }
    for (int i = 0; i < kTexts; ++i) {
        // The 200 added to y keeps the first baselines far enough down that a font of 120 is not
        // cut off at the top.
        svg += " <text x=\"" + std::to_string((i * 457) % 9000) + "\" y=\"" +
               std::to_string(200 + (i * 263) % 5000) + "\" class=\"fil3 fnt" +
               std::to_string(i % 2) + "\">Quinte " + std::to_string(i) + "</text>\n";
    }
    return svg + "</svg>\n";
}

struct Sheet {
    Sheet() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kinetra-bench-XXXXXX");
        // mkdtemp writes the folder's real name over the six X in place, so the pattern must be a
        // writable string.
        dir = ::mkdtemp(pattern.data());
        file = dir + "/sheet.svg";
        // The unnamed stream is closed at the end of this statement, so the sheet is completely
        // written before a benchmark opens it.
        std::ofstream(file, std::ios::binary) << SheetText();
    }
    ~Sheet() { std::filesystem::remove_all(dir); }
    std::string dir, file;
};

// Made at the first call and shared by both benchmarks, so they read the same file; the folder,
// with the reference's PNG in it, goes when the program exits.
const Sheet& TheSheet() {
    static const Sheet sheet;
    return sheet;
}

void BM_ReadAndDrawSheet(benchmark::State& state) {
    const Sheet& sheet = TheSheet();
    gfx::Bitmap picture(kWidth, kHeight);
    for (auto _ : state) {
        // Constructed inside the loop so that reading the file is timed along with drawing; the
        // bitmap outside it is reused.
        const svg::TSVG_Grafik svg(sheet.file);
        svg.Draw(picture.Canvas(), 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(picture.Row(0));
    }
}
BENCHMARK(BM_ReadAndDrawSheet)->Unit(benchmark::kMillisecond);

// The reference: a separate process, as a lesson tool would run it.
void BM_RsvgConvertSheet(benchmark::State& state) {
    const Sheet& sheet = TheSheet();
    const std::string command = "rsvg-convert -w " + std::to_string(kWidth) + " -h " +
                                std::to_string(kHeight) + " -b white -o '" + sheet.dir +
                                "/sheet.png' '" + sheet.file + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            // A non-zero status also comes back when the shell cannot find the program.
            // SkipWithError does not leave the loop itself, hence the break.
            state.SkipWithError("rsvg-convert failed (scripts/setup.sh installs librsvg2-bin)");
            break;
        }
    }
}
// The work is done in a child process, whose processor time is not counted as this one's, so only
// real time shows its cost.
BENCHMARK(BM_RsvgConvertSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
