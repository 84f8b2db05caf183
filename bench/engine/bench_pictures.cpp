// Pages of pictures drawn as the player draws them, with the demo lesson's picture files.
// BM_PicturePage: one 1920 x 1080 page of 20 pictures (10 JPEG, 10 Windows bitmaps, each
//   stretched from 280 x 100 to 300 x 150) and 20 picture buttons (150 x 44 halves stretched
//   to 200 x 60), cleared, built and drawn; every file is a file of its own, and the picture
//   cache holds them all from the first build on.
// BM_MemoryDraw: a page with a memory game of 8 x 8 cards of 120 x 120 pixels, drawn.
// BM_MemoryClick: one click on the game, alternately the first card of a move and a second
//   card that does not match (drawn face up, turned back and drawn again; the one-second
//   pause passes on the headless host's virtual clock).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/engine/bench_lesson.h"
#include "engine/screen.h"
#include "objects/memory_game.h"

namespace {

using namespace kinetra;
using namespace kinetra::bench;

std::string DemoFile(const std::string& name) {
    std::ifstream file(std::string(KINETRA_SOURCE_DIR) + "/lessons/demo/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

constexpr int kPicturesPerKind = 10;
constexpr int kButtons = 20;
constexpr int kPictureWidth = 300, kPictureHeight = 150;
constexpr int kButtonWidth = 200, kButtonHeight = 60;
constexpr int kGridColumns = 5;

std::string Placed(const std::string& tag, int id, int x, int y, int width, int height,
                   const std::string& name) {
    return "  <" + tag + " " + Quoted("ID", id) + " " + Quoted("X", x) + " " + Quoted("Y", y) +
           " " + Quoted("WIDTH", width) + " " + Quoted("HEIGHT", height) + " NAME=\"" + name +
           "\">\n";
}

struct PicturePage {
    std::string Script;
    std::vector<LessonFile> Files;
};

PicturePage MakePicturePage() {
    PicturePage page;
    page.Script = "<PAGE ID=\"1\">\n<FIRST>\n" + PageSetting(kScreenWidth, kScreenHeight, false);
    const std::string jpeg = DemoFile("Klavier.jpg");
    const std::string bitmap = DemoFile("Notenwerte.bmp");
    const std::string button = DemoFile("Knopf-Weiter.bmp");
    for (int p = 0; p < 2 * kPicturesPerKind; ++p) {
        const bool isJpeg = p < kPicturesPerKind;
        const std::string name = "bild" + std::to_string(p) + (isJpeg ? ".jpg" : ".bmp");
        page.Files.emplace_back(name, isJpeg ? jpeg : bitmap);
        page.Script += Placed("PICTURE", p + 1, 20 + (p % kGridColumns) * 380,
                              20 + (p / kGridColumns) * 170, kPictureWidth, kPictureHeight, name);
    }
    for (int b = 0; b < kButtons; ++b) {
        const std::string name = "knopf" + std::to_string(b) + ".bmp";
        page.Files.emplace_back(name, button);
        page.Script += Placed("BTTN", 100 + b, 20 + (b % kGridColumns) * 380,
                              720 + (b / kGridColumns) * 80, kButtonWidth, kButtonHeight, name);
    }
    page.Script += "<RUN>\n</RUN>\n</PAGE>\n";
    return page;
}

void BM_PicturePage(benchmark::State& state) {
    const PicturePage page = MakePicturePage();
    Lesson lesson(page.Script, page.Files);
    TScreen& screen = lesson.Screen();
    if (!Check(state, screen.Objects.Count() == 2 * kPicturesPerKind + kButtons && screen.Shown,
               "the page is not shown") ||
        !Check(state, lesson.host->ClientArea().GetPixel(25, 25) != gfx::RGB(255, 255, 255),
               "the first picture is not drawn")) {
        return;
    }
    for (auto _ : state) {
        screen.ClearPage();
        screen.ExecuteBlock(BlockPart::BuildPage, 1);
        benchmark::DoNotOptimize(lesson.host->ClientArea().Row(0));
    }
}
BENCHMARK(BM_PicturePage)->Unit(benchmark::kMillisecond);

constexpr int kMemoryId = 5;
constexpr int kMemoryLeft = 480, kMemoryTop = 60, kCardSize = 120, kCards = 8;

Lesson MemoryLesson() {
    const std::string script = "<PAGE ID=\"1\">\n<FIRST>\n" +
                               PageSetting(kScreenWidth, kScreenHeight, false) +
                               Placed("MEMORYBOX", kMemoryId, kMemoryLeft, kMemoryTop,
                                      kCards * kCardSize, kCards * kCardSize, "Memory.bmp") +
                               "<RUN>\n</RUN>\n</PAGE>\n";
    // 32 motifs and the back: 64 cards in 8 rows.
    return Lesson(script, {{"Memory.bmp", DemoFile("Notenmemory.bmp")},
                           {"Memory.mei", "BILDER: 33\r\nZEILEN: 8\r\n"}});
}

TMemoryObject* FullGame(benchmark::State& state, TScreen& screen) {
    auto* game = screen.Objects.Count() == 1 ? dynamic_cast<TMemoryObject*>(screen.Objects.Items(0))
                                             : nullptr;
    const bool full = game != nullptr && game->Columns == kCards && game->NLine == kCards;
    return Check(state, full, "the game has no 8 x 8 cards") ? game : nullptr;
}

void BM_MemoryDraw(benchmark::State& state) {
    Lesson lesson = MemoryLesson();
    TScreen& screen = lesson.Screen();
    if (FullGame(state, screen) == nullptr) return;
    for (auto _ : state) {
        screen.Draw(true);
        benchmark::DoNotOptimize(lesson.host->ClientArea().Row(0));
    }
}
BENCHMARK(BM_MemoryDraw)->Unit(benchmark::kMillisecond);

void BM_MemoryClick(benchmark::State& state) {
    Lesson lesson = MemoryLesson();
    TMemoryObject* game = FullGame(state, lesson.Screen());
    if (game == nullptr) return;
    // The card at column 0, row 0 and the first card of another motif.
    int other = 1;
    while (game->Grid[other % kCards][other / kCards] == game->Grid[0][0])
        ++other;
    const int centre = kCardSize / 2;
    const int xs[] = {kMemoryLeft + centre, kMemoryLeft + (other % kCards) * kCardSize + centre};
    const int ys[] = {kMemoryTop + centre, kMemoryTop + (other / kCards) * kCardSize + centre};
    int next = 0;
    bool turnedBack = true;
    for (auto _ : state) {
        // Through the window, as the student clicks: the second card of an unequal pair shows
        // both until the host's pause ends, which turns them back.
        lesson.host->PointerDown(xs[next], ys[next], MouseButton::Left);
        lesson.host->PointerUp(xs[next], ys[next], MouseButton::Left);
        if (next == 1) {
            turnedBack = turnedBack && game->Mismatch;
            lesson.host->WaitForPauseEnd();
            turnedBack = turnedBack && !game->Mismatch;
        }
        next = 1 - next;
    }
    // Unequal cards never pair up: after a whole move no card is turned.
    const CardPlace turned = next == 0 ? CardPlace{} : CardPlace{0, 0};
    Check(state,
          turnedBack && game->FirstCard == turned && game->Grid[0][0] < TMemoryObject::kFound,
          "the clicks did not turn the cards");
}
BENCHMARK(BM_MemoryClick)->Unit(benchmark::kMillisecond);

}  // namespace
