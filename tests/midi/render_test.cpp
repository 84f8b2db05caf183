// Examples played through the real synthesizer and rendered on virtual time: every note is
// heard at its time, and the same actions give the same file.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "midi/zub_player.h"
#include "platform/host/headless_host.h"
#include "platform/sound/fluid_synth.h"
#include "tests/midi/wav_reading.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::FirstSound;
using testing::Peak;
using testing::ReadWavLeft;
using testing::TempDir;

// At tempo 60 a beat lasts exactly 1,000 ms. Notes of 250 ms, 1.5 s apart: the synth's release
// and reverb die away before the next one, so each onset follows silence. All notes are the
// same, so each sounds with the same attack.
const char* const kExamples =
    "<EXAMPLE>\r\n"
    "<NOTE TICKER=\"0\" STATUS=\"144\" KEY=\"60\" VALUE=\"100\">\r\n"
    "<NOTE TICKER=\"24\" STATUS=\"128\" KEY=\"60\" VALUE=\"0\">\r\n"
    "<NOTE TICKER=\"144\" STATUS=\"144\" KEY=\"60\" VALUE=\"100\">\r\n"
    "<NOTE TICKER=\"168\" STATUS=\"128\" KEY=\"60\" VALUE=\"0\">\r\n"
    "<NOTE TICKER=\"288\" STATUS=\"144\" KEY=\"60\" VALUE=\"100\">\r\n"
    "<NOTE TICKER=\"312\" STATUS=\"128\" KEY=\"60\" VALUE=\"0\">\r\n"
    "</EXAMPLE>\r\n";

// Plays the example starting at startMs of virtual time, lets 5 s pass, returns the log.
std::string Render(const TempDir& dir, const std::string& wav, std::uint32_t startMs) {
    std::ostringstream log;
    HeadlessOptions options;
    options.ExecutableDir = dir.Path();
    options.WavFile = wav;
    options.Synthesizer = sound::FluidSynthMaker();
    auto host = std::make_unique<HeadlessHost>(options, log);
    auto player = std::make_unique<TZub_Player>(*host);
    player->LoadExamples(dir.Write("ex.txt", kExamples));
    player->SetTempo(60);
    host->Wait(startMs);
    player->PlayExample(0, 0, 5, 62);  // keys two semitones up
    host->Wait(5000);
    player.reset();
    host.reset();  // ends the WAV file
    return log.str();
}

