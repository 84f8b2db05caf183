// WebSound, the page's main-thread sound, against a stand-in for the page's audio that
// records what it is handed. Runs under node on the browser's clock; nothing here depends on
// how late a timeout fires, since every stamp checked is a due time or lies between two
// readings of the clock.
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/sound/web_sound.h"
#include "platform/sound/worklet_protocol.h"

namespace kinetra::sound {
namespace {

// clang-format off
// The stand-in: events by their kind, media commands as kinds 10 (open) to 13 (close).
EM_JS(void, stand_in_install, (int failing, int throwing), {
    const records = [];
    globalThis.kinetraAudio = {
        records,
        event(kind, stampNs, message) {
            // Throws before recording, so a throwing page leaves no trace of the event. The open
            // and media functions do not throw.
            if (throwing) throw new Error("broken page");
            // The trailing 0 pads the record to four fields, which is what Records() reads for
            // every kind.
            records.push([kind, stampNs, message, 0]);
        },
        open(midi, bytes, stampNs) { records.push([10, stampNs, midi ? 1 : 0, bytes.byteLength]); },
        media(command, from, to, stampNs) {
            records.push([{ play: 11, stop: 12, close: 13 }[command], stampNs, from, to]);
        },
        failed() { return failing !== 0; },
    };
});
EM_JS(void, stand_in_remove, (), { delete globalThis.kinetraAudio; });
EM_JS(int, stand_in_count, (), { return globalThis.kinetraAudio.records.length; });
EM_JS(double, stand_in_field, (int record, int field), {
    return globalThis.kinetraAudio.records[record][field];
});
// clang-format on

constexpr int kOpenRecord = 10;
// These numbers repeat those written in the JavaScript above; change both together.
constexpr int kPlayRecord = 11;
constexpr int kStopRecord = 12;
constexpr int kCloseRecord = 13;
// The browser's clock counts milliseconds, the stamps nanoseconds.
constexpr double kNsPerMs = 1e6;

// The last two fields depend on the kind: message and 0 for an event, MIDI flag and byte count for
// an open, start and end for the other media commands.
struct Record {
    int Kind;
    double StampNs;
    double First;
    double Second;
};

std::vector<Record> Records() {
    std::vector<Record> records;
    for (int i = 0; i < stand_in_count(); ++i) {
        records.push_back({static_cast<int>(stand_in_field(i, 0)), stand_in_field(i, 1),
                           stand_in_field(i, 2), stand_in_field(i, 3)});
    }
    return records;
}

int failures = 0;

// A failed check is counted and the run goes on; the count decides the exit code at the end.
void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

int Kind(WorkletEvent event) {
    return static_cast<int>(event);
}

double NowNs() {
    return emscripten_get_now() * kNsPerMs;
}

void OutputFollowsItsState() {
    stand_in_install(0, 0);
    WebSound sound;
    MidiOut& midi = sound.Midi();
    // This refused call and the two below must leave no record, which the count of four further
    // down proves.
    Check(!midi.Send(0x643C90), "a message to the closed output is not taken");
    Check(!midi.Reset() && !midi.Close(), "a closed output neither resets nor closes");
    const double before = NowNs();
    Check(midi.Open(), "the output opens");
    Check(midi.Send(0x643C90), "a message to the open output is taken");
    const double after = NowNs();
    Check(midi.Close(), "the output closes");
    // The beep comes after the close on purpose: it does not need an open output.
    sound.Beep();
    const std::vector<Record> r = Records();
    Check(r.size() == 4 && r[0].Kind == Kind(WorkletEvent::OutputOpen) &&
              r[1].Kind == Kind(WorkletEvent::Output) && r[1].First == 0x643C90 &&
              r[2].Kind == Kind(WorkletEvent::OutputClose) && r[3].Kind == Kind(WorkletEvent::Beep),
          "open, message, close and beep reach the page in order");
    // The size is tested again because a short list would make r[1] an invalid access.
    Check(r.size() == 4 && r[1].StampNs >= before && r[1].StampNs <= after,
          "a message outside a step is stamped when it is sent");

    // The same WebSound meets a new page here, so it has to ask the page's state when it opens,
    // not once at construction.
    stand_in_install(1, 0);
    Check(!sound.Midi().Open(), "a page whose SoundFont failed refuses to open the output");

    stand_in_install(0, 1);
    Check(sound.Midi().Open() && sound.Midi().Send(0x643C90) && sound.Midi().Close(),
          "a page that throws does not reach the engine");
    stand_in_remove();
    Check(sound.Midi().Open() && sound.Midi().Send(0x643C90),
          "without the page's audio the output works silently");
}

void MediaReachesThePage() {
    stand_in_install(0, 0);
    WebSound sound;
    MediaDevice& media = sound.Media();
    const std::string bell = KINETRA_SOURCE_DIR "/tests/web/sound/lessons/example/Glocke.wav";
    media.Open(bell);
    const std::int32_t length = media.Length();
    Check(media.IsOpen() && length > 0, "a WAV file opens with its length");
    // The end is cut to the file's length: the record expected below ends at length, not at length
    // + 1000.
    Check(media.Play(0, length + 1000), "it plays to beyond its end");
    // The refused segment must not reach the page; the expected list has a single play.
    Check(!media.Play(length + 1, length + 2), "it refuses to start beyond its end");
    media.Stop();
    // Opening a second file closes the first, which gives the close record before the MIDI file's
    // open.
    media.Open(KINETRA_SOURCE_DIR "/tests/lessons/sound/Noten/scale.mid");
    bool raised = false;
    try {
        media.Open(KINETRA_SOURCE_DIR "/tests/web/sound/no-such-file.wav");
    } catch (const Error&) {
        raised = true;
    }
    Check(raised && !media.IsOpen() && media.Length() == 0,
          "a file that cannot be played raises the player's error and leaves it closed");
    // The size on disk must equal the byte count handed to the page, so the whole file is passed
    // on, not an extract.
    std::FILE* file = std::fopen(bell.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const double size = static_cast<double>(std::ftell(file));
    std::fclose(file);
    const std::vector<Record> r = Records();
    // A negative second value means that the field is not compared; it is used for the MIDI file's
    // byte count. The last close comes from the failed open.
    const struct {
        int kind;
        double first;
        double second;
    } expected[] = {{kOpenRecord, 0, size}, {kPlayRecord, 0, static_cast<double>(length)},
                    {kStopRecord, 0, 0},    {kCloseRecord, 0, 0},
                    {kOpenRecord, 1, -1},   {kCloseRecord, 0, 0}};
    bool same = r.size() == std::size(expected);
    for (std::size_t i = 0; same && i < r.size(); ++i) {
        same = r[i].Kind == expected[i].kind && r[i].First == expected[i].first &&
               (expected[i].second < 0 || r[i].Second == expected[i].second);
    }
    Check(same, "the bell's bytes, its segment to the end, stop, close, the MIDI file, close");
}

// The sequencer's chain: five steps 10 ms apart, each sending one message.
constexpr int kSteps = 5;
constexpr std::uint16_t kStepMs = 10;
// The timer takes a plain function without an argument, so the steps reach their sound through
// this global. It lives on the heap because the callbacks run after ChainRunsAhead has returned;
// CheckChain deletes it.
WebSound* chainSound = nullptr;
int stepsRun = 0;
// Clock readings just before and after the first Set; the first due time must lie one step after
// some moment between them.
double setBeforeNs = 0;
double setAfterNs = 0;

void CancelAndCheck(void*);

// The step's number goes into the message's second byte, so step 2 sends 0x400290 and a lost or
// swapped step shows up. The fifth step sets no further one but leaves the cancel to a timeout,
// outside the step.
void Step() {
    chainSound->Midi().Send(0x400090u | static_cast<std::uint32_t>(stepsRun) << 8);
    if (++stepsRun < kSteps)
        chainSound->SequencerTimer().Set(kStepMs, &Step);
    else
        emscripten_set_timeout(&CancelAndCheck, 0, nullptr);
}

void NeverRuns() {
    Check(false, "a cancelled step does not run");
}

void CheckChain(void*) {
    const std::vector<Record> r = Records();
    std::vector<double> stamps;
    bool chained = true;
    for (const Record& record : r) {
        if (record.Kind != Kind(WorkletEvent::Chain)) continue;
        // The count of stamps so far is the number of the step expected next.
        chained = chained && record.First == (0x400090u | stamps.size() << 8);
        stamps.push_back(record.StampNs);
    }
    Check(chained && stamps.size() == kSteps, "every step's message is handed over as a chain's");
    bool spaced = stamps.size() == kSteps && stamps[0] >= setBeforeNs + kStepMs * kNsPerMs &&
                  stamps[0] <= setAfterNs + kStepMs * kNsPerMs;
    // The gaps are compared exactly: a due time must build on the one before, not on the moment
    // the callback ran.
    for (std::size_t i = 1; spaced && i < stamps.size(); ++i)
        spaced = stamps[i] - stamps[i - 1] == kStepMs * kNsPerMs;
    Check(spaced, "steps are stamped with their due times, exactly 10 ms apart");
    Check(!r.empty() && r.back().Kind == Kind(WorkletEvent::CancelChains),
          "a cancel reaches the page");
    delete chainSound;
    // Ends the runtime that main left alive, with the failures of all three tests in the exit
    // code.
    emscripten_force_exit(failures == 0 ? 0 : 1);
}

void CancelAndCheck(void*) {
    // A step set now and cancelled at once never runs; what it would have sent is dropped on
    // the audio side by the cancel. Its timeout would have fired before the check's, which
    // is set later for a later time.
    chainSound->SequencerTimer().Set(kStepMs, &NeverRuns);
    chainSound->SequencerTimer().Cancel();
    emscripten_set_timeout(&CheckChain, 2 * WebSound::kLookAheadMs, nullptr);
}

void ChainRunsAhead() {
    stand_in_install(0, 0);
    chainSound = new WebSound;
    setBeforeNs = NowNs();
    const std::uint32_t id = chainSound->SequencerTimer().Set(kStepMs, &Step);
    setAfterNs = NowNs();
    Check(id != 0, "the timer's event has an id");
}

}  // namespace
}  // namespace kinetra::sound

// The chain comes last because its final callback ends the process; the other two are finished
// when they return.
int main() {
    kinetra::sound::OutputFollowsItsState();
    kinetra::sound::MediaReachesThePage();
    kinetra::sound::ChainRunsAhead();
    // Keeps the runtime alive after main, so that the timeouts can still fire.
    emscripten_exit_with_live_runtime();
}
