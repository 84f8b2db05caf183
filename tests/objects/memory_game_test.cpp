#include "objects/memory_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "script/random_source.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::Columns;
using testing::TempDir;
using testing::WriteBmp;

// Picture 0 (the back) is grey; motif m is a colour of its own.
gfx::Color MotifColor(int motif) {
    return motif == 0 ? gfx::RGB(128, 128, 128)
                      : gfx::RGB(static_cast<std::uint8_t>(motif * 20), 0, 0);
}

struct MemoryFixture : ::testing::Test {
    MemoryFixture() {
        gfx::ClearPictureCache();
        Randomize(7);
    }
    // A strip of pictures 10 pixels wide and a game whose box holds its cards at 10 x 10.
    TMemoryObject& Game(int npic, int nline, const std::string& mei = "") {
        std::vector<gfx::Color> colors;
        for (int p = 0; p < std::max(npic, 1); ++p)
            colors.push_back(MotifColor(p));
        WriteBmp(dir / "karten.bmp", Columns(10, 10, colors));
        if (!mei.empty()) dir.Write("karten.mei", mei);
        game = std::make_unique<TMemoryObject>(0, 0, 60, 20, "karten.bmp", 9);
        game->NPic = npic;
        game->NLine = nline;
        game->Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
        return *game;
    }
    // How often each cell value lies on the table.
    std::map<int, int> Cards() const {
        std::map<int, int> count;
        for (int c = 0; c < game->Columns; ++c) {
            for (int r = 0; r < game->NLine; ++r)
                ++count[game->Grid[c][r]];
        }
        return count;
    }
    TempDir dir;
    gfx::Bitmap page{200, 100};
    std::unique_ptr<TMemoryObject> game;
};

TEST_F(MemoryFixture, TheLayoutComesFromPicturesAndRows) {
    struct Case {
        int npic, nline;
        std::string mei;
        int pictures, rows, columns;
    } cases[] = {
        {7, 2, "", 7, 2, 6},                            // 12 cards in 2 rows of 6
        {7, 4, "", 7, 4, 3},                            // 12 / 4 = 3 columns
        {7, 5, "", 1, 1, 1},                            // the rows do not divide: no cards
        {21, 1, "", 1, 1, 1},                           // 40 cards in one row: beyond the grid
        {0, 0, "", 1, 1, 1},                            // below 1 counts as 1
        {3, 3, "BILDER: 9\r\nZEILEN: 4\r\n", 9, 4, 4},  // the .mei file decides
        {3, 1, "  BILDER: 9\r\nJOCKER: 2\r\nZEILEN: 2\r\n", 9, 2, 8},  // blanks cost the key
        {3, 1, "ZEILEN: 2 BILDER: 5\r\n", 1, 1, 1},  // one key a line: BILDER counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.npic << " " << c.nline << " " << c.mei);
        std::filesystem::remove(dir / "karten.mei");
        TMemoryObject& g = Game(c.npic, c.nline, c.mei);
        EXPECT_EQ(g.NPic, c.pictures);
        EXPECT_EQ(g.NLine, c.rows);
        EXPECT_EQ(g.Columns, c.columns);
        std::map<int, int> expected;
        for (int m = 1; m < c.pictures; ++m)
            expected[m] = 2;
        if (c.pictures == 1) expected[TMemoryObject::kNoCard] = 1;
        EXPECT_EQ(Cards(), expected) << "every motif lies twice";
    }
}

