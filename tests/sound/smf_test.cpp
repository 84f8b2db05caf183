// The MIDI file reader and the segment schedule, on files made by abc2midi from the ABC tunes
// beside them, checked against mido, an independent reader.
#include "platform/sound/smf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/error.h"
#include "platform/sound/midi_text.h"

namespace kinetra::sound {
namespace {

const std::string kFixtures = std::string(KINETRA_TEST_DATA) + "/fixtures/";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct MidoView {
    std::vector<std::pair<double, std::string>> Messages;  // seconds, hex bytes
    std::map<int, double> At;                              // sixteenth -> seconds
};

// Debian's python3 carries mido; the python3 first on PATH may be another one.
MidoView Mido(const std::string& file, const std::vector<int>& positions = {}) {
    std::string command = "/usr/bin/python3 ";
    command.append(KINETRA_TEST_DATA).append("/mido_events.py ").append(kFixtures).append(file);
    for (int p : positions)
        command.append(" ").append(std::to_string(p));
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    MidoView view;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        if (line.starts_with("at ")) {
            std::string at;
            int position = 0;
            double seconds = 0;
            words >> at >> position >> seconds;
            view.At[position] = seconds;
        } else {
            double seconds = 0;
            words >> seconds;
            std::string hex;
            std::getline(words, hex);
            view.Messages.emplace_back(seconds, hex.substr(1));
        }
    }
    return view;
}

TEST(SmfFixtures, EveryMessageAtTheTimeMidoGives) {
    for (const char* name : {"scale.mid", "tempo.mid", "two_voices.mid", "tempo_voices.mid",
                             "tempo_voices_format0.mid"}) {
        const SmfFile file = ReadSmf(ReadFile(kFixtures + name));
        const MidoView mido = Mido(name);
        // Up to beyond the end, so that the final note-offs are messages of the file too.
        const MidiSchedule schedule = ScheduleSegment(file, 0, file.LengthSixteenths() + 1);
        ASSERT_EQ(schedule.Messages.size(), mido.Messages.size()) << name;
        ASSERT_FALSE(mido.Messages.empty()) << name;
        for (std::size_t i = 0; i < mido.Messages.size(); ++i) {
            EXPECT_EQ(ShortMessageText(schedule.Messages[i].Message), mido.Messages[i].second)
                << name << " message " << i;
            EXPECT_NEAR(schedule.Messages[i].TimeNs / 1e9, mido.Messages[i].first, 1e-6)
                << name << " message " << i;
        }
    }
}

TEST(SmfFixtures, FormatsAndLengths) {
    struct Case {
        const char* name;
        int format;
        std::int32_t sixteenths;
    };
    // scale: two bars of 4/4; tempo: four bars of 3/4; two_voices: two bars of 4/4. Rounded
    // up, as the end lies a tick or so after the bar. tempo_voices has four bars of 2/4, but
    // abc2midi ends its tempo track 3,866 ticks after the last tempo change, at tick 5,786:
    // the longest track sets the length.
    const Case cases[] = {{"scale.mid", 0, 32},
                          {"tempo.mid", 0, 48},
                          {"two_voices.mid", 1, 32},
                          {"tempo_voices.mid", 1, 48},
                          {"tempo_voices_format0.mid", 0, 48}};
    for (const Case& c : cases) {
        const SmfFile file = ReadSmf(ReadFile(kFixtures + c.name));
        EXPECT_EQ(file.Format, c.format) << c.name;
        const std::int32_t length = file.LengthSixteenths();
        EXPECT_GE(length, c.sixteenths) << c.name;
        EXPECT_LE(length, c.sixteenths + 1) << c.name;
        EXPECT_GE(static_cast<std::int64_t>(length) * file.Division, file.EndTick * 4) << c.name;
    }
}

// A segment holds the notes that start in it, each at its time from the segment's start;
// tempo changes inside and before the segment count exactly.
TEST(SmfFixtures, ASegmentsNotesAtTheirSixteenthPositions) {
    struct Case {
        const char* name;
        int from, to;
    };
    const Case cases[] = {
        {"scale.mid", 2, 6},
        {"scale.mid", 16, 32},
        {"tempo.mid", 10, 14},
        {"tempo.mid", 13, 30},
        {"tempo_voices.mid", 6, 20},
        {"two_voices.mid", 0, 8},
        {"tempo_voices_format0.mid", 8, 24},
    };
    for (const Case& c : cases) {
        const SmfFile file = ReadSmf(ReadFile(kFixtures + c.name));
        const MidoView mido = Mido(c.name, {c.from, c.to});
        const double start = mido.At.at(c.from), end = mido.At.at(c.to);
        std::vector<std::pair<double, std::string>> expected;
        for (const auto& [seconds, hex] : mido.Messages) {
            if (hex.starts_with("9") && !hex.ends_with(" 00") && seconds >= start && seconds < end)
                expected.emplace_back(seconds - start, hex);
        }
        const MidiSchedule schedule = ScheduleSegment(file, c.from, c.to);
        std::vector<std::pair<double, std::string>> got;
        for (const ScheduledMessage& m : schedule.Messages) {
            const std::string hex = ShortMessageText(m.Message);
            if (hex.starts_with("9") && !hex.ends_with(" 00"))
                got.emplace_back(m.TimeNs / 1e9, hex);
        }
        ASSERT_EQ(got.size(), expected.size()) << c.name << " " << c.from << ".." << c.to;
        ASSERT_FALSE(got.empty()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].second, expected[i].second) << c.name << " note " << i;
            EXPECT_NEAR(got[i].first, expected[i].first, 1e-6) << c.name << " note " << i;
        }
        EXPECT_NEAR(schedule.EndNs / 1e9, end - start, 1e-6) << c.name;
    }
}

