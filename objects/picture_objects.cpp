/*
 * Draws pictures, strips of frames, picture buttons with two states and plain colour boxes at the
 * page's scale. Each Draw stores the scale first, because the box and the size to decode for are
 * worked out from it, and a button's mouse methods reuse the scale stored last. Bitmaps pass
 * through Load and CopyPicture, the frames of a strip are kept as cut tiles where possible, and an
 * SVG is rendered just where its box meets the canvas. Reading goes through failed_, so a damaged
 * file raises its error once and then draws nothing until it changes.
 */
#include "objects/picture_objects.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "objects/object_picture.h"
#include "objects/rounding.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/canvas.h"
#include "platform/language/user_language.h"
#include "script/small_functions.h"
#include "svg/svg_document.h"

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
    // Replaces the Picture kind the constructor has set. npic is stored as given; Show copes with
    // values below 1.
    picture->Kind = ElementKind::RandomPicture;
    picture->NPic = npic;
    picture->NLine = nline;
    return picture;
}

void TPictureObject::Draw(gfx::Canvas& canvas, const std::string& scriptDir, double xScale,
                          double yScale) {
    XScale = xScale;
    YScale = yScale;
    // A strip drawn this way shows its first frame; DrawFrame is the way to the others.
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
    // Cleared first, because the early returns, the strips and the SVG pictures below leave it
    // false; just a single bitmap that was really copied sets it.
    paintedWholeBox_ = false;
    const std::int32_t frames = std::max(NPic, 1);
    // A single picture ignores the index, whatever it is. In a strip of 4 the frames are 0 to 3,
    // and index 4 draws nothing.
    if (frames == 1) frameIndex = 0;
    if (frameIndex < 0 || frameIndex >= frames) return;
    if (PictureKindOf(Name) == PictureKind::Svg) {
        ShowSvg(canvas, scriptDir, frames, frameIndex);
        return;
    }
    if (frames > 1) {
        ShowStrip(canvas, scriptDir, frames, frameIndex);
        return;
    }
    const std::shared_ptr<const gfx::Bitmap> picture = Load(scriptDir);
    if (picture) {
        CopyPicture(canvas, PixelBox(XScale, YScale), *picture, picture->Bounds(),
                    PictureKindOf(Name));
        paintedWholeBox_ = !picture->IsEmpty();
    }
}

bool TPictureObject::PaintsWholeBoxOrNothing() const {
    // Answered from the fields alone, before a draw: a single bitmap is either stretched over the
    // whole box or, when missing or damaged, not drawn. An SVG may leave parts of its box
    // unpainted.
    return NPic <= 1 && PictureKindOf(Name) != PictureKind::Svg;
}

namespace {

// Frame `frame` of a strip of `frames` frames: whole columns, the strip's width div frames.
gfx::Rect FrameSource(const gfx::DrawnSize& strip, std::int32_t frames, std::int32_t frame) {
    // Columns left over by the division belong to no frame: a strip 100 wide with 3 frames has
    // frames of 33, the last one from 66 to 99, and column 99 is not shown.
    const int frameWidth = strip.Width / frames;
    return {frameWidth * frame, 0, frameWidth * (frame + 1), strip.Height};
}

// Every frame of the strip drawn onto box.
std::vector<StripCut> FrameCuts(const gfx::DrawnSize& strip, std::int32_t frames,
                                const gfx::Rect& box, gfx::StretchMode stretch) {
    std::vector<StripCut> cuts;
    for (std::int32_t frame = 0; frame < frames; ++frame)
        cuts.push_back(StripCut::Of(FrameSource(strip, frames, frame), box, stretch));
    return cuts;
}

}  // namespace

