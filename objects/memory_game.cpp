/*
 * Runs a game of pairs on a page, with cards cut from one picture strip whose first picture is the
 * back. The first draw loads the strip, reads the layout file beside it, fits the table to the
 * object's box and deals; later draws paint from the grid. Clicks change only the grid and the
 * selection, which the next draw turns into backs and faces. Drawing uses either the whole strip
 * or tiles kept at the drawn size, and the strip is read again when other sizes are needed.
 */
#include "objects/memory_game.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "objects/object_picture.h"
#include "objects/rounding.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/canvas.h"
#include "platform/language/user_language.h"
#include "script/attributes.h"
#include "script/random_source.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

// A .mei line's value is what follows its first seven characters, the length of its key.
constexpr std::size_t kMeiKeyLength = 7;

enum class MeiKey { None, Pictures, Jokers, Rows };

// The keys are tried in this order, so a line containing two of them counts as the first one
// tested.
MeiKey ClassifyMeiLine(const std::string& line) {
    if (ContainsIgnoringCase(line, "BILDER:")) return MeiKey::Pictures;
    if (ContainsIgnoringCase(line, "JOCKER:")) return MeiKey::Jokers;
    if (ContainsIgnoringCase(line, "ZEILEN:")) return MeiKey::Rows;
    return MeiKey::None;
}

// "BILDER:13" leaves "13"; a line of seven characters or fewer leaves an empty text.
std::int32_t MeiValue(const std::string& line) {
    return TextToInt(
        CleanNumberText(line.size() > kMeiKeyLength ? line.substr(kMeiKeyLength) : ""));
}

}  // namespace

TMemoryObject::TMemoryObject(int x, int y, int width, int height, std::string name, int id)
    : TMainObject(x, y, width, height, std::move(name), id) {
    Kind = ElementKind::MemoryGame;
    // Dealing looks for cells holding kNoCard, so the whole grid has to start with it.
    for (auto& column : Grid)
        column.fill(kNoCard);
}

void TMemoryObject::Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                         double yScale) {
    XScale = xScale;
    YScale = yScale;
    if (refused_) return;
    // A load error is held back until the table is drawn, so an unreadable strip still gives a
    // playable yellow table before it is reported. When the memory budget refuses the strip,
    // nothing was dealt and later draws return above.
    std::exception_ptr failure;
    if (!dealt_) {
        try {
            LoadCards(scriptDir);
        } catch (const Error&) {
            failure = std::current_exception();
        }
    }
    if (dealt_) DrawTable(canvas, scriptDir);
    if (failure) std::rethrow_exception(failure);
}

// Whatever its name, the strip is a Windows bitmap unless it is a JPEG file.
PictureKind TMemoryObject::StripKind() const {
    return PictureKindOf(Name) == PictureKind::Jpeg ? PictureKind::Jpeg
                                                    : PictureKind::WindowsBitmap;
}

// Each edge is rounded from its unscaled position, so a cell's right edge equals the next one's
// left edge. Three columns over 100 pixels get edges 0, 33, 67 and 100, without gaps or overlaps.
gfx::Rect TMemoryObject::CellBox(int c, int r, int left, int top) const {
    return {left + Round(c * TileWidth * TileXScale), top + Round(r * TileHeight * TileYScale),
            left + Round((static_cast<double>(c) * TileWidth + TileWidth) * TileXScale),
            top + Round((static_cast<double>(r) * TileHeight + TileHeight) * TileYScale)};
}

// An empty cell (only in a table without cards) shows the back as wide as the element's NPIC
// made it.
gfx::Rect TMemoryObject::PictureSource(std::int32_t picture, std::int32_t cell) const {
    const int sourceWidth = cell == kNoCard ? BackWidth : TileWidth;
    return {picture * TileWidth, 0, picture * TileWidth + sourceWidth, TileHeight};
}

// A cell's size does not depend on where the table lies, so the cells are cut at the origin.
std::vector<StripCut> TMemoryObject::TableCuts(gfx::StretchMode stretch) const {
    std::vector<StripCut> cuts;
    for (int c = 0; c < Columns; ++c) {
        for (int r = 0; r < NLine; ++r) {
            const std::int32_t v = Grid[c][r];
            const gfx::Rect box = CellBox(c, r, 0, 0);
            // The back is cut for every cell and the motif for every card, whatever is turned up
            // now, so clicks alone never require a new cut.
            cuts.push_back(StripCut::Of(PictureSource(0, v), box, stretch));
            if (v != kNoCard) {
                const std::int32_t motif = v >= kFound ? v - kFound : v;
                cuts.push_back(StripCut::Of(PictureSource(motif, v), box, stretch));
            }
        }
    }
    return cuts;
}