// The programs of the file sound in a segment that starts after them.
TEST(SmfFixtures, ProgramsBeforeASegmentAreSentAtItsStart) {
    const SmfFile file = ReadSmf(ReadFile(kFixtures + "two_voices.mid"));
    const MidiSchedule schedule = ScheduleSegment(file, 16, 32);
    std::vector<std::string> atStart;
    for (const ScheduledMessage& m : schedule.Messages) {
        if (m.TimeNs == 0 && ((m.Message & 0xF0) == 0xC0))
            atStart.push_back(ShortMessageText(m.Message));
    }
    EXPECT_EQ(atStart, (std::vector<std::string>{"C0 49", "C1 2A"}));
}

// Hand-made byte sequences for what the tools above never write.
std::string Track(const std::string& events) {
    const auto n = static_cast<std::uint32_t>(events.size());
    std::string track = "MTrk";
    for (int shift : {24, 16, 8, 0})
        track.push_back(static_cast<char>(n >> shift));
    track.append(events);
    return track;
}
std::string Header(int format, int tracks, int division) {
    std::string header("MThd\0\0\0\6", 8);
    for (int value : {format, tracks, division}) {
        header.push_back(static_cast<char>(value >> 8));
        header.push_back(static_cast<char>(value & 0xFF));
    }
    return header;
}

TEST(SmfReader, RunningStatusSysExAndUnknownMetaEvents) {
    const std::string events = std::string(
        "\x00\x90\x3C\x40"          // note on
        "\x10\x3E\x40"              // running status
        "\x00\xF0\x03\x01\x02\xF7"  // SysEx, skipped
        "\x00\xFF\x7F\x02\xAA\xBB"  // sequencer-specific meta, skipped
        "\x00\xC0\x05"              // program change: one data byte
        "\x20\x80\x3C\x00"
        "\x00\xFF\x2F\x00",
        30);
    const SmfFile file = ReadSmf(Header(0, 1, 96) + Track(events));
    std::vector<std::string> got;
    for (const SmfEvent& e : file.Events)
        got.push_back(std::to_string(e.Tick) + " " + ShortMessageText(e.Message));
    EXPECT_EQ(got,
              (std::vector<std::string>{"0 90 3C 40", "16 90 3E 40", "16 C0 05", "48 80 3C 00"}));
    EXPECT_EQ(file.EndTick, 48);
}

TEST(SmfReader, BadFilesRaiseReadableErrors) {
    const std::string end("\x00\xFF\x2F\x00", 4);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"no header", "RIFF"},
        {"format 2", Header(2, 1, 96) + Track(end)},
        {"SMPTE division", Header(1, 1, 0xE728) + Track(end)},
        {"division 0", Header(0, 1, 0) + Track(end)},
        {"missing track", Header(1, 2, 96) + Track(end)},
        {"track longer than the file", Header(0, 1, 96) + Track(end).substr(0, 10)},
        {"event cut off", Header(0, 1, 96) + Track(std::string("\x00\x90\x3C", 3))},
        {"data byte first", Header(0, 1, 96) + Track(std::string("\x00\x3C\x40", 3) + end)},
        {"missing data byte", Header(0, 1, 96) + Track(std::string("\x00\x90\x3C\x90\x3C\x40", 6))},
        {"five-byte length", Header(0, 1, 96) + Track(std::string("\x81\x81\x81\x81\x01\x90", 6))},
    };
    for (const Case& c : cases) {
        try {
            ReadSmf(c.bytes);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("Keine lesbare MIDI-Datei: "))
                << c.name << ": " << error.what();
        }
    }
}

TEST(SmfReader, TimesComeFromTheTempoMapWithoutAccumulatedRounding) {
    // 7 ticks per quarter at 3 x 10^5 + 1 us: each tick lasts a non-whole number of ns; the
    // time of tick 7,000 is still exact to the ns.
    SmfFile file;
    file.Division = 7;
    file.Tempos = {{0, 300001}, {7000, 1000000}};
    EXPECT_EQ(file.NanosAtQuarterTick(4 * 1), 42857286);  // 300001000 / 7 rounded
    EXPECT_EQ(file.NanosAtQuarterTick(4 * 7000), 300001000000);
    EXPECT_EQ(file.NanosAtQuarterTick(4 * 7007), 300001000000 + 1000000000);
}

TEST(MidiPlayback, ReleasesExactlyTheNotesStillSounding) {
    MidiSchedule schedule;
    schedule.Messages = {{0, 0x403C90}, {0, 0x404090}, {5, 0x003C80}, {6, 0x004391}};
    schedule.EndNs = 10;
    MidiPlayback playback(&schedule);
    std::vector<std::string> sent;
    while (!playback.Done())
        playback.Step([&](std::uint32_t m) { sent.push_back(ShortMessageText(m)); });
    // 91 43 00 is a note-on of velocity 0: a note-off, so only 40 on channel 0 is left.
    EXPECT_EQ(sent, (std::vector<std::string>{"90 3C 40", "90 40 40", "80 3C 00", "91 43 00",
                                              "80 40 00"}));
}

}  // namespace
}  // namespace kinetra::sound
