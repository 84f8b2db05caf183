#include "objects/object_picture.h"

#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/picture.h"
#include "script/small_functions.h"

namespace kinetra {

PictureKind PictureKindOf(const std::string& name) {
    const std::string extension = UpperCase(FileExtension(name));
    if (extension == ".JPG") return PictureKind::Jpeg;
    if (extension == ".SVG") return PictureKind::Svg;
    return PictureKind::WindowsBitmap;
}

std::shared_ptr<const gfx::Bitmap> LoadObjectPicture(const std::string& scriptDir,
                                                     const std::string& name, PictureKind kind) {
    const std::string path = scriptDir + "\\" + name;
    if (!FileExists(path)) return nullptr;
    return gfx::LoadPicture(ResolvePath(path), kind == PictureKind::Jpeg
                                                   ? gfx::PictureFormat::Jpeg
                                                   : gfx::PictureFormat::WindowsBitmap);
}

// The SVG reader is not part of the player yet; until it is, an SVG picture is refused in
// words rather than read as a bitmap.
void DrawSvgPicture(const std::string&, const std::string& name, gfx::Bitmap&) {
    throw Error("SVG-Bilder werden noch nicht unterst\xFCtzt: " + name);
}

std::shared_ptr<const gfx::Bitmap> YellowPlaceholder(int width, int height) {
    auto yellow = std::make_shared<gfx::Bitmap>(width, height);
    yellow->Fill(gfx::RGB(255, 255, 0));
    return yellow;
}

}  // namespace kinetra
