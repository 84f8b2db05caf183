#include "objects/picture_objects.h"

#include <algorithm>
#include <utility>

#include "objects/object_picture.h"
#include "objects/rounding.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/canvas.h"
#include "script/small_functions.h"

namespace kinetra {
TPictureObject::TPictureObject(int x, int y, int width, int height, std::string name, int id)
    : TMainObject(x, y, width, height, std::move(name), id) {
    Kind = ElementKind::Picture;
}

std::unique_ptr<TPictureObject> TPictureObject::CreateRandom(int x, int y, int width, int height,
                                                             std::string name, int id,
                                                             std::int32_t npic,
                                                             std::int32_t nline) {
    auto picture = std::make_unique<TPictureObject>(x, y, width, height, std::move(name), id);
    picture->Kind = ElementKind::RandomPicture;
    picture->NPic = npic;
    picture->NLine = nline;
    return picture;
}

void TPictureObject::Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                          double yScale) {
    XScale = xScale;
    YScale = yScale;
    Show(canvas, scriptDir, 0);
}

void TPictureObject::DrawFrame(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                               double yScale, std::int32_t frameIndex) {
    XScale = xScale;
    YScale = yScale;
    Show(canvas, scriptDir, frameIndex);
}

// A strip holds at least one frame: NPic below 1 counts as 1.
void TPictureObject::Show(gfx::Canvas& canvas, const std::string& scriptDir,
                          std::int32_t frameIndex) {
    const std::int32_t frames = std::max(NPic, 1);
    if (frames == 1) frameIndex = 0;
    if (frameIndex < 0 || frameIndex >= frames) return;
    const std::shared_ptr<const gfx::Bitmap> picture = Load(canvas, scriptDir, frames);
    if (!picture) return;
    const int frameWidth = picture->Width() / frames;
    const gfx::Rect source{frameWidth * frameIndex, 0, frameWidth * (frameIndex + 1),
                           picture->Height()};
    CopyPicture(canvas, PixelBox(XScale, YScale), *picture, source, PictureKindOf(Name));
}

std::shared_ptr<const gfx::Bitmap> TPictureObject::Load(gfx::Canvas& canvas,
                                                        const std::string& scriptDir,
                                                        std::int32_t frames) {
    const PictureKind kind = PictureKindOf(Name);
    return LoadUnlessFailed(failed_, scriptDir, Name, [&]() -> std::shared_ptr<const gfx::Bitmap> {
        if (kind != PictureKind::Svg)
            return LoadObjectPicture(scriptDir, Name, kind, DrawnFileSize(XScale, YScale));
        if (!FileExists(scriptDir + "\\" + Name)) return nullptr;
        // An SVG is drawn over the page behind it, rendered at the size it is shown.
        auto rendered = std::make_shared<gfx::Bitmap>(Trunc(Width * XScale * frames),
                                                      Trunc(Height * YScale * std::max(NLine, 1)));
        rendered->Canvas().CopyRect(rendered->Bounds(), canvas, PixelBox(XScale, YScale));
        DrawSvgPicture(scriptDir, Name, *rendered);
        return rendered;
    });
}

// A strip is decoded at its own size: its frames are cut at whole pixels, and in a picture
// decoded smaller those cuts would drift from the frames' true edges.
gfx::DrawnSize TPictureObject::DrawnFileSize(double xScale, double yScale) const {
    if (NPic > 1) return {};
    const gfx::Rect box = PixelBox(xScale, yScale);
    return {box.Width(), box.Height()};
}

TBitmapObject::TBitmapObject(int x, int y, int width, int height, std::string name, int id)
    : TMainObject(x, y, width, height, std::move(name), id) {
    Kind = ElementKind::PictureButton;
}

void TBitmapObject::Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                         double yScale) {
    XScale = xScale;
    YScale = yScale;
    DrawState(canvas, 0, 0, ButtonImage::Normal, scriptDir);
}

void TBitmapObject::MouseDown(MouseButton button, gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                              const std::string& scriptDir) {
    if (ActsLikeLeftButton(button))
        DrawState(canvas, pixelLeft, pixelTop, ButtonImage::Pressed, scriptDir);
}

void TBitmapObject::MouseUp(MouseButton button, gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                            const std::string& scriptDir) {
    if (ActsLikeLeftButton(button))
        DrawState(canvas, pixelLeft, pixelTop, ButtonImage::Normal, scriptDir);
}

void TBitmapObject::DrawState(gfx::Canvas& canvas, int pixelLeft, int pixelTop, ButtonImage image,
                              const std::string& scriptDir) {
    const std::shared_ptr<const gfx::Bitmap> picture = Load(scriptDir);
    if (!picture) return;
    gfx::Rect box = PixelBox(XScale, YScale);
    box.Left += pixelLeft;
    box.Right += pixelLeft;
    box.Top += pixelTop;
    box.Bottom += pixelTop;
    const int half = picture->Width() / 2;
    const gfx::Rect source = image == ButtonImage::Normal
                                 ? gfx::Rect{0, 0, half, picture->Height()}
                                 : gfx::Rect{half, 0, picture->Width(), picture->Height()};
    CopyPicture(canvas, box, *picture, source, PictureKindOf(Name));
}

std::shared_ptr<const gfx::Bitmap> TBitmapObject::Load(const std::string& scriptDir) {
    const PictureKind kind = PictureKindOf(Name);
    return LoadUnlessFailed(failed_, scriptDir, Name, [&]() -> std::shared_ptr<const gfx::Bitmap> {
        if (kind != PictureKind::Svg)
            return LoadObjectPicture(scriptDir, Name, kind, DrawnFileSize(XScale, YScale));
        if (!FileExists(scriptDir + "\\" + Name)) return nullptr;
        // A button's SVG is rendered at its size in page units, over nothing.
        auto rendered = std::make_shared<gfx::Bitmap>(Width, Height);
        DrawSvgPicture(scriptDir, Name, *rendered);
        return rendered;
    });
}

gfx::DrawnSize TBitmapObject::DrawnFileSize(double xScale, double yScale) const {
    const gfx::Rect box = PixelBox(xScale, yScale);
    return {2 * box.Width(), box.Height()};
}

TPaintBoxObject::TPaintBoxObject(int x, int y, int width, int height, std::string colorText, int id)
    : TMainObject(x, y, width, height, std::move(colorText), id) {
    Kind = ElementKind::PaintBox;
    // A negative colour is black, as in SVG pictures.
    const std::int32_t value = LeadingIntegerValue(Name);
    Color = value < 0 ? gfx::kBlack : static_cast<std::uint32_t>(value);
}

void TPaintBoxObject::Draw(gfx::Canvas& canvas, const std::string&, double xScale, double yScale) {
    XScale = xScale;
    YScale = yScale;
    canvas.SetBrushColor(Color);
    canvas.SetPenColor(Frame ? gfx::kBlack : Color);
    canvas.SetPenWidth(1);
    canvas.Rectangle(PixelBox(xScale, yScale));
}

}  // namespace kinetra
