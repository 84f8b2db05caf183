#pragma once
// The synthesizer of the browser's audio side: FluidSynth as the npm package js-synthesizer
// ships it (libfluidsynth compiled to a wasm module of its own), reached through the bridge
// the processor script sets on this module as Module.kinetraFluid. Same settings as the
// desktop's, so that both sound the same.
#include <memory>

#include "platform/sound/synth.h"

namespace kinetra::sound {

// The bridge must hold the SoundFont already. Raises kinetra::Error when it has no synth.
std::unique_ptr<Synth> MakeWorkletSynth(int sampleRate);

}  // namespace kinetra::sound
