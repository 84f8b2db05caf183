/*
 * Drives MIDI output, the sequencer's timer and media playback from a clock the host supplies. The
 * host asks NextDueNs for the earliest event, moves its clock there and calls FireNext, which
 * first renders the sound up to that moment and then runs the event. Messages from callbacks,
 * direct sends and MIDI files meet in Deliver, which logs them and queues them in the mixer at
 * their stamp. Without RenderTo there is no mixer or WAV file, and only the log is written.
 */
#include "platform/sound/headless_sound.h"

#include <filesystem>
#include <iostream>
#include <limits>
#include <vector>

#include "platform/error.h"
#include "platform/sound/medium.h"
#include "platform/sound/midi_text.h"
#include "platform/sound/mixer.h"
#include "platform/sound/synth.h"
#include "platform/sound/wav_writer.h"

namespace kinetra::sound {
namespace {

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kNsPerMs = 1000000;

std::string Normal(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

}  // namespace

// The three parts are thin adapters that forward to this state. They keep references to it, which
// stay valid because HeadlessSound holds it on the heap and never replaces it.
struct HeadlessSound::Impl {
    struct MidiPart : MidiOut {
        explicit MidiPart(Impl& s) : s(s) {}
        bool Open() override { return s.MidiOpen(); }
        bool Reset() override { return s.MidiReset(); }
        bool Close() override { return s.MidiClose(); }
        bool Send(std::uint32_t message) override { return s.MidiSend(message); }
        Impl& s;
    } midiPart{*this};
    struct TimerPart : OneShotTimer {
        explicit TimerPart(Impl& s) : s(s) {}
        std::uint32_t Set(std::uint16_t delayMs, Callback callback) override {
            return s.TimerSet(delayMs, callback);
        }
        void Cancel() override { s.TimerCancel(); }
        Impl& s;
    } timerPart{*this};
    struct MediaPart : MediaDevice {
        explicit MediaPart(Impl& s) : s(s) {}
        void Open(const std::string& path) override { s.MediaOpen(path); }
        void Close() override { s.MediaClose(); }
        bool IsOpen() const override { return s.mediaOpen; }
        std::int32_t Length() const override { return s.mediaOpen ? s.medium.Length : 0; }
        bool Play(std::int32_t from, std::int32_t to) override { return s.MediaPlay(from, to); }
        void Stop() override { s.MediaStop(); }
        Impl& s;
    } mediaPart{*this};
    using Callback = OneShotTimer::Callback;

    Clock now;
    Logger log;
    std::string baseDir;

    // Rendering.
    std::unique_ptr<SynthLoader> loader;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<WavWriter> wav;
    bool waitedForSynth = false;

    // MIDI output.
    bool midiOpen = false;

    // The sequencer's timer: at most one pending event.
    std::uint64_t timerDueNs = kNone;
    Callback timerCallback = nullptr;
    std::uint32_t lastTimerId = 0;
    // Inside a callback: its due time, the base of a re-armed event and of every stamp.
    std::uint64_t firingNs = kNone;

    // Media player.
    Medium medium;
    bool mediaOpen = false;
    std::shared_ptr<const MidiSchedule> schedule;
    MidiPlayback playback;
    std::uint64_t playStartNs = 0;

    // During an event the time is its due time, not the host's clock, which counts whole
    // milliseconds. A callback due at 10 ms that sets a 5 ms timer gets one due at 15 ms, so
    // repeated timers do not drift.
    std::uint64_t NowNs() const { return firingNs != kNone ? firingNs : now() * kNsPerMs; }

    // The synthesizer receives a message: logged, and rendered at its exact time.
    void Deliver(std::uint32_t message, std::uint64_t atNs) {
        log("midi " + ShortMessageText(message));
        if (mixer) mixer->PostMidi(static_cast<std::int64_t>(atNs), message);
    }

