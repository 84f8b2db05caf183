// Loads arbitrary bytes as a lesson's script through the whole start-up path, runs the
// attribute readers over every stored line, then lets the lesson run: time passes and the
// pointer clicks a few places, so commands, delays and script boxes run too.
#include <cstdint>
#include <string>

#include "fuzz/support/lesson_run.h"
#include "platform/error.h"
#include "script/attributes.h"

namespace {

void ReadAttributes(std::string line) {
    using namespace kinetra;
    const char* const names[] = {"ID=\"", "X=\"", "WIDTH=\"", "WAIT=\"", "PAGE=\""};
    for (const char* name : names) {
        try {
            ReadIntAttr(name, line, 10);
        } catch (const Error&) {
        }
    }
    ReadBoolAttr("VISIBLE=\"", line, true);
    ReadStrAttr("NAME=\"", line, "");
    std::string text = ReadTextAttr("TEXT=\"", line, "\\0");
    bool done = false;
    while (!done && !text.empty())
        SplitTextPiece(text, "\\0", "\\n", done);
    std::string rest = CleanNumberText(line);
    while (!CutToken(rest, '.').empty()) {
    }
    RemoveFileExt(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra;
    const fuzzing::LessonFile files[] = {
        {"Start.ini", "script.txt (StartPage=off)\r\n"},
        {"script.txt", std::string(reinterpret_cast<const char*>(data), size)},
    };
    const fuzzing::Point clicks[] = {{10, 10}, {60, 215}, {200, 150}, {650, 515}};
    fuzzing::PlayLesson(fuzzing::FreshLessonFolder(files), size, clicks, 600, 1,
                        [](TMainForm& form) {
                            if (!form.MainScreen) return;
                            for (const std::string& line : form.MainScreen->Lines)
                                ReadAttributes(line);
                        });
    return 0;
}
