// The MIDI example player on the headless host's virtual clock: what the synthesizer
// receives, and when.
#include "midi/zub_player.h"

#include <gtest/gtest.h>

#include <sstream>

#include "midi/example_file.h"
#include "platform/error.h"
#include "platform/host/headless_host.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;

// The attributes are written in decimal while the log shows bytes in hexadecimal: STATUS 144, KEY
// 60 and VALUE 100 come back as "90 3C 64".
std::string Note(int ticker, int status, int key, int value) {
    return "<NOTE TICKER=\"" + std::to_string(ticker) + "\" STATUS=\"" + std::to_string(status) +
           "\" KEY=\"" + std::to_string(key) + "\" VALUE=\"" + std::to_string(value) + "\">\r\n";
}

// Members are destroyed in reverse order, so the player goes before the host it was built on, and
// the host before the log it writes to. Keep this order when adding members.
struct PlayerFixture : ::testing::Test {
    TempDir dir;
    std::ostringstream log;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<TZub_Player> player;

    PlayerFixture() {
        HeadlessOptions options;
        options.ExecutableDir = dir.Path();
        host = std::make_unique<HeadlessHost>(options, log);
        player = std::make_unique<TZub_Player>(*host);
    }

    // The log is emptied last, so a test sees just what follows the loading. The virtual clock is
    // not reset: logged times go on counting from the creation of the host.
    void LoadExamples(const std::string& text, int tempo) {
        player->LoadExamples(dir.Write("ex.txt", text));
        player->SetTempo(tempo);
        log.str("");
    }

    // The log lines of one kind ("midi", "media", "beep"), each "TIME DETAILS".
    std::vector<std::string> Lines(const std::string& kind) const {
        std::vector<std::string> lines;
        std::istringstream in(log.str());
        for (std::string line; std::getline(in, line);) {
            const std::size_t blank = line.find(' ');
            // A kind counts only as a whole word: either a blank follows it, or the line ends
            // there because the entry has no details.
            if (line.compare(blank + 1, kind.size() + 1, kind + " ") == 0 ||
                line.substr(blank + 1) == kind) {
                // The details start after the time, the kind and two blanks: in "1001 midi 80 3C
                // 00" that is 4 + 4 + 2 = 10, giving "1001 80 3C 00". For an entry without details
                // this position is one past the end, where substr would throw, hence the min.
                lines.push_back(line.substr(0, blank) + " " +
                                line.substr(std::min(line.size(), blank + kind.size() + 2)));
            }
        }
        return lines;
    }
    using Lines_t = std::vector<std::string>;
};

TEST_F(PlayerFixture, EventsOfOneTickLeaveTogetherAndABeatAtTempo60LastsASecond) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 100) + Note(0, 144, 64, 100) +
                     Note(0, 144, 67, 100) + Note(96, 128, 60, 0) + "</EXAMPLE>\r\n",
                 60);
    // The third argument is the offset of the last event from the first, so 0 and 3 ask for four
    // events. The first step comes 1 ms after the all-notes-off message, and 96 ticks of 625/60 ms
    // add 1,000 ms, which makes 1001.
    player->PlayExample(0, 0, 3, 60);
    host->Wait(3000);
    EXPECT_EQ(Lines("midi"),
              (Lines_t{"0 B0 7B 00", "1 90 3C 64", "1 90 40 64", "1 90 43 64", "1001 80 3C 00"}));
}

TEST_F(PlayerFixture, AnEarlierTickerThanTheOneBeforeIsSentOneMillisecondLater) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 90) + Note(96, 144, 62, 90) +
                     Note(48, 144, 64, 90) + "</EXAMPLE>\r\n",
                 60);
    // The tickers run 0, 96, 48. The list is not sorted: the third event keeps its place, and its
    // gap of -48 ticks becomes a wait of 1 ms, from 1001 to 1002.
    player->PlayExample(0, 0, 2, 60);
    host->Wait(3000);
    EXPECT_EQ(Lines("midi"),
              (Lines_t{"0 B0 7B 00", "1 90 3C 5A", "1001 90 3E 5A", "1002 90 40 5A"}));
}

