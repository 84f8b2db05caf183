#include "platform/sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <thread>

#include "platform/sound/synth.h"
#include "platform/sound/timer_thread.h"

namespace kinetra::sound {
namespace {

constexpr std::int64_t kNoBeep = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// The beep: 880 Hz for 150 ms, faded in and out over 5 ms so it does not click.
constexpr double kBeepHz = 880.0;
constexpr std::int64_t kBeepFrames = kSampleRate * 150 / 1000;
constexpr std::int64_t kBeepFade = kSampleRate * 5 / 1000;
constexpr float kBeepLevel = 0.25f;
// The limiter: a ceiling of -1 dBFS, and a gain that returns with a time constant of 100 ms.
constexpr float kCeiling = 0.891f;
const float kRelease = static_cast<float>(1.0 - std::exp(-1.0 / (0.1 * kSampleRate)));
// How long a state change waits for room in a full queue: many buffers of a running device.
constexpr std::int64_t kStateWaitNs = 200000000;
// How fast the device's clock may run slow against the monotonic clock before the origin
// estimate lags: 20 parts per million.
constexpr double kDriftAllowance = 20e-6;

std::int64_t NsToFrames(std::int64_t ns) {
    const __int128 scaled = static_cast<__int128>(ns) * kSampleRate;
    // Rounded to the nearest frame, halves away from zero.
    const __int128 half = 500000000;
    const __int128 frames =
        scaled >= 0 ? (scaled + half) / 1000000000 : (scaled - half) / 1000000000;
    return static_cast<std::int64_t>(frames);
}

// The heap's order: the earliest stamp on top, posting order among equal stamps.
struct LaterFirst {
    template <typename Event>
    bool operator()(const Event& a, const Event& b) const {
        return a.StampNs != b.StampNs ? a.StampNs > b.StampNs : a.Order > b.Order;
    }
};

}  // namespace

Mixer::Mixer() {
    std::fill(std::begin(beeps_), std::end(beeps_), kNoBeep);
}

Mixer::~Mixer() = default;

void Mixer::OnDeviceCallback(std::int64_t nowNs, int frames) {
    // The earliest callback, relative to the frames it renders, marks the device's clock;
    // later callbacks are late by scheduling only. The estimate may creep forward by the
    // drift allowance so a device clock slower than ours is followed.
    const std::int64_t rendered = rendered_.load(std::memory_order_relaxed);
    const std::int64_t origin = nowNs - rendered * 1000000000 / kSampleRate;
    if (!originSet_) {
        originNs_.store(origin, std::memory_order_relaxed);
        originSet_ = true;
        return;
    }
    const auto creep = static_cast<std::int64_t>(static_cast<double>(frames) * 1e9 / kSampleRate *
                                                 kDriftAllowance);
    const std::int64_t before = originNs_.load(std::memory_order_relaxed);
    originNs_.store(std::min(origin, before + creep), std::memory_order_relaxed);
}

std::int64_t Mixer::SampleOf(std::int64_t stampNs) const {
    return NsToFrames(stampNs + latencyNs_.load(std::memory_order_relaxed) -
                      originNs_.load(std::memory_order_relaxed));
}

std::int64_t Mixer::HandledBeforeNs() const {
    // One frame less: a stamp is rounded to the nearest frame.
    const std::int64_t frames = rendered_.load(std::memory_order_acquire) - 1;
    return originNs_.load(std::memory_order_relaxed) + frames * 1000000000 / kSampleRate -
           latencyNs_.load(std::memory_order_relaxed);
}

bool Mixer::PostLocked(std::int64_t stampNs, std::uint32_t message, Kind type) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) >= kQueueSize) return false;
    queue_[tail % kQueueSize] = {stampNs, tail, message, type, chain_};
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

bool Mixer::Post(std::int64_t stampNs, std::uint32_t message, Kind type) {
    std::lock_guard lock(postMutex_);
    return PostLocked(stampNs, message, type);
}

bool Mixer::PostMidi(std::int64_t stampNs, std::uint32_t message) {
    return Post(stampNs, message, Kind::Plain);
}

