#pragma once
// A medium opened by the media player: the device is chosen from the file. MIDI files go to
// our sequencer (positions in sixteenths), everything else to libsndfile (positions in ms).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/smf.h"

namespace kinetra::sound {

constexpr int kSampleRate = 44100;

// Decoded audio, interleaved stereo float at kSampleRate.
struct PcmData {
    std::vector<float> Samples;
    std::int64_t Frames() const { return static_cast<std::int64_t>(Samples.size() / 2); }
};

struct Medium {
    enum class Kind { Midi, Audio } Type = Kind::Audio;
    std::shared_ptr<const SmfFile> Midi;
    std::shared_ptr<const PcmData> Audio;
    // In the device's units: sixteenths or milliseconds.
    std::int32_t Length = 0;
};

// Reads and decodes the whole file. A file that cannot be played raises kinetra::Error whose
// text names the file and the reason.
Medium OpenMedium(const std::string& path);

// Audio through libsndfile (WAV, FLAC, Ogg, MP3, ...), converted to stereo at kSampleRate.
std::shared_ptr<const PcmData> ReadAudioFile(const std::string& path, std::int32_t& lengthMs);

}  // namespace kinetra::sound
