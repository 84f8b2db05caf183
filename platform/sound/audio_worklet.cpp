// The audio side of the browser's sound: a wasm module of its own that the processor script
// (web/audio/kinetra-processor.js) instantiates inside the page's AudioWorklet. It holds the
// same mixer as the desktop, which decides the sample of every message from its stamp, and
// the FluidSynth synthesizer; the page's main thread reaches it by port messages only.
//
// Stamps are on the page's clock (performance.now() in nanoseconds). The processor passes
// the page time at which each render quantum will be heard, so the mixer's origin is the
// page time of its first frame, as a device callback gives it on the desktop.
#include <emscripten.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/sound/medium.h"
#include "platform/sound/mixer.h"
#include "platform/sound/worklet_protocol.h"
#include "platform/sound/worklet_synth.h"

namespace kinetra::sound {
namespace {

// The audio side's own file system holds the one open medium.
const char* const kMidiFile = "/medium.mid";
const char* const kAudioFile = "/medium.audio";

// clang-format off
EM_JS(void, kinetra_audio_report, (const char* text), {
    Module["kinetraReport"](UTF8ToString(text));
});
// clang-format on

// A media command waits until rendering reaches the sample of its stamp, as on the desktop,
// where the player's calls act when they are made: the main thread sends them at once, but
// they may arrive ahead of their time (all at once, when a page renders offline).
struct MediaCommand {
    enum class Kind { Open, Play, Stop, Close } Type = Kind::Stop;
    std::int64_t StampNs = 0;
    std::int32_t From = 0;
    std::int32_t To = 0;
    bool Midi = false;
    std::vector<char> Bytes;
};

struct AudioSide {
    Mixer mixer;
    std::unique_ptr<Synth> synth;
    Medium medium;
    bool mediaOpen = false;
    std::unique_ptr<MidiSchedule> schedule;
    std::deque<MediaCommand> commands;
    std::vector<float> out;
    std::vector<char> incoming;
    std::string failure;
};

AudioSide& Side() {
    static AudioSide side;
    return side;
}

std::int64_t Ns(double stampNs) {
    return static_cast<std::int64_t>(stampNs);
}

void StopMedium(AudioSide& side, std::int64_t nowNs) {
    side.mixer.StopMedia(nowNs);
    side.schedule.reset();
}

void CloseMedium(AudioSide& side, std::int64_t nowNs) {
    StopMedium(side, nowNs);
    side.medium = Medium{};
    side.mediaOpen = false;
}

// Opens the bytes as a medium, as the main thread has opened the file.
void OpenBytes(AudioSide& side, const MediaCommand& command) {
    CloseMedium(side, command.StampNs);
    const char* path = command.Midi ? kMidiFile : kAudioFile;
    try {
        std::FILE* file = std::fopen(path, "wb");
        if (file == nullptr) throw Error("no file for the medium");
        const std::size_t written =
            std::fwrite(command.Bytes.data(), 1, command.Bytes.size(), file);
        std::fclose(file);
        if (written != command.Bytes.size()) throw Error("the medium's bytes could not be kept");
        side.medium = OpenMedium(path, AudioStream::Feeding::Inline);
        side.mediaOpen = true;
    } catch (const std::exception& error) {
        kinetra_audio_report(error.what());
    }
}

// As the desktop's media player plays a segment.
void PlayMedium(AudioSide& side, const MediaCommand& command) {
    const auto segment = PlayedSegment(side.medium, command.From, command.To);
    if (!side.mediaOpen || !segment) return;
    const std::int32_t from = segment->From;
    const std::int32_t to = segment->To;
    StopMedium(side, command.StampNs);
    if (side.medium.Type == Medium::Kind::Midi) {
        side.schedule =
            std::make_unique<MidiSchedule>(ScheduleSegment(*side.medium.Midi, from, to));
        side.mixer.StartMidi(side.schedule.get(), command.StampNs);
    } else {
        side.mixer.StartAudio(side.medium.Audio.get(),
                              static_cast<std::int64_t>(from) * kSampleRate / 1000,
                              static_cast<std::int64_t>(to) * kSampleRate / 1000, command.StampNs);
    }
}

void Run(AudioSide& side, const MediaCommand& command) {
    switch (command.Type) {
        case MediaCommand::Kind::Open: OpenBytes(side, command); return;
        case MediaCommand::Kind::Play: PlayMedium(side, command); return;
        case MediaCommand::Kind::Stop: StopMedium(side, command.StampNs); return;
        case MediaCommand::Kind::Close: CloseMedium(side, command.StampNs); return;
    }
}

// The commands whose samples lie before the end of the quantum about to be rendered.
void RunDue(AudioSide& side, int frames) {
    const std::int64_t end = side.mixer.RenderedFrames() + frames;
    while (!side.commands.empty() && side.mixer.SampleOf(side.commands.front().StampNs) < end) {
        const MediaCommand command = std::move(side.commands.front());
        side.commands.pop_front();
        Run(side, command);
    }
}

MediaCommand At(MediaCommand::Kind type, double stampNs) {
    MediaCommand command;
    command.Type = type;
    command.StampNs = Ns(stampNs);
    return command;
}

void Queue(MediaCommand command) {
    Side().commands.push_back(std::move(command));
}

}  // namespace
}  // namespace kinetra::sound

