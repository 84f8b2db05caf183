#pragma once
// The picture files of page objects: found beside the script, decoded by their extension.
#include <memory>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace kinetra {

enum class PictureKind { Jpeg, Svg, WindowsBitmap };

// ".JPG" and ".SVG" in any letter case; any other name is a Windows bitmap.
PictureKind PictureKindOf(const std::string& name);

// The decoded picture scriptDir\name, or null when no such file exists. A file its decoder
// cannot read raises that decoder's error. A JPEG drawn at half its size or less is decoded
// smaller, still covering drawn. SVG files are not read here: the caller renders them at the
// size it draws them (DrawSvgPicture).
std::shared_ptr<const gfx::Bitmap> LoadObjectPicture(const std::string& scriptDir,
                                                     const std::string& name, PictureKind kind,
                                                     const gfx::DrawnSize& drawn = {});
// What the look-ahead asks the host to decode for LoadObjectPicture with the same arguments;
// false when there is nothing to decode (no such file, or an SVG picture).
bool ObjectPictureRequest(const std::string& scriptDir, const std::string& name,
                          const gfx::DrawnSize& drawn, gfx::PictureRequest& request);

// An SVG picture, rendered at width x height over what the bitmap already holds.
void DrawSvgPicture(const std::string& scriptDir, const std::string& name, gfx::Bitmap& into);

// A picture of width x height in plain yellow: what a strip whose file is missing shows.
std::shared_ptr<const gfx::Bitmap> YellowPlaceholder(int width, int height);

}  // namespace kinetra
