// Feeds arbitrary bytes to the example-file reader, line by line as the file layer splits them,
// then checks every stored event.
#include <cstdint>
#include <string>

#include "midi/example_file.h"
#include "platform/error.h"
#include "script/checked_math.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TZubList<TExample> examples;
    ExampleFileReader reader(examples);
    try {
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find_first_of("\r\n", start);
            if (end == std::string::npos) end = bytes.size();
            reader.Line(bytes.substr(start, end - start));
            start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        reader.End();
    } catch (const Error&) {
        // A value outside 0..255 or no number: the range or conversion error.
    }
    // Bits 24-31 of every stored message stay zero: the word is sent unchanged.
    for (const TExample* example : examples) {
        for (const TMIDIObject* event : *example) {
            if (event->ShortMessage >> 24 != 0) __builtin_trap();
        }
    }
    return 0;
}
