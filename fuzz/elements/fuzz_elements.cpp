// Arbitrary bytes as the element lines of a page, with pictures of every kind at hand: the
// page is built, drawn, clicked and pressed, with numbers anywhere in their range. Every size
// and product of a placement is computed without overflow (this runs under UBSan), and an
// element the page cannot hold is that element's error, never the machine's memory.
//
// The seeds in corpus/ are lines of every element kind, placed at the ends of the int range.
#include <cstdint>
#include <string>

#include "fuzz/support/lesson_run.h"

namespace {

// A Windows bitmap of width x height pixels, 24 bits, in a checkerboard of two colours.
std::string SmallBitmap(int width, int height) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * height;
    std::string file(54 + static_cast<std::size_t>(pixelBytes), '\0');
    const auto put = [&file](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = static_cast<char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<std::uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            put(54 + static_cast<std::size_t>(y) * rowBytes + 3 * x, (x + y) % 2 ? 0xFF0000 : 0xFF,
                3);
    }
    return file;
}

const char* const kSvg =
    "<svg viewBox=\"0 0 100 50\">\n"
    "    .fil0 {fill:#FF0000}\n"
    "    .str0 {stroke:#0000FF;stroke-width:3}\n"
    "<rect class=\"fil0 str0\" x=\"5\" y=\"5\" width=\"40\" height=\"40\"/>\n"
    "<path class=\"fil0 str0\" d=\"M50 0c30 0 30 50 0 50l-10 -25z\"/>\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra;
    const std::string page = "<PAGE ID=\"1\">\r\n<FIRST>\r\n" +
                             std::string(reinterpret_cast<const char*>(data), size) +
                             "\r\n<RUN>\r\n</RUN>\r\n</PAGE>\r\n";
    const fuzzing::LessonFile files[] = {
        {"Start.ini", "main.txt\r\n"},
        {"main.txt", page},
        {"box.txt",
         "<PAGE ID=\"1\">\r\n<FIRST>\r\n<TEXT ID=\"1\" TEXT=\"Box\">\r\n<RUN>\r\n"
         "</RUN>\r\n</PAGE>\r\n"},
        {"bild.bmp", SmallBitmap(8, 4)},
        {"streifen.bmp", SmallBitmap(12, 8)},
        {"streifen.mei", "BILDER:3\r\nZEILEN:2\r\n"},
        {"bild.svg", kSvg},
    };
    const fuzzing::Point clicks[] = {{5, 5}, {400, 300}, {790, 590}, {0, 599}};
    fuzzing::PlayLesson(fuzzing::FreshLessonFolder(files), size, clicks, 50, 2, [](TMainForm&) {});
    return 0;
}
