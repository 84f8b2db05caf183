#pragma once
// TMemoryObject: a pair-matching card game in a page box. The cards come from one picture
// strip: picture 0 is the back, the others the motifs, each lying twice on the table.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "objects/main_object.h"
#include "objects/object_picture.h"
#include "objects/strip_tiles.h"
#include "platform/gfx/bitmap.h"
#include "platform/host/window_events.h"

namespace kinetra {

struct CardPlace {
    std::int32_t Column = -1;
    std::int32_t Row = -1;
    friend bool operator==(const CardPlace&, const CardPlace&) = default;
};

class TMemoryObject : public TMainObject {
  public:
    static constexpr int kGridSize = 8;
    // A cell without a card; a covered card holds its motif, a found one its motif + 64.
    static constexpr std::int32_t kNoCard = 255;
    static constexpr std::int32_t kFound = 64;

    TMemoryObject(int x, int y, int width, int height, std::string name, int id);

    // Loads and deals the cards at the first draw, then draws the table. A strip that cannot
    // be read is reported out of that draw, after the table is drawn with yellow cards.
    void Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
              double yScale) override;
    // A strip that cannot be read becomes the yellow strip of a missing one; its error is
    // raised once the cards are dealt. A strip that does not fit into what the page's memory
    // has left is an error too, and then the game draws nothing.
    void LoadCards(const std::string& scriptDir);
    // Turns the card under (x, y), in the page's pixels.
    void Click(MouseButton button, int x, int y);
    void ResetSelection();

    // The strip as decoded; a strip drawn smaller than its file is let go once its cards are
    // kept at the size they are drawn at.
    std::shared_ptr<const gfx::Bitmap> PictureStrip;
    std::int32_t Jokers = 0;
    std::int32_t Columns = 1;
    // [column][row]
    std::array<std::array<std::int32_t, kGridSize>, kGridSize> Grid{};
    std::int32_t TileWidth = 10;
    std::int32_t TileHeight = 10;
    // The width of the strip's first picture, the back of the cards, as the element's NPIC
    // made it: an empty cell shows it even when the layout has no cards.
    std::int32_t BackWidth = 10;
    CardPlace FirstCard;
    CardPlace SecondCard;
    double TileXScale = 1.0;
    double TileYScale = 1.0;
    // Pictures in the strip (the back and the motifs) and rows of cards.
    std::int32_t NPic = 0;
    std::int32_t NLine = 1;
    bool Mismatch = false;

    // Whether the cards are dealt: they lie on the table from then on.
    bool Dealt() const { return dealt_; }
    // What the strip's tiles hold; 0 while the game draws from the whole strip.
    std::int64_t TileBytes() const { return tiles_.Bytes(); }

  private:
    PictureKind StripKind() const;
    // The place of cell (c, r) on the page, whose left top corner is the table's.
    gfx::Rect CellBox(int c, int r, int left, int top) const;
    gfx::Rect PictureSource(std::int32_t picture, std::int32_t cell) const;
    // Every card face the table can show, cut at the size of its cell.
    std::vector<StripCut> TableCuts(gfx::StretchMode stretch) const;
    // Keeps the cards at their cells' sizes when that takes less than the strip, reading the
    // strip again when it was let go before.
    void PrepareTiles(const std::string& scriptDir, std::span<const StripCut> cuts);
    void DrawTable(gfx::Canvas& canvas, const std::string& scriptDir);
    void ReadMeiFile(const std::string& path);
    void FixLayout();
    void Deal();
    void PlaceCard(std::int32_t motif, std::int32_t cards);

    PageMemory::Share stripMemory_;
    // The page's memory refused the strip: the game is not tried again.
    bool refused_ = false;
    bool dealt_ = false;
    // The strip is the yellow one of a missing or damaged file, which keeps its whole strip.
    bool placeholder_ = false;
    StripTiles tiles_;
};

}  // namespace kinetra
