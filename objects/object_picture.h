#pragma once
// The picture files of page objects: found beside the script, decoded by their extension.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace kinetra {

namespace gfx {
class Canvas;
}
namespace svg {
class TSVG_Grafik;
}

enum class PictureKind { Jpeg, Svg, WindowsBitmap };

// ".JPG" and ".SVG" in any letter case; any other name is a Windows bitmap.
PictureKind PictureKindOf(const std::string& name);

// The decoded picture scriptDir\name, or null when no such file exists. A file its decoder
// cannot read raises that decoder's error. A JPEG drawn at half its size or less is decoded
// smaller, still covering drawn. SVG files are not read here: the caller renders the part of
// them it shows (RenderSvgPart).
std::shared_ptr<const gfx::Bitmap> LoadObjectPicture(const std::string& scriptDir,
                                                     const std::string& name, PictureKind kind,
                                                     const gfx::DrawnSize& drawn = {});
// What the look-ahead asks the host to decode for LoadObjectPicture with the same arguments;
// false when there is nothing to decode (no such file, or an SVG picture).
bool ObjectPictureRequest(const std::string& scriptDir, const std::string& name,
                          const gfx::DrawnSize& drawn, gfx::PictureRequest& request);

// An SVG file, read again only when it has changed.
class SvgFile {
  public:
    SvgFile();
    ~SvgFile();
    SvgFile(const SvgFile&) = delete;
    SvgFile& operator=(const SvgFile&) = delete;

    // The picture scriptDir\name as the file is now; null when there is no such file. The
    // reader's errors pass on.
    const svg::TSVG_Grafik* Read(const std::string& scriptDir, const std::string& name);
    // Changes whenever Read has read the file again.
    std::uint64_t Generation() const { return generation_; }

  private:
    std::string path_;
    gfx::FileVersion version_;
    std::unique_ptr<svg::TSVG_Grafik> picture_;
    std::uint64_t generation_ = 0;
};

// Where an SVG picture lies in a page's pixels: it may reach far beyond the page (a strip of
// frames side by side is as wide as all of them).
struct SvgArea {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
};

// Draws the part of picture, mapped onto area, that falls on shown into `into`, which stands
// for shown (both in the page's pixels) and holds what the picture is drawn over. Only what
// can be seen is rendered, so the work follows shown's size, whatever the area's. An area
// beyond the int range raises kinetra::Error.
void RenderSvgPart(const svg::TSVG_Grafik& picture, const SvgArea& area, const gfx::Rect& shown,
                   gfx::Bitmap& into);

// Copies the source rectangle of a picture of this kind stretched onto box. A Windows bitmap
// shrinks with its dropped pixels ANDed into the kept ones, as the platform that lessons are
// made on stretches bitmaps: thin dark lines on a light ground (staff lines) survive. JPEG
// pictures and SVG renders shrink by nearest neighbour.
void CopyPicture(gfx::Canvas& canvas, const gfx::Rect& box, const gfx::Bitmap& picture,
                 const gfx::Rect& source, PictureKind kind);

// The text that reports error, raised while the file scriptDir\name was read, naming the file
// where the error's own text does not.
std::string FileFailureText(const std::string& scriptDir, const std::string& name,
                            const std::exception& error);

// The picture file an object could not show. A page object reports a damaged file once and
// then draws without it, instead of decoding it and failing again at every draw; once the file
// changes it is tried, and reported, again.
class FailedFile {
  public:
    // Whether the file scriptDir\name failed in the version it has now.
    bool Known(const std::string& scriptDir, const std::string& name) const;
    // Remembers the file's present version and raises FileFailureText.
    [[noreturn]] void Fail(const std::string& scriptDir, const std::string& name,
                           const std::exception& error);

  private:
    std::string path_;
    gfx::FileVersion version_;
    bool failed_ = false;
};

// load(), unless the file failed before in its present version (then an empty result); an
// error of load is remembered in failed and passed on.
template <class Load>
auto LoadUnlessFailed(FailedFile& failed, const std::string& scriptDir, const std::string& name,
                      const Load& load) -> decltype(load()) {
    if (failed.Known(scriptDir, name)) return {};
    try {
        return load();
    } catch (const std::exception& error) {
        failed.Fail(scriptDir, name, error);
    }
}

// A picture of width x height in plain yellow: what a strip whose file is missing shows.
std::shared_ptr<const gfx::Bitmap> YellowPlaceholder(std::int64_t width, std::int64_t height);

}  // namespace kinetra
