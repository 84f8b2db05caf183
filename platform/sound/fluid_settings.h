#pragma once
// The FluidSynth settings both synthesizers share, the desktop's and the browser's, so that
// they sound the same.

namespace kinetra::sound {

// FluidSynth's default gain of 0.2 leaves a two-note interval at velocity 90 near -27 dBFS;
// this one puts it near -8 dBFS. Louder music is held below full scale by the mixer's limiter.
constexpr double kFluidGain = 1.8;

// With dynamic sample loading FluidSynth reads an instrument's samples when a channel selects
// it and no other channel holds it. Channels above the 16 MIDI channels, which never get a
// note, hold the instruments a loaded file will select, so that its program changes read
// nothing on the audio thread.
constexpr int kFluidMidiChannels = 16;
constexpr int kFluidHoldingChannels = 16;

}  // namespace kinetra::sound
