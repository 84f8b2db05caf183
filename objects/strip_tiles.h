#pragma once
// The frames of a picture strip kept at the size they are drawn at. A strip is decoded at its
// file's size, because its frames are cut at whole pixels of the file; one drawn smaller than
// its file keeps each frame already stretched to its drawn size, by the very copy the draw
// would make out of the whole strip, and lets the strip go.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "objects/page_memory.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace kinetra {

// The part Source of a strip stretched onto a box of Width x Height pixels in Stretch mode.
struct StripCut {
    gfx::Rect Source;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    gfx::StretchMode Stretch = gfx::StretchMode::ColorOnColor;

    // The cut a copy of source onto box makes, as the canvas normalises both.
    static StripCut Of(const gfx::Rect& source, const gfx::Rect& box, gfx::StretchMode stretch);
    friend bool operator==(const StripCut&, const StripCut&) = default;
    friend bool operator<(const StripCut& a, const StripCut& b);
};

class StripTiles {
  public:
    // A strip of more frames than this is drawn out of the whole strip: the tiles' count, and
    // the work of looking them up at every draw, stay bounded whatever a lesson's NPIC says.
    static constexpr std::size_t kMostTiles = 4096;

    // Whether keeping the tiles of cuts is worth it: there are at most kMostTiles, some of
    // them are drawn smaller than they are in the strip, and together they take fewer bytes
    // than the strip.
    static bool Smaller(const gfx::Bitmap& strip, std::span<const StripCut> cuts);

    // Replaces what is held by the tiles of cuts out of strip. Their bytes are a share of
    // memory, taken as what (raising kinetra::Error when they do not fit); then nothing is
    // held.
    void Make(const gfx::Bitmap& strip, std::span<const StripCut> cuts, const PageMemory& memory,
              const std::string& what);
    // Makes the tiles of cuts when they are worth it (Smaller) and fit beside what the page
    // holds; false, holding nothing, when the element is to draw out of the whole strip.
    bool Keep(const gfx::Bitmap& strip, std::span<const StripCut> cuts, const PageMemory& memory,
              const std::string& what);
    bool HoldsAll(std::span<const StripCut> cuts) const;
    // Copies the tile of cut onto box (the box cut was made for) in the canvas's copy mode,
    // pixel for pixel what copying the cut out of the strip gives; false when no tile of cut
    // is held.
    bool Draw(gfx::Canvas& canvas, const gfx::Rect& box, const StripCut& cut) const;

    void Clear();
    bool Empty() const { return tiles_.empty(); }
    // What the tiles hold, as counted in the page's memory.
    std::int64_t Bytes() const { return memory_.Bytes(); }

  private:
    struct Tile {
        // The pixels the copy writes; a copy of a source reaching past the strip leaves the
        // others as they were.
        gfx::Rect Covered;
        std::unique_ptr<gfx::Bitmap> Pixels;
    };

    std::map<StripCut, Tile> tiles_;
    PageMemory::Share memory_;
};

}  // namespace kinetra
