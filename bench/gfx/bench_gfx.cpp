// Page composition and picture decoding. Run in Release, for example:
//   build/release/bench/gfx/bench_gfx --benchmark_repetitions=15
//       --benchmark_report_aggregates_only=true
// and compare the medians: a warm page against the memory floor (fill and copy the page
// buffer three times), a cold page against the floor plus one decode of the background, and
// our JPEG decode against libjpeg-turbo's own decode of the same file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/support/photo_jpeg.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/picture_prefetch.h"

namespace {

using namespace kinetra::gfx;
using kinetra::bench::EncodeJpeg;
using kinetra::bench::PhotoLike;
using kinetra::bench::SaveFile;

constexpr int kPageWidth = 1920;
constexpr int kPageHeight = 1080;

std::vector<std::uint8_t> EncodeBmp24(const Bitmap& b) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(b.Width()) * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + stride * static_cast<std::uint32_t>(b.Height());
    std::vector<std::uint8_t> out(size, 0);
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, size);
    put(10, 54);
    put(14, 40);
    put(18, static_cast<std::uint32_t>(b.Width()));
    put(22, static_cast<std::uint32_t>(b.Height()));
    out[26] = 1;
    out[28] = 24;
    for (int y = 0; y < b.Height(); ++y) {
        std::uint8_t* row =
            out.data() + 54 + stride * static_cast<std::uint32_t>(b.Height() - 1 - y);
        for (int x = 0; x < b.Width(); ++x) {
            const Pixel p = b.Row(y)[x];
            row[3 * x] = static_cast<std::uint8_t>(p);
            row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
    return out;
}

struct Lesson {
    std::string folder;
    std::string background;
    // 3 JPEG, then 2 BMP (the AND mask and the XOR image), 240 x 180 as a lesson picture is.
    std::vector<std::string> pictures;
    std::vector<std::string> texts;

    Lesson() {
        char pattern[] = "/tmp/kinetra-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        background = folder + "/background.jpg";
        SaveFile(background, EncodeJpeg(PhotoLike(kPageWidth, kPageHeight, 0.0)));
        for (int i = 0; i < 3; ++i) {
            pictures.push_back(folder + "/picture" + std::to_string(i) + ".jpg");
            SaveFile(pictures.back(), EncodeJpeg(PhotoLike(240, 180, i + 1.0)));
        }
        Bitmap mask(240, 180), image(240, 180);
        mask.Fill(kWhite);
        image.Fill(kBlack);
        mask.Canvas().SetBrushColor(kBlack);
        mask.Canvas().SetPenColor(kBlack);
        mask.Canvas().Ellipse(20, 20, 220, 160);
        image.Canvas().SetBrushColor(RGB(200, 40, 40));
        image.Canvas().SetPenColor(RGB(200, 40, 40));
        image.Canvas().Ellipse(20, 20, 220, 160);
        pictures.push_back(folder + "/mask.bmp");
        SaveFile(pictures.back(), EncodeBmp24(mask));
        pictures.push_back(folder + "/image.bmp");
        SaveFile(pictures.back(), EncodeBmp24(image));
        // Windows-1252, as scripts hold their texts.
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
        for (int t = 0; t < 40; ++t) {
            std::string text;
            for (int w = 0; w < 10; ++w) {
                text += words[(t * 7 + w * 5) % 12];
                if (w < 9) text += ' ';
            }
            texts.push_back(text);
        }
    }
    ~Lesson() { std::filesystem::remove_all(folder); }
};

Lesson& TheLesson() {
    static Lesson lesson;
    return lesson;
}

// A greedy wrap: words go on the line while it stays within the width.
void DrawWrapped(Canvas& c, const std::string& text, int x, int y, int width) {
    const int advance = c.TextHeight("A") + 2;
    std::string line, word;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        word = text.substr(at, space - at);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && c.TextWidth(candidate) > width) {
            c.TextOut(x, y, line);
            y += advance;
            line = word;
        } else {
            line = candidate;
        }
        at = space + 1;
    }
    if (!line.empty()) c.TextOut(x, y, line);
}

constexpr DrawnSize kBackgroundDrawn{kPageWidth, kPageHeight};
constexpr DrawnSize kPictureDrawn{400, 300};

