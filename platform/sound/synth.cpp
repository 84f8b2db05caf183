#include "platform/sound/synth.h"

#include <fluidsynth.h>

#include <cstdlib>

#include "platform/error.h"

namespace kinetra::sound {

std::string SoundFontPath() {
    const char* chosen = std::getenv("KINETRA_SOUNDFONT");
    if (chosen != nullptr && *chosen != '\0') return chosen;
    return "/usr/share/sounds/sf2/default-GM.sf2";
}

struct Synth::Impl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Impl() {
        if (synth != nullptr) delete_fluid_synth(synth);
        if (settings != nullptr) delete_fluid_settings(settings);
    }
};

Synth::Synth(const std::string& soundFont, int sampleRate) : impl_(std::make_unique<Impl>()) {
    // FluidSynth would print its warnings and errors on standard error; failures surface
    // through the return values instead.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    impl_->settings = new_fluid_settings();
    if (impl_->settings == nullptr) throw Error("FluidSynth: keine Einstellungen");
    fluid_settings_setnum(impl_->settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(impl_->settings, "synth.dynamic-sample-loading", 1);
    // One thread: rendering happens on the audio thread only.
    fluid_settings_setint(impl_->settings, "synth.cpu-cores", 1);
    impl_->synth = new_fluid_synth(impl_->settings);
    if (impl_->synth == nullptr) throw Error("FluidSynth: kein Synthesizer");
    if (fluid_synth_sfload(impl_->synth, soundFont.c_str(), 1) == FLUID_FAILED)
        throw Error("Die SoundFont \"" + soundFont + "\" kann nicht geladen werden.");
}

Synth::~Synth() = default;

void Synth::Apply(std::uint32_t message) {
    const int status = static_cast<int>(message & 0xFF);
    const int data1 = static_cast<int>((message >> 8) & 0xFF);
    const int data2 = static_cast<int>((message >> 16) & 0xFF);
    if (status < 0x80 || status >= 0xF0 || data1 > 127 || data2 > 127) return;
    const int channel = status & 0x0F;
    fluid_synth_t* s = impl_->synth;
    switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(s, channel, data1); break;
        case 0x90: fluid_synth_noteon(s, channel, data1, data2); break;
        case 0xA0: fluid_synth_key_pressure(s, channel, data1, data2); break;
        case 0xB0: fluid_synth_cc(s, channel, data1, data2); break;
        case 0xC0: fluid_synth_program_change(s, channel, data1); break;
        case 0xD0: fluid_synth_channel_pressure(s, channel, data1); break;
        case 0xE0: fluid_synth_pitch_bend(s, channel, data1 | data2 << 7); break;
        default: break;
    }
}

void Synth::Render(float* out, int frames) {
    fluid_synth_write_float(impl_->synth, frames, out, 0, 2, out, 1, 2);
}

SynthLoader::SynthLoader(std::string soundFont, int sampleRate,
                         std::function<void(Synth*)> onReady) {
    thread_ = std::thread(
        [this, soundFont = std::move(soundFont), sampleRate, onReady = std::move(onReady)] {
            // No exception leaves this thread: a failure is kept for the owner to read.
            try {
                synth_ = std::make_unique<Synth>(soundFont, sampleRate);
                ready_.store(synth_.get(), std::memory_order_release);
                if (onReady) onReady(synth_.get());
            } catch (const std::exception& error) {
                std::lock_guard lock(mutex_);
                failure_ = error.what();
            }
            ended_.store(true, std::memory_order_release);
        });
}

SynthLoader::~SynthLoader() {
    if (thread_.joinable()) thread_.join();
}

Synth* SynthLoader::Wait() {
    if (thread_.joinable()) thread_.join();
    return ready_.load(std::memory_order_acquire);
}

std::string SynthLoader::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace kinetra::sound