TEST_F(MemoryFixture, PairsStayUpAndUnequalCardsAreShownUntilReset) {
    TMemoryObject& g = Game(4, 1);  // 6 cards in one row, each 10 x 20 pixels on screen
    ASSERT_EQ(g.Columns, 6);
    const auto cardOf = [&](int column) { return g.Grid[column][0]; };
    const auto clickAt = [&](int column, MouseButton button = MouseButton::Left) {
        g.Click(button, column * 10 + 5, 10);
    };
    int partner = 1;
    while (cardOf(partner) != cardOf(0))
        ++partner;
    const int other = partner == 1 ? 2 : 1;

    // A click right of the last column or below the last row turns the card at the edge.
    g.Click(MouseButton::Left, 65, 25);
    EXPECT_EQ(g.FirstCard, (CardPlace{5, 0}));
    g.ResetSelection();

    clickAt(0, MouseButton::Right);
    EXPECT_EQ(g.FirstCard.Column, -1) << "only the left button turns cards";
    clickAt(0);
    EXPECT_EQ(g.FirstCard, (CardPlace{0, 0}));
    clickAt(0);
    EXPECT_TRUE(g.Mismatch) << "the same card again counts as an unequal pair";
    g.ResetSelection();
    EXPECT_EQ(g.FirstCard.Column, -1);

    clickAt(0);
    clickAt(other);
    EXPECT_TRUE(g.Mismatch);
    EXPECT_EQ(g.SecondCard, (CardPlace{other, 0}));
    g.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(page.GetPixel(other * 10 + 5, 10), MotifColor(cardOf(other)));
    g.ResetSelection();
    g.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(page.GetPixel(other * 10 + 5, 10), MotifColor(0)) << "turned back";

    const int motif = cardOf(0);
    clickAt(0);
    clickAt(partner);
    EXPECT_FALSE(g.Mismatch);
    EXPECT_EQ(cardOf(0), motif + TMemoryObject::kFound);
    EXPECT_EQ(cardOf(partner), motif + TMemoryObject::kFound);
    EXPECT_EQ(g.FirstCard.Column, -1);
    clickAt(partner);
    EXPECT_EQ(g.FirstCard.Column, -1) << "a found card is not turned";
    g.Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
    EXPECT_EQ(page.GetPixel(5, 10), MotifColor(motif));
    EXPECT_EQ(page.GetPixel(partner * 10 + 5, 10), MotifColor(motif));
}

TEST_F(MemoryFixture, AMissingStripGivesAYellowTableThatStillPlays) {
    game = std::make_unique<TMemoryObject>(0, 0, 40, 20, "fehlt.bmp", 9);
    game->NPic = 3;
    game->NLine = 1;
    game->Draw(page.Canvas(), dir.Path(), 2.0, 2.0);
    EXPECT_EQ(game->PictureStrip->Width(), 40);
    EXPECT_EQ(game->PictureStrip->Height(), 40);
    EXPECT_EQ(game->Columns, 4);
    EXPECT_EQ(page.GetPixel(79, 39), gfx::RGB(255, 255, 0));
    EXPECT_EQ(page.GetPixel(80, 40), gfx::kWhite) << "the cards fill the box exactly";
}

// A table without cards shows the back: the strip's first picture at the width NPIC gave it,
// not the whole strip squeezed into the cell.
TEST_F(MemoryFixture, AnEmptyCellShowsTheBackOfTheCards) {
    TMemoryObject& g = Game(7, 5);  // the rows do not divide the cards
    ASSERT_EQ(g.NPic, 1);
    EXPECT_EQ(g.BackWidth, 10);
    EXPECT_EQ(page.GetPixel(0, 0), MotifColor(0));
    EXPECT_EQ(page.GetPixel(59, 19), MotifColor(0));
}

// A strip that cannot be read is reported out of the first draw, after the table is drawn
// with yellow cards; later draws report nothing, and the game plays.
TEST_F(MemoryFixture, ADamagedStripIsReportedOnceAndTheYellowTablePlays) {
    dir.Write("karten.bmp", "not a bitmap at all");
    game = std::make_unique<TMemoryObject>(0, 0, 40, 20, "karten.bmp", 9);
    game->NPic = 3;
    game->NLine = 1;
    try {
        game->Draw(page.Canvas(), dir.Path(), 1.0, 1.0);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("karten.bmp"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("(the file is a text file)"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(page.GetPixel(39, 19), gfx::RGB(255, 255, 0));
    EXPECT_EQ(game->Columns, 4);
    EXPECT_NO_THROW(game->Draw(page.Canvas(), dir.Path(), 1.0, 1.0));
    game->Click(MouseButton::Left, 1, 1);
    EXPECT_EQ(game->FirstCard, (CardPlace{0, 0}));
}

}  // namespace
}  // namespace kinetra
