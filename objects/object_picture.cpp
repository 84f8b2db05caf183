/*
 * Turns a picture name from a script into something a page can draw. The extension picks the kind,
 * the name is resolved beside the script, and JPEG and Windows bitmap files come back as decoded
 * bitmaps while an SVG is kept as a parsed picture that is rendered into a bitmap where it shows.
 * CopyPicture then stretches bitmaps onto the canvas. SvgFile and FailedFile each remember a path
 * with its file version, so a picture already parsed, or an error already reported, holds until
 * one of the two differs.
 */
#include "objects/object_picture.h"

#include <memory>
#include <new>
#include <vector>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "platform/language/user_language.h"
#include "script/small_functions.h"
#include "svg/svg_document.h"

namespace kinetra {

// The extension is upper-cased before it is compared, so "a.jpg" gives Jpeg, while "a.jpeg"
// matches neither test and is taken as a Windows bitmap.
PictureKind PictureKindOf(const std::string& name) {
    const std::string extension = UpperCase(FileExtension(name));
    if (extension == ".JPG") return PictureKind::Jpeg;
    if (extension == ".SVG") return PictureKind::Svg;
    return PictureKind::WindowsBitmap;
}

namespace {

// Svg would come out as WindowsBitmap here, so SVG names have to be sorted out before:
// ObjectPictureRequest does it itself, LoadObjectPicture leaves it to its caller.
gfx::PictureFormat FormatOf(PictureKind kind) {
    return kind == PictureKind::Jpeg ? gfx::PictureFormat::Jpeg : gfx::PictureFormat::WindowsBitmap;
}

}  // namespace

std::shared_ptr<const gfx::Bitmap> LoadObjectPicture(const std::string& scriptDir,
                                                     const std::string& name, PictureKind kind,
                                                     const gfx::DrawnSize& drawn) {
    const auto path = ResolveExistingFile(scriptDir + "\\" + name);
    if (!path) return nullptr;
    return gfx::LoadPicture(*path, FormatOf(kind), drawn);
}

bool ObjectPictureRequest(const std::string& scriptDir, const std::string& name,
                          const gfx::DrawnSize& drawn, gfx::PictureRequest& request) {
    const PictureKind kind = PictureKindOf(name);
    if (kind == PictureKind::Svg) return false;
    auto path = ResolveExistingFile(scriptDir + "\\" + name);
    if (!path) return false;
    // Written on success alone: both false returns above leave request as the caller passed it.
    request = {std::move(*path), FormatOf(kind), drawn};
    return true;
}

SvgFile::SvgFile() = default;
SvgFile::~SvgFile() = default;

// The file's version is looked at for every draw, so a changed file shows at the next one.
const svg::TSVG_Grafik* SvgFile::Read(const std::string& scriptDir, const std::string& name) {
    const std::string file = scriptDir + "\\" + name;
    const auto found = ResolveExistingFile(file);
    if (!found) {
        // The generation stays, since nothing was read. When the file comes back, the empty
        // picture_ forces a new read, and that raises it.
        picture_.reset();
        return nullptr;
    }
    const std::string& path = *found;
    const gfx::FileVersion version = gfx::VersionOfFile(path);
    if (picture_ && path == path_ && version == version_) return picture_.get();
    // Dropping the old picture and raising the generation come before the reader runs. If the
    // reader throws, picture_ stays empty, so the next call reads again instead of returning the
    // old picture, and renders kept under the old generation no longer match.
    picture_.reset();
    ++generation_;
    picture_ = std::make_unique<svg::TSVG_Grafik>(file);
    path_ = path;
    version_ = version;
    return picture_.get();
}

void RenderSvgPart(const svg::TSVG_Grafik& picture, const SvgArea& area, const gfx::Rect& shown,
                   gfx::Bitmap& into) {
    // From page pixels to pixels of `into`, whose corner is shown's corner: area.Left -250 with
    // shown.Left 50 gives -300, so the picture starts 300 pixels left of the bitmap.
    const std::int64_t left = area.Left - shown.Left;
    const std::int64_t top = area.Top - shown.Top;
    const auto fits = [](std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; };
    // Tested while still 64 bits wide, because the casts below would quietly change a value
    // outside the int range.
    if (!fits(left) || !fits(top) || !fits(area.Width) || !fits(area.Height)) {
        throw Error(Translated("SVG-Bild zu gro\xDF (%1 x %2)",
                               {std::to_string(area.Width), std::to_string(area.Height)}));
    }
    picture.Draw(into.Canvas(), static_cast<int>(left), static_cast<int>(top),
                 static_cast<int>(area.Width), static_cast<int>(area.Height));
}

void CopyPicture(gfx::Canvas& canvas, const gfx::Rect& box, const gfx::Bitmap& picture,
                 const gfx::Rect& source, PictureKind kind) {
    // The caller's mode is put back after the copy. For JPEG and SVG the mode already set on the
    // canvas applies.
    const gfx::StretchMode before = canvas.GetStretchMode();
    if (kind == PictureKind::WindowsBitmap) canvas.SetStretchMode(gfx::StretchMode::BlackOnWhite);
    canvas.CopyRect(box, picture, source);
    canvas.SetStretchMode(before);
}

bool FailedFile::Known(const std::string& scriptDir, const std::string& name) const {
    // Until a first failure the answer comes without looking at the disk.
    if (!failed_) return false;
    const std::string path = ResolvePath(scriptDir + "\\" + name);
    return path == path_ && gfx::VersionOfFile(path) == version_;
}

void FailedFile::Fail(const std::string& scriptDir, const std::string& name,
                      const std::exception& error) {
    // Stored before the throw, so that Known answers for this file at the next draw.
    path_ = ResolvePath(scriptDir + "\\" + name);
    version_ = gfx::VersionOfFile(path_);
    failed_ = true;
    throw Error(FileFailureText(scriptDir, name, error));
}

std::string FileFailureText(const std::string& scriptDir, const std::string& name,
                            const std::exception& error) {
    // The default error handling's text for memory that ran out.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Zu wenig Arbeitsspeicher";
    const std::string text = error.what();
    // Converted to Windows-1252 first, so that a path with umlauts can be found in an error text
    // of that encoding and the joined message does not mix two.
    const std::string file = Utf8ToCp1252(ResolvePath(scriptDir + "\\" + name));
    if (text.find(file) != std::string::npos) return text;
    return "Picture file '" + file + "': " + text;
}

std::shared_ptr<const gfx::Bitmap> YellowPlaceholder(std::int64_t width, std::int64_t height) {
    if (width > INT32_MAX || height > INT32_MAX) {
        throw Error("Bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large");
    }
    auto yellow = std::make_shared<gfx::Bitmap>(static_cast<int>(width), static_cast<int>(height));
    yellow->Fill(gfx::RGB(255, 255, 0));
    return yellow;
}

}  // namespace kinetra
