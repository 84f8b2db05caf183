// The feeder thread of an audio stream against the thread that mixes (run under
// ThreadSanitizer too).
#include <gtest/gtest.h>

#include "platform/sound/audio_stream.h"
#include "tests/sound/audio_test_files.h"
#include "tests/support/temp_dir.h"

namespace kinetra::sound {
namespace {

using kinetra::testing::TempDir;
using namespace audio_files;

// Longer than the feeder's ring, so it wraps; the frames arrive complete and in order however
// the two threads happen to run.
TEST(AudioStream, AFeederThreadDeliversTheSameFrames) {
    TempDir dir;
    const std::vector<float> samples = Signal(1, 10000);
    const std::string file = dir.Write("a.wav", FloatWav(8000, 1, samples));
    const std::vector<float> whole = ResampledWhole(8000, 1, samples);
    const auto frames = static_cast<std::int64_t>(whole.size() / 2);
    ASSERT_GT(frames, 40000);
    AudioStream stream(file, AudioStream::Feeding::Thread);
    ExpectSameFrames(MixAll(stream, 0, frames), whole, "whole");
    ExpectSameFrames(MixAll(stream, 1000, 45000),
                     std::vector<float>(whole.begin() + 2000, whole.begin() + 90000), "again");
}

}  // namespace
}  // namespace kinetra::sound
