#pragma once
// The MIDI player's surroundings without a window: a given sound layer, a fixed seed, a tick
// count that stands still, and beeps that are only counted.
#include <atomic>

#include "platform/sound/player_host.h"

namespace kinetra::testing {

struct SoundOnlyHost : PlayerHost {
    explicit SoundOnlyHost(sound::SoundOutput& output) : output(output) {}
    sound::SoundOutput& Sound() override { return output; }
    void Beep() override { beeps.fetch_add(1); }
    std::uint64_t RandomSeed() const override { return 1; }
    std::uint32_t TickCount() const override { return 0; }

    sound::SoundOutput& output;
    std::atomic<int> beeps{0};
};

}  // namespace kinetra::testing
