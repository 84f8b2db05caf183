// The engine driven as the player drives it: a main form started on the headless host.
// Run in Release, for example:
//   build/release/bench/engine/bench_engine --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
// BM_BuildAndDrawPage*: one page of 40 wrapped texts and 10 text buttons, cleared, built,
//   drawn into the page buffer and copied to the 1920 x 1080 window.
// BM_PointerMove*: one pointer move over a page of 50 text buttons (hit test and the
//   highlight drawn straight onto the window).
// BM_LoadScript: TScreen::Load of a generated script of 5,000 pages.
// BM_PageChanges: 1,000 page changes through the command interpreter, nothing drawn.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/engine/bench_lesson.h"
#include "engine/screen.h"
#include "objects/text_objects.h"
#include "platform/host/headless_host.h"

namespace {

using namespace kinetra;
using namespace kinetra::bench;

constexpr int kScriptPages = 5000;
constexpr int kPageChanges = 1000;
// Each page's button opens the page this far on: one cycle through all pages, so the
// targets of the block search spread over the whole script.
constexpr int kPageStride = 2477;

std::string Element(const std::string& tag, int id, int x, int y, int width, int height,
                    const std::string& text) {
    return "  <" + tag + " " + Quoted("ID", id) + " " + Quoted("X", x) + " " + Quoted("Y", y) +
           " " + Quoted("WIDTH", width) + " " + Quoted("HEIGHT", height) + " TEXT=\"" + text +
           "\\0\">\n";
}

const char* const kFontSetting =
    "  <FONTSETTING FONT=\"Arial\" SIZE=\"12\" COLOR=\"0\" HIGHLIGHT=\"255\">\n";

// About ten words, Windows-1252 as scripts hold their texts.
std::string Words(int n) {
    const char* words[] = {"Intervall",
                           "Terz",
                           "Quinte",
                           "h\xF6ren",
                           "gro\xDF"
                           "e",
                           "kleine",
                           "\xDC"
                           "bung",
                           "Melodie",
                           "Akkord",
                           "Sekunde",
                           "Oktave",
                           "richtig"};
    std::string text;
    for (int w = 0; w < 10; ++w) {
        if (w > 0) text += ' ';
        text += words[(n * 7 + w * 5) % 12];
    }
    return text;
}

// A page of 40 texts and 10 text buttons, laid out on a page of width x height units.
std::string TextPage(int width, int height, bool fullSize) {
    std::string page =
        "<PAGE ID=\"1\">\n<FIRST>\n" + PageSetting(width, height, fullSize) + kFontSetting;
    const int columnWidth = width / 4;
    const int rowHeight = height * 8 / 10 / 10;
    for (int t = 0; t < 40; ++t) {
        page += Element("TEXT", t + 1, 10 + (t % 4) * columnWidth, 10 + (t / 4) * rowHeight,
                        columnWidth - 20, rowHeight - 4, Words(t));
    }
    const int buttonWidth = width / 10;
    for (int b = 0; b < 10; ++b) {
        page += Element("TXTBTTN", 100 + b, b * buttonWidth + 5, height * 85 / 100,
                        buttonWidth - 10, height / 20, "Weiter " + std::to_string(b + 1));
    }
    return page + "<RUN>\n</RUN>\n</PAGE>\n";
}

// Buttons of the pointer page: 5 columns, 10 rows, with empty space between them.
constexpr int kButtonColumns = 5;
constexpr int kButtonRows = 10;
constexpr int kButtonWidth = 300;
constexpr int kButtonHeight = 60;
constexpr int kColumnStep = 380;
constexpr int kRowStep = 100;
constexpr int kButtonLeft = 20;
constexpr int kButtonTop = 20;

std::string ButtonPage() {
    std::string page = "<PAGE ID=\"1\">\n<FIRST>\n" +
                       PageSetting(kScreenWidth, kScreenHeight, false) + kFontSetting;
    for (int b = 0; b < kButtonColumns * kButtonRows; ++b) {
        page += Element("TXTBTTN", 100 + b, kButtonLeft + (b % kButtonColumns) * kColumnStep,
                        kButtonTop + (b / kButtonColumns) * kRowStep, kButtonWidth, kButtonHeight,
                        "Antwort " + std::to_string(b + 1));
    }
    return page + "<RUN>\n</RUN>\n</PAGE>\n";
}

int PageButtonId(int page) {
    return page * 10 + 5;
}

int NextPage(int page) {
    return (page - 1 + kPageStride) % kScriptPages + 1;
}

// Every page: its settings, two texts, a button, a command section; the button's sub opens
// the next page of the cycle.
std::string LongScript() {
    std::string script;
    script.reserve(kScriptPages * 700);
    for (int p = 1; p <= kScriptPages; ++p) {
        script += "<PAGE " + Quoted("ID", p) + ">\n<FIRST>\n" +
                  PageSetting(kScreenWidth, kScreenHeight, false) + kFontSetting;
        script += Element("TEXT", p * 10 + 1, 40, 40, 800, 60, "Seite " + std::to_string(p));
        script += Element("TEXT", p * 10 + 2, 40, 140, 800, 120, Words(p));
        script += Element("TXTBTTN", PageButtonId(p), 40, 900, 150, 40, "Weiter");
        script += "<RUN>\n  <EXECUTE " + Quoted("ID", p * 10 + 2) +
                  " DO=\"exe_SetVisible\" COMMAND=\"T\">\n</RUN>\n</PAGE>\n";
        script += "<SUB " + Quoted("ID", PageButtonId(p)) + ">\n<RUN>\n  <OPEN " +
                  Quoted("PAGE", NextPage(p)) + ">\n</RUN>\n</SUB>\n";
    }
    return script;
}

void BuildAndDrawPage(benchmark::State& state, int width, int height, bool fullSize) {
    Lesson lesson(TextPage(width, height, fullSize));
    TScreen& screen = lesson.Screen();
    if (!Check(state, screen.Objects.Count() == 50 && screen.Shown, "the page is not shown") ||
        !Check(state,
               lesson.host->ClientArea().Width() == kScreenWidth &&
                   lesson.host->ClientArea().Height() == kScreenHeight,
               "the window is not 1920 x 1080")) {
        return;
    }
    for (auto _ : state) {
        screen.ClearPage();
        screen.ExecuteBlock(BlockPart::BuildPage, 1);
        benchmark::DoNotOptimize(lesson.host->ClientArea().Row(0));
    }
}

// The page set to the screen's size: drawn at scale 1.
void BM_BuildAndDrawPage1920(benchmark::State& state) {
    BuildAndDrawPage(state, kScreenWidth, kScreenHeight, false);
}
BENCHMARK(BM_BuildAndDrawPage1920)->Unit(benchmark::kMillisecond);

// An 800 x 600 page maximised on the screen: drawn at 2.4 x 1.8.
void BM_BuildAndDrawPage800Maximised(benchmark::State& state) {
    BuildAndDrawPage(state, 800, 600, true);
}
BENCHMARK(BM_BuildAndDrawPage800Maximised)->Unit(benchmark::kMillisecond);

struct Point {
    int X, Y;
};

// Alternately the middle of a button and the empty space to its right.
std::vector<Point> PointerPath(bool onButtons) {
    std::vector<Point> path;
    for (int b = 0; b < kButtonColumns * kButtonRows; ++b) {
        const int left = kButtonLeft + (b % kButtonColumns) * kColumnStep;
        const int top = kButtonTop + (b / kButtonColumns) * kRowStep;
        if (onButtons) path.push_back({left + kButtonWidth / 2, top + kButtonHeight / 2});
        path.push_back(
            {left + kButtonWidth + (kColumnStep - kButtonWidth) / 2, top + kButtonHeight / 2});
    }
    return path;
}

void PointerMoves(benchmark::State& state, bool onButtons) {
    Lesson lesson(ButtonPage());
    TScreen& screen = lesson.Screen();
    if (!Check(state, screen.Objects.Count() == kButtonColumns * kButtonRows && screen.Shown,
               "the page is not shown")) {
        return;
    }
    const std::vector<Point> path = PointerPath(onButtons);
    // The first button lights up under the pointer and goes out when it leaves.
    auto* first = dynamic_cast<TTextBttnObject*>(screen.Objects.Items(0));
    screen.PointerMove(ShiftState{}, kButtonLeft + 1, kButtonTop + 1);
    const bool lit = first != nullptr && first->Hover;
    screen.PointerMove(ShiftState{}, 1, 1);
    if (!Check(state, lit && !first->Hover, "the button does not light up")) return;
    std::size_t next = 0;
    for (auto _ : state) {
        const Point p = path[next];
        screen.PointerMove(ShiftState{}, p.X, p.Y);
        next = next + 1 == path.size() ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(lesson.host->ClientArea().Row(0));
}

// Every move enters or leaves a button: the highlight is drawn or taken away.
void BM_PointerMoveAcrossButtons(benchmark::State& state) {
    PointerMoves(state, true);
}
BENCHMARK(BM_PointerMoveAcrossButtons)->Unit(benchmark::kMicrosecond);

// Moves through empty space only: the hit test alone, for comparison.
void BM_PointerMoveHitTestOnly(benchmark::State& state) {
    PointerMoves(state, false);
}
BENCHMARK(BM_PointerMoveHitTestOnly)->Unit(benchmark::kMicrosecond);

// The 5,000-page script, generated once.
struct LongScriptFolder : Folder {
    LongScriptFolder() { Write("long.txt", LongScript()); }
};

const std::string& LongScriptDir() {
    static LongScriptFolder folder;
    return folder.Path();
}

// A fresh screen reads the whole script and builds and runs its first page, not shown.
void BM_LoadScript(benchmark::State& state) {
    Lesson lesson(TextPage(kScreenWidth, kScreenHeight, false));
    const std::string& dir = LongScriptDir();
    std::size_t lines = 0;
    for (auto _ : state) {
        TScreen screen(*lesson.form);
        screen.TargetCanvas = &lesson.host->WindowCanvas();
        screen.Load(dir, "long.txt", true);
        lines = screen.Lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LoadScript)->Unit(benchmark::kMillisecond);

// One iteration is 1,000 clicks' worth of page changes: the button's sub is searched from
// the top and runs its <OPEN PAGE="n">, which searches the page twice (to build it, then to
// run its commands). The main screen is not shown, so nothing is drawn.
void BM_PageChanges(benchmark::State& state) {
    Lesson lesson(LongScript());
    TScreen& screen = lesson.Screen();
    screen.Shown = false;
    if (!Check(state, screen.CurrentPage == 1 && screen.Objects.Count() == 3,
               "the first page is not built")) {
        return;
    }
    long long pageSum = 0, changes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPageChanges; ++i) {
            const int from = screen.CurrentPage;
            screen.ExecuteBlock(BlockPart::RunSub, PageButtonId(from));
            pageSum += screen.CurrentPage;
            ++changes;
        }
    }
    if (!Check(state, screen.Objects.Count() == 3, "the page changes went wrong")) return;
    state.counters["per_change"] = benchmark::Counter(
        kPageChanges, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["mean_page"] = static_cast<double>(pageSum) / static_cast<double>(changes);
}
BENCHMARK(BM_PageChanges)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