using namespace kinetra::sound;

extern "C" {

// Once the bridge holds the SoundFont: the synth is attached and messages sound from now on.
// Returns the failure's text, or null.
EMSCRIPTEN_KEEPALIVE const char* kinetra_audio_start() {
    AudioSide& side = Side();
    side.mixer.SetLatencyNs(kWorkletLatencyNs);
    try {
        side.synth = MakeWorkletSynth(kSampleRate);
        side.mixer.AttachSynth(side.synth.get());
    } catch (const std::exception& error) {
        side.failure = error.what();
        return side.failure.c_str();
    }
    return nullptr;
}

EMSCRIPTEN_KEEPALIVE double kinetra_audio_latency_ns() {
    return static_cast<double>(kWorkletLatencyNs);
}

// One event of the MIDI output (kinds as WorkletEvent). False when the queue was full.
EMSCRIPTEN_KEEPALIVE int kinetra_audio_event(int kind, double stampNs, unsigned message) {
    Mixer& mixer = Side().mixer;
    const std::int64_t stamp = Ns(stampNs);
    switch (static_cast<WorkletEvent>(kind)) {
        case WorkletEvent::Output: return mixer.PostOutput(stamp, message) ? 1 : 0;
        case WorkletEvent::Chain: return mixer.PostChain(stamp, message) ? 1 : 0;
        case WorkletEvent::OutputOpen: mixer.SetOutputOpenAt(stamp, true); return 1;
        case WorkletEvent::OutputClose: mixer.SetOutputOpenAt(stamp, false); return 1;
        case WorkletEvent::CancelChains: mixer.CancelChainsAt(stamp); return 1;
        case WorkletEvent::Beep: mixer.Beep(stamp); return 1;
    }
    return 0;
}

// Room for a medium's bytes, which the processor copies in before kinetra_audio_media_open.
EMSCRIPTEN_KEEPALIVE char* kinetra_audio_media_bytes(int size) {
    std::vector<char>& incoming = Side().incoming;
    incoming.assign(static_cast<std::size_t>(size > 0 ? size : 0), 0);
    return incoming.data();
}

// The media commands; a failure to open is reported through Module.kinetraReport.
EMSCRIPTEN_KEEPALIVE void kinetra_audio_media_open(int midi, double stampNs) {
    MediaCommand command = At(MediaCommand::Kind::Open, stampNs);
    command.Midi = midi != 0;
    command.Bytes = std::move(Side().incoming);
    Side().incoming = {};
    Queue(std::move(command));
}

EMSCRIPTEN_KEEPALIVE void kinetra_audio_media_play(int from, int to, double stampNs) {
    MediaCommand command = At(MediaCommand::Kind::Play, stampNs);
    command.From = from;
    command.To = to;
    Queue(std::move(command));
}

EMSCRIPTEN_KEEPALIVE void kinetra_audio_media_stop(double stampNs) {
    Queue(At(MediaCommand::Kind::Stop, stampNs));
}

EMSCRIPTEN_KEEPALIVE void kinetra_audio_media_close(double stampNs) {
    Queue(At(MediaCommand::Kind::Close, stampNs));
}

// The page time at which the next frame rendered is heard, as a device callback tells it.
EMSCRIPTEN_KEEPALIVE void kinetra_audio_clock(double heardNs, int frames) {
    Side().mixer.OnDeviceCallback(Ns(heardNs), frames);
}

// One render quantum, interleaved stereo; heardNs is the page time at which its first frame
// is heard.
EMSCRIPTEN_KEEPALIVE float* kinetra_audio_render(double heardNs, int frames) {
    AudioSide& side = Side();
    side.out.resize(2 * static_cast<std::size_t>(frames));
    kinetra_audio_clock(heardNs, frames);
    RunDue(side, frames);
    side.mixer.Render(side.out.data(), frames);
    return side.out.data();
}

}  // extern "C"
