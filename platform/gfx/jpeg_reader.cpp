// JPEG through libjpeg's IJG interface. libjpeg reports a fatal error by calling error_exit,
// which must not return; ours jumps back to DecodeJpeg, which throws once libjpeg's frames
// are gone (an exception must not unwind through C code). A picture is decoded within a
// budget: libjpeg's memory is capped (it has no backing store, so a progressive picture too
// large for the cap is its error), and a large picture is scaled down while it is decoded.
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared before it
#include <memory>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/error.h"
#include "platform/gfx/byte_source.h"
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
    PictureBudget budget;
    DrawnSize drawn;
    bool too_large = false;
};

// libjpeg's largest scale-down: 1/8, one pixel for each 8 x 8 block.
constexpr unsigned kMostScaleDenominator = 8;

// Feeds libjpeg from a byte source a piece at a time. A file that ends early gets an end
// marker, as libjpeg's own readers do, so its picture shows as far as it goes.
struct SourceReader {
    jpeg_source_mgr base{};
    const detail::ByteSource* source = nullptr;
    std::uint64_t at = 0;
    JOCTET buffer[1 << 16];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* reader = reinterpret_cast<SourceReader*>(info->src);
    static const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};
    const std::uint64_t size = reader->source->Size();
    const std::uint64_t left = size - std::min(reader->at, size);
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof reader->buffer));
    if (count == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        reader->base.next_input_byte = kEndOfImage;
        reader->base.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    bool read = false;
    try {
        read = reader->source->Read(reader->at, {reader->buffer, count});
    } catch (const Error&) {
        read = false;
    }
    // A file that cannot be read, or that shrank while we read it, is no picture at all.
    if (!read) ERREXIT(info, JERR_FILE_READ);
    reader->at += count;
    reader->base.next_input_byte = reader->buffer;
    reader->base.bytes_in_buffer = count;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    jpeg_source_mgr& base = *info->src;
    while (count > 0) {
        if (base.bytes_in_buffer == 0) FillInput(info);
        const std::size_t step =
            std::min<std::size_t>(static_cast<std::size_t>(count), base.bytes_in_buffer);
        base.next_input_byte += step;
        base.bytes_in_buffer -= step;
        count -= static_cast<long>(step);
    }
}

void UseSource(jpeg_decompress_struct& info, SourceReader& reader,
               const detail::ByteSource& source) {
    reader.source = &source;
    reader.base.init_source = InitSource;
    reader.base.fill_input_buffer = FillInput;
    reader.base.skip_input_data = SkipInput;
    reader.base.resync_to_restart = jpeg_resync_to_restart;
    reader.base.term_source = TermSource;
    info.src = &reader.base;
}

std::int64_t OutputPixels(const jpeg_decompress_struct& info) {
    return static_cast<std::int64_t>(info.output_width) * info.output_height;
}

// Picks the smallest scale-down that brings the picture within the budget; false when not
// even the largest one does, or when the file declares too large a picture to begin with.
bool ScaleIntoBudget(jpeg_decompress_struct& info, const PictureBudget& budget) {
    if (static_cast<std::int64_t>(info.image_width) * info.image_height > budget.StoredPixels)
        return false;
    info.scale_num = 1;
    info.scale_denom = 1;
    jpeg_calc_output_dimensions(&info);
    while (OutputPixels(info) > budget.DecodedPixels && info.scale_denom < kMostScaleDenominator) {
        info.scale_denom *= 2;
        jpeg_calc_output_dimensions(&info);
    }
    return OutputPixels(info) <= budget.DecodedPixels;
}

// Halves the picture again while the result still covers the drawn size, so that the stretch
// only ever shrinks it and loses no more than a full-size decode would.
void ScaleTowardsDrawnSize(jpeg_decompress_struct& info, const DrawnSize& drawn) {
    if (drawn.Width <= 0 || drawn.Height <= 0) return;
    const auto covers = [&] {
        return info.output_width >= static_cast<JDIMENSION>(drawn.Width) &&
               info.output_height >= static_cast<JDIMENSION>(drawn.Height);
    };
    while (info.scale_denom < kMostScaleDenominator) {
        info.scale_denom *= 2;
        jpeg_calc_output_dimensions(&info);
        if (!covers()) {
            info.scale_denom /= 2;
            jpeg_calc_output_dimensions(&info);
            return;
        }
    }
}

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
// source sets libjpeg's data source up; it runs after jpeg_create_decompress.
template <typename SetSource>
bool Run(Decoder& d, const SetSource& source) {
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump) != 0) return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = static_cast<long>(d.budget.DecoderBytes);
    source(info);
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    if (!ScaleIntoBudget(info, d.budget)) {
        d.too_large = true;
        return true;
    }
    ScaleTowardsDrawnSize(info, d.drawn);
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

template <typename SetSource>
Bitmap Decode(const PictureBudget& budget, const DrawnSize& drawn, const SetSource& source) {
    Decoder d;
    d.budget = budget;
    d.drawn = drawn;
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = OnFatalError;
    d.errors.base.emit_message = OnMessage;
    const bool ok = Run(d, source);
    const std::string size =
        std::to_string(d.info.image_width) + " x " + std::to_string(d.info.image_height);
    jpeg_destroy_decompress(&d.info);
    // libjpeg asks for a backing store when its memory cap is reached.
    const int code = d.errors.base.msg_code;
    if (!ok && (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY)) {
        throw Error("JPEG error: the picture needs too much memory to decode (" + size +
                    " pixels)");
    }
    if (!ok) throw Error(std::string("JPEG error: ") + d.errors.message);
    if (d.too_large) throw Error("JPEG error: the picture is too large (" + size + " pixels)");
    return std::move(d.out);
}

// Enough for every picture a lesson shows; the bitmap alone stays far below the budget.
constexpr std::int64_t kDecoderBytes = std::int64_t{128} << 20;

}  // namespace

Bitmap DecodeJpeg(std::span<const std::uint8_t> data, const PictureBudget& budget,
                  const DrawnSize& drawn) {
    return Decode(budget, drawn, [&](jpeg_decompress_struct& info) {
        jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    });
}

Bitmap DecodeJpeg(std::span<const std::uint8_t> data, std::int64_t max_pixels) {
    return DecodeJpeg(data, PictureBudget{max_pixels, max_pixels, kDecoderBytes});
}

Bitmap DecodeJpeg(std::span<const std::uint8_t> data) {
    return DecodeJpeg(data, Bitmap::kMaxPixels);
}

Bitmap detail::DecodeJpegFrom(const ByteSource& source, const PictureBudget& budget,
                              const DrawnSize& drawn) {
    // The reader is large (its buffer) and must outlive libjpeg's use of it.
    auto reader = std::make_unique<SourceReader>();
    return Decode(budget, drawn,
                  [&](jpeg_decompress_struct& info) { UseSource(info, *reader, source); });
}

PictureBudget DefaultPictureBudget() {
    return {std::int64_t{16384} * 16384, std::int64_t{1} << 24, kDecoderBytes};
}

}  // namespace kinetra::gfx