// Takes the cheapest way that works: kept tiles that still match the file and the box are drawn
// without decoding; otherwise the strip is loaded and cut into new tiles; if these are not kept,
// the frame is copied straight out of the strip.
void TPictureObject::ShowStrip(gfx::Canvas& canvas, const std::string& scriptDir,
                               std::int32_t frames, std::int32_t frameIndex) {
    const PictureKind kind = PictureKindOf(Name);
    // CopyPicture's stretch: a Windows bitmap shrinks black on white, a JPEG as the canvas does.
    const gfx::StretchMode stretch = kind == PictureKind::WindowsBitmap
                                         ? gfx::StretchMode::BlackOnWhite
                                         : canvas.GetStretchMode();
    const gfx::Rect box = PixelBox(XScale, YScale);
    // With more frames than tiles can hold no list of cuts is built, so a huge NPic does not size
    // a vector; each draw copies its frame from the loaded strip.
    if (static_cast<std::size_t>(frames) > StripTiles::kMostTiles) {
        const std::shared_ptr<const gfx::Bitmap> picture = Load(scriptDir);
        if (!picture) return;
        CopyPicture(canvas, box, *picture,
                    FrameSource({picture->Width(), picture->Height()}, frames, frameIndex), kind);
        return;
    }
    const std::string file = scriptDir + "\\" + Name;
    const std::string path = ResolveExistingFile(file).value_or(std::string());
    // Taken before the strip is decoded: a file replaced in the meantime has another version at
    // the next draw, and the tiles are cut again.
    const gfx::FileVersion version = gfx::VersionOfFile(path);
    if (!tiles_.Empty() && !path.empty() && path == tilesPath_ && version == tilesVersion_) {
        // The remembered strip size stands in for the strip itself, so the cuts can be worked out
        // without loading it. They follow the present box and stretch mode, and HoldsAll decides
        // whether the tiles still serve them.
        const std::vector<StripCut> cuts = FrameCuts(tilesStrip_, frames, box, stretch);
        if (tiles_.HoldsAll(cuts)) {
            tiles_.Draw(canvas, box, cuts[static_cast<std::size_t>(frameIndex)]);
            return;
        }
    }
    // The old tiles go before the strip is loaded, so old and new ones are not held together, and
    // a load that fails leaves no tiles of an earlier file behind.
    tiles_.Clear();
    const std::shared_ptr<const gfx::Bitmap> picture = Load(scriptDir);
    if (!picture) return;
    const gfx::DrawnSize strip{picture->Width(), picture->Height()};
    const std::vector<StripCut> cuts = FrameCuts(strip, frames, box, stretch);
    const StripCut& shown = cuts[static_cast<std::size_t>(frameIndex)];
    // All frames are cut at once, not just the shown one, so a change of frame finds its tile
    // ready. The path, version and strip size describe the kept tiles and are therefore set only
    // when Keep succeeds.
    if (tiles_.Keep(*picture, cuts, Memory, Translated("Das Bild %1", {Name}))) {
        tilesPath_ = path;
        tilesVersion_ = version;
        tilesStrip_ = strip;
        tiles_.Draw(canvas, box, shown);
        return;
    }
    // Drawn out of the whole strip, which only the picture cache keeps.
    CopyPicture(canvas, box, *picture, shown.Source, kind);
}

void TPictureObject::ShowSvg(gfx::Canvas& canvas, const std::string& scriptDir, std::int32_t frames,
                             std::int32_t frameIndex) {
    const gfx::Rect box = PixelBox(XScale, YScale);
    const gfx::Rect shown = box.Intersect(canvas.Target().Bounds());
    // Outside the canvas there is nothing to render, and the file is not even read.
    if (shown.IsEmpty()) return;
    // The bool result is not used; it is there because LoadUnlessFailed returns an empty value for
    // a file that failed before.
    LoadUnlessFailed(failed_, scriptDir, Name, [&] {
        const svg::TSVG_Grafik* picture = svg_.Read(scriptDir, Name);
        if (picture == nullptr) return false;
        // Held until the lambda ends, as long as the bitmap it pays for. A refusal is raised
        // inside the lambda and so takes the same way as an error of the reader.
        const PageMemory::Share memory =
            Memory.Take(PageMemory::BitmapBytes(shown.Width(), shown.Height()),
                        Translated("Das SVG-Bild %1", {Name}));
        gfx::Bitmap rendered(shown.Width(), shown.Height());
        // The canvas is copied in first, so that the page shows through where the SVG paints
        // nothing.
        rendered.Canvas().CopyRect(rendered.Bounds(), canvas, shown);
        const std::int64_t frameWidth = box.WideWidth();
        RenderSvgPart(
            *picture,
            {box.Left - frameWidth * frameIndex, box.Top, frameWidth * frames, box.WideHeight()},
            shown, rendered);
        canvas.CopyRect(shown, rendered, rendered.Bounds());
        return true;
    });
}

// Null stands for a missing file as well as for one that failed before in its present version;
// callers draw nothing in both cases.
std::shared_ptr<const gfx::Bitmap> TPictureObject::Load(const std::string& scriptDir) {
    const PictureKind kind = PictureKindOf(Name);
    return LoadUnlessFailed(failed_, scriptDir, Name, [&] {
        return LoadObjectPicture(scriptDir, Name, kind, DrawnFileSize(XScale, YScale));
    });
}

// A strip is decoded at its own size: its frames are cut at whole pixels, and in a picture
// decoded smaller those cuts would drift from the frames' true edges.
gfx::DrawnSize TPictureObject::DrawnFileSize(double xScale, double yScale) const {
    if (NPic > 1) return {};
    const gfx::Rect box = PixelBox(xScale, yScale);
    return {box.Width(), box.Height()};
}

namespace {

// A pixel edge moved by an offset, within the int range.
int Moved(int edge, int offset) {
    // Added in 64 bits, because edge + offset could overflow an int before Saturated gets to limit
    // it.
    return gfx::Rect::Saturated(std::int64_t{edge} + offset);
}

}  // namespace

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

