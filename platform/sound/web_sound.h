#pragma once
// The browser's sound, the page's main-thread side: the MIDI output, the sequencer's timer on
// the browser's clock and the media player. Everything that sounds is handed to the page's
// audio (globalThis.kinetraAudio, web/audio/kinetra-audio.js), which passes it by port
// messages to the mixer and synthesizer in the AudioWorklet (audio_worklet.cpp). Nothing here
// blocks; without the page's audio everything works and stays silent.
#include "platform/sound/sound_output.h"

#include <memory>

namespace kinetra::sound {

class WebSound : public SoundOutput {
  public:
    WebSound();  // reaches the page's audio through globalThis.kinetraAudio
    ~WebSound() override;
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;

    MidiOut& Midi() override;
    OneShotTimer& SequencerTimer() override;
    MediaDevice& Media() override;
    void Beep();

    // How far ahead of its due time the sequencer's timer runs a step, as on the desktop.
    static constexpr double kLookAheadMs = kStepLookAheadNs / 1e6;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kinetra::sound
