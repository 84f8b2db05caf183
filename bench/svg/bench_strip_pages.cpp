// Pages of twelve strips of large frames drawn small: memory games, animations and random
// pictures. Each benchmark reports what the page's memory holds once the twelve are drawn
// (held_mib), what the picture cache holds beside it (cache_mib; at most its budget, and
// what it holds it may let go), how many of the twelve the page could show (shown) and the
// time of one draw of all twelve (first: loaded, decoded and prepared; again: drawn from what
// they keep).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/animation.h"
#include "objects/memory_game.h"
#include "objects/page_memory.h"
#include "objects/picture_objects.h"
#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace kinetra;

constexpr int kPageWidth = 1920;
constexpr int kPageHeight = 1080;
constexpr int kElements = 12;
constexpr double kMebibyte = 1 << 20;

// A strip of `frames` frames of frameWidth x height, each of stripes of its own colour.
gfx::Bitmap StripOf(int frames, int frameWidth, int height) {
    gfx::Bitmap strip(frames * frameWidth, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < strip.Width(); ++x) {
            const int frame = x / frameWidth;
            const bool stripe = ((x + y) / 7) % 2 == 0;
            strip.SetPixel(x, y,
                           stripe ? gfx::RGB(static_cast<std::uint8_t>(frame * 7), 40, 200)
                                  : gfx::RGB(250, 250, static_cast<std::uint8_t>(y)));
        }
    }
    return strip;
}

// Every element has a file of its own, as the elements of a lesson's page have.
struct StripFiles {
    StripFiles() {
        // 33 cards of 240 x 240 in 8 rows: 7920 x 240, 7.3 MiB decoded.
        const gfx::Bitmap cards = StripOf(33, 240, 240);
        // Four frames of 1000 x 500, mask above image: 4000 x 1000, 15.3 MiB decoded.
        const gfx::Bitmap film = StripOf(4, 1000, 1000);
        // Eight frames of 800 x 600: 6400 x 600, 14.6 MiB decoded.
        const gfx::Bitmap pictures = StripOf(8, 800, 600);
        for (int i = 0; i < kElements; ++i) {
            const std::string n = std::to_string(i);
            testing::WriteBmp(dir / ("karten" + n + ".bmp"), cards);
            dir.Write("karten" + n + ".mei", "BILDER: 33\r\nZEILEN: 8\r\n");
            testing::WriteBmp(dir / ("film" + n + ".bmp"), film);
            testing::WriteBmp(dir / ("bilder" + n + ".bmp"), pictures);
        }
    }
    testing::TempDir dir;
};

const StripFiles& Files() {
    static const StripFiles files;
    return files;
}

// One kind of element: how to make element i at (x, y) in page units, and the page's scale.
struct Kind {
    std::function<std::unique_ptr<TMainObject>(const std::string& i, int x, int y)> make;
    double scale = 1.0;
};

struct Page {
    explicit Page(const Kind& kind) : scale(kind.scale) {
        for (int i = 0; i < kElements; ++i) {
            objects.push_back(kind.make(std::to_string(i),
                                        static_cast<int>((20 + (i % 4) * 470) / scale),
                                        static_cast<int>((20 + (i / 4) * 350) / scale)));
        }
        for (auto& object : objects)
            object->Memory = memory;
    }
    // Draws the twelve; returns how many reported an error.
    int Draw(gfx::Bitmap& page) {
        int errors = 0;
        for (auto& object : objects) {
            try {
                if (object->Kind == ElementKind::RandomPicture) {
                    static_cast<TPictureObject&>(*object).DrawFrame(
                        page.Canvas(), Files().dir.Path(), scale, scale, 3);
                } else {
                    object->Draw(page.Canvas(), Files().dir.Path(), scale, scale);
                }
            } catch (const Error&) {
                ++errors;
            }
        }
        return errors;
    }
    double scale = 1.0;
    PageMemory memory;
    std::vector<std::unique_ptr<TMainObject>> objects;
};

