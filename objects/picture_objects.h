#pragma once
// Page objects that show graphics: pictures (and strips of frames for random pictures),
// picture buttons with a normal and a pressed half, and filled boxes.
#include <cstdint>
#include <memory>
#include <string>

#include "objects/main_object.h"
#include "objects/object_picture.h"
#include "objects/strip_tiles.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/host/window_events.h"

namespace kinetra {

class TPictureObject : public TMainObject {
  public:
    // A plain picture: NPic and NLine stay 1.
    TPictureObject(int x, int y, int width, int height, std::string name, int id);
    // A random picture: a strip of npic frames side by side, the frame chosen by the
    // script's random exercise box.
    static std::unique_ptr<TPictureObject> CreateRandom(int x, int y, int width, int height,
                                                        std::string name, int id, std::int32_t npic,
                                                        std::int32_t nline);

    // The first frame (the whole picture when it is no strip).
    void Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
              double yScale) override;
    // Frame frameIndex, from 0. A frame outside the strip shows nothing; a picture that is no
    // strip shows whole whatever the index.
    void DrawFrame(gfx::Canvas& canvas, const std::string& scriptDir, double xScale, double yScale,
                   std::int32_t frameIndex);

    // The size the picture file is drawn at, the box's; none (its own size) for a strip.
    gfx::DrawnSize DrawnFileSize(double xScale, double yScale) const;

    // A plain picture file paints every pixel of its box in copy mode, or nothing when it
    // cannot be read; a strip or an SVG picture may paint part of it.
    bool PaintsWholeBoxOrNothing() const;
    // Whether the last draw painted the whole box.
    bool PaintedWholeBox() const { return paintedWholeBox_; }

    std::int32_t NPic = 1;
    // Read with the element and kept; it changes nothing that shows.
    std::int32_t NLine = 1;

    // What the strip's frames kept at their drawn size hold; 0 while the picture draws from
    // the whole strip.
    std::int64_t TileBytes() const { return tiles_.Bytes(); }

  private:
    void Show(gfx::Canvas& canvas, const std::string& scriptDir, std::int32_t frameIndex);
    // A strip drawn smaller than its file keeps all its frames at the box's size, as long as
    // the file stays as it was and the page's memory has room for them; otherwise each draw
    // cuts the frame out of the whole strip.
    void ShowStrip(gfx::Canvas& canvas, const std::string& scriptDir, std::int32_t frames,
                   std::int32_t frameIndex);
    // An SVG picture is drawn over the page behind it, the frames of a strip side by side
    // and only the part of the shown frame that lies on the page rendered.
    void ShowSvg(gfx::Canvas& canvas, const std::string& scriptDir, std::int32_t frames,
                 std::int32_t frameIndex);
    std::shared_ptr<const gfx::Bitmap> Load(const std::string& scriptDir);
    bool paintedWholeBox_ = false;

    FailedFile failed_;
    SvgFile svg_;
    StripTiles tiles_;
    // The file and the strip's size the tiles were made from.
    std::string tilesPath_;
    gfx::FileVersion tilesVersion_;
    gfx::DrawnSize tilesStrip_;
};

enum class ButtonImage { Normal, Pressed };

// A picture button: the left half of its picture shows normally, the right half while a
// pointer button is held on it. Pointer feedback draws straight onto the window canvas.
class TBitmapObject : public TMainObject {
  public:
    TBitmapObject(int x, int y, int width, int height, std::string name, int id);

    void Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
              double yScale) override;
    void MouseDown(MouseButton button, gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                   const std::string& scriptDir);
    void MouseUp(MouseButton button, gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                 const std::string& scriptDir);
    void DrawState(gfx::Canvas& canvas, int pixelLeft, int pixelTop, ButtonImage image,
                   const std::string& scriptDir);
    // The size the whole picture file is drawn at: both halves at the button's size.
    gfx::DrawnSize DrawnFileSize(double xScale, double yScale) const;

  private:
    // An SVG button is rendered over white, its two halves side by side across twice the
    // button's width; each state keeps the part of its half that lies on the target.
    struct SvgState {
        std::uint64_t Generation = 0;
        gfx::Rect Box;
        gfx::Rect Shown;
        std::shared_ptr<const gfx::Bitmap> Rendered;
        PageMemory::Share Memory;
    };

    std::shared_ptr<const gfx::Bitmap> Load(const std::string& scriptDir);
    bool paintedWholeBox_ = false;
    std::shared_ptr<const gfx::Bitmap> RenderedState(const std::string& scriptDir,
                                                     const gfx::Rect& box, const gfx::Rect& shown,
                                                     ButtonImage image);

    FailedFile failed_;
    SvgFile svg_;
    SvgState svgStates_[2];
};

class TPaintBoxObject : public TMainObject {
  public:
    // colorText is the element's COLOR text: decimal, or hexadecimal after $ or 0x.
    TPaintBoxObject(int x, int y, int width, int height, std::string colorText, int id);

    void Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
              double yScale) override;

    std::uint32_t Color = 0;
    // Outline the box in black instead of its own colour.
    bool Frame = false;
};

}  // namespace kinetra
