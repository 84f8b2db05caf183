#pragma once
// What the MIDI player needs from its surroundings, and no more: the sound layer, the beep it
// gives when the MIDI output fails, and the seed and tick count it re-seeds the random source
// from. The window hosts provide it as part of Host; a player outside a window (measurements,
// thread tests) needs only this.
#include <cstdint>

#include "platform/sound/sound_output.h"

namespace kinetra {

class PlayerHost {
  public:
    virtual ~PlayerHost() = default;
    // The sound layer: the MIDI output, the sequencer's one-shot timer and the media player.
    // It lives as long as the host.
    virtual sound::SoundOutput& Sound() = 0;
    // A short tone through the sound layer's mixer.
    virtual void Beep() = 0;
    // Seed for the program's random source.
    virtual std::uint64_t RandomSeed() const = 0;
    // Milliseconds on a monotonic clock, wrapping like the system tick count.
    virtual std::uint32_t TickCount() const = 0;
};

}  // namespace kinetra
