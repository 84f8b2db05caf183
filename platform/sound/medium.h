#pragma once
// A medium opened by the media player: the device is chosen from the file. MIDI files go to
// our sequencer (positions in sixteenths), everything else to libsndfile (positions in ms),
// played from disk as it goes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/sound/audio_stream.h"
#include "platform/sound/smf.h"

namespace kinetra::sound {

constexpr int kSampleRate = 44100;

// MIDI files are read whole; lesson files are a few kilobytes. This bound keeps a hostile
// one (a million events in running status) to well under a second of reading and about
// 60 MB once its events are unpacked.
constexpr std::int64_t kMaxMidiFileBytes = 2 * 1024 * 1024;

struct Medium {
    enum class Kind { Midi, Audio } Type = Kind::Audio;
    std::shared_ptr<const SmfFile> Midi;
    std::shared_ptr<AudioStream> Audio;
    // In the device's units: sixteenths or milliseconds.
    std::int32_t Length = 0;
};

// The part [from, to] of an open medium that the media player plays: to cut at the medium's
// end; nothing when from lies outside the medium or to before from.
struct Segment {
    std::int32_t From = 0;
    std::int32_t To = 0;
};
inline std::optional<Segment> PlayedSegment(const Medium& medium, std::int32_t from,
                                            std::int32_t to) {
    if (from < 0 || from > medium.Length || to < from) return std::nullopt;
    return Segment{from, to > medium.Length ? medium.Length : to};
}

// Opens a regular file: a MIDI file is read and checked whole, an audio file only by its
// header. A file that cannot be played raises kinetra::Error whose text names the file and
// the reason.
Medium OpenMedium(const std::string& path,
                  AudioStream::Feeding feeding = AudioStream::Feeding::Inline);

}  // namespace kinetra::sound