void DrawFirst(benchmark::State& state, const Kind& kind) {
    gfx::Bitmap page(kPageWidth, kPageHeight);
    int errors = 0;
    double held = 0;
    double cache = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gfx::ClearPictureCache();
        auto strips = std::make_unique<Page>(kind);
        state.ResumeTiming();
        errors = strips->Draw(page);
        benchmark::DoNotOptimize(page.Row(0));
        state.PauseTiming();
        held = static_cast<double>(strips->memory.Used()) / kMebibyte;
        cache = static_cast<double>(gfx::PictureCacheBytes()) / kMebibyte;
        strips.reset();
        state.ResumeTiming();
    }
    state.counters["held_mib"] = held;
    state.counters["cache_mib"] = cache;
    state.counters["shown"] = kElements - errors;
}

void DrawAgain(benchmark::State& state, const Kind& kind) {
    gfx::Bitmap page(kPageWidth, kPageHeight);
    gfx::ClearPictureCache();
    Page strips(kind);
    const int errors = strips.Draw(page);
    for (auto _ : state) {
        strips.Draw(page);
        benchmark::DoNotOptimize(page.Row(0));
    }
    state.counters["held_mib"] = static_cast<double>(strips.memory.Used()) / kMebibyte;
    state.counters["cache_mib"] = static_cast<double>(gfx::PictureCacheBytes()) / kMebibyte;
    state.counters["shown"] = kElements - errors;
}

// Each game shows its 64 cards of 240 x 240 at 50 x 40.
const Kind kMemoryGames{[](const std::string& i, int x, int y) {
    return std::make_unique<TMemoryObject>(x, y, 400, 320, "karten" + i + ".bmp", 1);
}};
// Each animation's 1000 x 500 frame drawn at 0.4: 400 x 200.
const Kind kAnimations{[](const std::string& i, int x, int y) {
                           return std::make_unique<TAVIObject>(x, y, 1000, 500, "film" + i + ".bmp",
                                                               1);
                       },
                       0.4};
// Each random picture shows one 800 x 600 frame at 400 x 300.
const Kind kRandomPictures{[](const std::string& i, int x, int y) {
    return TPictureObject::CreateRandom(x, y, 400, 300, "bilder" + i + ".bmp", 1, 8, 1);
}};

void BM_TwelveMemoryGamesFirstDraw(benchmark::State& state) {
    DrawFirst(state, kMemoryGames);
}
BENCHMARK(BM_TwelveMemoryGamesFirstDraw)->Unit(benchmark::kMillisecond);

void BM_TwelveMemoryGamesDrawAgain(benchmark::State& state) {
    DrawAgain(state, kMemoryGames);
}
BENCHMARK(BM_TwelveMemoryGamesDrawAgain)->Unit(benchmark::kMillisecond);

void BM_TwelveAnimationsFirstDraw(benchmark::State& state) {
    DrawFirst(state, kAnimations);
}
BENCHMARK(BM_TwelveAnimationsFirstDraw)->Unit(benchmark::kMillisecond);

void BM_TwelveAnimationsDrawAgain(benchmark::State& state) {
    DrawAgain(state, kAnimations);
}
BENCHMARK(BM_TwelveAnimationsDrawAgain)->Unit(benchmark::kMillisecond);

void BM_TwelveRandomPicturesFirstDraw(benchmark::State& state) {
    DrawFirst(state, kRandomPictures);
}
BENCHMARK(BM_TwelveRandomPicturesFirstDraw)->Unit(benchmark::kMillisecond);

void BM_TwelveRandomPicturesDrawAgain(benchmark::State& state) {
    DrawAgain(state, kRandomPictures);
}
BENCHMARK(BM_TwelveRandomPicturesDrawAgain)->Unit(benchmark::kMillisecond);

}  // namespace
