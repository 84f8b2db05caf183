/*
 * Builds examples from text line by line: a start line opens one, note lines fill it, and an end
 * line, the next start or the end of input stores it.
 */
#include "midi/example_file.h"

#include "platform/files/file_layer.h"
#include "script/attributes.h"
#include "script/checked_math.h"
#include "script/small_functions.h"

namespace kinetra {

void ExampleFileReader::Line(const std::string& raw) {
    if (raw.empty()) return;
    std::string line = UpperCase(raw);
    // Must begin the line, so an indented start tag is missed; note and end tags count anywhere.
    if (line.starts_with("<EXAMPLE")) {
        if (open_) examples_.Add(std::move(open_));
        open_ = std::make_unique<TExample>();
    } else if (open_ && line.find("<NOTE") != std::string::npos) {
        const std::int32_t ticker = ReadIntAttr("TICKER=\"", line, 0);
        // Outside 0 to 255 this raises an error, so 256 never wraps to 0.
        const auto status = CheckedNarrow<std::uint8_t>(ReadIntAttr("STATUS=\"", line, 128));
        const auto key = CheckedNarrow<std::uint8_t>(ReadIntAttr("KEY=\"", line, 0));
        const auto value = CheckedNarrow<std::uint8_t>(ReadIntAttr("VALUE=\"", line, 0));
        open_->Add(std::make_unique<TMIDIObject>(ticker, status, key, value));
    } else if (open_ && line.find("</EXAMPLE") != std::string::npos) {
        examples_.Add(std::move(open_));
    }
}

// Call after the last line, or an example without an end line is lost.
void ExampleFileReader::End() {
    if (open_) examples_.Add(std::move(open_));
}

void ReadExampleFile(const std::string& path, TZubList<TExample>& examples) {
    LineReader lines(path, TextFile::Example);
    ExampleFileReader reader(examples);
    std::string line;
    while (lines.ReadLine(line))
        reader.Line(line);
    reader.End();
}

}  // namespace kinetra