// Each gap is rounded on its own, halves to even: at tempo 60 a tick lasts 625/60 ms, so 6
// ticks are 62.5 ms (62) and 18 ticks 187.5 ms (188). At tempo 30 a tick lasts 625/30 ms.
TEST_F(PlayerFixture, GapsAreRoundedHalfToEvenPerStep) {
    struct Case {
        int tempo;
        std::vector<int> tickers;
        Lines_t expected;
    };
    // Times include the 1 ms before the first step. At tempo 30 one tick is 20.83 ms, rounded to
    // 21, giving 22; the next 95 ticks are 1979.17 ms, rounded to 1979, giving 2001.
    const Case cases[] = {
        {60, {0, 6, 24}, {"1 90 3C 01", "63 90 3C 01", "251 90 3C 01"}},
        {30, {0, 1, 96}, {"1 90 3C 01", "22 90 3C 01", "2001 90 3C 01"}},
        {120, {0, 96, 192}, {"1 90 3C 01", "501 90 3C 01", "1001 90 3C 01"}},
    };
    for (const Case& c : cases) {
        std::string text = "<EXAMPLE>\r\n";
        for (int ticker : c.tickers)
            text += Note(ticker, 144, 60, 1);
        LoadExamples(text, c.tempo);
        // The cases share one host whose clock runs on, so the expected times are relative to this
        // moment.
        const std::uint64_t start = host->Now();
        player->PlayExample(0, 0, static_cast<int>(c.tickers.size()) - 1, 60);
        // Longer than the slowest case (2,001 ms), so that no step is still pending when the next
        // case loads its examples.
        host->Wait(5000);
        Lines_t got;
        for (const std::string& line : Lines("midi")) {
            const std::size_t blank = line.find(' ');
            if (line.substr(blank + 1) == "B0 7B 00") continue;
            got.push_back(std::to_string(std::stoull(line.substr(0, blank)) - start) +
                          line.substr(blank));
        }
        EXPECT_EQ(got, c.expected) << "tempo " << c.tempo;
    }
}

TEST_F(PlayerFixture, OnlyNotesOfTheFirstChannelAreTransposed) {
    struct Case {
        int status;
        int key;
        int keyBase;
        std::string expected;
    };
    // The new key is key - 60 + keyBase, applied to statuses 128 and 144 alone. Status 176 is on
    // the first channel too but is no note, so its second byte stays 64 (hex 40). In the last case
    // 120 - 60 + 70 = 130, hex 82.
    const Case cases[] = {
        {144, 64, 60, "1 90 40 7F"},  // KeyBase 60 leaves keys unchanged
        {144, 64, 55, "1 90 3B 7F"},  // 64 - 60 + 55 = 59
        {128, 64, 67, "1 80 47 7F"},  {145, 64, 67, "1 91 40 7F"},  // second channel: untouched
        {129, 64, 67, "1 81 40 7F"},  {176, 64, 67, "1 B0 40 7F"},
        {144, 120, 70, "1 90 82 7F"},  // beyond 127: sent as it comes
    };
    for (const Case& c : cases) {
        LoadExamples("<EXAMPLE>\r\n" + Note(0, c.status, c.key, 127), 60);
        const std::uint64_t start = host->Now();
        player->PlayExample(0, 0, 0, c.keyBase);
        host->Wait(10);
        const Lines_t lines = Lines("midi");
        // One all-notes-off message and the event itself. This must be an ASSERT, as the lines
        // below read the second entry.
        ASSERT_EQ(lines.size(), 2u);
        const std::size_t blank = lines[1].find(' ');
        EXPECT_EQ(
            std::to_string(std::stoull(lines[1].substr(0, blank)) - start) + lines[1].substr(blank),
            c.expected)
            << "status " << c.status << " key " << c.key << " base " << c.keyBase;
    }
}

TEST_F(PlayerFixture, ATransposedKeyOutsideAByteIsARangeError) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 10, 127), 60);
    // 10 - 60 + 40 = -10, which does not fit a byte.
    EXPECT_THROW(player->PlayExample(0, 0, 0, 40), Error);
    host->Wait(100);
    // Not even the all-notes-off message went out: the error comes before anything is sent or
    // scheduled.
    EXPECT_EQ(Lines("midi"), Lines_t{});
}

