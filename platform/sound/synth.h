#pragma once
// The General MIDI synthesizer: FluidSynth with a SoundFont, loaded off the window thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kinetra::sound {

// KINETRA_SOUNDFONT, else Debian's default General MIDI SoundFont.
std::string SoundFontPath();

class Synth {
  public:
    // Loads the SoundFont with dynamic sample loading: only the samples of the instruments
    // that channels select are read, so memory holds only what is in use. Raises
    // kinetra::Error when the SoundFont cannot be loaded.
    Synth(const std::string& soundFont, int sampleRate);
    ~Synth();
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    // One short message. Messages the synthesizer does not take (keys above 127, system
    // messages, a status byte below 128) are dropped.
    void Apply(std::uint32_t message);
    // Interleaved stereo, overwriting out.
    void Render(float* out, int frames);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Loads a Synth on a thread of its own; the window thread goes on meanwhile.
class SynthLoader {
  public:
    // onReady, when given, runs on the loading thread with the loaded synth.
    SynthLoader(std::string soundFont, int sampleRate,
                std::function<void(Synth*)> onReady = nullptr);
    ~SynthLoader();
    SynthLoader(const SynthLoader&) = delete;
    SynthLoader& operator=(const SynthLoader&) = delete;

    // Null until loaded (and for good when loading failed).
    Synth* Ready() const { return ready_.load(std::memory_order_acquire); }
    // Blocks until loading has ended; the synth, or null when it failed.
    Synth* Wait();
    // Why loading failed; empty while loading and after success.
    std::string Failure() const;
    bool Ended() const { return ended_.load(std::memory_order_acquire); }

  private:
    std::unique_ptr<Synth> synth_;
    std::atomic<Synth*> ready_{nullptr};
    std::atomic<bool> ended_{false};
    mutable std::mutex mutex_;
    std::string failure_;
    std::thread thread_;
};

}  // namespace kinetra::sound
