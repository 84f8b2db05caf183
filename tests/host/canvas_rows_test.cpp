// The rows a browser page is sent after an event: the band of the rows that changed, as RGBA.
#include "platform/host/canvas_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kinetra {
namespace {

// Rows are compared sixteen pixels at a time: two blocks and a rest.
constexpr int kWidth = 37;
constexpr int kHeight = 10;
// Red, green and blue sit in bits 16–23, 8–15 and 0–7, and the top byte is zero. The three values
// differ, so a swapped channel shows up in the RGBA checks.
constexpr gfx::Pixel kPaper = 0x00F0E0D0;
constexpr gfx::Pixel kInk = 0x00123456;

gfx::Bitmap Paper() {
    gfx::Bitmap bitmap(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            bitmap.Row(y)[x] = kPaper;
    return bitmap;
}

// Copies the word's bytes in memory order, so the result is R, G, B, A as sent, whatever the
// machine's byte order. The index takes kWidth as the row length, so it holds only while the
// bitmap has that width.
std::vector<std::uint8_t> RgbaAt(const RgbaWords& shown, int x, int y) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &shown[static_cast<std::size_t>(y) * kWidth + x], sizeof bytes);
    return {bytes, bytes + 4};
}

TEST(TakeChangedRows, TheFirstFrameIsWholeAndInRgbaOrder) {
    gfx::Bitmap client = Paper();
    RgbaWords shown;
    // No whole frame is asked for: the still empty buffer alone must bring every row.
    const gfx::RowBand band = TakeChangedRows(client, shown, false);
    EXPECT_EQ(band.First, 0);
    EXPECT_EQ(band.Count, kHeight);
    EXPECT_EQ(RgbaAt(shown, kWidth - 1, kHeight - 1),
              (std::vector<std::uint8_t>{0xF0, 0xE0, 0xD0, 0xFF}));
}

TEST(TakeChangedRows, SendsTheBandFromTheFirstToTheLastChangedRow) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // x, y
        std::vector<int> rewritten;                // rows written again with the same pixels
        bool whole;
        // First row and row count; {0, 0} means nothing to send.
        gfx::RowBand expected;
    };
    // With 37 pixels a row, x 0–15 is the first block, 16–31 the second and 32–36 the rest, so x =
    // 3, 20 and 36 reach one part each. Changes in rows 2 and 7 give {2, 6}, since 7 - 2 + 1 = 6:
    // the unchanged rows between them go along. Rewritten rows 1 and 8 must not widen the band
    // around row 5.
    const Case cases[] = {
        {"nothing changed", {}, {}, false, {0, 0}},
        {"one pixel", {{3, 4}}, {}, false, {4, 1}},
        {"in the second block", {{20, 5}}, {}, false, {5, 1}},
        {"in the rest of the row", {{kWidth - 1, 6}}, {}, false, {6, 1}},
        {"a row changed in front and behind",
         {{1, 3}, {30, 3}, {kWidth - 2, 3}},
         {},
         false,
         {3, 1}},
        {"two rows apart", {{0, 2}, {6, 7}}, {}, false, {2, 6}},
        {"the last row", {{6, kHeight - 1}}, {}, false, {kHeight - 1, 1}},
        {"rows drawn again as they were", {}, {1, 8}, false, {0, 0}},
        {"a change among rows drawn as they were", {{2, 5}}, {1, 8}, false, {5, 1}},
        {"a whole frame asked for", {}, {}, true, {0, kHeight}},
    };
    for (const Case& c : cases) {
        gfx::Bitmap client = Paper();
        RgbaWords shown;
        // Brings the buffer level with the bitmap first; otherwise the later call would report the
        // whole first frame in each case.
        TakeChangedRows(client, shown, true);
        for (const auto& [x, y] : c.changed)
            client.Row(y)[x] = kInk;
        for (const int y : c.rewritten)
            client.Row(y)[0] = kPaper;
        const gfx::RowBand band = TakeChangedRows(client, shown, c.whole);
        EXPECT_EQ(band.First, c.expected.First) << c.what;
        EXPECT_EQ(band.Count, c.expected.Count) << c.what;
        for (const auto& [x, y] : c.changed)
            EXPECT_EQ(RgbaAt(shown, x, y), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xFF}))
                << c.what;
        // Taken once, the same rows are not sent again.
        EXPECT_EQ(TakeChangedRows(client, shown, false).Count, 0) << c.what;
    }
}

TEST(TakeChangedRows, AFillOrANewSizeIsLookedAtWhole) {
    gfx::Bitmap client = Paper();
    RgbaWords shown;
    TakeChangedRows(client, shown, true);
    client.Fill(kinetra::gfx::ColorFromPixel(kInk));
    EXPECT_EQ(TakeChangedRows(client, shown, false).Count, kHeight);
    EXPECT_EQ(RgbaAt(shown, 0, 0), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xFF}));

    // 40 by 12 pixels now, so the buffer must grow from 370 to 480 words. RgbaAt would pick wrong
    // pixels from here on.
    client.Resize(kWidth + 3, kHeight + 2);
    const gfx::RowBand band = TakeChangedRows(client, shown, false);
    EXPECT_EQ(band.First, 0);
    EXPECT_EQ(band.Count, kHeight + 2);
    EXPECT_EQ(shown.size(), static_cast<std::size_t>((kWidth + 3) * (kHeight + 2)));
}

}  // namespace
}  // namespace kinetra