TEST_F(PlayerFixture, NoEventsRequestedStillSendsAllNotesOffAndOneStepRuns) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 100) + Note(96, 128, 60, 0), 60);
    // An offset of -1 puts the last event before the first. This is a valid request for zero
    // events, unlike one that reaches past the example's end.
    player->PlayExample(0, 0, -1, 60);
    EXPECT_EQ(Sequencer->PlayList.Count(), 0);
    auto& sound = dynamic_cast<sound::HeadlessSound&>(host->Sound());
    // The clock still stands at 0, so the first step is due at 1 ms, counted here in nanoseconds.
    EXPECT_EQ(sound.NextDueNs(), 1000000u);
    host->Wait(2000);
    // The largest value means that nothing is scheduled: the step found an empty list and did not
    // arrange another.
    EXPECT_EQ(sound.NextDueNs(), UINT64_MAX);
    EXPECT_EQ(Lines("midi"), Lines_t{"0 B0 7B 00"});
}

TEST_F(PlayerFixture, ARequestBeyondTheExampleEmptiesThePlayListAndSilencesTheChain) {
    struct Case {
        int example, first, lastOffset;
    };
    // The example has events 0 and 1. In turn: no such example, a first event past the end, a
    // range ending at 1 + 1 = 2, and a range ending at 5.
    const Case cases[] = {{1, 0, 0}, {0, 2, 0}, {0, 1, 1}, {0, 0, 5}};
    for (const Case& c : cases) {
        LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 100) + Note(96, 128, 60, 0), 60);
        player->PlayExample(0, 0, 1, 60);
        host->Wait(500);  // the chain runs: its second step is pending
        log.str("");
        player->PlayExample(c.example, c.first, c.lastOffset, 60);
        host->Wait(2000);
        EXPECT_EQ(Sequencer->PlayList.Count(), 0);
        // The rejected request sends no all-notes-off message, and the note-off still pending from
        // the valid request is not sent either.
        EXPECT_EQ(Lines("midi"), Lines_t{}) << c.example << " " << c.first << " " << c.lastOffset;
    }
}

TEST_F(PlayerFixture, AnExampleWithoutNotesKeepsItsNumberAndPlaysNothing) {
    LoadExamples("<EXAMPLE>\r\n</EXAMPLE>\r\n<EXAMPLE>\r\n" + Note(0, 144, 62, 100), 60);
    ASSERT_EQ(player->Examples.Count(), 2);
    // Offset 0 asks for one event and the example has none, so this counts as a request beyond its
    // end. The empty example still takes number 0, which leaves the next one at number 1.
    player->PlayExample(0, 0, 0, 60);
    host->Wait(100);
    EXPECT_EQ(Lines("midi"), Lines_t{});
    player->PlayExample(1, 0, 0, 60);
    host->Wait(100);
    EXPECT_EQ(Lines("midi"), (Lines_t{"100 B0 7B 00", "101 90 3E 64"}));
}

TEST_F(PlayerFixture, ANewExampleCancelsTheChainThatRuns) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 100) + Note(96, 128, 60, 0) + "<EXAMPLE>\r\n" +
                     Note(0, 144, 72, 100) + Note(48, 128, 72, 0),
                 60);
    player->PlayExample(0, 0, 1, 60);
    host->Wait(300);
    player->PlayExample(1, 0, 1, 60);
    host->Wait(3000);
    // The first example's note-off, due at 1001, is missing; the all-notes-off message at 300 ends
    // its note instead. The second example's gap of 48 ticks is 500 ms, from 301 to 801.
    EXPECT_EQ(Lines("midi"), (Lines_t{"0 B0 7B 00", "1 90 3C 64", "300 B0 7B 00", "301 90 48 64",
                                      "801 80 48 00"}));
}

TEST_F(PlayerFixture, StopAllResetsAndClosesTheOutputWhileTheChainRunsOnSilently) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 100) + Note(96, 128, 60, 0), 60);
    player->PlayExample(0, 0, 1, 60);
    host->Wait(500);
    player->StopAll();
    EXPECT_FALSE(player->MidiOutIsOpen);
    host->Wait(2000);
    const Lines_t lines = Lines("midi");
    // Two messages from the playing, then one all-notes-off message for each of the 16 MIDI
    // channels.
    ASSERT_EQ(lines.size(), 2u + 16u);
    for (int channel = 0; channel < 16; ++channel) {
        const char* hex = "0123456789ABCDEF";
        EXPECT_EQ(lines[2 + channel], std::string("500 B") + hex[channel] + " 7B 00");
    }
    // The step due at 1001 still ran and moved the cursor past both events, but with the output
    // closed it logged nothing.
    EXPECT_EQ(Sequencer->PlayList.PlayCursor, 2);  // the chain went on to its end
}

