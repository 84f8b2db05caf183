// Reads arbitrary bytes as the .mei file beside a memory game's card strip, then deals the
// cards, draws the table at two scales and clicks over the whole box and around it.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/scratch_folder.h"
#include "objects/memory_game.h"
#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "script/random_source.h"

namespace {

// The strip: nine tiles of 4 x 6 pixels, each its own colour, so that any layout the .mei
// file describes can be cut from it.
constexpr int kTileWidth = 4;
constexpr int kStripTiles = 9;
constexpr int kStripHeight = 6;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A 24-bit Windows bitmap, bottom-up, rows padded to four bytes.
std::vector<std::uint8_t> StripBitmap() {
    constexpr int width = kTileWidth * kStripTiles;
    constexpr int rowBytes = (width * 3 + 3) / 4 * 4;
    constexpr std::uint32_t headers = 14 + 40;
    std::vector<std::uint8_t> out{'B', 'M'};
    Put32(out, headers + rowBytes * kStripHeight);
    Put32(out, 0);
    Put32(out, headers);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, kStripHeight);
    Put16(out, 1);
    Put16(out, 24);
    for (int field = 0; field < 6; ++field)
        Put32(out, 0);
    for (int y = 0; y < kStripHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            const int tile = x / kTileWidth;
            out.push_back(static_cast<std::uint8_t>(tile * 28));
            out.push_back(static_cast<std::uint8_t>(255 - tile * 28));
            out.push_back(static_cast<std::uint8_t>(y * 40));
        }
        out.resize(out.size() + rowBytes - width * 3, 0);
    }
    return out;
}

const std::string& StripFolder() {
    static const std::string& dir = [] {
        const std::vector<std::uint8_t> strip = StripBitmap();
        std::ofstream(kinetra::fuzzing::ScratchFolder() + "/cards.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(strip.data()),
                   static_cast<std::streamsize>(strip.size()));
        return kinetra::fuzzing::ScratchFolder();
    }();
    return dir;
}

constexpr int kBoxX = 10, kBoxY = 10, kBoxWidth = 160, kBoxHeight = 120;
constexpr int kClickStep = 7;

void DrawAndClick(kinetra::TMemoryObject& game, kinetra::gfx::Bitmap& page, double scale) {
    kinetra::gfx::Canvas& canvas = page.Canvas();
    game.Draw(canvas, StripFolder(), scale, scale);
    const int right = static_cast<int>((kBoxX + kBoxWidth) * scale) + kClickStep;
    const int bottom = static_cast<int>((kBoxY + kBoxHeight) * scale) + kClickStep;
    for (int y = 0; y <= bottom; y += kClickStep) {
        for (int x = 0; x <= right; x += kClickStep) {
            game.Click(kinetra::MouseButton::Left, x, y);
            if (game.Mismatch) game.ResetSelection();
        }
    }
    game.Click(kinetra::MouseButton::Right, kBoxX, kBoxY);
    game.Draw(canvas, StripFolder(), scale, scale);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = StripFolder();
    std::ofstream(dir + "/cards.mei", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The deal draws from the shared generator: the same input deals the same table.
    kinetra::Randomize(size);
    kinetra::gfx::Bitmap page(400, 300);
    kinetra::TMemoryObject game(kBoxX, kBoxY, kBoxWidth, kBoxHeight, "cards.bmp", 19);
    game.NPic = 5;
    game.NLine = 2;
    try {
        DrawAndClick(game, page, 1.0);
        DrawAndClick(game, page, 1.75);
    } catch (const kinetra::Error&) {
        // A value that is no whole number after the clean-up is refused in words.
    }
    return 0;
}