    bool MidiOpen() {
        midiOpen = true;
        return true;
    }
    bool MidiReset() {
        if (!midiOpen) return false;
        SendAllNotesOff(midiPart);
        return true;
    }
    bool MidiClose() {
        const bool was = midiOpen;
        midiOpen = false;
        return was;
    }
    bool MidiSend(std::uint32_t message) {
        if (!midiOpen) return false;
        Deliver(message, NowNs());
        return true;
    }

    // Setting the timer replaces a pending event, whose callback then does not run.
    std::uint32_t TimerSet(std::uint16_t delayMs, Callback callback) {
        timerDueNs = NowNs() + delayMs * kNsPerMs;
        timerCallback = callback;
        // Zero is skipped when the counter wraps, so a timer's id is never 0.
        if (++lastTimerId == 0) lastTimerId = 1;
        return lastTimerId;
    }
    void TimerCancel() {
        timerDueNs = kNone;
        timerCallback = nullptr;
    }

    std::string LogName(const std::string& path) const {
        const std::string normal = Normal(path);
        // The added slash keeps /a/bc/x.mid from counting as below /a/b.
        if (!baseDir.empty() && normal.starts_with(baseDir + "/"))
            return normal.substr(baseDir.size() + 1);
        return path;
    }
    void MediaOpen(const std::string& path) {
        // The old medium is closed before the new one is read, so a file that cannot be opened
        // leaves the player closed.
        if (mediaOpen) CloseMedium();
        medium = OpenMedium(path);
        mediaOpen = true;
        log("media open " + LogName(path));
    }
    void CloseMedium() {
        // Playback must end while the medium still exists: the mixer holds a bare pointer to its
        // audio stream.
        StopPlayback();
        medium = Medium{};
        mediaOpen = false;
        log("media close");
    }
    void MediaClose() {
        if (mediaOpen) CloseMedium();
    }
    bool MediaPlay(std::int32_t from, std::int32_t to) {
        const auto segment = PlayedSegment(medium, from, to);
        // A refused segment returns before StopPlayback, so what is playing goes on.
        if (!mediaOpen || !segment) return false;
        from = segment->From;
        to = segment->To;
        StopPlayback();
        log("media play " + std::to_string(from) + " " + std::to_string(to));
        playStartNs = NowNs();
        if (medium.Type == Medium::Kind::Midi) {
            schedule = std::make_shared<MidiSchedule>(ScheduleSegment(*medium.Midi, from, to));
            // playback is given a bare pointer, so schedule must outlive it; StopPlayback lets go
            // of them in that order.
            playback = MidiPlayback(schedule.get());
        } else if (mixer) {
            // Milliseconds become frames in 64 bits: 1500 ms is 1500 * 44100 / 1000 = 66150.
            mixer->StartAudio(medium.Audio.get(),
                              static_cast<std::int64_t>(from) * kSampleRate / 1000,
                              static_cast<std::int64_t>(to) * kSampleRate / 1000,
                              static_cast<std::int64_t>(playStartNs));
        }
        return true;
    }
    // MIDI files are stepped here and not by the mixer, so the messages from Release go through
    // Deliver and reach the log; StopMedia then has only an audio voice to end.
    void StopPlayback() {
        const std::uint64_t at = NowNs();
        playback.Release([&](std::uint32_t message) { Deliver(message, at); });
        playback = MidiPlayback();
        schedule.reset();
        if (mixer) mixer->StopMedia(static_cast<std::int64_t>(at));
    }
    void MediaStop() {
        if (!mediaOpen) return;
        StopPlayback();
        log("media stop");
    }

    std::uint64_t NextMediaNs() const {
        if (playback.Done()) return kNone;
        return playStartNs + static_cast<std::uint64_t>(playback.NextTimeNs());
    }

