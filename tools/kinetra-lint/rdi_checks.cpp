#include "tools/kinetra-lint/rdi_checks.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "midi/example_file.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/sound/smf.h"
#include "script/attributes.h"
#include "script/small_functions.h"

namespace kinetra::lint {
namespace {

constexpr std::int64_t kHighestKey = 127;
constexpr std::int64_t kMiddleC = 60;  // example keys are written relative to it
constexpr std::uint8_t kNoteOff = 128;
constexpr std::uint8_t kNoteOn = 144;
constexpr std::int64_t kSixteenthsPerBeat = 2;

std::string Text(std::int64_t value) {
    return IntToText(value);
}

struct EntryContext {
    const TRandomDataObject& Box;
    const std::string& Source;
    int Line;
    const EntryReport& Report;
};

// The normal and the easy hearing play the same number of events from different starts.
void CheckExampleEntry(const EntryContext& at, const TMidiData& entry,
                       const TZubList<TExample>& examples) {
    const std::int64_t index = static_cast<std::int64_t>(entry.Locator) - 1;
    if (index < 0 || index >= examples.Count()) {
        at.Report(at.Line, "EXAMPLE=\"" + Text(entry.Locator) + "\" names an example that " +
                               at.Source + " does not have (it has " + Text(examples.Count()) +
                               "); use a number from 1 to " + Text(examples.Count()));
        return;
    }
    const TExample& example = *examples.Items(static_cast<int>(index));
    const std::int64_t first = static_cast<std::int64_t>(entry.StartAt) - 1;
    const std::int64_t easyFirst = first + entry.EasyShift;
    const std::int64_t last = std::max(first, easyFirst) + entry.Length - 1;
    if (std::min(first, easyFirst) < 0 || entry.Length < 1 || last >= example.Count()) {
        at.Report(at.Line, "START, NMSG and NMSGFOREASY reach event " + Text(last + 1) +
                               " of example " + Text(entry.Locator) + " in " + at.Source +
                               ", which has " + Text(example.Count()) +
                               " events, so nothing plays; keep them within its events");
        return;
    }
    const std::int64_t lowestBase = at.Box.BarOrKey;
    const std::int64_t highestBase = lowestBase + std::max(at.Box.RepeatCount, 1) - 1;
    for (std::int64_t i = std::min(first, easyFirst); i <= last; ++i) {
        const TMIDIObject& event = *example.Items(static_cast<int>(i));
        if (event.Status() != kNoteOn && event.Status() != kNoteOff) continue;
        const std::int64_t low = event.Key() - kMiddleC + lowestBase;
        const std::int64_t high = event.Key() - kMiddleC + highestBase;
        if (low >= 0 && high <= kHighestKey) continue;
        at.Report(at.Line, "key " + Text(event.Key()) + " of example " + Text(entry.Locator) +
                               " becomes " + Text(low < 0 ? low : high) +
                               " with LOWESTKEY and NREPEAT, outside the MIDI keys 0 to 127; "
                               "lower NREPEAT or move LOWESTKEY");
        return;
    }
}

// A bar of every repetition block must lie in the file: the last block starts BlockBars
// bars after the first.
void CheckMidiFileEntry(const EntryContext& at, const TMidiData& entry,
                        const sound::SmfFile& file) {
    const std::int64_t lastBlock = std::max(at.Box.RepeatCount, 1) - 1;
    const std::int64_t bar = static_cast<std::int64_t>(entry.Locator) - 1 +
                             static_cast<std::int64_t>(at.Box.BlockBars) * lastBlock;
    const std::int64_t firstBeat = static_cast<std::int64_t>(entry.StartAt) - 1;
    const std::int64_t endBeat = std::max(firstBeat, firstBeat + entry.EasyShift) + entry.Length;
    const std::int64_t end = (bar * entry.Span + endBeat) * kSixteenthsPerBeat;
    if (entry.Locator >= 1 && firstBeat >= 0 && end <= file.LengthSixteenths()) return;
    at.Report(at.Line, "BAR, BEAT and NBEAT with NREPEAT=\"" + Text(at.Box.RepeatCount) +
                           "\" reach sixteenth " + Text(end) + " of " + at.Source + ", which is " +
                           Text(file.LengthSixteenths()) +
                           " sixteenths long; keep every repetition block within the file");
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(ResolvePath(path), std::ios::binary);
    if (!in) throw Error("the file cannot be opened");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// By the same test as the RDI reader's.
std::vector<int> EntryLineNumbers(const std::string& rdiPath, RandomBoxMode mode) {
    const char* const tag = mode == RandomBoxMode::Pictures ? "<ADDPICTURE" : "<ADDMIDI";
    std::vector<int> numbers;
    LineReader reader(rdiPath, TextFile::ExerciseList);
    std::string line;
    for (int number = 1; reader.ReadLine(line); ++number) {
        line = UpperCase(line);
        TrimLeadingBlanks(line);
        if (line.starts_with(tag)) numbers.push_back(number);
    }
    return numbers;
}

void CheckMidiEntries(const TRandomDataObject& box, const std::string& rdiPath,
                      const std::string& sourcePath, const std::string& sourceShown,
                      const EntryReport& report) {
    const std::vector<int> lines = EntryLineNumbers(rdiPath, box.BoxMode);
    const std::string& source = sourceShown;
    TZubList<TExample> examples;
    sound::SmfFile midi;
    const bool midiFile = box.BoxMode == RandomBoxMode::MidiFile;
    try {
        if (midiFile)
            midi = sound::ReadSmf(ReadWholeFile(sourcePath));
        else
            ReadExampleFile(sourcePath, examples);
    } catch (const Error& e) {
        report(0, "file " + source + " cannot be read: " + e.what() + "; correct or replace it");
        return;
    }
    int i = 0;
    for (const TRandomEntry* item : box.Entries) {
        const int line =
            i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : 0;
        ++i;
        const auto* entry = dynamic_cast<const TMidiData*>(item);
        if (entry == nullptr) continue;
        const EntryContext at{box, source, line, report};
        if (midiFile)
            CheckMidiFileEntry(at, *entry, midi);
        else
            CheckExampleEntry(at, *entry, examples);
    }
}

}  // namespace kinetra::lint
