// Running status that goes on after a meta or SysEx event: strictly it ends there, but files
// that rely on it are common and players accept them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/sound/midi_text.h"
#include "platform/sound/smf.h"

namespace kinetra::sound {
namespace {

const std::string kFixtures = std::string(KINETRA_TEST_DATA) + "/fixtures/";

// Every message as mido_events.py prints it: seconds with nine decimals, then the bytes.
std::string AsMidoPrintsIt(const MidiSchedule& schedule) {
    std::string text;
    char line[64];
    for (const ScheduledMessage& m : schedule.Messages) {
        std::snprintf(line, sizeof line, "%.9f ", static_cast<double>(m.TimeNs) / 1e9);
        text += line + ShortMessageText(m.Message) + "\n";
    }
    return text;
}

std::string MidoEvents(const std::string& file) {
    // Debian's python3 carries mido; the python3 first on PATH may be another one.
    const std::string command = "/usr/bin/python3 " + std::string(KINETRA_TEST_DATA) +
                                "/mido_events.py " + kFixtures + file;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return out;
}

// A hand-made file: notes, a note-off and a program change in running status right after a
// tempo, a text and a marker event.
TEST(SmfRunningStatus, ContinuesAfterMetaEventsAsMidoReadsIt) {
    const std::string name = "running_status_after_meta.mid";
    std::ifstream in(kFixtures + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const SmfFile file = ReadSmf(bytes);
    const MidiSchedule schedule = ScheduleSegment(file, 0, file.LengthSixteenths() + 1);
    const std::string mido = MidoEvents(name);
    ASSERT_EQ(std::count(mido.begin(), mido.end(), '\n'), 6) << mido;
    EXPECT_EQ(AsMidoPrintsIt(schedule), mido);
}

// mido reads the bytes after a SysEx event as more SysEx, so this one is checked by hand.
TEST(SmfRunningStatus, ContinuesAfterSysExWithTheChannelStatusBeforeIt) {
    const std::string events(
        "\x00\x90\x3C\x40"          // note on
        "\x00\xF0\x03\x7E\x01\xF7"  // SysEx
        "\x10\x3E\x40"              // running status: note on
        "\x00\xF7\x01\xF7"          // SysEx continuation
        "\x10\x3C\x00"              // running status: note-on velocity 0
        "\x00\xFF\x2F\x00",
        24);
    std::string file("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0", 21);
    file.push_back(static_cast<char>(events.size()));
    file += events;
    std::vector<std::string> got;
    for (const SmfEvent& e : ReadSmf(file).Events)
        got.push_back(std::to_string(e.Tick) + " " + ShortMessageText(e.Message));
    EXPECT_EQ(got, (std::vector<std::string>{"0 90 3C 40", "16 90 3E 40", "32 90 3C 00"}));
}

}  // namespace
}  // namespace kinetra::sound
