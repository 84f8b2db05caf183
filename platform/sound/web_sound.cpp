#include "platform/sound/web_sound.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound/medium.h"
#include "platform/sound/worklet_protocol.h"

namespace kinetra::sound {
namespace {

// The page's audio may be missing or broken: nothing it does reaches the engine as an
// exception.
// clang-format off
EM_JS(void, kinetra_web_audio_event, (int kind, double stampNs, unsigned message), {
    try {
        const audio = globalThis.kinetraAudio;
        if (audio) audio.event(kind, stampNs, message >>> 0);
    } catch (error) {}
});
EM_JS(int, kinetra_web_audio_failed, (), {
    try {
        const audio = globalThis.kinetraAudio;
        return audio && audio.failed() ? 1 : 0;
    } catch (error) {
        return 0;
    }
});
EM_JS(void, kinetra_web_audio_open, (int midi, const char* bytes, int size, double stampNs), {
    try {
        const audio = globalThis.kinetraAudio;
        if (audio) audio.open(midi !== 0, HEAPU8.slice(bytes, bytes + size).buffer, stampNs);
    } catch (error) {}
});
EM_JS(void, kinetra_web_audio_media, (const char* command, int from, int to, double stampNs), {
    try {
        const audio = globalThis.kinetraAudio;
        if (audio) audio.media(UTF8ToString(command), from, to, stampNs);
    } catch (error) {}
});
// clang-format on

constexpr double kNsPerMs = 1e6;

// The browser's clock, which the web host's TickCount reads too, in ns.
double NowNs() {
    return emscripten_get_now() * kNsPerMs;
}

void Post(WorkletEvent kind, double stampNs, std::uint32_t message = 0) {
    kinetra_web_audio_event(static_cast<int>(kind), stampNs, message);
}

void Command(WorkletMedia command, std::int32_t from = 0, std::int32_t to = 0) {
    kinetra_web_audio_media(NameOf(command), from, to, NowNs());
}

std::vector<char> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

struct WebSound::Impl {
    struct MidiPart : MidiOut {
        explicit MidiPart(Impl& s) : s(s) {}
        bool Open() override {
            // Only a SoundFont that failed refuses; while it loads the output opens.
            if (kinetra_web_audio_failed() != 0) return false;
            if (!s.midiOpen) Post(WorkletEvent::OutputOpen, NowNs());
            s.midiOpen = true;
            return true;
        }
        bool Reset() override {
            if (!s.midiOpen) return false;
            SendAllNotesOff(*this);
            return true;
        }
        bool Close() override {
            if (!s.midiOpen) return false;
            s.midiOpen = false;
            Post(WorkletEvent::OutputClose, NowNs());
            return true;
        }
        bool Send(std::uint32_t message) override {
            // A step's message: whether the output takes it is decided at its due time.
            if (s.firingDueNs >= 0) {
                Post(WorkletEvent::Chain, s.firingDueNs, message);
                return true;
            }
            if (!s.midiOpen) return false;
            Post(WorkletEvent::Output, NowNs(), message);
            return true;
        }
        Impl& s;
    } midiPart{*this};

    struct TimerPart : OneShotTimer {
        explicit TimerPart(Impl& s) : s(s) {}
        std::uint32_t Set(std::uint16_t delayMs, Callback callback) override {
            s.Disarm();
            const double base = s.firingDueNs >= 0 ? s.firingDueNs : NowNs();
            s.dueNs = base + delayMs * kNsPerMs;
            s.callback = callback;
            const double wait = std::max(0.0, (s.dueNs - NowNs()) / kNsPerMs - kLookAheadMs);
            s.timeout = emscripten_set_timeout(&Impl::Fire, wait, &s);
            s.armed = true;
            if (++s.lastId == 0) ++s.lastId;
            return s.lastId;
        }
        void Cancel() override {
            s.Disarm();
            // What steps handed over ahead of time for the time from now on does not sound.
            Post(WorkletEvent::CancelChains, NowNs());
        }
        Impl& s;
    } timerPart{*this};

    struct MediaPart : MediaDevice {
        explicit MediaPart(Impl& s) : s(s) {}
        void Open(const std::string& path) override {
            Close();
            // Checked here as on the desktop, so that a file that cannot play raises its error
            // now; the audio side opens its own copy of the bytes.
            s.medium = OpenMedium(path, AudioStream::Feeding::Inline);
            s.mediaOpen = true;
            const std::vector<char> bytes = ReadWhole(path);
            kinetra_web_audio_open(s.medium.Type == Medium::Kind::Midi ? 1 : 0, bytes.data(),
                                   static_cast<int>(bytes.size()), NowNs());
        }
        void Close() override {
            if (!s.mediaOpen) return;
            Command(WorkletMedia::Close);
            s.medium = Medium{};
            s.mediaOpen = false;
        }
        bool IsOpen() const override { return s.mediaOpen; }
        std::int32_t Length() const override { return s.mediaOpen ? s.medium.Length : 0; }
        bool Play(std::int32_t from, std::int32_t to) override {
            const auto segment = PlayedSegment(s.medium, from, to);
            if (!s.mediaOpen || !segment) return false;
            Command(WorkletMedia::Play, segment->From, segment->To);
            return true;
        }
        void Stop() override {
            if (s.mediaOpen) Command(WorkletMedia::Stop);
        }
        Impl& s;
    } mediaPart{*this};

    static void Fire(void* self) {
        auto& s = *static_cast<Impl*>(self);
        s.armed = false;
        s.firingDueNs = s.dueNs;
        const OneShotTimer::Callback callback = s.callback;
        callback();
        s.firingDueNs = -1;
    }

    void Disarm() {
        if (armed) emscripten_clear_timeout(timeout);
        armed = false;
    }

    bool midiOpen = false;
    // The sequencer's timer: at most one pending timeout.
    bool armed = false;
    long timeout = 0;
    double dueNs = 0;
    OneShotTimer::Callback callback = nullptr;
    std::uint32_t lastId = 0;
    // Inside a step: its due time, the base of the next event and the stamp of its messages.
    double firingDueNs = -1;
    Medium medium;
    bool mediaOpen = false;
};

WebSound::WebSound() : impl_(std::make_unique<Impl>()) {}

WebSound::~WebSound() {
    impl_->Disarm();
}

MidiOut& WebSound::Midi() {
    return impl_->midiPart;
}
OneShotTimer& WebSound::SequencerTimer() {
    return impl_->timerPart;
}
MediaDevice& WebSound::Media() {
    return impl_->mediaPart;
}
void WebSound::Beep() {
    Post(WorkletEvent::Beep, NowNs());
}

}  // namespace kinetra::sound
