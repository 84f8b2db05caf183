#include "platform/sound/real_sound.h"

#include <SDL.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <vector>

#include "platform/sound/fluid_synth.h"
#include "platform/sound/medium.h"
#include "platform/sound/mixer.h"
#include "platform/sound/synth.h"
#include "platform/sound/timer_thread.h"

namespace kinetra::sound {

struct RealSound::Impl {
    struct MidiPart : MidiOut {
        explicit MidiPart(Impl& s) : s(s) {}
        // Opening and closing are events on the mixer's time line, so that a message a step
        // hands over ahead of its time meets the output as it is at that time.
        bool Open() override {
            // Open while the SoundFont still loads; only a SoundFont that failed refuses.
            if (s.loader.Ended() && s.loader.Ready() == nullptr) return false;
            if (!s.midiOpen.exchange(true) && s.hasOutput) s.mixer.SetOutputOpen(true);
            return true;
        }
        bool Reset() override {
            if (!s.midiOpen.load()) return false;
            SendAllNotesOff(*this);
            return true;
        }
        bool Close() override {
            if (!s.midiOpen.exchange(false)) return false;
            if (s.hasOutput) s.mixer.SetOutputOpen(false);
            return true;
        }
        bool Send(std::uint32_t message) override {
            if (!s.hasOutput) return false;
            // A step's message: whether the output takes it is decided at its due time.
            const std::int64_t due = TimerThread::CurrentDueNs();
            if (due >= 0) return s.mixer.PostChain(due, message);
            if (!s.midiOpen.load()) return false;
            return s.mixer.PostOutputNow(message);
        }
        void Prepare(const std::vector<std::uint32_t>& messages) override {
            s.PrepareSynth(messages);
        }
        Impl& s;
    } midiPart{*this};

    // The sequencer's timer; a cancel also drops what its steps handed over ahead of time.
    struct TimerPart : OneShotTimer {
        explicit TimerPart(Impl& s) : s(s) {}
        std::uint32_t Set(std::uint16_t delayMs, Callback callback) override {
            return s.timer.Set(delayMs, callback);
        }
        void Cancel() override {
            s.timer.Cancel();
            // Without a device nothing drains the mixer's queue, and nothing was handed over.
            if (s.hasOutput) s.mixer.CancelChains();
        }
        Impl& s;
    } timerPart{*this};

    struct MediaPart : MediaDevice {
        explicit MediaPart(Impl& s) : s(s) {}
        void Open(const std::string& path) override {
            Close();
            // The audio callback only copies decoded frames; a feeder thread reads the file.
            s.medium = OpenMedium(path, AudioStream::Feeding::Thread);
            s.mediaOpen = true;
            if (s.medium.Type == Medium::Kind::Midi) {
                std::vector<std::uint32_t> messages;
                for (const SmfEvent& event : s.medium.Midi->Events)
                    messages.push_back(event.Message);
                s.PrepareSynth(messages);
            }
        }
        void Close() override {
            Stop();
            s.medium = Medium{};
            s.mediaOpen = false;
        }
        bool IsOpen() const override { return s.mediaOpen; }
        std::int32_t Length() const override { return s.mediaOpen ? s.medium.Length : 0; }
        bool Play(std::int32_t from, std::int32_t to) override {
            const auto segment = PlayedSegment(s.medium, from, to);
            if (!s.mediaOpen || !segment) return false;
            from = segment->From;
            to = segment->To;
            Stop();
            const std::int64_t now = MonotonicNs();
            if (s.medium.Type == Medium::Kind::Midi) {
                s.schedule =
                    std::make_unique<MidiSchedule>(ScheduleSegment(*s.medium.Midi, from, to));
                s.mixer.StartMidi(s.schedule.get(), now);
            } else {
                s.mixer.StartAudio(s.medium.Audio.get(),
                                   static_cast<std::int64_t>(from) * kSampleRate / 1000,
                                   static_cast<std::int64_t>(to) * kSampleRate / 1000, now);
            }
            return true;
        }
        void Stop() override {
            // Synchronous: afterwards the audio thread no longer touches the schedule.
            s.mixer.StopMedia(MonotonicNs());
            s.schedule.reset();
        }
        Impl& s;
    } mediaPart{*this};

    Mixer mixer;
    // Instruments to prepare once the synth is there.
    std::mutex prepareMutex;
    std::vector<std::uint32_t> toPrepare;  // guarded by prepareMutex
    bool synthLoaded = false;              // guarded by prepareMutex
    SynthLoader loader{FluidSynthMaker(), [this](Synth* synth) {
                           {
                               std::lock_guard lock(prepareMutex);
                               synth->Prepare(toPrepare);
                               synthLoaded = true;
                           }
                           mixer.AttachSynth(synth);
                       }};

    // Window thread. Reading an instrument's samples takes a while: it happens here, not on
    // the audio thread when a program change is applied.
    void PrepareSynth(const std::vector<std::uint32_t>& messages) {
        std::lock_guard lock(prepareMutex);
        if (synthLoaded)
            loader.Ready()->Prepare(messages);
        else
            toPrepare = messages;
    }
    TimerThread timer{kStepLookAheadNs};
    std::atomic<bool> midiOpen{false};
    Medium medium;
    bool mediaOpen = false;
    std::unique_ptr<MidiSchedule> schedule;
    bool hasOutput = false;
    SDL_AudioDeviceID device = 0;

    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* impl = static_cast<Impl*>(self);
        const int frames = bytes / static_cast<int>(2 * sizeof(float));
        impl->mixer.OnDeviceCallback(MonotonicNs(), frames);
        impl->mixer.Render(reinterpret_cast<float*>(stream), frames);
    }
};

RealSound::RealSound(Device device) : impl_(std::make_unique<Impl>()) {
    impl_->mixer.SetLatencyNs(kLatencyNs);
    if (device == Device::Pulled) {
        impl_->hasOutput = true;
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &Impl::Callback;
        want.userdata = impl_.get();
        SDL_AudioSpec have{};
        impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (impl_->device == 0) {
        std::cerr << "kinetra: no audio device (" << SDL_GetError() << "); playing silently\n";
        return;
    }
    impl_->hasOutput = true;
    SDL_PauseAudioDevice(impl_->device, 0);
}

RealSound::~RealSound() {
    impl_->timer.Cancel();
    if (impl_->device != 0) {
        SDL_CloseAudioDevice(impl_->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

MidiOut& RealSound::Midi() {
    return impl_->midiPart;
}
OneShotTimer& RealSound::SequencerTimer() {
    return impl_->timerPart;
}
MediaDevice& RealSound::Media() {
    return impl_->mediaPart;
}
void RealSound::Beep() {
    impl_->mixer.Beep(MonotonicNs());
}
bool RealSound::SynthReady() const {
    return impl_->loader.Ready() != nullptr;
}
void RealSound::WaitForSynth() {
    impl_->loader.Wait();
}
Mixer& RealSound::Mixing() {
    return impl_->mixer;
}
void RealSound::Pull(float* out, int frames, std::int64_t nowNs) {
    impl_->mixer.OnDeviceCallback(nowNs, frames);
    impl_->mixer.Render(out, frames);
}

}  // namespace kinetra::sound
