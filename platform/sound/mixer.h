#pragma once
// The mixer behind the one audio device: the synthesizer, one media voice (an audio file or a
// MIDI file segment) and beeps. MIDI messages arrive stamped with the monotonic clock and are
// applied at the sample that matches their stamp plus one constant latency, so onsets keep
// their spacing whatever the audio buffer size or when the audio thread happens to run.
//
// Order: messages are applied in the order of their stamps, and those of equal stamps in the
// order they were posted, whatever thread posted them and in which order they arrived. Only a
// message that arrives after its sample has been rendered is applied late, at the start of the
// next buffer (its record says so).
//
// The MIDI output's state is kept on the same time line: its messages, its opening and
// closing and the cancelling of the sequencer's chains are stamped events, so a message
// handed over ahead of its time sounds exactly when the output, at that time, lets it.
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
    // It came after its sample had been rendered.
    bool Late = false;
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
    // The sample a stamp maps to now.
    std::int64_t SampleOf(std::int64_t stampNs) const;

    // Any thread. Applied whatever the MIDI output's state. False when the queue is full.
    bool PostMidi(std::int64_t stampNs, std::uint32_t message);

    // The MIDI output. Its messages are applied only while it is open; it starts closed.
    // Any thread: a message stamped now, inside the queue's lock.
    bool PostOutputNow(std::uint32_t message);
    // Any thread: a message a sequencer step hands over, stamped with the step's due time
    // (which may lie ahead). Dropped when the output is closed at that time or a
    // CancelChains is stamped before it.
    bool PostChain(std::int64_t stampNs, std::uint32_t message);
    // Window thread, stamped now: the output opens or closes.
    void SetOutputOpen(bool open);
    // Window thread, stamped now, once the sequencer's timer is cancelled: what earlier
    // chains handed over for the time from now on does not sound.
    void CancelChains();
    // The same events stamped by an owner whose clock is not this process's monotonic clock
    // (the browser's page, whose messages reach the audio side by port). They are posted in
    // the order of the calls; a full queue drops them, as nothing else could make room.
    bool PostOutput(std::int64_t stampNs, std::uint32_t message);
    void SetOutputOpenAt(std::int64_t stampNs, bool open);
    void CancelChainsAt(std::int64_t stampNs);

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
    // Any thread: every message stamped before this time that had arrived has been handled.
    std::int64_t HandledBeforeNs() const;

    // Measurement: the audio thread records every applied message into records (capacity
    // entries; later ones are not recorded). Set before messages flow.
    void RecordApplied(AppliedMessage* records, std::size_t capacity);
    std::size_t RecordedCount() const { return recorded_.load(std::memory_order_acquire); }

  private:
    enum class Kind : std::uint8_t { Plain, Output, Chain, Open, Close, Cancel };
    struct Stamped {
        std::int64_t StampNs;
        // Posting order, taken inside the queue's lock: it breaks ties between equal stamps.
        std::uint64_t Order;
        std::uint32_t Message;
        Kind Type;
        // Chain: the chain it belongs to; Cancel: the first chain that still sounds.
        std::uint32_t Chain;
    };
    static constexpr std::size_t kQueueSize = 4096;

    bool Post(std::int64_t stampNs, std::uint32_t message, Kind type);
    bool PostLocked(std::int64_t stampNs, std::uint32_t message, Kind type);
    void PostStateNow(Kind type);
    // Audio thread: moves what arrived into the time line.
    void TakeArrivals();
    // Audio thread: the event at the head of the time line, at the given sample.
    void Handle(Synth* synth, const Stamped& event, std::int64_t sample);
    void RenderSynth(Synth* synth, float* out, int frames);
    void MixVoices(float* out, std::int64_t blockStart, int frames);
    // Holds the mix below full scale: the gain drops at once where a frame would go above
    // the ceiling and comes back slowly.
    void Limit(float* out, int frames);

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
    // The chain that steps now hand over for; under postMutex_.
    std::uint32_t chain_ = 0;

    // The time line: a min-heap on (stamp, order), audio thread only.
    Stamped timeline_[kQueueSize];
    std::size_t timelineCount_ = 0;
    bool outputOpen_ = false;
    std::uint32_t firstLiveChain_ = 0;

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
    float limiterGain_ = 1.0f;
};

}  // namespace kinetra::sound
