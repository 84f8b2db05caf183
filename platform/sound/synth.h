#pragma once
// The General MIDI synthesizer as the mixer sees it, and its loading off the window thread.
// The FluidSynth synthesizer (platform/sound/fluid_synth.h) is one; the headless sound needs
// one only when it renders.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kinetra::sound {

// A channel message as a synthesizer applies it: its kind (the status's high nibble, 0x80 to
// 0xE0), its channel and data bytes.
struct ChannelMessage {
    int Kind = 0;
    int Channel = 0;
    int Data1 = 0;
    int Data2 = 0;
};

// The packed short message (status in bits 0-7, data in 8-15 and 16-23) as a channel message;
// nothing for one a synthesizer does not take (keys above 127, system messages, a status byte
// below 128).
inline std::optional<ChannelMessage> ChannelMessageOf(std::uint32_t message) {
    constexpr int kFirstChannelStatus = 0x80;
    constexpr int kFirstSystemStatus = 0xF0;
    constexpr int kLargestDataByte = 127;
    const int status = static_cast<int>(message & 0xFF);
    const int data1 = static_cast<int>((message >> 8) & 0xFF);
    const int data2 = static_cast<int>((message >> 16) & 0xFF);
    if (status < kFirstChannelStatus || status >= kFirstSystemStatus || data1 > kLargestDataByte ||
        data2 > kLargestDataByte)
        return std::nullopt;
    return ChannelMessage{status & 0xF0, status & 0x0F, data1, data2};
}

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
