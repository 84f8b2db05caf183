// Strips drawn smaller than their files keep their frames at the drawn size: the pixels are
// those the copy out of the whole strip gives, and the page's memory counts the frames kept.
#include "objects/strip_tiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/animation.h"
#include "objects/memory_game.h"
#include "objects/picture_objects.h"
#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "script/random_source.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;
using testing::WriteBmp;

// Every pixel unlike its neighbours, so that a pixel sampled from the wrong place shows.
gfx::Bitmap Noise(int width, int height, std::uint32_t seed) {
    gfx::Bitmap noise(width, height);
    std::uint32_t value = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            value = value * 1664525u + 1013904223u;
            noise.SetPixel(x, y,
                           gfx::RGB(static_cast<std::uint8_t>(value >> 24),
                                    static_cast<std::uint8_t>(value >> 16),
                                    static_cast<std::uint8_t>(value >> 8)));
        }
    }
    return noise;
}

// The first pixel where a and b differ, or "" when they are alike.
std::string FirstDifference(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

// Each cut of a 97 x 41 strip drawn onto a 60 x 40 canvas in every copy mode: the tile gives
// what copying the cut out of the strip itself gives.
TEST(StripTiles, ATileDrawsWhatTheCopyOutOfTheWholeStripDraws) {
    const gfx::Bitmap strip = Noise(97, 41, 1);
    struct Case {
        const char* what;
        gfx::Rect source, box;
        bool copies;
    } cases[] = {
        {"a third each way", {0, 0, 96, 39}, {5, 5, 37, 18}, true},
        {"unequal ratios", {10, 3, 83, 40}, {0, 0, 29, 11}, true},
        {"narrower and taller", {20, 0, 50, 41}, {3, 2, 13, 60}, true},
        {"at its size", {7, 7, 47, 27}, {15, 10, 55, 30}, true},
        {"onto one pixel", {0, 0, 97, 41}, {1, 1, 2, 2}, true},
        {"past the strip's right edge", {80, 0, 120, 41}, {0, 0, 13, 14}, true},
        {"reaching above the strip", {0, -20, 30, 21}, {4, 0, 14, 13}, true},
        {"beyond the strip", {100, 0, 130, 41}, {0, 0, 10, 10}, false},
        {"an empty source", {5, 5, 5, 20}, {0, 0, 10, 10}, false},
        {"partly off the canvas", {0, 0, 96, 41}, {-10, -5, 22, 9}, true},
        {"corners swapped", {96, 41, 0, 0}, {32, 14, 0, 0}, true},
    };
    const gfx::Bitmap background = Noise(60, 40, 2);
    for (const Case& c : cases) {
        for (const gfx::StretchMode stretch :
             {gfx::StretchMode::ColorOnColor, gfx::StretchMode::BlackOnWhite}) {
            const StripCut cut = StripCut::Of(c.source, c.box, stretch);
            StripTiles tiles;
            tiles.Make(strip, {&cut, 1}, PageMemory(), "Streifen");
            const std::int64_t bytes =
                PageMemory::BitmapBytes(c.box.Normalized().Width(), c.box.Normalized().Height());
            EXPECT_EQ(tiles.Bytes(), c.copies ? bytes : 0) << c.what;
            for (const gfx::CopyMode mode :
                 {gfx::CopyMode::SrcCopy, gfx::CopyMode::SrcAnd, gfx::CopyMode::SrcInvert}) {
                SCOPED_TRACE(::testing::Message()
                             << c.what << ", stretch " << static_cast<int>(stretch) << ", mode "
                             << static_cast<int>(mode));
                gfx::Bitmap expected = background.Clone();
                expected.Canvas().SetCopyMode(mode);
                expected.Canvas().SetStretchMode(stretch);
                expected.Canvas().CopyRect(c.box, strip, c.source);
                gfx::Bitmap drawn = background.Clone();
                drawn.Canvas().SetCopyMode(mode);
                ASSERT_TRUE(tiles.Draw(drawn.Canvas(), c.box, cut));
                EXPECT_EQ(FirstDifference(drawn, expected), "");
                if (mode == gfx::CopyMode::SrcCopy) {
                    EXPECT_EQ(FirstDifference(expected, background).empty(), !c.copies);
                }
            }
        }
    }
}

TEST(StripTiles, TilesAreKeptOnlyForAStripDrawnSmallerAndTheyMustFit) {
    const gfx::Bitmap strip = Noise(100, 40, 3);
    const auto cuts = [](int frames, int width, int height) {
        std::vector<StripCut> all;
        for (int f = 0; f < frames; ++f) {
            all.push_back(StripCut::Of({f * 10, 0, f * 10 + 10, 40}, {0, 0, width, height},
                                       gfx::StretchMode::ColorOnColor));
        }
        return all;
    };
    const auto join = [](std::vector<StripCut> a, const std::vector<StripCut>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<StripCut> cuts;
        bool smaller;
    } cases[] = {
        {"ten frames at half their size", cuts(10, 5, 20), true},
        {"ten frames at their size", cuts(10, 10, 40), false},
        {"one frame at its size", cuts(1, 10, 40), false},
        {"one frame larger", cuts(1, 20, 80), false},
        {"one frame narrower but taller", cuts(1, 9, 50), false},
        {"ten frames smaller, at two sizes: more than the strip",
         join(cuts(10, 9, 44), cuts(10, 8, 44)), false},
        {"ten frames a little smaller", cuts(10, 9, 44), true},
        {"more cuts than are kept", cuts(StripTiles::kMostTiles + 1, 5, 20), false},
        {"two frames drawn squashed", cuts(2, 30, 10), true},
        {"the same cut twice counts once", {cuts(1, 5, 5)[0], cuts(1, 5, 5)[0]}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripTiles::Smaller(strip, c.cuts), c.smaller) << c.what;

    const std::vector<StripCut> half = cuts(10, 5, 20);
    const PageMemory page(10 * 5 * 20 * 4 - 1);
    StripTiles tiles;
    EXPECT_THROW(tiles.Make(strip, half, page, "Streifen"), Error);
    EXPECT_TRUE(tiles.Empty());
    EXPECT_EQ(page.Used(), 0);
    const PageMemory room(10 * 5 * 20 * 4);
    tiles.Make(strip, half, room, "Streifen");
    EXPECT_EQ(room.Used(), 10 * 5 * 20 * 4);
    EXPECT_TRUE(tiles.HoldsAll(half));
    EXPECT_FALSE(tiles.HoldsAll(cuts(10, 6, 20)));
    tiles.Clear();
    EXPECT_EQ(room.Used(), 0);
}

struct StripFixture : ::testing::Test {
    StripFixture() { gfx::ClearPictureCache(); }

    // Draws object onto a fresh copy of the page's background.
    gfx::Bitmap Drawn(TMainObject& object, double xScale, double yScale) {
        gfx::Bitmap page = background.Clone();
        object.Draw(page.Canvas(), dir.Path(), xScale, yScale);
        return page;
    }

    TempDir dir;
    const gfx::Bitmap background = Noise(200, 120, 9);
};

// A memory game drawn small keeps its cards at their cells' sizes; the same game on a page
// whose memory has room for its strip only draws out of the whole strip, as every game did
// before. Both show the same pixels, dealt and after cards are turned.
TEST_F(StripFixture, AMemoryGameDrawnSmallShowsWhatItsWholeStripShows) {
    struct Case {
        const char* what;
        int stripWidth, stripHeight;
        int width, height;
        double xScale, yScale;
    } cases[] = {
        {"cells of unequal sizes", 280, 40, 100, 30, 0.9, 1.1},
        {"cells wider than their cards, lower", 280, 40, 390, 12, 1.0, 1.0},
        {"more pictures than the strip has columns", 4, 1000, 100, 30, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::ClearPictureCache();
        WriteBmp(dir / "karten.bmp", Noise(c.stripWidth, c.stripHeight, 4));
        dir.Write("karten.mei", "BILDER: 7\r\nZEILEN: 2\r\n");
        const PageMemory stripOnly(PageMemory::BitmapBytes(c.stripWidth, c.stripHeight));
        TMemoryObject small(7, 5, c.width, c.height, "karten.bmp", 1);
        TMemoryObject whole(7, 5, c.width, c.height, "karten.bmp", 1);
        whole.Memory = stripOnly;
        Randomize(7);
        const gfx::Bitmap fromTiles = Drawn(small, c.xScale, c.yScale);
        Randomize(7);
        const gfx::Bitmap fromStrip = Drawn(whole, c.xScale, c.yScale);
        ASSERT_GT(small.TileBytes(), 0);
        EXPECT_EQ(small.PictureStrip, nullptr);
        EXPECT_EQ(whole.TileBytes(), 0);
        ASSERT_NE(whole.PictureStrip, nullptr);
        EXPECT_EQ(FirstDifference(fromTiles, fromStrip), "");
        EXPECT_NE(FirstDifference(fromTiles, background), "");
        // Cards turned by the same clicks on both.
        for (const gfx::Point at : {gfx::Point{12, 8}, gfx::Point{40, 8}, gfx::Point{70, 18}}) {
            small.Click(MouseButton::Left, at.X, at.Y);
            whole.Click(MouseButton::Left, at.X, at.Y);
        }
        EXPECT_EQ(
            FirstDifference(Drawn(small, c.xScale, c.yScale), Drawn(whole, c.xScale, c.yScale)),
            "");
    }
}

// An animation drawn small keeps its frame's mask and image at the box's size; drawn at
// another size it makes them again from its file. The same animation with room for its
// strip only draws out of the strip.
TEST_F(StripFixture, AnAnimationDrawnSmallShowsWhatItsWholeStripShows) {
    struct Case {
        const char* what;
        int width, height;
        double xScale, yScale;
    } cases[] = {
        {"three frames, each its mask above its image", 40, 30, 0.45, 0.7},
        {"a box taller than the strip", 40, 70, 0.5, 0.5},
        {"a box wider than the strip", 150, 30, 0.3, 0.5},
    };
    WriteBmp(dir / "film.bmp", Noise(120, 60, 5));
    const PageMemory stripOnly(PageMemory::BitmapBytes(120, 60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAVIObject small(10, 5, c.width, c.height, "film.bmp", 1);
        TAVIObject whole(10, 5, c.width, c.height, "film.bmp", 1);
        whole.Memory = stripOnly;
        (void)Drawn(small, 0.3, 0.3);
        const gfx::Bitmap fromTiles = Drawn(small, c.xScale, c.yScale);
        const gfx::Bitmap fromStrip = Drawn(whole, c.xScale, c.yScale);
        ASSERT_GT(small.TileBytes(), 0);
        EXPECT_EQ(small.Sprite, nullptr);
        EXPECT_EQ(whole.TileBytes(), 0);
        EXPECT_EQ(FirstDifference(fromTiles, fromStrip), "");
        EXPECT_NE(FirstDifference(fromTiles, background), "");
    }
}

// A random picture drawn small keeps all its frames at the box's size; without room for
// them it draws out of the strip.
TEST_F(StripFixture, ARandomPictureDrawnSmallShowsWhatItsWholeStripShows) {
    WriteBmp(dir / "bilder.bmp", Noise(400, 40, 6));
    auto small = TPictureObject::CreateRandom(3, 4, 37, 23, "bilder.bmp", 1, 8, 1);
    auto whole = TPictureObject::CreateRandom(3, 4, 37, 23, "bilder.bmp", 1, 8, 1);
    whole->Memory = PageMemory(0);
    for (int frame = -1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        gfx::Bitmap fromTiles = background.Clone();
        small->DrawFrame(fromTiles.Canvas(), dir.Path(), 1.6, 0.8, frame);
        gfx::Bitmap fromStrip = background.Clone();
        whole->DrawFrame(fromStrip.Canvas(), dir.Path(), 1.6, 0.8, frame);
        EXPECT_EQ(FirstDifference(fromTiles, fromStrip), "");
        EXPECT_EQ(FirstDifference(fromTiles, background).empty(), frame < 0 || frame >= 8);
    }
    EXPECT_GT(small->TileBytes(), 0);
    EXPECT_EQ(whole->TileBytes(), 0);
}

// The file is looked at for every draw, as the picture cache does: a changed strip shows at
// the next draw.
TEST_F(StripFixture, ARandomPictureShowsItsChangedFileAtTheNextDraw) {
    const auto picture = TPictureObject::CreateRandom(0, 0, 20, 10, "bilder.bmp", 1, 4, 1);
    gfx::Bitmap page(20, 10);
    WriteBmp(dir / "bilder.bmp", testing::Columns(40, 20, {gfx::kBlack, gfx::kWhite}));
    picture->DrawFrame(page.Canvas(), dir.Path(), 1.0, 1.0, 2);
    EXPECT_EQ(page.GetPixel(10, 5), gfx::kWhite);
    // Another size, so that the file's version differs whatever its time stamp.
    WriteBmp(dir / "bilder.bmp", testing::Columns(40, 24, {gfx::kWhite, gfx::kBlack}));
    picture->DrawFrame(page.Canvas(), dir.Path(), 1.0, 1.0, 2);
    EXPECT_EQ(page.GetPixel(10, 5), gfx::kBlack);
}

// What the page's memory holds for one element drawn at a scale, after the scales before.
struct HeldCase {
    double scale;
    std::int64_t held;
};

std::int64_t Bytes(std::int64_t width, std::int64_t height) {
    return PageMemory::BitmapBytes(width, height);
}

// Eight 50 x 40 frames (400 x 40) in a 50 x 40 box: drawn smaller, all eight frames at the
// box's size; at the strip's size or larger, the strip, which only the picture cache keeps.
TEST_F(StripFixture, ARandomPictureHoldsItsFramesAtTheSizeTheyAreDrawnAt) {
    WriteBmp(dir / "bilder.bmp", Noise(400, 40, 7));
    WriteBmp(dir / "schmal.bmp", Noise(5, 40, 7));
    const PageMemory page;
    auto picture = TPictureObject::CreateRandom(0, 0, 50, 40, "bilder.bmp", 1, 8, 1);
    picture->Memory = page;
    const HeldCase sequence[] = {
        {0.5, 8 * Bytes(25, 20)}, {0.2, 8 * Bytes(10, 8)}, {1.0, 0}, {2.0, 0},
        {0.5, 8 * Bytes(25, 20)}, {0.1, 8 * Bytes(5, 4)},
    };
    for (const HeldCase& step : sequence) {
        (void)Drawn(*picture, step.scale, step.scale);
        EXPECT_EQ(page.Used(), step.held) << step.scale;
        EXPECT_EQ(picture->TileBytes(), step.held) << step.scale;
    }
    // More frames than are kept: drawn out of the whole strip.
    WriteBmp(dir / "viele.bmp", Noise(2 * (StripTiles::kMostTiles + 1), 2, 7));
    const auto many = TPictureObject::CreateRandom(
        0, 0, 50, 40, "viele.bmp", 1, static_cast<std::int32_t>(StripTiles::kMostTiles + 1), 1);
    many->Memory = page;
    gfx::Bitmap manyDrawn = background.Clone();
    many->DrawFrame(manyDrawn.Canvas(), dir.Path(), 0.02, 0.02, 3);
    EXPECT_NE(FirstDifference(manyDrawn, background), "");
    EXPECT_EQ(many->TileBytes(), 0);
    // More frames than the strip has columns: every frame is empty and nothing is kept.
    const auto narrow = TPictureObject::CreateRandom(0, 0, 50, 40, "schmal.bmp", 1, 8, 1);
    narrow->Memory = page;
    picture.reset();
    EXPECT_EQ(page.Used(), 0);
    for (const double scale : {0.5, 1.0}) {
        gfx::Bitmap drawn = background.Clone();
        narrow->DrawFrame(drawn.Canvas(), dir.Path(), scale, scale, 3);
        EXPECT_EQ(FirstDifference(drawn, background), "") << scale;
        EXPECT_EQ(page.Used(), 0) << scale;
    }
}

// Three 40 x 30 frames (120 x 60) in a 40 x 30 box: drawn smaller, the frame's mask and image
// at the box's size; at its size or larger, the whole strip, read again from the file.
TEST_F(StripFixture, AnAnimationHoldsItsFrameAtTheSizeItIsDrawnAt) {
    WriteBmp(dir / "film.bmp", Noise(120, 60, 8));
    const PageMemory page;
    TAVIObject animation(0, 0, 40, 30, "film.bmp", 1);
    animation.Memory = page;
    const HeldCase sequence[] = {
        {0.5, 2 * Bytes(20, 15)}, {0.2, 2 * Bytes(8, 6)},   {1.0, Bytes(120, 60)},
        {2.0, Bytes(120, 60)},    {0.5, 2 * Bytes(20, 15)}, {0.6, 2 * Bytes(24, 18)},
    };
    for (const HeldCase& step : sequence) {
        (void)Drawn(animation, step.scale, step.scale);
        EXPECT_EQ(page.Used(), step.held) << step.scale;
    }
}

// A memory game's cells keep the size they had at its first draw. Seven 40 x 40 pictures
// (280 x 40), twelve cards in two rows: smaller cells keep the back and the six motifs at
// the cell's size.
TEST_F(StripFixture, AMemoryGameHoldsItsCardsAtTheSizeOfItsCells) {
    WriteBmp(dir / "karten.bmp", Noise(280, 40, 9));
    dir.Write("karten.mei", "BILDER: 7\r\nZEILEN: 2\r\n");
    WriteBmp(dir / "schmal.bmp", Noise(4, 400, 9));
    dir.Write("schmal.mei", "BILDER: 7\r\nZEILEN: 2\r\n");
    struct Case {
        const char* name;
        int width, height;
        std::int64_t held;
    } cases[] = {
        {"karten.bmp", 120, 40, 7 * Bytes(20, 20)},
        {"karten.bmp", 60, 20, 7 * Bytes(10, 10)},
        {"karten.bmp", 240, 80, Bytes(280, 40)},
        {"karten.bmp", 480, 160, Bytes(280, 40)},
        // Pictures 1 pixel wide, of which the strip has 4: motifs 4 to 6 lie beyond it and
        // keep nothing.
        {"schmal.bmp", 60, 20, 4 * Bytes(10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.width << " x " << c.height);
        const PageMemory page;
        TMemoryObject game(0, 0, c.width, c.height, c.name, 1);
        game.Memory = page;
        for (const double scale : {1.0, 0.5, 2.0}) {
            (void)Drawn(game, scale, scale);
            EXPECT_EQ(page.Used(), c.held);
        }
    }
}

}  // namespace
}  // namespace kinetra
