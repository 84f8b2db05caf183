// Loads arbitrary bytes as a lesson's script through the whole start-up path, runs the
// attribute readers over every stored line, then lets the lesson run: time passes and the
// pointer clicks a few places, so commands, delays and script boxes run too.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/main_form.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/error.h"
#include "platform/host/headless_host.h"
#include "script/attributes.h"

namespace {

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

const std::string& LessonDir() {
    static const std::string dir = [] {
        const std::string& made = kinetra::fuzzing::ScratchFolder();
        std::ofstream(made + "/Start.ini") << "script.txt (StartPage=off)\r\n";
        return made;
    }();
    return dir;
}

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
    {
        std::ofstream(LessonDir() + "/script.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    NullBuffer nothing;
    std::ostream log(&nothing);
    HeadlessOptions options;
    options.ExecutableDir = LessonDir();
    options.Seed = size;
    options.OutDir.clear();
    HeadlessHost host(options, log);
    TMainForm form(host);
    host.Start(form);
    if (form.MainScreen) {
        for (const std::string& line : form.MainScreen->Lines)
            ReadAttributes(line);
    }
    host.Wait(500);
    const int points[][2] = {{10, 10}, {60, 215}, {200, 150}, {650, 515}};
    for (const auto& point : points) {
        host.PointerMove(point[0], point[1]);
        host.PointerDown(point[0], point[1], kinetra::MouseButton::Left);
        host.PointerUp(point[0], point[1], kinetra::MouseButton::Left);
        host.Wait(700);
    }
    host.Finish();
    return 0;
}
