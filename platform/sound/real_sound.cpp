#include "platform/sound/real_sound.h"

#include <SDL.h>

#include <atomic>
#include <iostream>

#include "platform/sound/medium.h"
#include "platform/sound/mixer.h"
#include "platform/sound/synth.h"
#include "platform/sound/timer_thread.h"

namespace kinetra::sound {

struct RealSound::Impl {
    struct MidiPart : MidiOut {
        explicit MidiPart(Impl& s) : s(s) {}
        bool Open() override {
            // Open while the SoundFont still loads; only a SoundFont that failed refuses.
            if (s.loader.Ended() && s.loader.Ready() == nullptr) return false;
            s.midiOpen.store(true);
            return true;
        }
        bool Reset() override {
            if (!s.midiOpen.load()) return false;
            for (std::uint32_t channel = 0; channel < 16; ++channel)
                Send(0xB0 | channel | 123u << 8);
            return true;
        }
        bool Close() override { return s.midiOpen.exchange(false); }
        bool Send(std::uint32_t message) override {
            if (!s.midiOpen.load(std::memory_order_relaxed) || !s.hasOutput) return false;
            const std::int64_t due = TimerThread::CurrentDueNs();
            return s.mixer.PostMidi(due >= 0 ? due : MonotonicNs(), message);
        }
        Impl& s;
    } midiPart{*this};

    struct MediaPart : MediaDevice {
        explicit MediaPart(Impl& s) : s(s) {}
        void Open(const std::string& path) override {
            Close();
            // The audio callback only copies decoded frames; a feeder thread reads the file.
            s.medium = OpenMedium(path, AudioStream::Feeding::Thread);
            s.mediaOpen = true;
        }
        void Close() override {
            Stop();
            s.medium = Medium{};
            s.mediaOpen = false;
        }
        bool IsOpen() const override { return s.mediaOpen; }
        std::int32_t Length() const override { return s.mediaOpen ? s.medium.Length : 0; }
        bool Play(std::int32_t from, std::int32_t to) override {
            if (!s.mediaOpen || from < 0 || from > s.medium.Length || to < from) return false;
            if (to > s.medium.Length) to = s.medium.Length;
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
    SynthLoader loader{SoundFontPath(), kSampleRate,
                       [this](Synth* synth) { mixer.AttachSynth(synth); }};
    TimerThread timer;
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
    return impl_->timer;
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