bool Mixer::PostOutputNow(std::uint32_t message) {
    // The clock is read inside the lock: no later stamp can enter the queue first.
    std::lock_guard lock(postMutex_);
    return PostLocked(MonotonicNs(), message, Kind::Output);
}

bool Mixer::PostChain(std::int64_t stampNs, std::uint32_t message) {
    return Post(stampNs, message, Kind::Chain);
}

void Mixer::PostStateNow(Kind type) {
    std::unique_lock lock(postMutex_);
    if (type == Kind::Cancel) ++chain_;
    // A state change should not be lost to a full queue: the window thread waits for the
    // audio thread to make room, but not for a device that has stopped pulling.
    const std::int64_t giveUp = MonotonicNs() + kStateWaitNs;
    while (!PostLocked(MonotonicNs(), 0, type) && MonotonicNs() < giveUp) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
}

void Mixer::SetOutputOpen(bool open) {
    PostStateNow(open ? Kind::Open : Kind::Close);
}

void Mixer::CancelChains() {
    PostStateNow(Kind::Cancel);
}

bool Mixer::PostOutput(std::int64_t stampNs, std::uint32_t message) {
    return Post(stampNs, message, Kind::Output);
}

void Mixer::SetOutputOpenAt(std::int64_t stampNs, bool open) {
    Post(stampNs, 0, open ? Kind::Open : Kind::Close);
}

void Mixer::CancelChainsAt(std::int64_t stampNs) {
    std::lock_guard lock(postMutex_);
    ++chain_;
    PostLocked(stampNs, 0, Kind::Cancel);
}

void Mixer::StartAudio(AudioStream* stream, std::int64_t fromFrame, std::int64_t toFrame,
                       std::int64_t atNs) {
    // The voice was stopped, so the audio thread does not read the stream while it seeks.
    stream->Start(fromFrame, toFrame);
    std::lock_guard lock(voicesMutex_);
    audio_.Stream = stream;
    audio_.StartSample = SampleOf(atNs);
}

void Mixer::StartMidi(const MidiSchedule* schedule, std::int64_t atNs) {
    std::lock_guard lock(voicesMutex_);
    midi_.Schedule = schedule;
    midi_.StartSample = SampleOf(atNs);
    midi_.Playback = MidiPlayback(schedule);
}

void Mixer::StopMedia(std::int64_t nowNs) {
    std::lock_guard lock(voicesMutex_);
    audio_ = AudioVoice{};
    if (midi_.Schedule != nullptr) {
        midi_.Playback.Release([&](std::uint32_t message) { PostMidi(nowNs, message); });
        midi_.Schedule = nullptr;
        midi_.Playback = MidiPlayback();
    }
}

bool Mixer::MediaPlaying() const {
    std::lock_guard lock(voicesMutex_);
    return (audio_.Stream != nullptr && !audio_.Stream->Done()) ||
           (midi_.Schedule != nullptr && !midi_.Playback.Done());
}

void Mixer::Beep(std::int64_t atNs) {
    std::lock_guard lock(voicesMutex_);
    const std::int64_t at = SampleOf(atNs);
    // A fifth beep while four still sound replaces the oldest.
    auto slot = std::min_element(std::begin(beeps_), std::end(beeps_));
    *slot = at;
}

void Mixer::RecordApplied(AppliedMessage* records, std::size_t capacity) {
    records_ = records;
    capacity_ = capacity;
    recorded_.store(0, std::memory_order_release);
}

void Mixer::RenderSynth(Synth* synth, float* out, int frames) {
    if (frames <= 0) return;
    if (synth != nullptr)
        synth->Render(out, frames);
    else
        std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
}

void Mixer::TakeArrivals() {
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    std::size_t head = head_.load(std::memory_order_relaxed);
    for (; head != tail && timelineCount_ < kQueueSize; ++head) {
        timeline_[timelineCount_++] = queue_[head % kQueueSize];
        std::push_heap(timeline_, timeline_ + timelineCount_, LaterFirst{});
    }
    head_.store(head, std::memory_order_release);
}

