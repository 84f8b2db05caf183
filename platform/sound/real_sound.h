#pragma once
// The sound layer of the real program: FluidSynth with a General MIDI SoundFont (loaded off
// the window thread), one SDL audio device (44.1 kHz stereo, 128-frame buffers) mixing the
// synth, the media player's voice and beeps, and the sequencer's timer thread. Any host can
// own one and hand it out as its SoundOutput.
#include <cstdint>
#include <memory>

#include "platform/sound/sound_output.h"

namespace kinetra::sound {

class Mixer;

class RealSound : public SoundOutput {
  public:
    enum class Device {
        // The default audio device through SDL; without one the program stays silent and says
        // so once on standard error.
        Sdl,
        // No device: the owner pulls the audio with Pull, as a device's callback would
        // (measurements and thread tests).
        Pulled,
    };
    explicit RealSound(Device device = Device::Sdl);
    ~RealSound() override;
    RealSound(const RealSound&) = delete;
    RealSound& operator=(const RealSound&) = delete;

    MidiOut& Midi() override;
    OneShotTimer& SequencerTimer() override;
    MediaDevice& Media() override;
    // The beep: a short tone through the mixer.
    void Beep();

    // Frames the device asks for per callback.
    static constexpr int kBufferFrames = 128;
    // From a message's stamp to the sample that plays it: one buffer, plus room for the
    // audio thread to run late by 3 ms.
    static constexpr std::int64_t kLatencyNs = kBufferFrames * 1000000000LL / 44100 + 3000000;

    // True once the SoundFont is loaded; the synth is silent until then.
    bool SynthReady() const;
    // Blocks until the SoundFont has loaded or failed.
    void WaitForSynth();
    Mixer& Mixing();
    // Device::Pulled: one callback's worth of audio at monotonic time nowNs.
    void Pull(float* out, int frames, std::int64_t nowNs);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kinetra::sound
