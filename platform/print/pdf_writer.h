#pragma once
// A minimal PDF writer for printed pages: each page is one picture that covers the whole
// sheet, an RGB image XObject compressed with Flate.
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace kinetra::print {

// One page, ready to be placed in a document.
struct PdfPage {
    int PixelWidth = 0;
    int PixelHeight = 0;
    int Dpi = 300;
    // The page's pixels as 8-bit RGB rows, top row first, zlib-compressed.
    std::string CompressedRgb;
};

// Compresses a printed page; dpi gives the sheet's size in the document.
PdfPage MakePdfPage(const gfx::Bitmap& page, int dpi);

// A complete PDF document with the pages in order.
std::string PdfDocument(const std::vector<PdfPage>& pages);

}  // namespace kinetra::print
