// The page's kinetra-protocol.js read back by node as the page reads it: every name and value
// the player defines comes out as it went in, and the file the build wrote is the current one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/page_protocol.h"
#include "platform/language/user_language.h"
#include "platform/sound/worklet_protocol.h"
#include "tests/support/temp_dir.h"
#include "tools/kinetra-web/page_protocol_script.h"

namespace kinetra::page {
namespace {

// A value as read_back.js prints it.
std::string ValueLine(const std::variant<int, std::string>& value) {
    // The prefix keeps the type in the text, so the number 8 gives n:8 and the string "8" gives
    // s:56. The uniqueness test relies on this as well.
    if (const int* number = std::get_if<int>(&value)) return "n:" + std::to_string(*number);
    std::string codes = "s:";
    const std::string& text = std::get<std::string>(value);
    // Strings are written as byte codes, so tabs and control characters can't break the line
    // format: "de" becomes s:100,101. The cast to unsigned char matters where char is signed, as
    // the byte C3 would otherwise come out as -61 and not 195.
    for (std::size_t i = 0; i < text.size(); ++i)
        codes.append(i == 0 ? "" : ",").append(std::to_string(static_cast<unsigned char>(text[i])));
    return codes;
}

// One line for each entry, made of group, name and value with tabs between. A group without
// entries gives no line at all, so comparing these lines can't show whether an empty group reached
// the page.
std::vector<std::string> ExpectedLines(const std::vector<ProtocolGroup>& groups) {
    std::vector<std::string> lines;
    for (const ProtocolGroup& group : groups) {
        for (const ProtocolEntry& entry : group.Entries)
            lines.push_back(group.Name + "\t" + entry.Name + "\t" + ValueLine(entry.Value));
    }
    // Both sides are sorted, so the order of groups and entries is not part of the comparison.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What node gives back of the script, sorted.
std::vector<std::string> ReadBack(const std::string& script) {
    testing::TempDir dir;
    const std::string path = dir / "kinetra-protocol.js";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // node opens the file.
    std::ofstream(path, std::ios::binary) << script;
    // Error output is joined to the normal output, so a message from node lands in the text shown
    // when the exit check fails. The test data path is pasted in by the preprocessor and must be a
    // string literal.
    const std::string command = "node '" KINETRA_TEST_DATA "/read_back.js' '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    // An ASSERT can't be used in a function that returns a value, so the null case is reported
    // here and left by hand on the next line.
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[4096];
    // Reads until node closes its end. Closing the pipe earlier could stop node in the middle of
    // its output and turn a good run into a failing exit status.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << out;
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The result points into groups and is valid only while that vector lives unchanged, so callers
// keep it in a variable of their own. Null means that the group or the name was not found.
const ProtocolEntry* Find(const std::vector<ProtocolGroup>& groups, const std::string& group,
                          const std::string& name) {
    for (const ProtocolGroup& g : groups) {
        if (g.Name != group) continue;
        for (const ProtocolEntry& entry : g.Entries)
            if (entry.Name == name) return &entry;
    }
    return nullptr;
}

TEST(PageProtocol, NodeReadsBackEveryNameAndValueFrozen) {
    const std::vector<ProtocolGroup> groups = ProtocolGroups();
    EXPECT_EQ(ReadBack(ProtocolScript(groups)), ExpectedLines(groups));
}

TEST(PageProtocol, NamesOutsideThePlainOnesSurviveTheScript) {
    // Holds characters that need escaping in a script, a group without entries and both ends of
    // the int range. The lowest int is written as a subtraction because 2147483648 alone doesn't
    // fit an int, and negating it would give a wider type.
    const std::vector<ProtocolGroup> groups = {
        {"odd", {{"quote \" backslash \\", std::string("tab\there \"x\" \\ \x01 \xC3\xA4")}}},
        {"empty", {}},
        {"numbers", {{"low", -2147483647 - 1}, {"high", 2147483647}}}};
    std::vector<std::string> expected = ExpectedLines(groups);
    // node gives characters, not bytes: ä (two bytes of UTF-8) is one.
    for (std::string& line : expected) {
        // C3 A4 is 195,164 as bytes, and the character it encodes is U+00E4, which is 228. The
        // expected lines are not sorted again; this works because just one line changes and its
        // group and name come before the value.
        const std::string bytes = "195,164";
        const std::size_t at = line.find(bytes);
        if (at != std::string::npos) line.replace(at, bytes.size(), "228");
    }
    EXPECT_EQ(ReadBack(ProtocolScript(groups)), expected);
}

TEST(PageProtocol, TheBuildWroteTheCurrentScript) {
    // Opened in binary so that the comparison is byte for byte. The ASSERT below keeps an
    // unreadable file from being reported as a mere difference in content.
    std::ifstream file(KINETRA_PAGE_PROTOCOL_JS, std::ios::binary);
    ASSERT_TRUE(file) << KINETRA_PAGE_PROTOCOL_JS;
    const std::string written{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(written, ProtocolScript(ProtocolGroups()));
}

// The page maps numbers back to names (the cursor a host asks for, a key): within a group
// no two entries share a name or a value.
TEST(PageProtocol, EachGroupNamesEachValueOnce) {
    for (const ProtocolGroup& group : ProtocolGroups()) {
        // The sets start empty for each group, so the same name or number may occur again in
        // another group. Inserting a duplicate returns false in second.
        std::set<std::string> names, values;
        for (const ProtocolEntry& entry : group.Entries) {
            EXPECT_TRUE(names.insert(entry.Name).second) << group.Name << "." << entry.Name;
            EXPECT_TRUE(values.insert(ValueLine(entry.Value)).second)
                << group.Name << "." << entry.Name;
        }
        // Real groups must have entries, although the script writer accepts an empty group.
        EXPECT_FALSE(group.Entries.empty()) << group.Name;
    }
}

// The values the page gets are the player's, and the keys are Windows' virtual keys.
TEST(PageProtocol, EntriesCarryThePlayersValues) {
    struct Case {
        const char* group;
        const char* name;
        std::variant<int, std::string> value;
    };
    // Player values are taken from the enums, whereas the keys stand as plain numbers, so a
    // changed key constant is caught here. Letters and digits have their ASCII codes, such as 65
    // for A and 48 for Digit0.
    const Case cases[] = {
        {"startStatus", "badSeed", static_cast<int>(StartStatus::BadSeed)},
        {"startStatus", "failed", static_cast<int>(StartStatus::Failed)},
        {"pointerKinds", "down", static_cast<int>(PointerKind::Down)},
        {"pointerKinds", "move", static_cast<int>(PointerKind::Move)},
        {"shiftBits", "ctrl", kCtrlBit},
        {"shiftBits", "alt", kAltBit},
        {"cursors", "arrow", CursorNumber(Cursor::Arrow)},
        {"cursors", "hourglass", CursorNumber(Cursor::Hourglass)},
        {"languages", "german", std::string("de")},
        {"languages", "english", std::string("en")},
        {"workletEvents", "outputClose", static_cast<int>(sound::WorkletEvent::OutputClose)},
        {"workletEvents", "beep", static_cast<int>(sound::WorkletEvent::Beep)},
        {"mediaCommands", "stop", std::string("stop")},
        {"fluidCalls", "pitchBend", static_cast<int>(sound::FluidCall::PitchBend)},
        {"keys", "Backspace", 8},
        {"keys", "Tab", 9},
        {"keys", "Enter", 13},
        {"keys", "Shift", 16},
        {"keys", "Control", 17},
        {"keys", "Alt", 18},
        {"keys", "Escape", 27},
        {"keys", "Space", 32},
        {"keys", "PageUp", 33},
        {"keys", "PageDown", 34},
        {"keys", "End", 35},
        {"keys", "Home", 36},
        {"keys", "Left", 37},
        {"keys", "Up", 38},
        {"keys", "Right", 39},
        {"keys", "Down", 40},
        {"keys", "Insert", 45},
        {"keys", "Delete", 46},
        {"keys", "Digit0", 48},
        {"keys", "A", 65},
        {"keys", "X", 88},
        {"keys", "F1", 112},
        {"keys", "F12", 123},
    };
    const std::vector<ProtocolGroup> groups = ProtocolGroups();
    for (const Case& c : cases) {
        const ProtocolEntry* entry = Find(groups, c.group, c.name);
        // Stops the whole test at a missing name, since the next line reads through the pointer.
        ASSERT_NE(entry, nullptr) << c.group << "." << c.name;
        EXPECT_EQ(entry->Value, c.value) << c.group << "." << c.name;
    }
}

}  // namespace
}  // namespace kinetra::page
