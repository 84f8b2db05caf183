#pragma once
// A minimal PDF writer for printed pages: each page is one picture that covers the whole
// sheet, an RGB image XObject compressed with Flate. A document grows by incremental updates:
// each new page is appended with a new page tree and cross-reference section that point back
// to the previous ones, so the bytes written before are never written again and every
// version of the file is a complete document.
#include <cstdint>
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

class PdfBuilder {
  public:
    // The bytes of a new document that holds page as its only page.
    std::string Begin(const PdfPage& page);
    // The bytes that, appended to everything returned so far, add page as the next page.
    std::string Append(const PdfPage& page);
    // The length of the document so far.
    std::uint64_t Size() const { return size_; }

  private:
    // Writes the objects of page at offset size_ + text's length, records their offsets.
    void AddPage(std::string& text, const PdfPage& page);
    void AddPageTree(std::string& text);
    void AddCrossReferences(std::string& text, bool first);

    std::uint64_t size_ = 0;
    std::uint64_t lastCrossReferences_ = 0;
    int objects_ = 2;  // 1 the catalogue, 2 the page tree
    std::vector<int> pageObjects_;
    // The objects of the update being written and where they start, in object order.
    std::vector<std::pair<int, std::uint64_t>> written_;
};

}  // namespace kinetra::print
