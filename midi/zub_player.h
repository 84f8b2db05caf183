#pragma once
// TZub_Player: Kinetra's one sound device. Two independent paths: the media player for whole
// MIDI and sound files and bar/beat segments of a MIDI file, and the sequencer that plays
// short examples from an example file as timed short messages, transposed.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "midi/midi_object.h"
#include "platform/sound/player_host.h"

namespace kinetra {

// The media control: a file name, a device chosen from the file, positions that apply to the
// next Play only.
class TMediaPlayer {
  public:
    explicit TMediaPlayer(sound::MediaDevice& device) : device_(device) {}

    std::string FileName;
    // The device type is always chosen by the platform from the file.
    bool AutoOpen = true;

    bool DeviceOpen() const { return device_.IsOpen(); }
    // Opens FileName; a file the device cannot play raises an error with the media error
    // text.
    void Open();
    void Close();
    // Synchronous.
    void Stop();
    // Starts playback and returns at once; a request the device refuses is ignored.
    void Play();
    std::int32_t Length() const { return device_.Length(); }
    void SetStartPos(std::int32_t position) { start_ = position; }
    void SetEndPos(std::int32_t position) { end_ = position; }

  private:
    sound::MediaDevice& device_;
    std::optional<std::int32_t> start_;
    std::optional<std::int32_t> end_;
};

// The sequencer's state. There is one per process: the timer callback gets no context and
// reaches it here. The player's constructor creates it and its destructor frees it.
struct TSequencerState {
    sound::MidiOut* MidiOutHandle = nullptr;
    sound::OneShotTimer* Timer = nullptr;
    TPlayList PlayList;
    // Milliseconds per tick; 0 until first computed. SetTempo may change it while a chain runs.
    std::atomic<double> TickMs{0};
    std::atomic<std::uint32_t> TimerEventId{0};
};
extern TSequencerState* Sequencer;

// The timer callback: sends the events due now and sets the timer for the next ones.
void SequencerStep();
// One short message to the MIDI output; a failed send is ignored.
void SendShortMessage(std::uint32_t message);

class TZub_Player {
  public:
    // Create.
    explicit TZub_Player(PlayerHost& owner);
    // Destroy: cancels the pending sequencer event, then frees the sequencer state.
    ~TZub_Player();
    TZub_Player(const TZub_Player&) = delete;
    TZub_Player& operator=(const TZub_Player&) = delete;

    void StopAll();
    void LoadMediaFile(const std::string& path);
    void LoadMidiFile(const std::string& path);
    void LoadExamples(const std::string& path);
    void PlayMediaFile();
    void SetTempo(std::int32_t tempo);
    void PlayMediaSegment(std::int32_t bar, std::int32_t firstBeat, std::int32_t endBeat,
                          std::int32_t barBeats);
    void PlayExample(std::int32_t exampleIndex, std::int32_t firstEvent, std::int32_t lastOffset,
                     std::int32_t keyBase);

    TMediaPlayer MediaPlayer;
    bool MidiOutIsOpen = false;
    // Always the MIDI mapper.
    std::int32_t DeviceId = -1;
    TZubList<TExample> Examples;
    std::int32_t Tempo = 30;

  private:
    void OpenMidiOut();
    void CloseMidiOut();
    void Reseed();
    // Lets the output load the instruments the examples select before they play.
    void PrepareInstruments();

    PlayerHost& host_;
};

}  // namespace kinetra
