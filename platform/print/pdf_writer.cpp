#include "platform/print/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/error.h"

namespace kinetra::print {
namespace {

[[noreturn]] void RaiseZlibError(int code) {
    throw Error("Die Druckseite kann nicht komprimiert werden (zlib-Fehler " +
                std::to_string(code) + ")");
}

// PDF numbers in points, with enough digits that 300 DPI pixels land on whole device pixels.
std::string Points(int pixels, int dpi) {
    char text[32];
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
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, deflateEnd);

    std::string row(static_cast<std::size_t>(page.Width()) * 3, '\0');
    std::string& out = result.CompressedRgb;
    char chunk[1 << 16];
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

std::string PdfDocument(const std::vector<PdfPage>& pages) {
    // Objects: 1 catalogue, 2 page tree, then for each page its page, content and image.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    const auto begin = [&](std::size_t number) {
        offsets.resize(std::max(offsets.size(), number));
        offsets[number - 1] = pdf.size();
        pdf += std::to_string(number) + " 0 obj\n";
    };
    const auto pageObject = [](std::size_t index) { return 3 + 3 * index; };

    begin(1);
    pdf += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin(2);
    pdf += "<< /Type /Pages /Kids [";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) pdf += ' ';
        pdf += std::to_string(pageObject(i));
        pdf += " 0 R";
    }
    pdf += "] /Count " + std::to_string(pages.size()) + " >>\nendobj\n";

    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PdfPage& page = pages[i];
        const std::size_t number = pageObject(i);
        const std::string width = Points(page.PixelWidth, page.Dpi);
        const std::string height = Points(page.PixelHeight, page.Dpi);
        begin(number);
        pdf += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height +
               "] /Resources << /XObject << /Im0 " + std::to_string(number + 2) +
               " 0 R >> >> /Contents " + std::to_string(number + 1) + " 0 R >>\nendobj\n";
        const std::string content = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n";
        begin(number + 1);
        pdf += "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
               "endstream\nendobj\n";
        begin(number + 2);
        pdf += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.PixelWidth) +
               " /Height " + std::to_string(page.PixelHeight) +
               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
               std::to_string(page.CompressedRgb.size()) + " >>\nstream\n";
        pdf += page.CompressedRgb;
        pdf += "\nendstream\nendobj\n";
    }

    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace kinetra::print
