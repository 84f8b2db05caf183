// Plays arbitrary bytes as the script of script boxes: a fixed main page opens, closes and
// reopens two boxes of the fuzzed script around its own delays, while time passes in small
// steps and the pointer clicks into both boxes. The box script may open boxes of itself.
#include <cstdint>
#include <string>

#include "fuzz/support/lesson_run.h"

namespace {

const char* const kMainScript =
    "<PAGE ID=\"1\">\r\n<FIRST>\r\n"
    "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\r\n"
    "<SCRIPTBOX ID=\"1\" X=\"0\" Y=\"0\" WIDTH=\"400\" HEIGHT=\"300\" FILE=\"box.txt\">\r\n"
    "<SCRIPTBOX ID=\"2\" X=\"400\" Y=\"300\" WIDTH=\"400\" HEIGHT=\"300\" FILE=\"box.txt\" "
    "TYPE=\"1\">\r\n"
    "<RUN>\r\n"
    "<EXECUTE ID=\"1\" DO=\"EXECUTESCRIPTBOX\">\r\n"
    "<ZERODELAY WAIT=\"3\">\r\n"
    "<EXECUTE ID=\"2\" DO=\"EXECUTESCRIPTBOX\">\r\n"
    "<DELAY WAIT=\"2\">\r\n"
    "<EXECUTE ID=\"1\" DO=\"CLOSESCRIPTBOX\">\r\n"
    "<EXECUTE ID=\"1\" DO=\"EXECUTESCRIPTBOX\">\r\n"
    "</RUN>\r\n</PAGE>\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra;
    const fuzzing::LessonFile files[] = {
        {"Start.ini", "main.txt\r\n"},
        {"main.txt", kMainScript},
        {"box.txt", std::string(reinterpret_cast<const char*>(data), size)},
    };
    const fuzzing::Point clicks[] = {{20, 20}, {450, 350}, {120, 80}, {700, 500}};
    fuzzing::PlayLesson(fuzzing::FreshLessonFolder(files), size, clicks, 100, 8, [](TMainForm&) {});
    return 0;
}
