#include "objects/object_picture.h"

#include "platform/files/file_layer.h"
#include "platform/gfx/picture.h"
#include "script/small_functions.h"
#include "svg/svg_document.h"

namespace kinetra {

PictureKind PictureKindOf(const std::string& name) {
    const std::string extension = UpperCase(FileExtension(name));
    if (extension == ".JPG") return PictureKind::Jpeg;
    if (extension == ".SVG") return PictureKind::Svg;
    return PictureKind::WindowsBitmap;
}

namespace {

gfx::PictureFormat FormatOf(PictureKind kind) {
    return kind == PictureKind::Jpeg ? gfx::PictureFormat::Jpeg : gfx::PictureFormat::WindowsBitmap;
}

}  // namespace

std::shared_ptr<const gfx::Bitmap> LoadObjectPicture(const std::string& scriptDir,
                                                     const std::string& name, PictureKind kind,
                                                     const gfx::DrawnSize& drawn) {
    const std::string path = scriptDir + "\\" + name;
    if (!FileExists(path)) return nullptr;
    return gfx::LoadPicture(ResolvePath(path), FormatOf(kind), drawn);
}

bool ObjectPictureRequest(const std::string& scriptDir, const std::string& name,
                          const gfx::DrawnSize& drawn, gfx::PictureRequest& request) {
    const PictureKind kind = PictureKindOf(name);
    const std::string path = scriptDir + "\\" + name;
    if (kind == PictureKind::Svg || !FileExists(path)) return false;
    request = {ResolvePath(path), FormatOf(kind), drawn};
    return true;
}

// The file is read again at every draw, so a changed file shows at the next one.
void DrawSvgPicture(const std::string& scriptDir, const std::string& name, gfx::Bitmap& into) {
    const svg::TSVG_Grafik picture(scriptDir + "\\" + name);
    picture.Draw(into.Canvas(), 0, 0, into.Width(), into.Height());
}

std::shared_ptr<const gfx::Bitmap> YellowPlaceholder(int width, int height) {
    auto yellow = std::make_shared<gfx::Bitmap>(width, height);
    yellow->Fill(gfx::RGB(255, 255, 0));
    return yellow;
}

}  // namespace kinetra
