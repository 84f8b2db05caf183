// Arbitrary bytes as an SVG file, read and drawn: the reader and the drawing either give a
// picture or raise kinetra::Error, never read past a line or the path data, and never spend
// the machine on one file. The input's last four bytes also choose the size the picture is
// drawn at (any shape of up to 2^kMostPixelBits pixels, from one pixel wide and millions high
// on), so costs that grow with the size show; they are the end of the file as well, where they
// do no harm.
//
// The seeds in corpus/ are the subset as CorelDRAW writes it, files of drawing programs
// outside it (tests/svg/real), the librsvg reference files, and small files for paths,
// texts and view boxes.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/support/scratch_folder.h"
#include "platform/error.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "svg/svg_document.h"

namespace {

// Small enough that a drawing costs the fuzzer little; the bounds are the same at any size.
constexpr int kPictureWidth = 96;
constexpr int kPictureHeight = 64;
// The largest drawing the input can choose: 2^22 pixels (16 MiB).
constexpr int kMostPixelBits = 22;

struct DrawnSize {
    int Width = kPictureWidth;
    int Height = kPictureHeight;
};

// Two bytes each: the width's and the height's share of kMostPixels as powers of two, then
// the remaining bits spread over the side.
DrawnSize SizeChosenBy(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return {};
    const std::uint8_t* end = data + size - 4;
    const int widthBits = end[0] % (kMostPixelBits + 1);
    const int heightBits = std::min(end[1] % (kMostPixelBits + 1), kMostPixelBits - widthBits);
    const int width = std::max(1, (1 << widthBits) - end[2] % (1 << widthBits));
    const int height = std::max(1, (1 << heightBits) - end[3] % (1 << heightBits));
    return {width, height};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = kinetra::fuzzing::ScratchFolder() + "/bild.svg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const DrawnSize drawn = SizeChosenBy(data, size);
    try {
        const kinetra::svg::TSVG_Grafik svg(file);
        kinetra::gfx::Bitmap picture(kPictureWidth, kPictureHeight);
        svg.Draw(picture.Canvas(), 0, 0, kPictureWidth, kPictureHeight);
        // Drawn again offset, as a page draws a picture inside a larger target.
        svg.Draw(picture.Canvas(), -7, 5, kPictureWidth / 3, kPictureHeight * 2);
        // At the size the input chooses, whole, and as a far larger area of which this is a
        // part, as a page shows a picture that reaches beyond it.
        kinetra::gfx::Bitmap chosen(drawn.Width, drawn.Height);
        svg.Draw(chosen.Canvas(), 0, 0, drawn.Width, drawn.Height);
        svg.Draw(chosen.Canvas(), -drawn.Width, -drawn.Height, drawn.Width * 3, drawn.Height * 3);
    } catch (const kinetra::Error&) {
    }
    return 0;
}
