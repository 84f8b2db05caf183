// PNG through libpng; its errors jump back here and become kinetra::Error.
#include "platform/gfx/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/files/encoding.h"

namespace kinetra::gfx {
namespace {

// The deleter is called only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Lives in WritePng or ReadPng, which hand its address to libpng, so the text outlives the jump.
struct PngMessage {
    char text[256] = "";
};

// libpng expects its error handler not to return: this one copies the text, cut to 255 characters,
// and jumps to the setjmp of WriteRows or ReadRows.
void OnPngError(png_structp png, png_const_charp message) {
    auto* out = static_cast<PngMessage*>(png_get_error_ptr(png));
    std::snprintf(out->text, sizeof out->text, "%s", message);
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Kept outside the functions that call setjmp, so nothing they change is lost by the jump.
struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_byte> row;
};

bool WriteRows(WriteState& s, std::FILE* file, const Bitmap& bitmap) {
    // setjmp gives 0 at first; a libpng error further down comes back here with 1. It must precede
    // the other calls, which may already fail.
    if (setjmp(png_jmpbuf(s.png)) != 0) return false;
    png_init_io(s.png, file);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(bitmap.Width()),
                 static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(s.png, 3);
    png_write_info(s.png, s.info);
    s.row.resize(static_cast<std::size_t>(bitmap.Width()) * 3);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const Pixel* in = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The casts drop the higher bits: pixel 0x00123456 becomes the bytes 12 34 56.
            s.row[3 * x] = static_cast<png_byte>(in[x] >> 16);
            s.row[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
            s.row[3 * x + 2] = static_cast<png_byte>(in[x]);
        }
        png_write_row(s.png, s.row.data());
    }
    png_write_end(s.png, nullptr);
    return true;
}

struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Bitmap out;
};

bool ReadRows(ReadState& s, std::FILE* file) {
    if (setjmp(png_jmpbuf(s.png)) != 0) return false;
    png_init_io(s.png, file);
    png_read_info(s.png, s.info);
    // Palette, grey and 16-bit pictures all end up as B, G, R and a zero byte: red 12, green 34,
    // blue 56 lies in memory as 56 34 12 00, the pixel 0x00123456. The requests must come before
    // png_read_update_info.
    png_set_expand(s.png);
    png_set_strip_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_strip_alpha(s.png);
    png_set_bgr(s.png);
    png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    const png_uint_32 width = png_get_image_width(s.png, s.info);
    const png_uint_32 height = png_get_image_height(s.png, s.info);
    // Multiplied in 64 bits, since 65536 by 65536 would wrap to 0 in 32 and pass. png_error jumps
    // back to the setjmp above.
    if (std::uint64_t{width} * height > static_cast<std::uint64_t>(Bitmap::kMaxPixels)) {
        png_error(s.png, "picture too large");
    }
    s.out = Bitmap::Unfilled(static_cast<int>(width), static_cast<int>(height));
    // Interlaced pictures take seven passes, others one. Each pass adds pixels to the same rows,
    // which must keep what earlier passes left.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(s.png, reinterpret_cast<png_bytep>(s.out.Row(static_cast<int>(y))),
                         nullptr);
        }
    }
    // Reads on to the closing chunk, so a file cut short after its last row still fails.
    png_read_end(s.png, nullptr);
    return true;
}

}  // namespace

void WritePng(const std::string& path, const Bitmap& bitmap) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) throw Error("PNG file '" + Utf8ToCp1252(path) + "' cannot be written");
    PngMessage message;
    WriteState s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
    if (s.png != nullptr) s.info = png_create_info_struct(s.png);
    // If libpng could not create a struct, info is null and writing is skipped.
    const bool ok = s.info != nullptr && WriteRows(s, file.get(), bitmap);
    png_destroy_write_struct(&s.png, &s.info);
    // Buffered bytes may reach the disk only now, so the result of closing counts too; release
    // keeps FileCloser from closing again.
    const bool closed = std::fclose(file.release()) == 0;
    if (!ok || !closed) {
        throw Error("PNG file '" + Utf8ToCp1252(path) + "' cannot be written: " + message.text);
    }
}

Bitmap ReadPng(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) throw Error("PNG file '" + Utf8ToCp1252(path) + "' cannot be read");
    PngMessage message;
    ReadState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
    if (s.png != nullptr) s.info = png_create_info_struct(s.png);
    const bool ok = s.info != nullptr && ReadRows(s, file.get());
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    if (!ok) throw Error("PNG file '" + Utf8ToCp1252(path) + "' cannot be read: " + message.text);
    return std::move(s.out);
}

}  // namespace kinetra::gfx