void Mixer::Handle(Synth* synth, const Stamped& event, std::int64_t sample) {
    switch (event.Type) {
        case Kind::Open: outputOpen_ = true; return;
        case Kind::Close: outputOpen_ = false; return;
        case Kind::Cancel: firstLiveChain_ = event.Chain; return;
        case Kind::Chain:
            if (event.Chain < firstLiveChain_) return;
            [[fallthrough]];
        case Kind::Output:
            if (!outputOpen_) return;
            break;
        case Kind::Plain: break;
    }
    if (synth != nullptr) synth->Apply(event.Message);
    const std::size_t n = recorded_.load(std::memory_order_relaxed);
    if (n < capacity_) {
        records_[n] = {event.StampNs, sample, event.Message, SampleOf(event.StampNs) < sample};
        recorded_.store(n + 1, std::memory_order_release);
    }
}

void Mixer::Render(float* out, int frames) {
    Synth* synth = synth_.load(std::memory_order_acquire);
    const std::int64_t blockStart = rendered_.load(std::memory_order_relaxed);
    const std::int64_t blockEnd = blockStart + frames;
    std::lock_guard lock(voicesMutex_);

    // Messages and MIDI-file events in sample order; the synth renders up to each one.
    TakeArrivals();
    int done = 0;
    for (;;) {
        std::int64_t queued = kNever;
        if (timelineCount_ > 0) queued = std::max(SampleOf(timeline_[0].StampNs), blockStart);
        std::int64_t fileEvent = kNever;
        if (midi_.Schedule != nullptr && !midi_.Playback.Done()) {
            fileEvent =
                std::max(midi_.StartSample + NsToFrames(midi_.Playback.NextTimeNs()), blockStart);
        }
        // Never before what this buffer has already rendered.
        const std::int64_t next = std::max(std::min(queued, fileEvent), blockStart + done);
        if (next >= blockEnd) break;
        const int at = static_cast<int>(next - blockStart);
        RenderSynth(synth, out + 2 * done, at - done);
        done = std::max(done, at);
        if (queued <= fileEvent) {
            std::pop_heap(timeline_, timeline_ + timelineCount_, LaterFirst{});
            --timelineCount_;
            Handle(synth, timeline_[timelineCount_], next);
            // Room in the time line lets the rest of a crowded queue in.
            TakeArrivals();
        } else {
            midi_.Playback.Step([&](std::uint32_t message) {
                if (synth != nullptr) synth->Apply(message);
            });
        }
    }
    RenderSynth(synth, out + 2 * done, frames - done);
    MixVoices(out, blockStart, frames);
    Limit(out, frames);
    rendered_.store(blockEnd, std::memory_order_release);
}

void Mixer::Limit(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::abs(out[2 * i]), std::abs(out[2 * i + 1]));
        const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
        limiterGain_ = std::min(limiterGain_ + (1.0f - limiterGain_) * kRelease, allowed);
        out[2 * i] *= limiterGain_;
        out[2 * i + 1] *= limiterGain_;
    }
}

void Mixer::MixVoices(float* out, std::int64_t blockStart, int frames) {
    if (audio_.Stream != nullptr) {
        const std::int64_t from = std::max<std::int64_t>(audio_.StartSample - blockStart, 0);
        if (from < frames) audio_.Stream->Mix(out + 2 * from, frames - static_cast<int>(from));
    }
    for (std::int64_t& start : beeps_) {
        if (start == kNoBeep) continue;
        for (int i = 0; i < frames; ++i) {
            const std::int64_t t = blockStart + i - start;
            if (t < 0 || t >= kBeepFrames) continue;
            const std::int64_t edge = std::min(t, kBeepFrames - 1 - t);
            const float fade = edge < kBeepFade ? static_cast<float>(edge) / kBeepFade : 1.0f;
            const auto value = static_cast<float>(
                std::sin(2.0 * std::numbers::pi * kBeepHz * static_cast<double>(t) / kSampleRate));
            out[2 * i] += value * fade * kBeepLevel;
            out[2 * i + 1] += value * fade * kBeepLevel;
        }
        if (blockStart + frames - start >= kBeepFrames) start = kNoBeep;
    }
}

}  // namespace kinetra::sound
