#include "objects/animation.h"

#include <utility>

#include "objects/object_picture.h"
#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "platform/language/user_language.h"

namespace kinetra {

TAVIObject::TAVIObject(int x, int y, int width, int height, std::string name, int id)
    : TMainObject(x, y, width, height, std::move(name), id) {
    Kind = ElementKind::Animation;
    // One that is too large is no error of the page: it keeps no backdrop and reports itself at
    // its first draw.
    if (!TooLarge()) Backdrop = gfx::Bitmap(width, height);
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
        if (TooLarge()) {
            throw Error(Translated("Die Animation %1 ist zu gro\xDF (%2 x %3).",
                                   {Name, std::to_string(Width), std::to_string(Height)}));
        }
        try {
            // The strip is always a Windows bitmap, whatever its name says.
            Sprite = LoadObjectPicture(scriptDir, Name, PictureKind::WindowsBitmap);
        } catch (const std::exception& error) {
            throw Error(FileFailureText(scriptDir, Name, error));
        }
        if (!Sprite) Sprite = YellowPlaceholder(Width, 2 * Height);
        FramePos = -1;
    }
    if (!Sprite) return;
    const gfx::Rect target = PixelBox(xScale, yScale);
    const gfx::Rect own = Backdrop.Bounds();
    Backdrop.Canvas().SetCopyMode(gfx::CopyMode::SrcCopy);
    Backdrop.Canvas().CopyRect(own, canvas, target);
    PaintFrame(canvas, own, target);
}

// Where the mask is white and the image black the page shows through; where the mask is
// black the image covers it.
void TAVIObject::PaintFrame(gfx::Canvas& canvas, const gfx::Rect& source, const gfx::Rect& target) {
    if (!Sprite) return;
    const int frame = FramePos + 1;
    const int w = source.Width();
    const int h = source.Height();
    const gfx::Rect mask{frame * w, 0, frame * w + w, h};
    const gfx::Rect image{frame * w, Sprite->Height() - h, frame * w + w, Sprite->Height()};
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