TEST_F(PlayerFixture, AMissingExampleFileLeavesNoExamplesAndTheOutputClosed) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 100), 60);
    ASSERT_TRUE(player->MidiOutIsOpen);
    player->LoadExamples(dir / "none.txt");
    EXPECT_EQ(player->Examples.Count(), 0);
    EXPECT_FALSE(player->MidiOutIsOpen);
    // With no examples loaded this request must add nothing to the log, which the count below
    // confirms.
    player->PlayExample(0, 0, 0, 60);
    host->Wait(100);
    EXPECT_EQ(Lines("midi").size(), 16u);  // only the reset of StopAll
}

TEST_F(PlayerFixture, DestroyingThePlayerEndsTheChain) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 100) + Note(96, 128, 60, 0), 60);
    player->PlayExample(0, 0, 1, 60);
    host->Wait(100);
    // The host lives on and its clock keeps running, so a step left behind would show up as a
    // note-off at 1001.
    player.reset();
    EXPECT_EQ(Sequencer, nullptr);
    host->Wait(2000);
    EXPECT_EQ(Lines("midi"), (Lines_t{"0 B0 7B 00", "1 90 3C 64"}));
}

// The window's pause holds back its events, not the sound.
TEST_F(PlayerFixture, APauseLetsTheSequencerRun) {
    LoadExamples("<EXAMPLE>\r\n" + Note(0, 144, 60, 100) + Note(96, 128, 60, 0), 60);
    player->PlayExample(0, 0, 1, 60);
    // The pause outlasts the wait below, so the note-off at 1001 falls inside it.
    host->StartPause(2000);
    host->Wait(1500);
    EXPECT_EQ(Lines("midi"), (Lines_t{"0 B0 7B 00", "1 90 3C 64", "1001 80 3C 00"}));
    EXPECT_EQ(host->Now(), 1500u);
}

TEST_F(PlayerFixture, ASegmentStartingBeforeTheFileStartsAtZeroAndKeepsItsEnd) {
    // One bar of 4/4 at 120 quarter notes a minute from the real tool's fixtures.
    player->LoadMidiFile(std::string(KINETRA_TEST_DATA) + "/../sound/fixtures/scale.mid");
    // Opening the file is logged as a "media" entry as well; it would otherwise show up in the
    // comparison below.
    log.str("");
    player->PlayMediaSegment(0, -1, 3, 8);
    EXPECT_EQ(Lines("media"), Lines_t{"0 play 0 6"});
}

TEST_F(PlayerFixture, ASegmentNeedsAnOpenDevice) {
    player->LoadMidiFile(dir / "missing.mid");
    player->PlayMediaSegment(0, 0, 4, 8);
    player->PlayMediaFile();
    // A missing MIDI file raises no error. Both play calls then find no open device and return
    // without logging.
    EXPECT_EQ(Lines("media"), Lines_t{});
    EXPECT_EQ(player->MediaPlayer.FileName, "");
}

TEST_F(PlayerFixture, LoadingAMidiFileSetsTempo30) {
    player->SetTempo(90);
    player->LoadMidiFile(std::string(KINETRA_TEST_DATA) + "/../sound/fixtures/scale.mid");
    EXPECT_EQ(player->Tempo, 30);
    // The tick length is not touched until examples load or a tempo is set.
    LoadExamples("<EXAMPLE>\r\n", 30);
    // SetTempo inside LoadExamples has now stored the tick length for tempo 30, about 20.83 ms.
    EXPECT_DOUBLE_EQ(Sequencer->TickMs.load(), 625.0 / 30);
}

