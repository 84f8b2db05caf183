#pragma once
// The General MIDI synthesizer as the mixer sees it, and its loading off the window thread.
// The FluidSynth synthesizer (platform/sound/fluid_synth.h) is one; the headless sound needs
// one only when it renders.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kinetra::sound {

class Synth {
  public:
    virtual ~Synth() = default;
    // One short message. Messages the synthesizer does not take (keys above 127, system
    // messages, a status byte below 128) are dropped.
    virtual void Apply(std::uint32_t message) = 0;
    // Interleaved stereo, overwriting out.
    virtual void Render(float* out, int frames) = 0;
    // Not on the audio thread: loads the instruments the messages select (program changes
    // after their bank selects), so that applying them later reads nothing. What an earlier
    // call prepared may be let go.
    virtual void Prepare(const std::vector<std::uint32_t>& messages) { (void)messages; }
};

// Makes a synthesizer; raises kinetra::Error when it cannot.
using MakeSynth = std::function<std::unique_ptr<Synth>()>;

// Makes a Synth on a thread of its own; the window thread goes on meanwhile.
class SynthLoader {
  public:
    // onReady, when given, runs on the loading thread with the loaded synth.
    explicit SynthLoader(MakeSynth make, std::function<void(Synth*)> onReady = nullptr);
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
