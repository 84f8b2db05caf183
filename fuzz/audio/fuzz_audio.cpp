// Reads arbitrary bytes as a media file the way the media player opens one (libsndfile's
// formats, or a MIDI file), then plays a piece from the start and one from the middle through
// the resampler.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/support/scratch_folder.h"
#include "platform/error.h"
#include "platform/sound/medium.h"

namespace {

// A third of a second of output per piece: enough to cross decoded pieces of the source.
constexpr std::int64_t kPieceFrames = 16384;
constexpr int kMixFrames = 512;

void PlayPiece(kinetra::sound::AudioStream& stream, std::int64_t from) {
    stream.Start(from, from + kPieceFrames);
    float out[2 * kMixFrames] = {};
    std::int64_t mixed = 0;
    while (!stream.Done()) {
        const int n = stream.Mix(out, kMixFrames);
        if (n < 0 || n > kMixFrames) __builtin_trap();
        if (n == 0) break;  // inline feeding: nothing more will come
        mixed += n;
    }
    if (mixed > kPieceFrames) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra::sound;
    static const std::string path = kinetra::fuzzing::ScratchFolder() + "/input.wav";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!written) return 0;
    try {
        const Medium medium = OpenMedium(path);
        if (medium.Audio) {
            AudioStream& stream = *medium.Audio;
            if (stream.Frames() < 0 || medium.Length < 0) __builtin_trap();
            PlayPiece(stream, 0);
            PlayPiece(stream, stream.Frames() / 2);
        }
    } catch (const kinetra::Error&) {
    }
    return 0;
}
