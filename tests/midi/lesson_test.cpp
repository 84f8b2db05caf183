// The sound lesson: its page loads and plays a MIDI file, replays it when a sound file is
// missing, then plays a sound file; every note at its time in the log and heard in the WAV.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/midi/wav_reading.h"
#include "tests/support/temp_dir.h"
#include "tools/kinetra-play/play.h"

namespace kinetra {
namespace {

using testing::Peak;
using testing::TempDir;

TEST(SoundLesson, MidiFileThenAMissingSoundFileThenASoundFile) {
    TempDir out;
    PlayOptions options;
    options.LessonDir = std::string(KINETRA_SOURCE_DIR) + "/tests/lessons/sound";
    options.OutDir = out.Path();
    options.WavFile = out / "lesson.wav";
    std::istringstream actions("wait 9000\n");
    std::ostringstream log;
    Play(options, ParseActions(actions), log);
    const std::string text = log.str();

    // The scale: eight eighth notes at 120 quarter notes a minute, each 250 ms after the one
    // before (abc2midi starts each a tick after its beat: 1.04 ms at 480 ticks a quarter).
    const int keys[] = {0x3C, 0x3E, 0x40, 0x41, 0x43, 0x45, 0x47, 0x48};
    std::string scale;
    for (int i = 0; i < 8; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%d midi 90 %02X", 250 * i + 1, keys[i]);
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        std::snprintf(line, sizeof line, "%d midi 90 %02X", 2000 + 250 * i + 1, keys[i]);
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    for (const char* line :
         {"0 media open Noten/scale.mid\n0 media play 0 33\n",
          "2000 midi 80 48 00\n2000 media play 0 33\n",
          "7000 media close\n7000 media open Glocke.wav\n7000 media play 0 300\n",
          "9000 media stop\n9000 media close\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    const std::vector<std::int16_t> left = testing::ReadWavLeft(out / "lesson.wav");
    ASSERT_EQ(left.size(), 9u * 44100u);
    EXPECT_GT(Peak(left, 0, 44100 / 4), 1000) << "the first note is heard";
    EXPECT_LE(Peak(left, 44100LL * 6800 / 1000, 44100 * 7), 1) << "quiet before the sound file";
    // The sound file: 660 Hz at 12,000 of 32,767 for 300 ms.
    EXPECT_NEAR(Peak(left, 44100 * 7, 44100LL * 7300 / 1000), 12000, 200);
    EXPECT_LE(Peak(left, 44100LL * 7310 / 1000, 44100 * 9), 1) << "the sound file has ended";
}

}  // namespace
}  // namespace kinetra
