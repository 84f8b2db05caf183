#pragma once
// The General MIDI synthesizer of the real program and of rendered WAV files: FluidSynth with
// a SoundFont.
#include <memory>
#include <string>

#include "platform/sound/synth.h"

namespace kinetra::sound {

// KINETRA_SOUNDFONT, else Debian's default General MIDI SoundFont.
std::string SoundFontPath();

// Loads the SoundFont with dynamic sample loading: only the samples of the instruments that
// channels select are read, so memory holds only what is in use. Raises kinetra::Error when
// the SoundFont cannot be loaded.
std::unique_ptr<Synth> LoadFluidSynth(const std::string& soundFont, int sampleRate);

// Makes the FluidSynth synthesizer with SoundFontPath() at the mixer's rate.
MakeSynth FluidSynthMaker();

}  // namespace kinetra::sound
