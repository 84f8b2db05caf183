// Arbitrary bytes as a Windows bitmap: the reader either decodes them or raises
// kinetra::Error, and never reads outside the data.
//
// The seeds in corpus/ were made from one 6 x 4 picture (corpus/source.png would be any small
// RGB picture) with ImageMagick:
//   convert s.png -colors 2 -type palette -compress none bmp2:core1.bmp
//   convert s.png -colors 12 -type palette -compress none bmp3:info4.bmp
//   convert s.png -colors 20 -type palette -compress RLE bmp3:rle8.bmp
//   convert s.png -type truecolor bmp3:info24.bmp
//   convert s.png -type truecolor -define bmp:subtype=RGB565 bmp:v5_565.bmp
//   convert s.png -alpha on bmp:v5_32.bmp
// and rle4.bmp by hand (a 40-byte header, 16 greys, runs, an absolute run, a move).
#include <cstddef>
#include <cstdint>

#include "platform/error.h"
#include "platform/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // Small enough that a lying header costs the fuzzer no time; the limit's check is
        // the same code at any size.
        kinetra::gfx::DecodeBmp({data, size}, std::int64_t{1} << 22);
    } catch (const kinetra::Error&) {
    }
    return 0;
}
