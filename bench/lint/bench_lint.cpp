// The checker on a generated lesson of 5,000 pages: each page has texts, two buttons with
// their SUB blocks (back and on), an event box run from its command section and a picture,
// and the script ends with the pages of a random exercise on an example file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/kinetra-lint/lint.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 5000;

std::string PageText(int page) {
    const std::string id = std::to_string(page);
    const std::string next = std::to_string(page % kPages + 1);
    const std::string back = std::to_string(page > 1 ? page - 1 : 1);
    const std::string button = std::to_string(page * 10);
    return "<PAGE ID=\"" + id + "\">\n<FIRST>\n" +
           "   <FONTSETTING FONT=\"Arial\" SIZE=\"14\" COLOR=\"0\" HIGHLIGHT=\"255\">\n" +
           "   <TEXT ID=\"1\" X=\"50\" Y=\"60\" WIDTH=\"700\" HEIGHT=\"60\" TEXT=\"Seite " + id +
           " \\n\n   ,\"zweite Zeile\\0\">\n" +
           "   <PICTURE ID=\"2\" X=\"50\" Y=\"100\" WIDTH=\"80\" HEIGHT=\"80\" "
           "NAME=\"Bild.bmp\">\n" +
           "   <EVENTBOX ID=\"3\">\n" + "   <TXTBTTN ID=\"" + button +
           "\" X=\"50\" Y=\"500\" TEXT=\"Zur\xfc"
           "ck\\0\">\n" +
           "   <TXTBTTN ID=\"" + button + "1\" X=\"600\" Y=\"500\" TEXT=\"Weiter\\0\">\n" +
           "<RUN>\n   <EXECUTE ID=\"3\" DO=\"ExecuteEventBox\">\n</RUN>\n</PAGE>\n" + "<SUB ID=\"" +
           button + "\">\n<RUN>\n   <OPEN PAGE=\"" + back + "\">\n</RUN>\n</SUB>\n" + "<SUB ID=\"" +
           button + "1\">\n<RUN>\n   <OPEN PAGE=\"" + next + "\">\n</RUN>\n</SUB>\n";
}

// A 1 x 1 24-bit Windows bitmap: the picture every page shows, decoded once.
std::string OnePixelBitmap() {
    constexpr std::size_t kHeader = 54;
    std::string bytes(kHeader + 4, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, kHeader);
    put32(14, 40);   // the info header's size
    put32(18, 1);    // width
    put32(22, 1);    // height
    bytes[26] = 1;   // planes
    bytes[28] = 24;  // bits a pixel
    put32(34, 4);    // the row, padded to four bytes
    return bytes;
}

fs::path WriteLesson() {
    const fs::path dir = fs::temp_directory_path() / "kinetra_bench_lint";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "Start.ini") << "Kurs.txt\r\n";
    std::ofstream(dir / "Bild.bmp", std::ios::binary) << OnePixelBitmap();
    std::ofstream script(dir / "Kurs.txt", std::ios::binary);
    script << "<DEFINITION>\n<SCRIPTINFO TYPE=\"Normal\">\n</DEFINITION>\n";
    for (int page = 1; page <= kPages; ++page)
        script << PageText(page);
    script << "<SUB ID=\"3\">\n<RUN>\n</RUN>\n</SUB>\n";
    return dir;
}

void BM_CheckLessonOf5000Pages(benchmark::State& state) {
    const fs::path dir = WriteLesson();
    std::size_t findings = 0;
    for (auto _ : state) {
        const auto found = kinetra::lint::CheckLesson(dir.string());
        findings = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["findings"] = static_cast<double>(findings);
    fs::remove_all(dir);
}
BENCHMARK(BM_CheckLessonOf5000Pages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
