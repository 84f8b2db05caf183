/*
 * Compresses a bitmap into zlib-packed RGB rows and wraps them in the bytes of a PDF document or
 * of an update to one; writing them out is left to the caller. Begin and Append both add the page,
 * then the page tree, then the cross-references. The first two steps note in written_ where each
 * object starts, and the last turns those notes into a table and moves size_ on. Offsets count
 * from the start of the document, so each returned piece must land directly behind the ones before
 * it.
 */
#include "platform/print/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/error.h"
#include "platform/language/user_language.h"

namespace kinetra::print {
namespace {

[[noreturn]] void RaiseZlibError(int code) {
    throw Error(Translated("Die Druckseite kann nicht komprimiert werden (zlib-Fehler %1)",
                           {std::to_string(code)}));
}

// PDF numbers in points, with enough digits that 300 DPI pixels land on whole device pixels.
std::string Points(int pixels, int dpi) {
    char text[32];
    // 2480 pixels at 300 DPI become 595.2000 points. PDF wants a decimal point, so this relies on
    // the C locale's rules for numbers.
    std::snprintf(text, sizeof text, "%.4f", pixels * 72.0 / dpi);
    return text;
}

}  // namespace

PdfPage MakePdfPage(const gfx::Bitmap& page, int dpi) {
    PdfPage result;
    result.PixelWidth = page.Width();
    result.PixelHeight = page.Height();
    result.Dpi = dpi;

    z_stream stream{};
    int code = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    if (code != Z_OK) RaiseZlibError(code);
    // Made only after deflateInit succeeded, so that deflateEnd frees the stream on every later
    // way out, the thrown errors included.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, deflateEnd);

    std::string row(static_cast<std::size_t>(page.Width()) * 3, '\0');
    std::string& out = result.CompressedRgb;
    char chunk[1 << 16];
    // One turn more than there are rows: the last one feeds no pixels and only finishes the
    // stream.
    for (int y = 0; y <= page.Height(); ++y) {
        const bool last = y == page.Height();
        if (!last) {
            const gfx::Pixel* pixels = page.Row(y);
            for (int x = 0; x < page.Width(); ++x) {
                row[3 * x] = static_cast<char>(pixels[x] >> 16 & 0xFF);
                row[3 * x + 1] = static_cast<char>(pixels[x] >> 8 & 0xFF);
                row[3 * x + 2] = static_cast<char>(pixels[x] & 0xFF);
            }
            stream.next_in = reinterpret_cast<Bytef*>(row.data());
            stream.avail_in = static_cast<uInt>(row.size());
        }
        // A chunk filled to the brim may mean that more output is waiting, so deflate runs again
        // until it leaves room. By then it has taken in the whole row, and the next turn may
        // overwrite the buffer.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            code = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (code == Z_STREAM_ERROR) RaiseZlibError(code);
            out.append(chunk, sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    if (code != Z_STREAM_END) RaiseZlibError(code);
    return result;
}

std::string PdfBuilder::Begin(const PdfPage& page) {
    *this = PdfBuilder();
    std::string text = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // After the reset size_ is 0, so the text's length alone is the offset: the catalogue starts
    // at byte 15, behind the header.
    written_.push_back({1, text.size()});
    text += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    AddPage(text, page);
    AddPageTree(text);
    AddCrossReferences(text, true);
    return text;
}

std::string PdfBuilder::Append(const PdfPage& page) {
    // The builder counts the update as written once it is returned. A caller whose write may fail
    // should append on a copy and keep that copy only on success.
    if (size_ == 0) return Begin(page);
    std::string text;
    AddPage(text, page);
    AddPageTree(text);
    AddCrossReferences(text, false);
    return text;
}

void PdfBuilder::AddPage(std::string& text, const PdfPage& page) {
    // Each page takes three numbers: the page, its content and its image. With 1 and 2 reserved,
    // the first page gets 3 to 5 and the second 6 to 8.
    const int number = objects_ + 1;
    objects_ += 3;
    pageObjects_.push_back(number);
    const auto begin = [&](int object) {
        written_.push_back({object, size_ + text.size()});
        text += std::to_string(object) + " 0 obj\n";
    };
    const std::string width = Points(page.PixelWidth, page.Dpi);
    const std::string height = Points(page.PixelHeight, page.Dpi);
    begin(number);
    text += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height +
            "] /Resources << /XObject << /Im0 " + std::to_string(number + 2) +
            " 0 R >> >> /Contents " + std::to_string(number + 1) + " 0 R >>\nendobj\n";
    // An image is drawn into a unit square; the matrix stretches that square to the sheet's size.
    const std::string content = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n";
    begin(number + 1);
    text += "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
            "endstream\nendobj\n";
    begin(number + 2);
    text += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.PixelWidth) +
            " /Height " + std::to_string(page.PixelHeight) +
            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
            std::to_string(page.CompressedRgb.size()) + " >>\nstream\n";
    // The stream's Length counts these bytes only, not the line break that follows them.
    text += page.CompressedRgb;
    text += "\nendstream\nendobj\n";
}

// Every update writes the page tree again, with all pages; it is the only object that changes.
void PdfBuilder::AddPageTree(std::string& text) {
    written_.push_back({2, size_ + text.size()});
    text += "2 0 obj\n<< /Type /Pages /Kids [";
    for (std::size_t i = 0; i < pageObjects_.size(); ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(pageObjects_[i]) + " 0 R";
    }
    text += "] /Count " + std::to_string(pageObjects_.size()) + " >>\nendobj\n";
}

// A cross-reference section of the objects written since the last one, in runs of
// consecutive numbers, and the trailer that points to the previous section.
void PdfBuilder::AddCrossReferences(std::string& text, bool first) {
    // The page tree is noted after the page's objects although its number is lower, and the runs
    // below need rising numbers. A second page notes 6, 7, 8, 2, which gives the runs "2 1" and "6
    // 3".
    std::sort(written_.begin(), written_.end());
    const std::uint64_t start = size_ + text.size();
    text += "xref\n";
    if (first) written_.insert(written_.begin(), {0, 0});
    for (std::size_t run = 0; run < written_.size();) {
        std::size_t end = run + 1;
        while (end < written_.size() && written_[end].first == written_[end - 1].first + 1)
            ++end;
        text += std::to_string(written_[run].first) + " " + std::to_string(end - run) + "\n";
        for (std::size_t i = run; i < end; ++i) {
            char entry[32];
            // Object 0 is the head of the free list and appears only in the first section. Every
            // entry must be exactly 20 bytes long, the blank before the line break included,
            // because readers find entries by multiplication.
            if (written_[i].first == 0) {
                std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
            } else {
                std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                              static_cast<unsigned long long>(written_[i].second));
            }
            text += entry;
        }
        run = end;
    }
    // Size is the highest object number plus one, over the whole document and not just this
    // update: 6 after the first page.
    text += "trailer\n<< /Size " + std::to_string(objects_ + 1) + " /Root 1 0 R";
    if (!first) text += " /Prev " + std::to_string(lastCrossReferences_);
    text += " >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
    // The next update must list only its own objects. size_ moves last, since the offsets above
    // are measured from the old end.
    written_.clear();
    lastCrossReferences_ = start;
    size_ += text.size();
}

}  // namespace kinetra::print
