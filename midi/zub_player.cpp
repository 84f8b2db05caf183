/*
 * Plays sound along two paths: files and segments go to the media device, while short examples go
 * out as MIDI messages on a chain of one-shot timers. Loading examples fills the list and opens
 * the MIDI output. Playing one copies a transposed range into the sequencer's play list and sets
 * the timer; each step then sends what is due and sets the timer again until the list ends. Player
 * and timer callback share the global Sequencer, which lives from the player's constructor to its
 * destructor.
 */
#include "midi/zub_player.h"

#include <cmath>
#include <vector>

#include "midi/example_file.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "script/checked_math.h"
#include "script/random_source.h"

namespace kinetra {

TSequencerState* Sequencer = nullptr;

namespace {

// Packed like ShortMessage: status 0xB0 in the low byte, then controller 0x7B (123, all notes off)
// and value 0, for the first MIDI channel.
constexpr std::uint32_t kAllNotesOff = 0x7BB0;

// A minute has 60,000 ms and a beat 96 ticks, so 60,000 / 96 = 625 over the beats per minute;
// tempo 30 gives about 20.83 ms a tick.
double TickMsFor(std::int32_t tempo) {
    // A tempo of 0 or below has no tick length; its delays fall to the bounds of the 16-bit
    // delay (a positive gap waits the longest delay, others 1 ms).
    return tempo > 0 ? 625.0 / tempo : (tempo == 0 ? HUGE_VAL : -1.0);
}

// (next - this tick) x TickMs, rounded half to even; at most 65,535 ms, at least 1 ms.
std::uint16_t StepDelay(std::int32_t from, std::int32_t to, double tickMs) {
    // Subtracting as doubles keeps distant ticks from overflowing 32 bits. At tempo 30 a gap of 24
    // ticks gives 500 ms.
    const double exact = (static_cast<double>(to) - static_cast<double>(from)) * tickMs;
    if (std::isnan(exact) || exact <= 0) return 1;
    // A gap beyond the 16-bit delay waits the longest delay instead of wrapping around to
    // an early one.
    if (exact >= 65535.0) return 65535;
    const double rounded = std::nearbyint(exact);
    return rounded <= 0 ? 1 : static_cast<std::uint16_t>(rounded);
}

}  // namespace

void TMediaPlayer::Open() {
    device_.Open(ResolvePath(FileName));
}

void TMediaPlayer::Close() {
    device_.Close();
    start_.reset();
    end_.reset();
}

void TMediaPlayer::Stop() {
    device_.Stop();
}

// Both positions are taken and cleared before the device starts, so a later Play without new ones
// runs from 0 to the file's length.
void TMediaPlayer::Play() {
    const std::int32_t from = start_.value_or(0);
    const std::int32_t to = end_.value_or(device_.Length());
    start_.reset();
    end_.reset();
    device_.Play(from, to);
}

void SendShortMessage(std::uint32_t message) {
    if (Sequencer != nullptr && Sequencer->MidiOutHandle != nullptr)
        Sequencer->MidiOutHandle->Send(message);
}

// Sends the run of events that share the cursor's tick, then sets the timer for the gap to the
// next one. With ticks 0, 0, 48 it sends two events and waits 48 ticks. When the list runs out it
// sets no timer, which ends the chain.
void SequencerStep() {
    TSequencerState& s = *Sequencer;
    TPlayList& list = s.PlayList;
    if (s.PlayList.PlayCursor >= list.Count()) return;
    const std::int32_t tick = list.Items(list.PlayCursor)->Ticker;
    const TMIDIObject* next = nullptr;
    for (;;) {
        const TMIDIObject* event = list.Items(list.PlayCursor);
        // Any other tick ends the run, a smaller one too; its negative gap then becomes a delay of
        // 1 ms.
        if (event->Ticker != tick) {
            next = event;
            break;
        }
        SendShortMessage(event->ShortMessage);
        ++list.PlayCursor;
        if (list.PlayCursor >= list.Count()) return;
    }
    // TickMs is read anew at each step, so a tempo change applies from the next gap, while a delay
    // already set runs out unchanged.
    const std::uint16_t delay =
        StepDelay(tick, next->Ticker, s.TickMs.load(std::memory_order_relaxed));
    s.TimerEventId.store(s.Timer->Set(delay, &SequencerStep), std::memory_order_relaxed);
}

TZub_Player::TZub_Player(PlayerHost& owner) : MediaPlayer(owner.Sound().Media()), host_(owner) {
    // Throwing here leaves the existing sequencer alone, because the destructor does not run for
    // an object whose constructor failed.
    if (Sequencer != nullptr) throw Error("Es gibt schon einen MIDI-Sequencer.");
    Sequencer = new TSequencerState;
    Sequencer->MidiOutHandle = &owner.Sound().Midi();
    Sequencer->Timer = &owner.Sound().SequencerTimer();
}

TZub_Player::~TZub_Player() {
    Sequencer->Timer->Cancel();
    delete Sequencer;
    Sequencer = nullptr;
}

void TZub_Player::Reseed() {
    Randomize(host_.RandomSeed() + host_.TickCount());
}

void TZub_Player::StopAll() {
    if (MediaPlayer.DeviceOpen()) {
        MediaPlayer.Stop();
        MediaPlayer.Close();
    }
    if (MidiOutIsOpen) CloseMidiOut();
}

void TZub_Player::LoadMediaFile(const std::string& path) {
    // A missing file leaves the current file and device as they are, whereas LoadMidiFile stops
    // everything and clears the name.
    if (!FileExists(path)) return;
    MediaPlayer.FileName = path;
    if (MediaPlayer.DeviceOpen()) MediaPlayer.Close();
    MediaPlayer.Open();
}

void TZub_Player::LoadMidiFile(const std::string& path) {
    StopAll();
    if (FileExists(path)) {
        Reseed();
        MediaPlayer.FileName = path;
        Tempo = 30;
        MediaPlayer.Open();
    } else {
        MediaPlayer.FileName.clear();
        if (MediaPlayer.DeviceOpen()) MediaPlayer.Close();
    }
}

void TZub_Player::LoadExamples(const std::string& path) {
    StopAll();
    Examples.FreeItems();
    if (!FileExists(path)) {
        MediaPlayer.FileName.clear();
        if (MediaPlayer.DeviceOpen()) MediaPlayer.Close();
        return;
    }
    Reseed();
    // If reading raises an error, the steps below are not reached and the output stays closed.
    ReadExampleFile(path, Examples);
    PrepareInstruments();
    Sequencer->TickMs.store(TickMsFor(Tempo));
    OpenMidiOut();
}

void TZub_Player::PlayMediaFile() {
    if (MediaPlayer.FileName.empty() || !MediaPlayer.DeviceOpen()) return;
    MediaPlayer.SetStartPos(0);
    MediaPlayer.SetEndPos(MediaPlayer.Length());
    MediaPlayer.Play();
}

void TZub_Player::SetTempo(std::int32_t tempo) {
    Tempo = tempo;
    Sequencer->TickMs.store(TickMsFor(tempo));
}

// Positions count two units a beat: bar 3 of 4 beats, from beat 1 to beat 3, gives start (3 * 4 +
// 1) * 2 = 26 and end 26 + 4 = 30.
void TZub_Player::PlayMediaSegment(std::int32_t bar, std::int32_t firstBeat, std::int32_t endBeat,
                                   std::int32_t barBeats) {
    if (!MediaPlayer.DeviceOpen()) return;
    std::int32_t start =
        CheckedAdd(CheckedMul(CheckedMul(bar, barBeats), 2), CheckedMul(firstBeat, 2));
    const std::int32_t end = CheckedAdd(start, CheckedMul(CheckedSub(endBeat, firstBeat), 2));
    // Raised to 0 only after the end is computed, so a segment starting before the file loses its
    // lead-in but keeps its end.
    if (start < 0) start = 0;
    MediaPlayer.SetStartPos(start);
    MediaPlayer.SetEndPos(end);
    MediaPlayer.Play();
}

void TZub_Player::PlayExample(std::int32_t exampleIndex, std::int32_t firstEvent,
                              std::int32_t lastOffset, std::int32_t keyBase) {
    TSequencerState& s = *Sequencer;
    // The pending step must go before the list is emptied, since it reads events through the
    // cursor.
    s.Timer->Cancel();
    s.PlayList.FreeItems();
    if (exampleIndex >= Examples.Count()) return;
    const TExample* example = Examples.Items(exampleIndex);
    const std::int32_t last = CheckedAdd(firstEvent, lastOffset);
    // The range must fit whole: firstEvent 4 with lastOffset 3 needs events 4 to 7, otherwise
    // nothing plays.
    if (example->Count() == 0 || firstEvent >= example->Count() || last >= example->Count()) return;
    for (std::int32_t i = firstEvent; i <= last; ++i) {
        const TMIDIObject* event = example->Items(i);
        std::uint8_t key = event->Key();
        // Only note off (128) and note on (144) of the first channel carry a key to transpose. Key
        // 60 lands on keyBase, so key 64 with keyBase 62 becomes 66.
        if (event->Status() == 128 || event->Status() == 144)
            key = CheckedNarrow<std::uint8_t>(CheckedAdd(CheckedSub(key, 60), keyBase));
        s.PlayList.Add(
            std::make_unique<TMIDIObject>(event->Ticker, event->Status(), key, event->Value()));
    }
    s.PlayList.PlayCursor = 0;
    // Silences notes whose note-off was still waiting in the cancelled chain.
    SendShortMessage(kAllNotesOff);
    s.TimerEventId.store(s.Timer->Set(1, &SequencerStep));
}

void TZub_Player::PrepareInstruments() {
    std::vector<std::uint32_t> messages;
    for (std::int32_t i = 0; i < Examples.Count(); ++i) {
        const TExample* example = Examples.Items(i);
        for (std::int32_t j = 0; j < example->Count(); ++j)
            messages.push_back(example->Items(j)->ShortMessage);
    }
    Sequencer->MidiOutHandle->Prepare(messages);
}

void TZub_Player::OpenMidiOut() {
    if (Sequencer->MidiOutHandle->Open())
        MidiOutIsOpen = true;
    else
        host_.Beep();
}

void TZub_Player::CloseMidiOut() {
    // A failed reset does not keep the output from being closed, and the flag is cleared either
    // way.
    if (!Sequencer->MidiOutHandle->Reset()) host_.Beep();
    if (!Sequencer->MidiOutHandle->Close()) host_.Beep();
    MidiOutIsOpen = false;
}

}  // namespace kinetra
