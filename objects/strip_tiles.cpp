/*
 * Keeps the frames of a picture strip as small bitmaps at their drawn size, so that a shrunken
 * strip need not be scaled again for each draw. Keep decides whether tiles take less memory than
 * the strip and makes them under a share of the page's memory; Draw then copies one to its place.
 * A StripCut, which names the source, drawn size and stretch mode, is the key that links the two.
 * When Keep or Draw returns false, the caller has to draw from the strip itself.
 */
#include "objects/strip_tiles.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "platform/error.h"

namespace kinetra {
namespace {

// A tuple gives rectangles the ordering that the set and map keys need.
std::tuple<int, int, int, int> Corners(const gfx::Rect& rect) {
    return {rect.Left, rect.Top, rect.Right, rect.Bottom};
}

// A cut whose source misses the strip, or that is drawn onto nothing, copies nothing and
// needs no tile pixels.
bool CopiesPixels(const gfx::Bitmap& strip, const StripCut& cut) {
    return cut.Width > 0 && cut.Height > 0 && !cut.Source.Intersect(strip.Bounds()).IsEmpty();
}

std::int64_t TileBytes(const gfx::Bitmap& strip, std::span<const StripCut> cuts) {
    // Equal cuts share one tile in Make, so they must count once here too, or the share taken
    // would not match the bitmaps made.
    const std::set<StripCut> distinct(cuts.begin(), cuts.end());
    std::int64_t bytes = 0;
    for (const StripCut& cut : distinct) {
        if (CopiesPixels(strip, cut)) bytes += PageMemory::BitmapBytes(cut.Width, cut.Height);
    }
    return bytes;
}

void CopyCut(gfx::Bitmap& tile, const gfx::Bitmap& strip, const StripCut& cut) {
    gfx::Canvas& canvas = tile.Canvas();
    canvas.SetCopyMode(gfx::CopyMode::SrcCopy);
    canvas.SetStretchMode(cut.Stretch);
    canvas.CopyRect(tile.Bounds(), strip, cut.Source);
}

// Copied once over black and once over white, the pixels the copy writes are those alike in
// both. The copy maps columns and rows each on their own and monotonically, so they form one
// rectangle.
gfx::Rect CoveredPart(const gfx::Bitmap& overBlack, const gfx::Bitmap& strip, const StripCut& cut) {
    gfx::Bitmap overWhite(overBlack.Width(), overBlack.Height());
    overWhite.Fill(gfx::kWhite);
    CopyCut(overWhite, strip, cut);
    // Starts inside out, so the first written pixel sets all four edges. Written columns 1 and 2
    // give Left 1 and Right 3; with none written the rectangle stays empty.
    gfx::Rect covered{overBlack.Width(), overBlack.Height(), 0, 0};
    for (int y = 0; y < overBlack.Height(); ++y) {
        const gfx::Pixel* black = overBlack.Row(y);
        const gfx::Pixel* white = overWhite.Row(y);
        for (int x = 0; x < overBlack.Width(); ++x) {
            // An untouched pixel is still black in one bitmap and white in the other.
            if (black[x] != white[x]) continue;
            covered = {std::min(covered.Left, x), std::min(covered.Top, y),
                       std::max(covered.Right, x + 1), std::max(covered.Bottom, y + 1)};
        }
    }
    return covered.IsEmpty() ? gfx::Rect{} : covered;
}

}  // namespace

// The box's position is dropped, so the same frame drawn at several places needs only one tile.
StripCut StripCut::Of(const gfx::Rect& source, const gfx::Rect& box, gfx::StretchMode stretch) {
    const gfx::Rect drawn = box.Normalized();
    return {source.Normalized(), drawn.WideWidth(), drawn.WideHeight(), stretch};
}

// Every field takes part, so cuts that differ only in stretch mode get separate tiles. Nothing in
// the key identifies the strip, so tiles must be made anew when the strip changes.
bool operator<(const StripCut& a, const StripCut& b) {
    return std::tuple(Corners(a.Source), a.Width, a.Height, a.Stretch) <
           std::tuple(Corners(b.Source), b.Width, b.Height, b.Stretch);
}

// A strip drawn at its file's size or larger is drawn from the strip, even where its frames
// alone would take less.
bool StripTiles::Smaller(const gfx::Bitmap& strip, std::span<const StripCut> cuts) {
    if (cuts.size() > kMostTiles) return false;
    const bool shrinks = std::any_of(cuts.begin(), cuts.end(), [&](const StripCut& cut) {
        return CopiesPixels(strip, cut) &&
               PageMemory::BitmapBytes(cut.Width, cut.Height) <
                   PageMemory::BitmapBytes(cut.Source.WideWidth(), cut.Source.WideHeight());
    });
    // Four frames of 100 by 100 drawn at 50 by 50 need 10,000 pixels against the strip's 40,000,
    // so tiles pay off.
    return shrinks &&
           TileBytes(strip, cuts) < PageMemory::BitmapBytes(strip.Width(), strip.Height());
}

bool StripTiles::Keep(const gfx::Bitmap& strip, std::span<const StripCut> cuts,
                      const PageMemory& memory, const std::string& what) {
    if (!Smaller(strip, cuts)) return false;
    try {
        Make(strip, cuts, memory, what);
        return true;
    } catch (const Error&) {
        // No room for the tiles beside what the page holds: the whole strip it is.
        Clear();
        return false;
    }
}

void StripTiles::Make(const gfx::Bitmap& strip, std::span<const StripCut> cuts,
                      const PageMemory& memory, const std::string& what) {
    // The old tiles go first, so that old and new ones are never held together.
    Clear();
    // The memory for all tiles is claimed before the first bitmap is made; a refusal leaves
    // nothing half built.
    PageMemory::Share share = memory.Take(TileBytes(strip, cuts), what);
    std::map<StripCut, Tile> tiles;
    for (const StripCut& cut : cuts) {
        if (tiles.contains(cut)) continue;
        // A cut that copies nothing still gets an entry, so HoldsAll and Draw recognise it instead
        // of sending the caller back to the strip.
        Tile& tile = tiles[cut];
        if (!CopiesPixels(strip, cut)) continue;
        tile.Pixels = std::make_unique<gfx::Bitmap>(static_cast<int>(cut.Width),
                                                    static_cast<int>(cut.Height));
        const gfx::Rect bounds = strip.Bounds();
        const bool inside = cut.Source.Intersect(bounds) == cut.Source;
        // CoveredPart relies on this black ground to tell which pixels the copy left untouched.
        if (!inside) tile.Pixels->Fill(gfx::kBlack);
        CopyCut(*tile.Pixels, strip, cut);
        // A source wholly within the strip fills its tile, which saves the second copy and the
        // pixel comparison.
        tile.Covered = inside ? tile.Pixels->Bounds() : CoveredPart(*tile.Pixels, strip, cut);
    }
    // Stored only when all tiles are complete; an error before this leaves the object empty.
    tiles_ = std::move(tiles);
    memory_ = std::move(share);
}

bool StripTiles::HoldsAll(std::span<const StripCut> cuts) const {
    return std::all_of(cuts.begin(), cuts.end(),
                       [&](const StripCut& cut) { return tiles_.contains(cut); });
}

bool StripTiles::Draw(gfx::Canvas& canvas, const gfx::Rect& box, const StripCut& cut) const {
    const auto found = tiles_.find(cut);
    if (found == tiles_.end()) return false;
    const Tile& tile = found->second;
    // True although nothing is drawn: the cut is known and has no pixels to show.
    if (!tile.Pixels || tile.Covered.IsEmpty()) return true;
    const gfx::Rect at = box.Normalized();
    // The box gives only the position and the tile the size, so the copy is not scaled. Covered
    // columns 1 to 3 in a box at 20 land at 21 to 23, and what lies behind the rest stays visible.
    const gfx::Rect to{at.Left + tile.Covered.Left, at.Top + tile.Covered.Top,
                       at.Left + tile.Covered.Right, at.Top + tile.Covered.Bottom};
    canvas.CopyRect(to, *tile.Pixels, tile.Covered);
    return true;
}

void StripTiles::Clear() {
    tiles_.clear();
    memory_ = {};
}

}  // namespace kinetra