void TMemoryObject::PrepareTiles(const std::string& scriptDir, std::span<const StripCut> cuts) {
    const std::string what = Translated("Das Memory-Spiel %1", {Name});
    std::shared_ptr<const gfx::Bitmap> strip = PictureStrip;
    PageMemory::Share held;
    if (!strip) {
        // The cards are to be drawn at sizes not kept: the strip is read again. A strip that
        // is gone, cannot be read or cannot be kept now ends the game, reported but once.
        tiles_.Clear();
        // Set ahead of the steps that can throw, so that an error from any of them leaves the game
        // refused; cleared once the strip is read and its memory granted.
        refused_ = true;
        try {
            strip = LoadObjectPicture(scriptDir, Name, StripKind());
        } catch (const std::exception& error) {
            throw Error(FileFailureText(scriptDir, Name, error));
        }
        if (!strip) return;
        held = Memory.Take(PageMemory::BitmapBytes(strip->Width(), strip->Height()), what);
        refused_ = false;
    }
    // Once the tiles are kept, the strip and its memory share are let go. Otherwise drawing goes
    // on from the whole strip, and one just read again is stored together with its share.
    if (tiles_.Keep(*strip, cuts, Memory, what)) {
        PictureStrip = nullptr;
        stripMemory_ = {};
        return;
    }
    if (!PictureStrip) {
        PictureStrip = strip;
        stripMemory_ = std::move(held);
    }
}

void TMemoryObject::DrawTable(gfx::Canvas& canvas, const std::string& scriptDir) {
    const PictureKind kind = StripKind();
    // CopyPicture's stretch: a Windows bitmap shrinks black on white, a JPEG as the canvas does.
    const gfx::StretchMode stretch = kind == PictureKind::WindowsBitmap
                                         ? gfx::StretchMode::BlackOnWhite
                                         : canvas.GetStretchMode();
    // The yellow strip is drawn directly and needs no tiles.
    if (!placeholder_) {
        const std::vector<StripCut> cuts = TableCuts(stretch);
        if (tiles_.Empty() || !tiles_.HoldsAll(cuts)) PrepareTiles(scriptDir, cuts);
    }
    // The table's origin is rounded once and added to rounded cell edges, so the cells keep the
    // sizes TableCuts worked out at the origin.
    const int ox = Round(X * XScale);
    const int oy = Round(Y * YScale);
    for (int c = 0; c < Columns; ++c) {
        for (int r = 0; r < NLine; ++r) {
            const std::int32_t v = Grid[c][r];
            const CardPlace here{c, r};
            // Picture 0, the back, stands unless the card is found or selected. Motif 3 shows its
            // face as kFound + 3 anywhere, but as plain 3 only at FirstCard or SecondCard.
            std::int32_t picture = 0;
            if (v == kNoCard)
                picture = 0;
            else if (v >= kFound)
                picture = v - kFound;
            else if (here == FirstCard || here == SecondCard)
                picture = v;
            const gfx::Rect source = PictureSource(picture, v);
            const gfx::Rect target = CellBox(c, r, ox, oy);
            if (PictureStrip) {
                CopyPicture(canvas, target, *PictureStrip, source, kind);
            } else {
                tiles_.Draw(canvas, target, StripCut::Of(source, target, stretch));
            }
        }
    }
}

// The strip must be in place before the layout, which divides its width, and the layout before the
// deal, which needs the columns. An unreadable strip or layout file is only noted, the first
// failure winning, and is thrown at the end; a refused memory share ends the game at once.
void TMemoryObject::LoadCards(const std::string& scriptDir) {
    const std::string path = scriptDir + "\\" + Name;
    std::string failure;
    try {
        PictureStrip = LoadObjectPicture(scriptDir, Name, StripKind());
    } catch (const std::exception& error) {
        failure = FileFailureText(scriptDir, Name, error);
    }
    const std::string what = Translated("Das Memory-Spiel %1", {Name});
    try {
        if (PictureStrip) {
            stripMemory_ = Memory.Take(
                PageMemory::BitmapBytes(PictureStrip->Width(), PictureStrip->Height()), what);
        } else {
            // The share is taken before the yellow strip is made, so a box too large for the
            // budget is refused without building the bitmap.
            stripMemory_ =
                Memory.Take(PageMemory::BitmapBytes(Width, std::int64_t{2} * Height), what);
            PictureStrip = YellowPlaceholder(Width, std::int64_t{2} * Height);
            placeholder_ = true;
        }
    } catch (const Error&) {
        PictureStrip = nullptr;
        refused_ = true;
        throw;
    }

    const std::string meiPath = RemoveFileExt(path) + ".mei";
    Jokers = 0;
    try {
        // Without a layout file the picture and row counts set earlier stay in force.
        if (FileExists(meiPath)) ReadMeiFile(meiPath);
    } catch (const std::exception& error) {
        if (failure.empty()) failure = error.what();
    }
    FixLayout();
    Deal();
    // Set before the noted failure is thrown, so that Draw still paints the table and does not
    // load again.
    dealt_ = true;
    if (!failure.empty()) throw Error(failure);
}

