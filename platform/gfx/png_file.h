#pragma once
// PNG files for screen shots and print output.
#include <string>

#include "platform/gfx/bitmap.h"

namespace kinetra::gfx {

// Writes an 8-bit RGB PNG; a failure raises kinetra::Error.
void WritePng(const std::string& path, const Bitmap& bitmap);
// Reads any PNG (alpha is dropped); a failure raises kinetra::Error.
Bitmap ReadPng(const std::string& path);

}  // namespace kinetra::gfx