void ComposePage(Bitmap& page) {
    Lesson& lesson = TheLesson();
    Canvas& c = page.Canvas();
    c.SetCopyMode(CopyMode::SrcCopy);
    // Each picture is asked for at the size it is drawn at, as the player asks for it.
    c.StretchDraw(page.Bounds(),
                  *LoadPicture(lesson.background, PictureFormat::Jpeg, kBackgroundDrawn));
    for (int i = 0; i < 10; ++i) {
        c.SetPenColor(kBlack);
        c.SetBrushColor(RGB(40 * i, 200 - 15 * i, 120));
        c.Rectangle(50 + 180 * i, 40, 50 + 180 * i + 150, 140);
        c.Ellipse(50 + 180 * i, 160, 50 + 180 * i + 150, 260);
    }
    for (int i = 0; i < 3; ++i) {
        c.StretchDraw({60 + 420 * i, 300, 60 + 420 * i + 400, 600},
                      *LoadPicture(lesson.pictures[i], PictureFormat::Jpeg, kPictureDrawn));
    }
    const Rect sprite{1400, 300, 1400 + 360, 300 + 270};
    c.SetCopyMode(CopyMode::SrcAnd);
    c.StretchDraw(sprite, *LoadPicture(lesson.pictures[3]));
    c.SetCopyMode(CopyMode::SrcInvert);
    c.StretchDraw(sprite, *LoadPicture(lesson.pictures[4]));
    c.SetCopyMode(CopyMode::SrcCopy);
    c.SetBrushStyle(BrushStyle::Clear);
    for (int t = 0; t < 40; ++t) {
        c.SetFont({"Arial", 10 + t % 3 * 2, {.Bold = t % 5 == 0}, RGB(0, 0, 80)});
        DrawWrapped(c, lesson.texts[static_cast<std::size_t>(t)], 40 + (t % 4) * 470,
                    640 + (t / 4) * 42, 440);
    }
}

void BM_PageWarm(benchmark::State& state) {
    Bitmap page(kPageWidth, kPageHeight);
    ComposePage(page);
    for (auto _ : state) {
        ComposePage(page);
        benchmark::DoNotOptimize(page.Row(0));
    }
}
BENCHMARK(BM_PageWarm)->Unit(benchmark::kMillisecond);

void BM_PageCold(benchmark::State& state) {
    Bitmap page(kPageWidth, kPageHeight);
    ComposePage(page);
    for (auto _ : state) {
        ClearPictureCache();
        ComposePage(page);
        benchmark::DoNotOptimize(page.Row(0));
    }
}
BENCHMARK(BM_PageCold)->Unit(benchmark::kMillisecond);

// The same cold page shown after the look-ahead: while the page before it was shown, a
// background thread decoded its pictures at the sizes they are drawn at (not timed), so
// showing it decodes nothing on the window thread.
void BM_PageColdLookedAhead(benchmark::State& state) {
    Lesson& lesson = TheLesson();
    Bitmap page(kPageWidth, kPageHeight);
    ComposePage(page);
    PicturePrefetch lookAhead(PicturePrefetch::Mode::Background);
    std::vector<PictureRequest> pictures = {
        {lesson.background, PictureFormat::Jpeg, kBackgroundDrawn}};
    for (int i = 0; i < 3; ++i)
        pictures.push_back({lesson.pictures[i], PictureFormat::Jpeg, kPictureDrawn});
    for (int i = 3; i < 5; ++i)
        pictures.push_back({lesson.pictures[i], PictureFormat::WindowsBitmap, {}});
    for (auto _ : state) {
        state.PauseTiming();
        ClearPictureCache();
        lookAhead.Request(pictures);
        lookAhead.Finish();
        state.ResumeTiming();
        ComposePage(page);
        benchmark::DoNotOptimize(page.Row(0));
    }
}
BENCHMARK(BM_PageColdLookedAhead)->Unit(benchmark::kMillisecond);

// The memory-bound floor: fill the page buffer and copy it, three times.
void BM_FillAndCopyFloor(benchmark::State& state) {
    Bitmap page(kPageWidth, kPageHeight), window(kPageWidth, kPageHeight);
    const std::size_t bytes = static_cast<std::size_t>(kPageWidth) * kPageHeight * sizeof(Pixel);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            page.Fill(RGB(static_cast<std::uint8_t>(i), 0, 0));
            std::memcpy(window.Row(0), page.Row(0), bytes);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_FillAndCopyFloor)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> BackgroundBytes() {
    std::ifstream in(TheLesson().background, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_JpegDecodeOurs(benchmark::State& state) {
    const std::vector<std::uint8_t> data = BackgroundBytes();
    for (auto _ : state) {
        Bitmap b = DecodeJpeg(data);
        benchmark::DoNotOptimize(b.Row(0));
    }
}
BENCHMARK(BM_JpegDecodeOurs)->Unit(benchmark::kMillisecond);

// The background drawn at a quarter of its size (a thumbnail of a page): libjpeg scales while
// it decodes, against BM_JpegDecodeOurs at full size.
void BM_JpegDecodeAtQuarterDrawnSize(benchmark::State& state) {
    const std::vector<std::uint8_t> data = BackgroundBytes();
    const DrawnSize quarter{kPageWidth / 4, kPageHeight / 4};
    for (auto _ : state) {
        Bitmap b = DecodeJpeg(data, DefaultPictureBudget(), quarter);
        benchmark::DoNotOptimize(b.Row(0));
    }
}
BENCHMARK(BM_JpegDecodeAtQuarterDrawnSize)->Unit(benchmark::kMillisecond);

// libjpeg-turbo as its examples use it: default output (RGB), into a buffer of its own.
void BM_JpegDecodeLibjpegTurbo(benchmark::State& state) {
    const std::vector<std::uint8_t> data = BackgroundBytes();
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        const std::size_t stride =
            static_cast<std::size_t>(info.output_width) * info.output_components;
        std::unique_ptr<JSAMPLE[]> pixels(new JSAMPLE[stride * info.output_height]);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(BM_JpegDecodeLibjpegTurbo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
