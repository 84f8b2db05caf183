#pragma once
// The sound layer on a virtual clock, for the headless host: the sequencer's timer and the
// media player's MIDI events fire when the host lets virtual time pass, every message the
// synthesizer receives is logged, and, when asked, all sound is rendered into a WAV file in
// step with virtual time, so the same actions give the same file, byte for byte.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sound/sound_output.h"
#include "platform/sound/synth.h"

namespace kinetra::sound {

class HeadlessSound : public SoundOutput {
  public:
    using Clock = std::function<std::uint64_t()>;  // virtual ms
    using Logger = std::function<void(const std::string&)>;

    // Media files are logged relative to baseDir when they lie below it.
    HeadlessSound(Clock now, Logger log, std::string baseDir);
    ~HeadlessSound() override;

    // Renders all sound into a WAV file from virtual time 0 on. Making the synthesizer
    // starts now; rendering waits for it before the first sound.
    void RenderTo(const std::string& wavPath, MakeSynth synthesizer);

    // The virtual time in ns of the next sound event, or UINT64_MAX.
    std::uint64_t NextDueNs() const;
    // Fires the next sound event; the host has set its clock to that event's ms.
    void FireNext();
    // Renders up to a point of virtual time (only when rendering).
    void AdvanceTo(std::uint64_t ns);
    // The beep at the present time.
    void Beep();
    // Ends the WAV file at the present time.
    void Finish();

    MidiOut& Midi() override;
    OneShotTimer& SequencerTimer() override;
    MediaDevice& Media() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kinetra::sound
