#pragma once
// What the engine asks of the sound layer: the MIDI output, the sequencer's one-shot timer
// and the media player. The real sound (FluidSynth through an SDL audio device) and the
// headless sound (virtual clock, log, optional WAV) implement it; the host hands it out.
// No FluidSynth, SDL or libsndfile type appears here, so the engine folders may include it.
#include <cstdint>
#include <string>
#include <vector>

namespace kinetra::sound {

// The MIDI output ("the MIDI mapper"): packed short messages, status in bits 0-7, first data
// byte in bits 8-15, second in bits 16-23. Send may be called from the window thread and
// from the timer thread; everything else only from the window thread.
class MidiOut {
  public:
    virtual ~MidiOut() = default;
    // False when the output cannot be opened (no synthesizer).
    virtual bool Open() = 0;
    // All notes off on every channel. False when the output is not open.
    virtual bool Reset() = 0;
    virtual bool Close() = 0;
    // A message is stamped with the time it is handed over (inside a timer event: the
    // event's due time, which may still lie ahead) and sounds after one constant latency.
    // A timer event's message meets the output as it is at its due time: it is lost if the
    // output is closed then, or if the timer was cancelled before then. False when it was
    // not taken (output closed, queue full); callers ignore that.
    virtual bool Send(std::uint32_t message) = 0;
    // The messages a file that was just loaded may send: the output gets the instruments
    // they select ready now, so that none is read while music plays.
    virtual void Prepare(const std::vector<std::uint32_t>& messages) { (void)messages; }
};

// What Reset sends: All Notes Off (controller 123) on each of the 16 channels.
inline void SendAllNotesOff(MidiOut& out) {
    constexpr std::uint32_t kControlChange = 0xB0;
    constexpr std::uint32_t kAllNotesOff = 123;
    constexpr std::uint32_t kChannels = 16;
    for (std::uint32_t channel = 0; channel < kChannels; ++channel)
        out.Send(kControlChange | channel | kAllNotesOff << 8);
}

// How far ahead of its due time a sound layer's sequencer timer runs a step: longer than a
// timer wakes late on a busy computer. The step's messages are stamped with its due time, so
// waking late costs nothing; a tempo change reaches a running chain after this time.
inline constexpr std::int64_t kStepLookAheadNs = 200000000;

// A one-shot timer with 1 ms resolution whose callback may set the next event. The
// callback gets no context, as the sequencer keeps its state outside any object.
class OneShotTimer {
  public:
    using Callback = void (*)();
    virtual ~OneShotTimer() = default;
    // Sets the one pending event delayMs after now; from inside a callback, delayMs after
    // that callback's due time, so a chain of events never drifts. Replaces an event still
    // pending. Returns the event's id, never 0; 0 when the event cannot be set (for a chain
    // that was cancelled while its step ran).
    virtual std::uint32_t Set(std::uint16_t delayMs, Callback callback) = 0;
    // Removes the pending event and returns once no callback runs and none that ran can set
    // a new one; what earlier events sent for times from now on does not sound. Not to be
    // called from a callback.
    virtual void Cancel() = 0;
};

// The media player: one medium at a time, the device chosen from the file. MIDI files count
// positions in sixteenth notes, audio files in milliseconds.
class MediaDevice {
  public:
    virtual ~MediaDevice() = default;
    // Opens a file (the file layer's name, already resolved to a real path). A file that
    // cannot be played raises kinetra::Error with a readable media error text; the device is
    // then closed.
    virtual void Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Length of the open medium in its units; 0 when closed.
    virtual std::int32_t Length() const = 0;
    // Starts playback between two positions and returns at once; stops what played before.
    // False when the device refuses (nothing open, from beyond the end or after to); a to
    // beyond the end plays to the end.
    virtual bool Play(std::int32_t from, std::int32_t to) = 0;
    // Returns once nothing of the medium sounds any more (notes it started are released).
    virtual void Stop() = 0;
};

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    virtual MidiOut& Midi() = 0;
    virtual OneShotTimer& SequencerTimer() = 0;
    virtual MediaDevice& Media() = 0;
};

}  // namespace kinetra::sound
