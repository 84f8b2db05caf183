// The rows a browser page is sent after an event: the band of the rows that changed, as RGBA.
#include "platform/host/canvas_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kinetra {
namespace {

constexpr int kWidth = 7;
constexpr int kHeight = 10;
constexpr gfx::Pixel kPaper = 0x00F0E0D0;
constexpr gfx::Pixel kInk = 0x00123456;

struct Mirror {
    std::vector<gfx::Pixel> shown;
    std::vector<std::uint8_t> rgba;
};

gfx::Bitmap Paper() {
    gfx::Bitmap bitmap(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            bitmap.Row(y)[x] = kPaper;
    return bitmap;
}

std::vector<std::uint8_t> RgbaAt(const Mirror& mirror, int x, int y) {
    const auto at = mirror.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * kWidth + x) * 4;
    return {at, at + 4};
}

TEST(TakeChangedRows, TheFirstFrameIsWholeAndInRgbaOrder) {
    const gfx::Bitmap client = Paper();
    Mirror mirror;
    const RowBand band = TakeChangedRows(client, mirror.shown, mirror.rgba, false);
    EXPECT_EQ(band.First, 0);
    EXPECT_EQ(band.Count, kHeight);
    EXPECT_EQ(RgbaAt(mirror, kWidth - 1, kHeight - 1),
              (std::vector<std::uint8_t>{0xF0, 0xE0, 0xD0, 0xFF}));
}

TEST(TakeChangedRows, SendsTheBandFromTheFirstToTheLastChangedRow) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // x, y
        bool whole;
        RowBand expected;
    };
    const Case cases[] = {
        {"nothing changed", {}, false, {0, 0}},
        {"one pixel", {{3, 4}}, false, {4, 1}},
        {"two rows apart", {{0, 2}, {6, 7}}, false, {2, 6}},
        {"the last row", {{6, kHeight - 1}}, false, {kHeight - 1, 1}},
        {"a whole frame asked for", {}, true, {0, kHeight}},
    };
    for (const Case& c : cases) {
        gfx::Bitmap client = Paper();
        Mirror mirror;
        TakeChangedRows(client, mirror.shown, mirror.rgba, true);
        for (const auto& [x, y] : c.changed)
            client.Row(y)[x] = kInk;
        const RowBand band = TakeChangedRows(client, mirror.shown, mirror.rgba, c.whole);
        EXPECT_EQ(band.First, c.expected.First) << c.what;
        EXPECT_EQ(band.Count, c.expected.Count) << c.what;
        for (const auto& [x, y] : c.changed)
            EXPECT_EQ(RgbaAt(mirror, x, y), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xFF}))
                << c.what;
        // Taken once, the same rows are not sent again.
        EXPECT_EQ(TakeChangedRows(client, mirror.shown, mirror.rgba, false).Count, 0) << c.what;
    }
}

TEST(TakeChangedRows, ANewSizeStartsAWholeFrame) {
    Mirror mirror;
    TakeChangedRows(Paper(), mirror.shown, mirror.rgba, true);
    const gfx::Bitmap larger(kWidth + 3, kHeight + 2);
    const RowBand band = TakeChangedRows(larger, mirror.shown, mirror.rgba, false);
    EXPECT_EQ(band.First, 0);
    EXPECT_EQ(band.Count, kHeight + 2);
    EXPECT_EQ(mirror.rgba.size(), static_cast<std::size_t>((kWidth + 3) * (kHeight + 2) * 4));
}

}  // namespace
}  // namespace kinetra