// Shows the pressed state with the box moved by pixelLeft and pixelTop, at the scale stored by the
// last Draw. Buttons that do not act like the left one change nothing; MouseUp follows the same
// rules for the normal state.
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

// The file holds both states side by side, the normal one on the left and the pressed one on the
// right, and the chosen half is stretched onto the box.
void TBitmapObject::DrawState(gfx::Canvas& canvas, int pixelLeft, int pixelTop, ButtonImage image,
                              const std::string& scriptDir) {
    const gfx::Rect at = PixelBox(XScale, YScale);
    const gfx::Rect box{Moved(at.Left, pixelLeft), Moved(at.Top, pixelTop),
                        Moved(at.Right, pixelLeft), Moved(at.Bottom, pixelTop)};
    const PictureKind kind = PictureKindOf(Name);
    if (kind == PictureKind::Svg) {
        const gfx::Rect shown = box.Intersect(canvas.Target().Bounds());
        if (shown.IsEmpty()) return;
        const std::shared_ptr<const gfx::Bitmap> rendered = LoadUnlessFailed(
            failed_, scriptDir, Name, [&] { return RenderedState(scriptDir, box, shown, image); });
        if (rendered) canvas.CopyRect(shown, *rendered, rendered->Bounds());
        return;
    }
    const std::shared_ptr<const gfx::Bitmap> picture = Load(scriptDir);
    if (!picture) return;
    // With an odd width the pressed half is one column wider: 101 columns split into 0 to 50 and
    // 50 to 101. Both are stretched to the same box.
    const int half = picture->Width() / 2;
    const gfx::Rect source = image == ButtonImage::Normal
                                 ? gfx::Rect{0, 0, half, picture->Height()}
                                 : gfx::Rect{half, 0, picture->Width(), picture->Height()};
    CopyPicture(canvas, box, *picture, source, kind);
}

// Pressing and releasing draw the state kept from before: only a changed file, box or target
// renders it again.
std::shared_ptr<const gfx::Bitmap> TBitmapObject::RenderedState(const std::string& scriptDir,
                                                                const gfx::Rect& box,
                                                                const gfx::Rect& shown,
                                                                ButtonImage image) {
    // Read comes before the comparison below, since it is what notices a changed file and raises
    // the generation.
    const svg::TSVG_Grafik* picture = svg_.Read(scriptDir, Name);
    if (picture == nullptr) return nullptr;
    // Each state has its own slot, so pressing does not push out the normal image that the release
    // needs.
    SvgState& state = svgStates_[image == ButtonImage::Normal ? 0 : 1];
    if (state.Rendered && state.Generation == svg_.Generation() && state.Box == box &&
        state.Shown == shown) {
        return state.Rendered;
    }
    // Emptied before Take, so that the old image's bytes are back in the budget when the new ones
    // are asked for. If rendering fails, the slot stays empty and no outdated image is left in it.
    state = SvgState{};
    PageMemory::Share memory = Memory.Take(PageMemory::BitmapBytes(shown.Width(), shown.Height()),
                                           Translated("Die Bildschaltfl\xE4"
                                                      "che %1",
                                                      {Name}));
    // Nothing is copied in from the canvas here, unlike in ShowSvg: the image is kept for later
    // draws and must not depend on what lay beneath it once.
    auto rendered = std::make_shared<gfx::Bitmap>(shown.Width(), shown.Height());
    const std::int64_t half = box.WideWidth();
    RenderSvgPart(*picture,
                  {image == ButtonImage::Normal ? box.Left : box.Left - half, box.Top, 2 * half,
                   box.WideHeight()},
                  shown, *rendered);
    // The memory share is stored with the image, so its bytes count for as long as the slot keeps
    // it.
    state = SvgState{svg_.Generation(), box, shown, rendered, std::move(memory)};
    return rendered;
}

std::shared_ptr<const gfx::Bitmap> TBitmapObject::Load(const std::string& scriptDir) {
    const PictureKind kind = PictureKindOf(Name);
    return LoadUnlessFailed(failed_, scriptDir, Name, [&] {
        return LoadObjectPicture(scriptDir, Name, kind, DrawnFileSize(XScale, YScale));
    });
}

// Both halves at the button's size: twice its width, which need not fit an int.
gfx::DrawnSize TBitmapObject::DrawnFileSize(double xScale, double yScale) const {
    const gfx::Rect box = PixelBox(xScale, yScale);
    // A button 60 pixels wide asks for a file 120 wide, so that each half still covers the box
    // when a JPEG is decoded smaller.
    return {gfx::Rect::Saturated(2 * box.WideWidth()), box.Height()};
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
    // Rectangle outlines its area with the pen, so without a frame the pen takes the fill colour
    // and the edge blends into the box.
    canvas.SetPenColor(Frame ? gfx::kBlack : Color);
    canvas.SetPenWidth(1);
    canvas.Rectangle(PixelBox(xScale, yScale));
}

}  // namespace kinetra
