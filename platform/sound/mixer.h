#pragma once
// The mixer behind the one audio device: the synthesizer, one media voice (an audio file or a
// MIDI file segment) and beeps. MIDI messages arrive stamped with the monotonic clock and are
// applied at the sample that matches their stamp plus one constant latency, so onsets keep
// their spacing whatever the audio buffer size or when the audio thread happens to run.
//
// Threads: Render runs on the audio thread and only mixes; PostMidi may come from any thread;
// everything else from the window thread. Render never allocates, reads files or blocks for
// longer than a window-thread edit of the voice list takes (an audio stream fed inline, for
// rendering on virtual time, decodes its file inside Render).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/sound/medium.h"
#include "platform/sound/smf.h"

namespace kinetra::sound {

class Synth;

// What the audio thread did with one stamped message (for measurements).
struct AppliedMessage {
    std::int64_t StampNs = 0;
    std::int64_t Sample = 0;
    std::uint32_t Message = 0;
};

class Mixer {
  public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The synthesizer once its SoundFont is loaded; until then MIDI messages are dropped.
    void AttachSynth(Synth* synth) { synth_.store(synth, std::memory_order_release); }

    // Stamp-to-sample mapping: sample = (stamp + latency - origin) x rate. With a device,
    // the origin follows the audio callbacks (OnDeviceCallback); without one (rendering on
    // virtual time) both stay 0 and a stamp is the exact time of its sample.
    void SetLatencyNs(std::int64_t latencyNs) { latencyNs_.store(latencyNs); }
    std::int64_t LatencyNs() const { return latencyNs_.load(); }
    // Called by the audio callback before Render with the monotonic time of the call.
    void OnDeviceCallback(std::int64_t nowNs, int frames);

    // Any thread. False when the queue is full.
    bool PostMidi(std::int64_t stampNs, std::uint32_t message);

    // Window thread. The media voice starts at the sample of atNs; a new one replaces the
    // old one, which must have been stopped. The stream must stay alive until StopMedia.
    void StartAudio(AudioStream* stream, std::int64_t fromFrame, std::int64_t toFrame,
                    std::int64_t atNs);
    void StartMidi(const MidiSchedule* schedule, std::int64_t atNs);
    // Synchronous: when it returns the audio thread no longer touches the voice; notes the
    // MIDI voice started are released at the sample of nowNs.
    void StopMedia(std::int64_t nowNs);
    // True while a media voice has something left to play.
    bool MediaPlaying() const;
    void Beep(std::int64_t atNs);

    // Audio thread: the next frames, interleaved stereo.
    void Render(float* out, int frames);
    std::int64_t RenderedFrames() const { return rendered_.load(std::memory_order_acquire); }

    // Measurement: the audio thread records every applied message into records (capacity
    // entries; later ones are not recorded). Set before messages flow.
    void RecordApplied(AppliedMessage* records, std::size_t capacity);
    std::size_t RecordedCount() const { return recorded_.load(std::memory_order_acquire); }

  private:
    struct Stamped {
        std::int64_t StampNs;
        std::uint32_t Message;
    };
    static constexpr std::size_t kQueueSize = 4096;

    std::int64_t SampleOf(std::int64_t stampNs) const;
    void RenderSynth(Synth* synth, float* out, int frames);
    void Apply(Synth* synth, std::uint32_t message);
    void MixVoices(float* out, std::int64_t blockStart, int frames);

    std::atomic<Synth*> synth_{nullptr};
    std::atomic<std::int64_t> latencyNs_{0};
    // Written by the audio thread only; read by every thread that maps a stamp.
    std::atomic<std::int64_t> originNs_{0};
    bool originSet_ = false;
    std::atomic<std::int64_t> rendered_{0};

    // Producers take the lock among themselves; the audio thread reads without it.
    std::mutex postMutex_;
    Stamped queue_[kQueueSize];
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};

    AppliedMessage* records_ = nullptr;
    std::size_t capacity_ = 0;
    std::atomic<std::size_t> recorded_{0};

    mutable std::mutex voicesMutex_;
    struct AudioVoice {
        AudioStream* Stream = nullptr;
        std::int64_t StartSample = 0;
    } audio_;
    struct MidiVoice {
        const MidiSchedule* Schedule = nullptr;
        std::int64_t StartSample = 0;
        MidiPlayback Playback;
    } midi_;
    static constexpr int kBeeps = 4;
    std::int64_t beeps_[kBeeps];
};

}  // namespace kinetra::sound
