// Feeds arbitrary bytes to the example-file reader, line by line as the file layer splits them,
// then plays every example as the sequencer would copy it.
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
    std::uint64_t sum = 0;
    for (const TExample* example : examples) {
        for (const TMIDIObject* event : *example)
            sum += event->ShortMessage + static_cast<std::uint32_t>(event->Ticker);
    }
    static volatile std::uint64_t sink;
    sink = sum;
    return 0;
}
