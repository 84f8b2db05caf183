// Arbitrary bytes as an SVG file, read and drawn: the reader and the drawing either give a
// picture or raise kinetra::Error, never read past a line or the path data, and never spend
// the machine on one file.
//
// The seeds in corpus/ are the subset as CorelDRAW writes it, files of drawing programs
// outside it (tests/svg/real), the librsvg reference files, and small files for paths,
// texts and view boxes.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = kinetra::fuzzing::ScratchFolder() + "/bild.svg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        const kinetra::svg::TSVG_Grafik svg(file);
        kinetra::gfx::Bitmap picture(kPictureWidth, kPictureHeight);
        svg.Draw(picture.Canvas(), 0, 0, kPictureWidth, kPictureHeight);
        // Drawn again offset, as a page draws a picture inside a larger target.
        svg.Draw(picture.Canvas(), -7, 5, kPictureWidth / 3, kPictureHeight * 2);
    } catch (const kinetra::Error&) {
    }
    return 0;
}