    // When a WAV file is being written, the first call blocks until the synthesizer is made. If
    // that fails, rendering goes on with beeps and audio files alone.
    void RenderUpTo(std::uint64_t ns) {
        if (!wav) return;
        if (!waitedForSynth) {
            waitedForSynth = true;
            if (Synth* synth = loader->Wait()) {
                mixer->AttachSynth(synth);
            } else {
                std::cerr << "kinetra: " << loader->Failure()
                          << " The WAV file holds no synthesizer.\n";
            }
        }
        // Rounds down to whole frames: 10 ms is 10000000 * 44100 / 1000000000 = 441, rendered from
        // the start as blocks of 256 and 185. In 64 bits the product would overflow after about
        // five days of virtual time.
        const auto target = static_cast<std::int64_t>(static_cast<unsigned __int128>(ns) *
                                                      kSampleRate / 1000000000u);
        float block[2 * 256];
        while (mixer->RenderedFrames() < target) {
            const auto frames =
                static_cast<int>(std::min<std::int64_t>(256, target - mixer->RenderedFrames()));
            mixer->Render(block, frames);
            wav->Append(block, frames);
        }
    }
};

HeadlessSound::HeadlessSound(Clock now, Logger log, std::string baseDir)
    : impl_(std::make_unique<Impl>()) {
    impl_->now = std::move(now);
    impl_->log = std::move(log);
    impl_->baseDir = baseDir.empty() ? std::string() : Normal(baseDir);
    // LogName adds its own slash, so a trailing one here would keep paths from matching.
    while (impl_->baseDir.size() > 1 && impl_->baseDir.back() == '/')
        impl_->baseDir.pop_back();
}

HeadlessSound::~HeadlessSound() = default;

void HeadlessSound::RenderTo(const std::string& wavPath, MakeSynth synthesizer) {
    impl_->wav = std::make_unique<WavWriter>(wavPath);
    impl_->mixer = std::make_unique<Mixer>();
    impl_->loader = std::make_unique<SynthLoader>(std::move(synthesizer));
}

std::uint64_t HeadlessSound::NextDueNs() const {
    return std::min(impl_->timerDueNs, impl_->NextMediaNs());
}

void HeadlessSound::FireNext() {
    Impl& s = *impl_;
    const std::uint64_t media = s.NextMediaNs();
    const std::uint64_t timer = s.timerDueNs;
    if (media == kNone && timer == kNone) return;
    // The timer first when both fall on the same time: the example was started earlier.
    if (timer <= media) {
        // Sound before the event is rendered first, so the event's messages cannot affect it.
        s.RenderUpTo(timer);
        const OneShotTimer::Callback callback = s.timerCallback;
        // The timer is cleared before the callback runs, because the callback may set it again;
        // clearing afterwards would drop that new event.
        s.timerDueNs = kNone;
        s.timerCallback = nullptr;
        s.firingNs = timer;
        if (callback != nullptr) callback();
        s.firingNs = kNone;
    } else {
        s.RenderUpTo(media);
        s.firingNs = media;
        s.playback.Step([&](std::uint32_t message) { s.Deliver(message, media); });
        s.firingNs = kNone;
    }
}

void HeadlessSound::AdvanceTo(std::uint64_t ns) {
    impl_->RenderUpTo(ns);
}

void HeadlessSound::Beep() {
    if (impl_->mixer) impl_->mixer->Beep(static_cast<std::int64_t>(impl_->NowNs()));
}

void HeadlessSound::Finish() {
    if (!impl_->wav) return;
    // Sound after the last rendered point is added before the file closes. A second call returns
    // above, since wav is gone.
    impl_->RenderUpTo(impl_->now() * kNsPerMs);
    impl_->wav->Close();
    impl_->wav.reset();
}

MidiOut& HeadlessSound::Midi() {
    return impl_->midiPart;
}
OneShotTimer& HeadlessSound::SequencerTimer() {
    return impl_->timerPart;
}
MediaDevice& HeadlessSound::Media() {
    return impl_->mediaPart;
}

}  // namespace kinetra::sound
