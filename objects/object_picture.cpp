#include "objects/object_picture.h"

#include <memory>
#include <new>
#include <vector>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/canvas.h"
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

namespace {

// Pictures of a few pages' worth; each holds at most the SVG reader's item limit.
constexpr std::size_t kParsedSvgsKept = 8;

// The SVG file read once for each version of it, not at every draw: a changed file (another
// size or time) is read again at its next draw.
std::shared_ptr<const svg::TSVG_Grafik> ParsedSvg(const std::string& name) {
    struct Parsed {
        std::string Path;
        gfx::FileVersion Version;
        std::shared_ptr<const svg::TSVG_Grafik> Picture;
    };
    static std::vector<Parsed> recent;  // the latest last
    const std::string path = ResolvePath(name);
    const gfx::FileVersion version = gfx::VersionOfFile(path);
    for (const Parsed& parsed : recent) {
        if (parsed.Path == path && parsed.Version == version) return parsed.Picture;
    }
    auto picture = std::make_shared<const svg::TSVG_Grafik>(name);
    std::erase_if(recent, [&](const Parsed& parsed) { return parsed.Path == path; });
    if (recent.size() >= kParsedSvgsKept) recent.erase(recent.begin());
    recent.push_back({path, version, picture});
    return picture;
}

}  // namespace

void DrawSvgPicture(const std::string& scriptDir, const std::string& name, gfx::Bitmap& into) {
    ParsedSvg(scriptDir + "\\" + name)->Draw(into.Canvas(), 0, 0, into.Width(), into.Height());
}

void CopyPicture(gfx::Canvas& canvas, const gfx::Rect& box, const gfx::Bitmap& picture,
                 const gfx::Rect& source, PictureKind kind) {
    const gfx::StretchMode before = canvas.GetStretchMode();
    if (kind == PictureKind::WindowsBitmap) canvas.SetStretchMode(gfx::StretchMode::BlackOnWhite);
    canvas.CopyRect(box, picture, source);
    canvas.SetStretchMode(before);
}

bool FailedFile::Known(const std::string& scriptDir, const std::string& name) const {
    if (!failed_) return false;
    const std::string path = ResolvePath(scriptDir + "\\" + name);
    return path == path_ && gfx::VersionOfFile(path) == version_;
}

void FailedFile::Fail(const std::string& scriptDir, const std::string& name,
                      const std::exception& error) {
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
    const std::string file = Utf8ToCp1252(ResolvePath(scriptDir + "\\" + name));
    if (text.find(file) != std::string::npos) return text;
    return "Picture file '" + file + "': " + text;
}

std::shared_ptr<const gfx::Bitmap> YellowPlaceholder(int width, int height) {
    auto yellow = std::make_shared<gfx::Bitmap>(width, height);
    yellow->Fill(gfx::RGB(255, 255, 0));
    return yellow;
}

}  // namespace kinetra