TEST_F(PlayerFixture, AFileTheMediaPlayerCannotPlayRaisesItsErrorText) {
    const std::string bad = dir.Write("bad.mid", "MThd\x00\x00\x00\x06\x00\x03");
    // A plain EXPECT_THROW could not look at the message, which has to name the file.
    try {
        player->LoadMidiFile(bad);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("bad.mid"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(player->MediaPlayer.DeviceOpen());
    const std::string noise = dir.Write("noise.wav", "RIFF this is no sound");
    // This file exists but holds no playable sound, so loading throws; a file that is merely
    // missing does not.
    EXPECT_THROW(player->LoadMediaFile(noise), Error);
}

TEST_F(PlayerFixture, AMissingMediaFileKeepsWhatWasLoaded) {
    player->LoadMidiFile(std::string(KINETRA_TEST_DATA) + "/../sound/fixtures/scale.mid");
    // Taken before the failed load, so the final comparison shows that the scale is still the
    // loaded file and is played in full.
    const std::int32_t length = player->MediaPlayer.Length();
    log.str("");
    player->LoadMediaFile(dir / "missing.wav");
    player->PlayMediaFile();
    EXPECT_EQ(Lines("media"), Lines_t{"0 play 0 " + std::to_string(length)});
}

// The example-file rules, one file per case: the examples it gives, each as its tickers.
TEST(ExampleFile, Rules) {
    struct Case {
        const char* name;
        std::string text;
        // The outer list has one entry per example: {} means no example at all, {{}} one example
        // without notes.
        std::vector<std::vector<int>> expected;
    };
    // The opening tag must stand at the very start of its line, while the closing tag counts
    // anywhere in it; both ignore case. An indented opening tag is skipped, so note 2 joins the
    // example already open, giving {1, 2}.
    const Case cases[] = {
        {"closed and open examples",
         "<EXAMPLE>\n" + Note(1, 144, 60, 1) + "</EXAMPLE>\n" + "<example>\n" + Note(2, 144, 60, 1),
         {{1}, {2}}},
        {"leading blanks do not open",
         "<EXAMPLE>\n" + Note(1, 144, 60, 1) + "  <EXAMPLE>\n" + Note(2, 144, 60, 1),
         {{1, 2}}},
        {"leading blanks with none open", "  <EXAMPLE>\n" + Note(2, 144, 60, 1), {}},
        {"notes outside examples",
         Note(5, 144, 60, 1) + "<EXAMPLE>\n</EXAMPLE>\n" + Note(6, 144, 60, 1),
         {{}}},
        {"a new example closes the open one",
         "<EXAMPLE>\n<EXAMPLE>\n" + Note(3, 144, 60, 1),
         {{}, {3}}},
        {"defaults", "<EXAMPLE>\n<NOTE>\n", {{0}}},
        {"closing text anywhere", "<EXAMPLE>\n  x </example> y\n" + Note(4, 144, 60, 1), {{}}},
    };
    for (const Case& c : cases) {
        TZubList<TExample> examples;
        ExampleFileReader reader(examples);
        std::istringstream in(c.text);
        for (std::string line; std::getline(in, line);)
            reader.Line(line);
        // Finishes an example that is still open when the text ends, as in the first case.
        reader.End();
        std::vector<std::vector<int>> got;
        for (const TExample* example : examples) {
            got.emplace_back();
            for (const TMIDIObject* event : *example)
                got.back().push_back(event->Ticker);
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(ExampleFile, DefaultsAndRangeOfTheBytes) {
    TZubList<TExample> examples;
    ExampleFileReader reader(examples);
    reader.Line("<EXAMPLE>");
    reader.Line("<note key=\"61\">");
    reader.End();
    ASSERT_EQ(examples.Count(), 1);
    // The status is the low byte, the key the next and the value the third. The line gives only
    // key 61 (hex 3D), so the status defaults to 128 (hex 80) and the value to 0.
    EXPECT_EQ(examples.Items(0)->Items(0)->ShortMessage, 0x3D80u);
    // The limit is a whole byte, 0 to 255, not the 0 to 127 of MIDI data: each of these values
    // lies just outside it or beyond.
    for (const char* bad : {"STATUS=\"256\"", "KEY=\"-1\"", "VALUE=\"300\""}) {
        // A new list and reader for each value, so that no case starts from the state a thrown
        // error left behind.
        TZubList<TExample> more;
        ExampleFileReader r(more);
        r.Line("<EXAMPLE>");
        EXPECT_THROW(r.Line(std::string("<NOTE ") + bad + ">"), Error) << bad;
    }
}

}  // namespace
}  // namespace kinetra
