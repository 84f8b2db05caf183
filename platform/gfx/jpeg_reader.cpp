// JPEG through libjpeg's IJG interface. libjpeg reports a fatal error by calling error_exit,
// which must not return; ours jumps back to DecodeJpeg, which throws once libjpeg's frames
// are gone (an exception must not unwind through C code).
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared before it
#include <string>

#include <jpeglib.h>

#include "platform/error.h"
#include "platform/gfx/picture.h"

namespace kinetra::gfx {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnFatalError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a truncated file, a corrupt segment) leave the rest of the picture grey and go
// unreported, as a Windows JPEG decoder shows such files.
void OnMessage(j_common_ptr, int) {}

// Everything that must survive the jump back lives here, not in Run's locals.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    Bitmap out;
    std::int64_t max_pixels = 0;
    std::string too_large;
};

void ConvertCmyk(const JSAMPLE* in, Pixel* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Adobe stores CMYK inverted: each value is the amount of white left.
        const Pixel r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        out[x] = b | g << 8 | r << 16;
    }
}

// Returns false after a fatal libjpeg error; d.errors.message then says what it was.
bool Run(Decoder& d, std::span<const std::uint8_t> data) {
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump) != 0) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_calc_output_dimensions(&info);
    if (static_cast<std::int64_t>(info.output_width) * info.output_height > d.max_pixels) {
        d.too_large =
            std::to_string(info.output_width) + " x " + std::to_string(info.output_height);
        return true;
    }
    jpeg_start_decompress(&info);
    d.out =
        Bitmap::Unfilled(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (cmyk) {
        const bool inverted = info.saw_Adobe_marker;
        JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                   JPOOL_IMAGE, info.output_width * 4, 1);
        while (info.output_scanline < info.output_height) {
            const int y = static_cast<int>(info.output_scanline);
            jpeg_read_scanlines(&info, row, 1);
            ConvertCmyk(row[0], d.out.Row(y), info.output_width, inverted);
        }
    } else {
        JSAMPROW rows[8];
        while (info.output_scanline < info.output_height) {
            const int y = static_cast<int>(info.output_scanline);
            const int count = std::min<int>(8, static_cast<int>(info.output_height) - y);
            for (int i = 0; i < count; ++i)
                rows[i] = reinterpret_cast<JSAMPROW>(d.out.Row(y + i));
            jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

Bitmap DecodeJpeg(std::span<const std::uint8_t> data, std::int64_t max_pixels) {
    Decoder d;
    d.max_pixels = max_pixels;
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = OnFatalError;
    d.errors.base.emit_message = OnMessage;
    const bool ok = Run(d, data);
    jpeg_destroy_decompress(&d.info);
    if (!ok) throw Error(std::string("JPEG error: ") + d.errors.message);
    if (!d.too_large.empty())
        throw Error("JPEG error: the picture is too large (" + d.too_large + ")");
    return std::move(d.out);
}

Bitmap DecodeJpeg(std::span<const std::uint8_t> data) {
    return DecodeJpeg(data, Bitmap::kMaxPixels);
}

}  // namespace kinetra::gfx