void TMemoryObject::ReadMeiFile(const std::string& path) {
    // An existing file replaces both counts: a key it leaves out counts as 1, and a repeated key
    // takes its last value.
    NPic = 1;
    NLine = 1;
    LineReader file(path, TextFile::MemoryLayout);
    std::string line;
    while (file.ReadLine(line)) {
        switch (ClassifyMeiLine(line)) {
            case MeiKey::Pictures: NPic = MeiValue(line); break;
            case MeiKey::Jokers: Jokers = MeiValue(line); break;
            case MeiKey::Rows: NLine = MeiValue(line); break;
            case MeiKey::None: break;
        }
    }
}

// A layout the rows do not divide, or one larger than the grid, gives a table without
// cards. Fewer than one picture or row counts as one.
void TMemoryObject::FixLayout() {
    NPic = std::max(NPic, 1);
    NLine = std::max(NLine, 1);
    // One picture is the back and each other one makes a pair: 13 pictures give 24 cards, and 4
    // rows then make 6 columns. The 64-bit product keeps a huge count from overflowing.
    const std::int64_t cards = 2 * (static_cast<std::int64_t>(NPic) - 1);
    const std::int64_t columns = std::llround(static_cast<double>(cards) / NLine);
    // The upper bound is one past the grid, so a table too wide still fails the test below while
    // the value fits 32 bits.
    Columns = static_cast<std::int32_t>(std::clamp<std::int64_t>(columns, 1, kGridSize + 1));
    // Taken before the fallback resets NPic: a 1300-pixel strip of 13 pictures keeps a back of
    // 100, though TileWidth then becomes 1300.
    BackWidth = std::max(PictureStrip->Width() / NPic, 1);
    if (cards % NLine != 0 || Columns > kGridSize || NLine > kGridSize) {
        NPic = 1;
        NLine = 1;
        Columns = 1;
    }
    TileWidth = std::max(PictureStrip->Width() / NPic, 1);
    TileHeight = std::max(PictureStrip->Height(), 1);
    // Stretches the columns together over the object's width in pixels, and the rows likewise over
    // its height. Draw stores XScale and YScale before loading because these lines use them.
    TileXScale = (Width * XScale) / (static_cast<double>(TileWidth) * Columns);
    TileYScale = (Height * YScale) / (static_cast<double>(TileHeight) * NLine);
}

void TMemoryObject::Deal() {
    const std::int32_t cards = 2 * (NPic - 1);
    // Starts at 1 because picture 0 is the back; with NPic at 1 no card is dealt.
    for (std::int32_t motif = 1; motif < NPic; ++motif) {
        PlaceCard(motif, cards);
        PlaceCard(motif, cards);
    }
}

// Draws places until a free one comes up; the layout has exactly one cell for each card.
void TMemoryObject::PlaceCard(std::int32_t motif, std::int32_t cards) {
    for (;;) {
        const std::int32_t r = Random(cards);
        // Places are numbered row by row: with 6 columns, place 15 is row 2, column 3. The grid
        // itself is indexed column first.
        const std::int32_t row = r / Columns;
        const std::int32_t column = r - row * Columns;
        if (Grid[column][row] == kNoCard) {
            Grid[column][row] = motif;
            return;
        }
    }
}

void TMemoryObject::Click(MouseButton button, int x, int y) {
    // Cards lie on the table only once they are dealt, and the layout keeps to the grid then.
    if (button != MouseButton::Left || !dealt_) return;
    // At least one pixel, since the click offset is divided by it.
    const std::int64_t tileWidth = std::max(Round(TileWidth * TileXScale), 1);
    const std::int64_t tileHeight = std::max(Round(TileHeight * TileYScale), 1);
    const auto cell_at = [](std::int64_t offset, std::int64_t tile, std::int32_t cells) {
        const std::int64_t last = std::clamp<std::int64_t>(cells, 1, kGridSize) - 1;
        // A click beyond the table counts for the nearest edge cell: offset 650 over 100-pixel
        // tiles in 6 columns gives 6, held to column 5.
        return static_cast<int>(std::clamp<std::int64_t>(offset / tile, 0, last));
    };
    const int column = cell_at(std::int64_t{x} - Round(X * XScale), tileWidth, Columns);
    const int row = cell_at(std::int64_t{y} - Round(Y * YScale), tileHeight, NLine);
    std::int32_t& cell = Grid[column][row];
    if (FirstCard.Column == -1) {
        if (cell < kFound) FirstCard = {column, row};
        return;
    }
    if (cell >= kFound) return;
    std::int32_t& first = Grid[FirstCard.Column][FirstCard.Row];
    // Equal motifs at two different places are a pair, and adding kFound keeps the motif readable
    // while marking both. Clicking the first card again is not a pair and falls through to the
    // mismatch.
    if (cell == first && CardPlace{column, row} != FirstCard) {
        cell += kFound;
        first += kFound;
        FirstCard = {};
        SecondCard = {};
        return;
    }
    // Both cards stay face up, as DrawTable shows the two selected places, until ResetSelection
    // clears them.
    SecondCard = {column, row};
    Mismatch = true;
}

void TMemoryObject::ResetSelection() {
    FirstCard = {};
    SecondCard = {};
    Mismatch = false;
}

}  // namespace kinetra
