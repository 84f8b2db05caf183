/*
 * Plays short MIDI messages through FluidSynth and renders the result as interleaved stereo
 * floats. The constructor fixes the settings, creates the synthesizer from them and loads one
 * SoundFont. From then on Apply changes the synthesizer's state and Render turns that state into
 * sound, so a message must be applied before the frames it should affect are rendered. Prepare
 * uses the channels above the playing ones to keep instruments loaded ahead of their program
 * changes.
 */
#include "platform/sound/fluid_synth.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <vector>

#include "platform/error.h"
#include "platform/language/user_language.h"
#include "platform/sound/fluid_settings.h"
#include "platform/sound/instruments.h"
#include "platform/sound/medium.h"

namespace kinetra::sound {
namespace {

constexpr double kGain = kFluidGain;
constexpr int kMidiChannels = kFluidMidiChannels;
constexpr int kHoldingChannels = kFluidHoldingChannels;

class FluidSynth : public Synth {
  public:
    FluidSynth(const std::string& soundFont, int sampleRate) {
        // FluidSynth would print its warnings and errors on standard error; failures surface
        // through the return values instead.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
        settings_ = new_fluid_settings();
        if (settings_ == nullptr) throw Error("FluidSynth: keine Einstellungen");
        // The settings must be complete before new_fluid_synth, which builds the synthesizer from
        // them; the channel count, for one, cannot change afterwards.
        fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        fluid_settings_setnum(settings_, "synth.gain", kGain);
        fluid_settings_setint(settings_, "synth.midi-channels", kMidiChannels + kHoldingChannels);
        // One thread: rendering happens on the audio thread only.
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        synth_ = new_fluid_synth(settings_);
        if (synth_ == nullptr) {
            // A constructor that throws never runs its own destructor, so each failure path frees
            // what exists so far.
            delete_fluid_settings(settings_);
            throw Error(Translated("FluidSynth: kein Synthesizer"));
        }
        soundFontId_ = fluid_synth_sfload(synth_, soundFont.c_str(), 1);
        if (soundFontId_ == FLUID_FAILED) {
            delete_fluid_synth(synth_);
            delete_fluid_settings(settings_);
            throw Error(Translated("Die SoundFont \"%1\" kann nicht geladen werden.", {soundFont}));
        }
    }
    ~FluidSynth() override {
        // The synthesizer refers to its settings, so it goes first.
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    FluidSynth(const FluidSynth&) = delete;
    FluidSynth& operator=(const FluidSynth&) = delete;

    void Apply(std::uint32_t message) override {
        const std::optional<ChannelMessage> m = ChannelMessageOf(message);
        if (!m) return;
        const int channel = m->Channel, data1 = m->Data1, data2 = m->Data2;
        fluid_synth_t* s = synth_;
        switch (m->Kind) {
            case 0x80: fluid_synth_noteoff(s, channel, data1); break;
            case 0x90: fluid_synth_noteon(s, channel, data1, data2); break;
            case 0xA0: fluid_synth_key_pressure(s, channel, data1, data2); break;
            case 0xB0: fluid_synth_cc(s, channel, data1, data2); break;
            case 0xC0: fluid_synth_program_change(s, channel, data1); break;
            case 0xD0: fluid_synth_channel_pressure(s, channel, data1); break;
            // The bend is a 14-bit number with its low seven bits first: data bytes 0 and 64 give
            // 0 | 64 << 7 = 8192, the centre.
            case 0xE0: fluid_synth_pitch_bend(s, channel, data1 | data2 << 7); break;
            default: break;
        }
    }

    void Render(float* out, int frames) override {
        // Both channels share one buffer: left starts at offset 0, right at offset 1, each
        // stepping by 2, so out needs room for 2 * frames floats.
        fluid_synth_write_float(synth_, frames, out, 0, 2, out, 1, 2);
    }

    void Prepare(const std::vector<std::uint32_t>& messages) override {
        const std::vector<Instrument> wanted = SelectedInstruments(messages);
        // Every holding channel is set anew, so instruments from an earlier call do not linger.
        // With three wanted instruments, channels 16 to 18 are given them and 19 to 31 are unset;
        // from the seventeenth on, instruments are not held.
        for (int i = 0; i < kHoldingChannels; ++i) {
            const int channel = kMidiChannels + i;
            const auto at = static_cast<std::size_t>(i);
            // A program that the SoundFont lacks is not held; the channel it plays on falls
            // back as FluidSynth decides.
            if (at < wanted.size())
                fluid_synth_program_select(synth_, channel, soundFontId_, wanted[at].Bank,
                                           wanted[at].Program);
            else
                fluid_synth_unset_program(synth_, channel);
        }
    }

  private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int soundFontId_ = FLUID_FAILED;
};

}  // namespace

std::string SoundFontPath() {
    const char* chosen = std::getenv("KINETRA_SOUNDFONT");
    // An empty variable counts as unset.
    if (chosen != nullptr && *chosen != '\0') return chosen;
    return "/usr/share/sounds/sf2/default-GM.sf2";
}

std::unique_ptr<Synth> LoadFluidSynth(const std::string& soundFont, int sampleRate) {
    return std::make_unique<FluidSynth>(soundFont, sampleRate);
}

MakeSynth FluidSynthMaker() {
    // The environment is read when the maker is called, not when it is made.
    return [] { return LoadFluidSynth(SoundFontPath(), kSampleRate); };
}

}  // namespace kinetra::sound
