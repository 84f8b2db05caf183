#pragma once
// What the page's main thread hands the audio side (web_sound.cpp to audio_worklet.cpp, by
// way of web/audio/kinetra-audio.js and the processor's port): MIDI output events, each with
// its stamp on the page's clock in nanoseconds, and media commands; and what the audio side
// asks of FluidSynth in the processor script. The build writes these numbers and names into
// the page's kinetra-protocol.js, which the scripts take them from.

namespace kinetra::sound {

enum class WorkletEvent : int {
    // A message of the MIDI output, stamped when it was sent.
    Output = 0,
    // A message a sequencer step handed over, stamped with the step's due time.
    Chain = 1,
    OutputOpen = 2,
    OutputClose = 3,
    // The sequencer's timer was cancelled.
    CancelChains = 4,
    Beep = 5,
};

// The media commands, which reach the page's audio by their names.
enum class WorkletMedia : int { Play = 0, Stop = 1, Close = 2 };

constexpr const char* NameOf(WorkletMedia command) {
    switch (command) {
        case WorkletMedia::Play: return "play";
        case WorkletMedia::Stop: return "stop";
        case WorkletMedia::Close: return "close";
    }
    return nullptr;
}

// The synthesizer's calls into FluidSynth in the processor script, one for each kind of
// channel message.
enum class FluidCall : int {
    NoteOff = 0,
    NoteOn = 1,
    KeyPressure = 2,
    ControlChange = 3,
    ProgramChange = 4,
    ChannelPressure = 5,
    PitchBend = 6,
};

// How far behind its stamp a message sounds in the browser: the page's message takes a
// while to reach the audio thread, which renders ahead of what the speakers play by the
// output latency (the page's clock mapping already counts that); this covers a port that is
// slow on a busy machine and two render quanta.
constexpr long long kWorkletLatencyNs = 40000000;

}  // namespace kinetra::sound
