// Arbitrary bytes through libjpeg and our error manager: a picture or kinetra::Error, never
// exit() and never a crash.
//
// The seeds in corpus/ were made from one 24 x 16 picture with ImageMagick:
//   convert s.png -quality 80 baseline.jpg
//   convert s.png -quality 80 -interlace Plane progressive.jpg
//   convert s.png -colorspace Gray grey.jpg
//   convert s.png -colorspace CMYK cmyk.jpg
//   convert s.png -sampling-factor 2x2 -define jpeg:restart-interval=1 restart.jpg
#include <cstddef>
#include <cstdint>

#include "platform/error.h"
#include "platform/gfx/byte_source.h"
#include "platform/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // Through the byte-source reader that picture files take, within a small budget:
        // lying frame headers stay cheap and pictures above 512 x 512 take the scaled-down
        // path; the checks are the same at any size. The drawn size follows the input's
        // length, so that the seeds also take the path of a picture drawn smaller.
        constexpr std::size_t kDrawnSizes = 32;
        const int drawn = static_cast<int>(size % kDrawnSizes);
        kinetra::gfx::detail::DecodeJpegFrom(
            kinetra::gfx::detail::MemorySource({data, size}),
            kinetra::gfx::PictureBudget{std::int64_t{1} << 22, std::int64_t{1} << 18,
                                        std::int64_t{16} << 20},
            kinetra::gfx::DrawnSize{drawn, drawn});
    } catch (const kinetra::Error&) {
    }
    return 0;
}
