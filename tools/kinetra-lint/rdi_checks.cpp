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
#include "tools/kinetra-lint/line_checks.h"
#include "tools/kinetra-lint/nearest.h"
#include "tools/kinetra-lint/script_rules.h"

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
    const std::vector<std::vector<int>>& EventLines;  // by example, by event
};

// The line of each event of an example file, by example: an example opens at a line starting
// <EXAMPLE, and each <NOTE line in it is one event, as the example reader counts them.
std::vector<std::vector<int>> EventLinesOf(const std::string& path) {
    std::vector<std::vector<int>> lines;
    LineReader reader(path, TextFile::Example);
    std::string line;
    bool open = false;
    for (int number = 1; reader.ReadLine(line); ++number) {
        line = UpperCase(line);
        if (line.starts_with("<EXAMPLE")) {
            lines.emplace_back();
            open = true;
        } else if (open && line.find("<NOTE") != std::string::npos) {
            lines.back().push_back(number);
        } else if (open && line.find("</EXAMPLE") != std::string::npos) {
            open = false;
        }
    }
    return lines;
}

// The normal and the easy hearing play the same number of events from different starts.
void CheckExampleEntry(const EntryContext& at, const TMidiData& entry,
                       const TZubList<TExample>& examples) {
    const std::int64_t index = static_cast<std::int64_t>(entry.Locator) - 1;
    if (index < 0 || index >= examples.Count()) {
        at.Report(at.Line, 0,
                  "EXAMPLE=\"" + Text(entry.Locator) + "\" names an example that " + at.Source +
                      " does not have (it has " + Text(examples.Count()) +
                      "); use a number from 1 to " + Text(examples.Count()));
        return;
    }
    const TExample& example = *examples.Items(static_cast<int>(index));
    const std::int64_t first = static_cast<std::int64_t>(entry.StartAt) - 1;
    const std::int64_t easyFirst = first + entry.EasyShift;
    const std::int64_t last = std::max(first, easyFirst) + entry.Length - 1;
    if (std::min(first, easyFirst) < 0 || entry.Length < 1 || last >= example.Count()) {
        at.Report(at.Line, 0,
                  "START, NMSG and NMSGFOREASY reach event " + Text(last + 1) + " of example " +
                      Text(entry.Locator) + " in " + at.Source + ", which has " +
                      Text(example.Count()) +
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
        int eventLine = 0;
        const auto example = static_cast<std::size_t>(index);
        if (example < at.EventLines.size() &&
            static_cast<std::size_t>(i) < at.EventLines[example].size())
            eventLine = at.EventLines[example][static_cast<std::size_t>(i)];
        at.Report(at.Line, eventLine,
                  "key " + Text(event.Key()) + " of example " + Text(entry.Locator) + " becomes " +
                      Text(low < 0 ? low : high) +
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
    at.Report(at.Line, 0,
              "BAR, BEAT and NBEAT with NREPEAT=\"" + Text(at.Box.RepeatCount) +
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

void CheckMidiEntries(const TRandomDataObject& box, const std::string& sourcePath,
                      const std::string& sourceShown, const EntryReport& report) {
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
        report(0, 0, "file " + source + " cannot be read: " + e.what() + "; correct or replace it");
        return;
    }
    const std::vector<std::vector<int>> eventLines =
        midiFile ? std::vector<std::vector<int>>() : EventLinesOf(sourcePath);
    for (const TRandomEntry* item : box.Entries) {
        const int line = item->Line;
        const auto* entry = dynamic_cast<const TMidiData*>(item);
        if (entry == nullptr) continue;
        const EntryContext at{box, source, line, report, eventLines};
        if (midiFile)
            CheckMidiFileEntry(at, *entry, midi);
        else
            CheckExampleEntry(at, *entry, examples);
    }
}

namespace {

// The mode a settings line chooses, by the reader's rule: TYPE starting with MI, then M.
RandomBoxMode ModeOf(std::string line) {
    const AttributeRule& type = RdiTypeAttribute();
    const std::string value = ReadStrAttr(std::string(type.Key), line, std::string(type.Default));
    if (value.starts_with("MI")) return RandomBoxMode::MidiFile;
    if (value.starts_with("M")) return RandomBoxMode::Examples;
    return RandomBoxMode::Pictures;
}

}  // namespace

std::string WrittenSourceName(const std::string& rdiPath) {
    std::string name;
    LineReader reader(rdiPath, TextFile::ExerciseList);
    std::string line;
    while (reader.ReadLine(line)) {
        std::string upper = UpperCase(line);
        TrimLeadingBlanks(upper);
        const RdiRow* row = RdiLineOf(upper, RandomBoxMode::None);
        if (row == nullptr || row->Line != RdiLine::Settings) continue;
        name = ReadStrAttr("FILE=\"", line, name);
    }
    return name;
}

void CheckRdiLines(const std::string& rdiPath, const RdiSay& say) {
    std::vector<std::string_view> tags;
    for (const RdiRow& row : RdiRows()) {
        std::string_view tag = row.Start;
        while (tag.ends_with(' '))
            tag.remove_suffix(1);
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    }
    LineReader reader(rdiPath, TextFile::ExerciseList);
    std::string text;
    RandomBoxMode mode = RandomBoxMode::None;
    for (int number = 1; reader.ReadLine(text); ++number) {
        std::string line = UpperCase(text);
        TrimLeadingBlanks(line);
        auto sayHere = [&](Severity level, const std::string& message) {
            say(number, level, message);
        };
        const RdiRow* row = RdiLineOf(line, mode);
        if (row == nullptr) {
            const std::size_t start = line.find_first_not_of(" \t");
            if (start != std::string::npos && start > 0 && line[start] == '<') {
                say(number, Severity::Error,
                    "the line starts with a tab, so the reader passes over it; remove the tab");
                continue;
            }
            if (!line.starts_with('<')) continue;
            const std::string tag = line.substr(0, line.find_first_of(" >\t"));
            if (std::find(tags.begin(), tags.end(), tag) == tags.end()) {
                say(number, Severity::Error,
                    "unknown tag " + tag + DidYouMean(tag, tags) +
                        "; the reader passes over this line");
            } else {
                say(number, Severity::Warning,
                    "this entry comes before a <RANDOM line of its kind, so the reader passes "
                    "over it; put the <RANDOM line first");
            }
            continue;
        }
        LineCheck check(TagName(row->Start), line, sayHere);
        if (!check.QuotesPair(false)) continue;
        if (row->Line == RdiLine::Settings) {
            mode = ModeOf(line);
            const RdiRow& settings = *RdiRowOf(RdiLine::Settings, mode);
            const AttributeList type(&RdiTypeAttribute(), 1);
            check.Read(type);
            check.Read(settings.Reads);
            check.ReportUnknown({settings.Reads}, type);
        } else {
            check.Read(row->Reads);
            check.ReportUnknown({row->Reads});
        }
    }
}

}  // namespace kinetra::lint
