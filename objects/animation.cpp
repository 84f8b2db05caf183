#include "objects/animation.h"

#include <utility>

#include "objects/object_picture.h"
#include "platform/error.h"
#include "platform/gfx/canvas.h"

namespace kinetra {

TAVIObject::TAVIObject(int x, int y, int width, int height, std::string name, int id)
    : TMainObject(x, y, width, height, std::move(name), id) {
    Kind = ElementKind::Animation;
}

bool TAVIObject::TooLarge() const {
    return static_cast<std::int64_t>(Width) * Height > kMaxBackdropPixels;
}

void TAVIObject::Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                      double yScale) {
    XScale = xScale;
    YScale = yScale;
    if (!tried_) {
        // Tried once: a strip that cannot be shown is reported at the first draw, and the
        // object draws nothing from then on.
        tried_ = true;
        try {
            Prepare(scriptDir);
        } catch (const Error&) {
            Sprite = nullptr;
            Backdrop = gfx::Bitmap();
            backdropMemory_ = {};
            stripMemory_ = {};
            throw;
        }
    }
    if (!Sprite) return;
    const gfx::Rect target = PixelBox(xScale, yScale);
    const gfx::Rect own = Backdrop.Bounds();
    Backdrop.Canvas().SetCopyMode(gfx::CopyMode::SrcCopy);
    Backdrop.Canvas().CopyRect(own, canvas, target);
    PaintFrame(canvas, own, target);
}

void TAVIObject::Prepare(const std::string& scriptDir) {
    const std::string what = "Die Animation " + Name;
    if (TooLarge()) {
        throw Error(what + " ist zu gro\xDF (" + std::to_string(Width) + " x " +
                    std::to_string(Height) + ").");
    }
    backdropMemory_ = Memory.Take(2 * PageMemory::BitmapBytes(Width, Height), what);
    Backdrop = gfx::Bitmap(Width, Height);
    try {
        // The strip is always a Windows bitmap, whatever its name says.
        Sprite = LoadObjectPicture(scriptDir, Name, PictureKind::WindowsBitmap);
    } catch (const std::exception& error) {
        throw Error(FileFailureText(scriptDir, Name, error));
    }
    if (Sprite) {
        stripMemory_ =
            Memory.Take(PageMemory::BitmapBytes(Sprite->Width(), Sprite->Height()), what);
    } else {
        // The yellow strip of a missing file, every pixel alike: one pixel stands for it.
        Sprite = YellowPlaceholder(1, 1);
        placeholder_ = true;
    }
    FramePos = -1;
}

// Where the mask is white and the image black the page shows through; where the mask is
// black the image covers it.
void TAVIObject::PaintFrame(gfx::Canvas& canvas, const gfx::Rect& source, const gfx::Rect& target) {
    if (!Sprite) return;
    const int frame = FramePos + 1;
    const int w = source.Width();
    const int h = source.Height();
    const gfx::Rect mask =
        placeholder_ ? Sprite->Bounds() : gfx::Rect{frame * w, 0, frame * w + w, h};
    const gfx::Rect image = placeholder_ ? Sprite->Bounds()
                                         : gfx::Rect{frame * w, Sprite->Height() - h,
                                                     frame * w + w, Sprite->Height()};
    gfx::Bitmap composite(w, h);
    gfx::Canvas& paint = composite.Canvas();
    paint.SetCopyMode(gfx::CopyMode::SrcCopy);
    paint.CopyRect(source, Backdrop, source);
    paint.SetCopyMode(gfx::CopyMode::SrcAnd);
    paint.CopyRect(source, *Sprite, mask);
    paint.SetCopyMode(gfx::CopyMode::SrcInvert);
    paint.CopyRect(source, *Sprite, image);
    canvas.SetCopyMode(gfx::CopyMode::SrcCopy);
    canvas.CopyRect(target, composite, source);
}

}  // namespace kinetra