// The synth starts a note at the first of its 64-frame blocks at or after the note's sample, so
// an onset may come up to 63 frames late; the instrument's own attack then adds the same delay
// to every note. The first note falls on a block boundary (640 ms is frame 28,224 = 441 x 64)
// and measures that attack; the later ones must sound within one block of their time.
TEST(RenderedExample, EveryOnsetWithinOneSynthBlockOfItsTimeAndSilenceBetween) {
    TempDir dir;
    const std::string log = Render(dir, dir / "out.wav", 639);
    const std::vector<std::int16_t> left = ReadWavLeft(dir / "out.wav");
    ASSERT_EQ(left.size(), 44100u * 5639 / 1000);

    for (const char* line :
         {"639 midi B0 7B 00\n640 midi 90 3E 64\n", "890 midi 80 3E 00\n", "2140 midi 90 3E 64\n",
          "3640 midi 90 3E 64\n", "3890 midi 80 3E 00\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing from\n" << log;

    constexpr int kThreshold = 8;
    const std::int64_t first = 28224;
    EXPECT_EQ(Peak(left, 0, first), 0);
    const std::int64_t attack = FirstSound(left, first, kThreshold) - first;
    ASSERT_GE(attack, 0);
    ASSERT_LT(attack, 441) << "the note sounds within 10 ms";
    for (const int ms : {2140, 3640}) {
        const std::int64_t due = 44100LL * ms / 1000;
        const std::int64_t quietFrom = due - 44100 / 4;
        EXPECT_LE(Peak(left, quietFrom, due), 1) << "silence before the onset at " << ms << " ms";
        const std::int64_t onset = FirstSound(left, quietFrom, kThreshold) - attack;
        EXPECT_GE(onset, due) << ms << " ms";
        EXPECT_LT(onset, due + 64) << ms << " ms";
        EXPECT_GT(Peak(left, due, due + 44100 / 10), 1000)
            << "the note at " << ms << " ms is heard";
    }
    EXPECT_LE(Peak(left, 44100LL * 4900 / 1000, static_cast<std::int64_t>(left.size())), 1)
        << "silence after the last note has died away";
}

TEST(RenderedExample, TheSameActionsGiveTheSameFileByteForByte) {
    TempDir dir;
    const std::string first = Render(dir, dir / "a.wav", 100);
    const std::string second = Render(dir, dir / "b.wav", 100);
    EXPECT_EQ(first, second);
    const std::string a = TempDir::Read(dir / "a.wav");
    ASSERT_GT(a.size(), 44u + 4u * 44100u);
    EXPECT_TRUE(a == TempDir::Read(dir / "b.wav"));
}

// Renders examples 0 at tempo 60 for 3 s; the left channel.
std::vector<std::int16_t> RenderExample(const TempDir& dir, const std::string& examples) {
    std::ostringstream log;
    HeadlessOptions options;
    options.ExecutableDir = dir.Path();
    options.WavFile = dir / "level.wav";
    options.Synthesizer = sound::FluidSynthMaker();
    {
        HeadlessHost host(options, log);
        TZub_Player player(host);
        player.LoadExamples(dir.Write("level.txt", examples));
        player.SetTempo(60);
        std::int32_t notes = 0;
        for (std::size_t at = examples.find("<NOTE"); at != std::string::npos;
             at = examples.find("<NOTE", at + 1))
            ++notes;
        player.PlayExample(0, 0, notes - 1, 60);
        host.Wait(3000);
    }
    return ReadWavLeft(dir / "level.wav");
}

double DbFs(double level) {
    return 20 * std::log10(level / 32768.0);
}

double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The demo's interval: two notes at velocity 90, held for two beats.
TEST(RenderedLevel, TheDemoIntervalPeaksBetweenMinus12AndMinus3DbFs) {
    TempDir dir;
    std::string examples = "<EXAMPLE>\r\n";
    for (const char* note : {"<NOTE TICKER=\"0\" STATUS=\"144\" KEY=\"60\" VALUE=\"90\">",
                             "<NOTE TICKER=\"0\" STATUS=\"144\" KEY=\"63\" VALUE=\"90\">",
                             "<NOTE TICKER=\"192\" STATUS=\"128\" KEY=\"60\" VALUE=\"0\">",
                             "<NOTE TICKER=\"192\" STATUS=\"128\" KEY=\"63\" VALUE=\"0\">"})
        examples += std::string(note) + "\r\n";
    const std::vector<std::int16_t> left = RenderExample(dir, examples + "</EXAMPLE>\r\n");
    ASSERT_FALSE(left.empty());
    const double peak = DbFs(Peak(left, 0, static_cast<std::int64_t>(left.size())));
    EXPECT_GE(peak, -12.0);
    EXPECT_LE(peak, -3.0);
    // While the notes sound (the first two seconds), loud enough on average as well.
    const std::vector<std::int16_t> held(left.begin(), left.begin() + 2 * 44100);
    EXPECT_GT(DbFs(Rms(held)), -30.0);
}

// Ten notes at velocity 127 on each of four channels at once: loud, and never clipped.
TEST(RenderedLevel, ALoudChordOnSeveralChannelsNeverClips) {
    TempDir dir;
    std::string examples = "<EXAMPLE>\r\n";
    for (int channel = 0; channel < 4; ++channel) {
        // A program of its own on each channel: piano, organ, strings, brass.
        const int program[] = {0, 19, 48, 61};
        examples += "<NOTE TICKER=\"0\" STATUS=\"" + std::to_string(192 + channel) + "\" KEY=\"" +
                    std::to_string(program[channel]) + "\" VALUE=\"0\">\r\n";
    }
    for (int channel = 0; channel < 4; ++channel) {
        for (int key = 0; key < 10; ++key) {
            examples.append("<NOTE TICKER=\"1\" STATUS=\"")
                .append(std::to_string(145 + channel))
                .append("\" KEY=\"")
                .append(std::to_string(48 + 3 * key))
                .append("\" VALUE=\"127\">\r\n");
        }
    }
    const std::vector<std::int16_t> left = RenderExample(dir, examples + "</EXAMPLE>\r\n");
    ASSERT_FALSE(left.empty());
    const int peak = Peak(left, 0, static_cast<std::int64_t>(left.size()));
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_LE(DbFs(peak), -0.5);
    EXPECT_GT(DbFs(peak), -6.0) << "the limiter holds the chord near full scale, not far below";
}

}  // namespace
}  // namespace kinetra
