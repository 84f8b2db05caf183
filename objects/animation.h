#pragma once
// TAVIObject: shows the first frame of a masked frame strip over whatever lies under it on
// the page. Nothing advances the frame.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "objects/main_object.h"
#include "objects/object_picture.h"
#include "objects/strip_tiles.h"
#include "platform/gfx/bitmap.h"

namespace kinetra {

class TAVIObject : public TMainObject {
  public:
    // An object larger than this (in page units) draws nothing and reports itself at its first
    // draw; so does one whose strip does not fit into what its page's memory has left.
    static constexpr std::int64_t kMaxBackdropPixels = std::int64_t{1} << 24;

    TAVIObject(int x, int y, int width, int height, std::string name, int id);

    void Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
              double yScale) override;

    // The strip, loaded at the first draw: frame k is the columns k*W..k*W+W, its mask the
    // top H rows and its image the bottom H rows. A strip drawn smaller than its file is let
    // go once the frame's mask and image are kept at the size they are drawn at.
    std::shared_ptr<const gfx::Bitmap> Sprite;
    // The frame shown is FramePos + 1.
    std::int32_t FramePos = -1;

    // What the frame's tiles hold; 0 while the animation draws from the whole strip.
    std::int64_t TileBytes() const { return tiles_.Bytes(); }

  private:
    bool TooLarge() const;
    void Prepare(const std::string& scriptDir);
    void PaintFrame(gfx::Canvas& canvas, const gfx::Rect& target, const std::string& scriptDir);
    // Keeps the frame's mask and image at the size they are drawn at when that takes less than
    // the strip, reading the strip again when it was let go before.
    void PrepareTiles(const std::string& scriptDir, std::span<const StripCut> cuts);

    // Whether the first draw has tried to load the strip.
    bool tried_ = false;
    // The strip is the yellow one of a missing file, which one pixel stands for.
    bool placeholder_ = false;
    PageMemory::Share stripMemory_;
    StripTiles tiles_;
    int stripHeight_ = 0;
};

}  // namespace kinetra
