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

int Count(const std::string& log, const std::string& text) {
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

struct BudgetCase {
    const char* name;
    std::string script;
    std::string box;
    // The elements the page's memory refuses, and the text their errors name them by.
    int refused;
    const char* element;
};

// Twelve 4096 x 4096 animations without a file: each keeps its backdrop and the frame composed
// over it, 128 MiB: the whole page budget. Twelve memory games whose yellow placeholder strips
// are 64 MiB each: two fit. Script boxes that open each other, each a 2048 x 2048 buffer of
// 16 MiB: eight open, the ninth stays closed and opens no box in turn.
TEST(PageBudget, ElementsPastThePagesMemoryAreTheirOwnErrorsAndThePageGoesOn) {
    const BudgetCase cases[] = {
        {"animations",
         Page(Elements(12,
                       "ANIMATION X=\"0\" Y=\"0\" WIDTH=\"4096\" HEIGHT=\"4096\" "
                       "NAME=\"fehlt.bmp\"")),
         "", 11, "Die Animation fehlt.bmp"},
        {"memory games",
         Page(Elements(12,
                       "MEMORYBOX X=\"0\" Y=\"0\" WIDTH=\"4096\" HEIGHT=\"2048\" "
                       "NAME=\"fehlt.bmp\"")),
         "", 10, "Das Memory-Spiel fehlt.bmp"},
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
        const std::string log = lesson.Play("shot page.png\nkey alt+x\n");
        EXPECT_EQ(Count(log, std::string(each.element) + " " + kOverBudget), each.refused)
            << each.name << "\n"
            << log;
        EXPECT_TRUE(std::filesystem::exists(lesson.out / "page.png")) << each.name;
        EXPECT_EQ(Count(log, " error "), each.refused) << each.name << "\n" << log;
    }
}

}  // namespace
}  // namespace kinetra
