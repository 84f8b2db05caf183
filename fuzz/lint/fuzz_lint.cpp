// Checks a lesson made of arbitrary bytes: the input is cut at each "\n====\n" into the script
// a.txt, t.rdi, t.bsp, t.svg, the picture t.bmp and the variable file v.txt, which the script
// may name. Every finding must come back as
// text; nothing may crash or read past its data.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/support/scratch_folder.h"
#include "tools/kinetra-lint/lint.h"

namespace {

constexpr std::string_view kSeparator = "\n====\n";
constexpr const char* kFiles[] = {"a.txt", "t.rdi", "t.bsp", "t.svg", "t.bmp", "v.txt"};

void Write(const std::string& name, std::string_view bytes) {
    std::ofstream(kinetra::fuzzing::ScratchFolder() + "/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    Write("Start.ini", "a.txt\r\n");
    for (const char* name : kFiles) {
        const std::size_t cut = rest.find(kSeparator);
        Write(name, rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view()
                                             : rest.substr(cut + kSeparator.size());
    }
    std::size_t length = 0;
    for (const auto& finding : kinetra::lint::CheckLesson(kinetra::fuzzing::ScratchFolder()))
        length += kinetra::lint::FormatFinding(finding).size();
    static volatile std::size_t reported = 0;  // keeps the formatting from being dropped
    reported = reported + length;
    return 0;
}
