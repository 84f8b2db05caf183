// Lessons whose pages would keep more memory than a page may: every element that does not fit
// into what the page's memory has left is that element's error, shown once, and the page and
// the lesson go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;

// "ist zu groß für die Seite", as the log writes it (UTF-8).
constexpr const char* kOverBudget =
    "ist zu gro\xC3\x9F f\xC3\xBC"
    "r die Seite";

std::string Elements(int count, const std::string& line) {
    std::string elements;
    for (int id = 1; id <= count; ++id)
        elements += "<" + line + " ID=\"" + std::to_string(id) + "\">\n";
    return elements;
}

std::string Page(const std::string& elements, const std::string& run = "") {
    return "<PAGE ID=\"1\">\n<FIRST>\n" + elements + "<RUN>\n" + run + "</RUN>\n</PAGE>\n";
}

// The lines of the log that hold every one of the texts.
int Count(const std::string& log, const std::string& text, const std::string& also = "") {
    int count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        count += line.find(text) != std::string::npos && line.find(also) != std::string::npos;
    }
    return count;
}

// A Windows bitmap of size x size pixels in 1,080 bytes: a header, 256 greys and the RLE8
// marker that ends the picture at once. Decoded, it takes size * size * 4 bytes.
std::string TinyRleBitmap(std::uint32_t size) {
    std::string b(14 + 40 + 1024 + 2, '\0');
    const auto put = [&b](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(10, 14 + 40 + 1024);
    put(14, 40), put(18, size), put(22, size);
    b[26] = 1, b[28] = 8, b[30] = 1;
    b[b.size() - 1] = 1;
    return b;
}

std::string MemoryGames(int width, int height) {
    std::string games;
    for (int id = 1; id <= 12; ++id) {
        games += "<MEMORYBOX ID=\"" + std::to_string(id) + "\" X=\"0\" Y=\"0\" WIDTH=\"" +
                 std::to_string(width) + "\" HEIGHT=\"" + std::to_string(height) +
                 "\" NAME=\"streifen" + std::to_string(id) + ".bmp\">\n";
    }
    return Page(games);
}

struct BudgetCase {
    const char* name;
    std::string script;
    std::string box;
    // The elements the page's memory refuses, and the text their errors name them by.
    int refused;
    const char* element;
};

// Twelve 4096 x 4096 animations without a file: their yellow strip is one pixel, and each
// composes its frame only over what shows of it: all show. Twelve memory games whose strips
// are 1 KB RLE bitmaps of 4096 x 4096 pixels, 64 MiB each decoded: drawn at 8192 x 8192 page
// units, no smaller than their strips on the screen, two fit; drawn at 400 x 300, each keeps
// its card at that size only, and all fit. Script boxes that open each other, each a
// 2048 x 2048 buffer of 16 MiB: eight open, the ninth stays closed and opens no box in turn.
TEST(PageBudget, ElementsPastThePagesMemoryAreTheirOwnErrorsAndThePageGoesOn) {
    const BudgetCase cases[] = {
        {"animations",
         Page(Elements(12,
                       "ANIMATION X=\"0\" Y=\"0\" WIDTH=\"4096\" HEIGHT=\"4096\" "
                       "NAME=\"fehlt.bmp\"")),
         "", 0, "Die Animation fehlt.bmp"},
        {"memory games", MemoryGames(8192, 8192), "", 10, "Das Memory-Spiel streifen"},
        {"memory games drawn small", MemoryGames(400, 300), "", 0, "Das Memory-Spiel streifen"},
        {"script boxes",
         Page("<SCRIPTBOX ID=\"5\" X=\"0\" Y=\"0\" WIDTH=\"2048\" HEIGHT=\"2048\" "
              "FILE=\"box.txt\">\n",
              "<EXECUTE ID=\"5\" DO=\"ExecuteScriptBox\">\n"),
         Page("<PAGESETTING WIDTH=\"2048\" HEIGHT=\"2048\">\n"
              "<SCRIPTBOX ID=\"5\" X=\"0\" Y=\"0\" WIDTH=\"2048\" HEIGHT=\"2048\" "
              "FILE=\"box.txt\">\n",
              "<EXECUTE ID=\"5\" DO=\"ExecuteScriptBox\">\n"),
         1, "Die Skriptbox box.txt"},
    };
    for (const BudgetCase& each : cases) {
        HeadlessLesson lesson;
        lesson.dir.Write("Start.ini", "s.txt");
        lesson.dir.Write("s.txt", each.script);
        if (!each.box.empty()) lesson.dir.Write("box.txt", each.box);
        for (int strip = 1; strip <= 12; ++strip)
            lesson.dir.Write("streifen" + std::to_string(strip) + ".bmp", TinyRleBitmap(4096));
        const std::string log = lesson.Play("shot page.png\nkey alt+x\n");
        EXPECT_EQ(Count(log, each.element, kOverBudget), each.refused) << each.name << "\n" << log;
        EXPECT_TRUE(std::filesystem::exists(lesson.out / "page.png")) << each.name;
        EXPECT_EQ(Count(log, " error "), each.refused) << each.name << "\n" << log;
    }
}

}  // namespace
}  // namespace kinetra
