// Practice records as kinetra-report reads them: any bytes give events, notes or a clean
// skip, never a crash or an over-read.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tools/kinetra-report/html_report.h"
#include "tools/kinetra-report/record_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<kinetra::report::RecordEvent> events;
    std::ostringstream notes;
    kinetra::report::ReadRecordText(text, "fuzz.jsonl", events, notes);
    std::vector<kinetra::report::StudentStats> students(1);
    kinetra::report::AddEvents(students[0], events);
    std::ostringstream page;
    kinetra::report::WriteHtml(students, page);
    kinetra::report::WriteCsv(students, page);
    return 0;
}
