// Audio files played from disk: the frames equal those of resampling the whole file at once,
// whichever way the mixer is fed, and careless or hostile files end normally or with a clear
// error, whatever length or format their headers claim.
#include "platform/sound/audio_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/sound/medium.h"
#include "tests/sound/audio_test_files.h"
#include "tests/support/temp_dir.h"

namespace kinetra::sound {
namespace {

using kinetra::testing::TempDir;
using namespace audio_files;

TEST(AudioStream, SegmentsEqualTheWholeFileResampledAtOnce) {
    TempDir dir;
    // The rates lie below, at and above the output rate. The case with three channels checks that
    // the third is dropped, and the last one checks a single frame, which has no neighbour to
    // interpolate with.
    struct Case {
        int rate, channels, frames;
    } cases[] = {{8000, 1, 5000}, {44100, 2, 3000}, {96000, 3, 7000}, {22050, 2, 1}};
    for (const Case& c : cases) {
        const std::vector<float> samples = Signal(c.channels, c.frames);
        const std::string file = dir.Write("a.wav", FloatWav(c.rate, c.channels, samples));
        const std::vector<float> whole = ResampledWhole(c.rate, c.channels, samples);
        // The samples are interleaved stereo, so two make a frame. 5000 frames at 8000 Hz become
        // floor(4999 x 44100 / 8000) + 1 = 27557.
        const auto frames = static_cast<std::int64_t>(whole.size() / 2);
        AudioStream stream(file, AudioStream::Feeding::Inline);
        ASSERT_EQ(stream.Frames(), frames);
        // The length comes from the source frames and is rounded down: 5000 frames at 8000 Hz last
        // 625 ms, the single frame at 22050 Hz 0 ms.
        EXPECT_EQ(stream.LengthMs(), static_cast<std::int64_t>(c.frames) * 1000 / c.rate);
        // One stream plays all four segments in turn, so Start must also be able to go back. The
        // third runs past the end and must stop at the last frame; the fourth is empty and must
        // yield nothing.
        const std::int64_t segments[][2] = {
            {0, frames}, {frames / 3, frames / 2}, {frames - 1, frames + 100}, {frames, frames}};
        for (const auto& s : segments) {
            const std::string what = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) +
                                     " channels, " + std::to_string(s[0]) + ".." +
                                     std::to_string(s[1]);
            // Without this limit the expected slice would reach beyond the end of whole.
            const std::int64_t end = std::min(s[1], frames);
            ExpectSameFrames(MixAll(stream, s[0], s[1]),
                             std::vector<float>(whole.begin() + 2 * s[0], whole.begin() + 2 * end),
                             what);
        }
    }
}

// fLaC with a stream info block (34 bytes) and no audio frames.
std::string FlacHeaderOnly(std::uint64_t claimedSamples) {
    std::string flac = "fLaC";
    // The explicit length is needed because the text contains zero bytes, at which a plain C
    // string would end.
    flac += std::string("\x80\x00\x00\x22", 4);  // last block: stream info, 34 bytes
    flac += std::string("\x10\x00\x10\x00", 4);  // block sizes 4096
    // Channels and bits are stored less one. The four fields fill 64 bits, so a claimedSamples of
    // 2^36 or more would spill into the bits field. With the 4 + 6 bytes before and 16 after,
    // these 8 make up the 34 announced.
    flac += std::string(6, '\0');                // frame sizes unknown
    // 44,100 Hz (20 bits), 1 channel (3 bits: 0), 16 bits (5 bits: 15), samples (36 bits).
    const std::uint64_t packed = (44100ull << 44) | (0ull << 41) | (15ull << 36) | claimedSamples;
    // FLAC stores numbers with the highest byte first, the reverse of PutLe.
    for (int shift = 56; shift >= 0; shift -= 8)
        flac.push_back(static_cast<char>(packed >> shift));
    flac += std::string(16, '\0');  // MD5 unknown
    return flac;
}

TEST(AudioStream, AHeaderThatClaimsAnHourOfNothingOpensAndEndsAtOnce) {
    TempDir dir;
    struct Case {
        std::string name, bytes;
        // Rounded down: 10^9 samples at 44,100 Hz give 22675736 ms, and 100 frames give 2 ms.
        std::int32_t lengthMs;
    } cases[] = {
        {"flac.wav", FlacHeaderOnly(1000000000), 22675736},  // 10^9 samples claimed
        // 4 GB of data claimed, 100 frames there: libsndfile goes by the file's size.
        {"short.wav", FloatWav(44100, 2, Signal(2, 100), 0xFFFFFF00), 2},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.bytes.size(), 1000u);
        const Medium medium = OpenMedium(dir.Write(c.name, c.bytes));
        ASSERT_TRUE(medium.Audio) << c.name;
        EXPECT_EQ(medium.Length, c.lengthMs) << c.name;
        // MixAll loops until Done, so a stream that kept waiting for the claimed frames would hang
        // here.
        const std::vector<float> got = MixAll(*medium.Audio, 0, medium.Audio->Frames());
        EXPECT_LE(got.size(), 2u * 100) << c.name;
        EXPECT_TRUE(medium.Audio->Done());
    }
}

TEST(AudioStream, AbsurdRatesChannelsAndNonFilesAreClearErrors) {
    TempDir dir;
    // Nothing opens the pipe for writing, so a plain blocking open for reading would wait forever;
    // the file type has to be checked without one.
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0644), 0);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir.Write("1hz.wav", FloatWav(1, 1, Signal(1, 20000))), "Abtastrate von 1 Hz"},
        {dir.Write("fast.wav", FloatWav(4000000, 1, Signal(1, 10))), "Abtastrate von 4000000 Hz"},
        {dir.Write("wide.wav", FloatWav(44100, 100, Signal(100, 10))), "100 Kan\xE4le"},
        {dir / "pipe.wav", "keine gew\xF6hnliche Datei"},
        {"/dev/zero", "keine gew\xF6hnliche Datei"},
        {dir.Write("noise.wav", "RIFF not really"), ""},
        {dir / "missing.wav",
         "nicht ge\xF6"
         "ffnet"},
    };
    for (const Case& c : cases) {
        try {
            OpenMedium(c.path);
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.path << ": no error";
        } catch (const Error& error) {
            const std::string text = error.what();
            EXPECT_TRUE(text.starts_with("Die Mediendatei \"" + c.path + "\"")) << text;
            // An empty reason is found in every text, so for noise.wav just the opening words with
            // the path are checked.
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
    }
}

TEST(Medium, AMidiFileBeyondTheLimitIsRefusedBeforeItIsRead) {
    TempDir dir;
    const std::string file = dir.Write("big.mid", "MThd");
    // This extends the file to one byte over the limit without writing the data.
    ASSERT_EQ(::truncate(file.c_str(), kMaxMidiFileBytes + 1), 0);
    try {
        OpenMedium(file);
        FAIL();
    } catch (const Error& error) {
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // "e" of "er" would become part of \xDF.
        EXPECT_NE(std::string(error.what())
                      .find("gr\xF6\xDF"
                            "er als 2 MB"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace kinetra::sound
