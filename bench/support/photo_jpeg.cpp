/*
 * Computes a test picture from sine waves and pseudo-random grain, compresses a bitmap to JPEG in
 * memory with libjpeg, and writes bytes to a file. The steps share no state and hand over plain
 * values. The grain starts from a fixed seed, so equal arguments give the same picture on every
 * run.
 */
#include "bench/support/photo_jpeg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>  // jpeglib.h needs FILE declared before it
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

namespace kinetra::bench {

gfx::Bitmap PhotoLike(int width, int height, double phase) {
    gfx::Bitmap b = gfx::Bitmap::Unfilled(width, height);
    unsigned noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // The top five bits give 0 to 31, so the grain runs from -16 to 15; the low bits of
            // such a generator repeat quickly. One value serves all three channels.
            const int grain = static_cast<int>(noise >> 27) - 16;
            const double u = x * 0.011 + phase, v = y * 0.017 - phase;
            auto channel = [&](double value) {
                return static_cast<std::uint8_t>(
                    std::clamp(static_cast<int>(value) + grain, 0, 255));
            };
            b.SetPixel(x, y,
                       gfx::RGB(channel(128 + 100 * std::sin(u) * std::cos(v)),
                                channel(128 + 90 * std::sin(u * 1.7 + v)),
                                channel(128 + 110 * std::cos(v * 2.3 - u))));
        }
    }
    return b;
}

std::vector<std::uint8_t> EncodeJpeg(const gfx::Bitmap& b) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Null and zero make jpeg_mem_dest allocate the buffer itself with malloc, hence the std::free
    // after the copy.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(b.Width());
    info.image_height = static_cast<JDIMENSION>(b.Height());
    info.input_components = 4;
    // A libjpeg-turbo format of four bytes a pixel, the last ignored. It must be set before
    // jpeg_set_defaults, which chooses by it.
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<gfx::Pixel*>(b.Row(static_cast<int>(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kinetra::bench
