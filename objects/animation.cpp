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
            placeholder_ = false;
            stripMemory_ = {};
            throw;
        }
    }
    if (Sprite || !tiles_.Empty()) PaintFrame(canvas, PixelBox(xScale, yScale), scriptDir);
}

void TAVIObject::PrepareTiles(const std::string& scriptDir, std::span<const StripCut> cuts) {
    const std::string what = Translated("Die Animation %1", {Name});
    std::shared_ptr<const gfx::Bitmap> strip = Sprite;
    PageMemory::Share held;
    if (!strip) {
        // The frame is to be drawn at a size not kept: the strip is read again. A strip that
        // cannot be read or kept now is reported, and the animation draws nothing from then on.
        tiles_.Clear();
        try {
            strip = LoadObjectPicture(scriptDir, Name, PictureKind::WindowsBitmap);
        } catch (const std::exception& error) {
            throw Error(FileFailureText(scriptDir, Name, error));
        }
        // A file gone since is as a missing one: the yellow strip.
        if (!strip) {
            Sprite = YellowPlaceholder(1, 1);
            placeholder_ = true;
            return;
        }
        held = Memory.Take(PageMemory::BitmapBytes(strip->Width(), strip->Height()), what);
    }
    if (tiles_.Keep(*strip, cuts, Memory, what)) {
        Sprite = nullptr;
        stripMemory_ = {};
        return;
    }
    if (!Sprite) {
        Sprite = strip;
        stripMemory_ = std::move(held);
    }
}

void TAVIObject::Prepare(const std::string& scriptDir) {
    const std::string what = Translated("Die Animation %1", {Name});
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
// black the image covers it. The frame is composed only over the part of the page the object
// covers there, so the work follows that part, whatever the object's size; the frame's mask
// and image are stretched onto the whole box as they would be, that part cut out of it.
void TAVIObject::PaintFrame(gfx::Canvas& canvas, const gfx::Rect& target,
                            const std::string& scriptDir) {
    const gfx::Rect shown = target.Intersect(canvas.Target().Bounds());
    if (shown.IsEmpty() || Width <= 0 || Height <= 0) return;
    const int frame = FramePos + 1;
    const std::int64_t w = Width;
    const std::int64_t h = Height;
    const auto cut = [](std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom) {
        return gfx::Rect{gfx::Rect::Saturated(left), gfx::Rect::Saturated(top),
                         gfx::Rect::Saturated(right), gfx::Rect::Saturated(bottom)};
    };
    const gfx::Rect box =
        cut(std::int64_t{target.Left} - shown.Left, std::int64_t{target.Top} - shown.Top,
            std::int64_t{target.Right} - shown.Left, std::int64_t{target.Bottom} - shown.Top);
    gfx::Bitmap composite(shown.Width(), shown.Height());
    gfx::Canvas& paint = composite.Canvas();
    // The strip's height is the file's: kept by the tiles once the strip is let go.
    if (Sprite && !placeholder_) stripHeight_ = Sprite->Height();
    const gfx::Rect mask = placeholder_ ? Sprite->Bounds() : cut(frame * w, 0, frame * w + w, h);
    const gfx::Rect image = placeholder_
                                ? Sprite->Bounds()
                                : cut(frame * w, stripHeight_ - h, frame * w + w, stripHeight_);
    const StripCut cuts[] = {StripCut::Of(mask, box, paint.GetStretchMode()),
                             StripCut::Of(image, box, paint.GetStretchMode())};
    if (!placeholder_ && (tiles_.Empty() || !tiles_.HoldsAll(cuts))) {
        PrepareTiles(scriptDir, cuts);
        if (placeholder_) return PaintFrame(canvas, target, scriptDir);
    }
    const auto copy = [&](const gfx::Rect& source, const StripCut& part) {
        if (Sprite) {
            paint.CopyRect(box, *Sprite, source);
        } else {
            tiles_.Draw(paint, box, part);
        }
    };
    paint.SetCopyMode(gfx::CopyMode::SrcCopy);
    paint.CopyRect(composite.Bounds(), canvas, shown);
    paint.SetCopyMode(gfx::CopyMode::SrcAnd);
    copy(mask, cuts[0]);
    paint.SetCopyMode(gfx::CopyMode::SrcInvert);
    copy(image, cuts[1]);
    canvas.SetCopyMode(gfx::CopyMode::SrcCopy);
    canvas.CopyRect(shown, composite, composite.Bounds());
}

}  // namespace kinetra
