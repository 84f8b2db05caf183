// The sound layer's threads together: the sequencer's timer thread running steps ahead of
// their time, cancelling from the window thread, the audio thread pulling from the mixer and
// the SoundFont loading. These tests also run under ThreadSanitizer (scripts/test.sh), which
// must report nothing. No assertion depends on how fast a thread runs: the tests wait for
// what they need to see, and where a moment matters they read the clock around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "midi/zub_player.h"
#include "platform/sound/headless_sound.h"
#include "platform/sound/medium.h"
#include "platform/sound/midi_text.h"
#include "platform/sound/mixer.h"
#include "platform/sound/real_sound.h"
#include "platform/sound/timer_thread.h"
#include "tests/support/sound_only_host.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kAllNotesOff = 0x7BB0;
constexpr std::uint32_t kLastReset = 0x7BBF;  // the reset's All Notes Off on channel 16
constexpr std::int64_t kMs = 1000000;
// The scenarios against the reference: 60 notes, 10 ms apart (at tempo 625 a tick lasts 1 ms).
constexpr int kChainTempo = 625;
constexpr int kChainNotes = 60;

struct SentMessage {
    std::uint32_t Message = 0;
    // The due time of the step that sent it; -1 when sent outside a step.
    std::int64_t DueNs = -1;
};

// Records what the sequencer sends, then hands it on to the real sound.
struct RecordingMidi : sound::MidiOut {
    explicit RecordingMidi(sound::MidiOut& real) : real(real) {}
    bool Open() override { return real.Open(); }
    bool Reset() override { return real.Reset(); }
    bool Close() override { return real.Close(); }
    bool Send(std::uint32_t message) override {
        {
            std::lock_guard lock(mutex);
            sent.push_back({message, sound::TimerThread::CurrentDueNs()});
        }
        changed.notify_all();
        return real.Send(message);
    }
    void Prepare(const std::vector<std::uint32_t>& messages) override {
        {
            std::lock_guard lock(mutex);
            prepared = messages;
        }
        real.Prepare(messages);
    }
    std::vector<SentMessage> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }
    // Blocks until what was sent satisfies the condition.
    void WaitUntil(const std::function<bool(const std::vector<SentMessage>&)>& done) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return done(sent); });
    }
    // Blocks until count messages have followed the last All Notes Off of the first channel.
    void WaitForChainEnd(std::size_t count) {
        WaitUntil([count](const std::vector<SentMessage>& all) {
            std::size_t after = 0;
            for (auto it = all.rbegin(); it != all.rend() && it->Message != kAllNotesOff; ++it)
                ++after;
            return after >= count;
        });
    }
    sound::MidiOut& real;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SentMessage> sent;
    std::vector<std::uint32_t> prepared;
};

// The real sound, pulled by the test, with the sequencer's messages recorded on their way.
struct RecordedSound : sound::SoundOutput {
    RecordedSound() : sound(sound::RealSound::Device::Pulled), midi(sound.Midi()) {}
    sound::MidiOut& Midi() override { return midi; }
    sound::OneShotTimer& SequencerTimer() override { return sound.SequencerTimer(); }
    sound::MediaDevice& Media() override { return sound.Media(); }

    sound::RealSound sound;
    RecordingMidi midi;
};

// The player needs no window.
struct SoundHost {
    RecordedSound output;
    testing::SoundOnlyHost player{output};
    sound::RealSound& sound = output.sound;
    RecordingMidi& midi = output.midi;
};

// The audio thread: pulls 128 frames every 2.9 ms, as a device would.
struct PullingDevice {
    explicit PullingDevice(sound::RealSound& sound)
        : thread([this, &sound] {
              std::vector<float> out(2 * 128);
              auto next = std::chrono::steady_clock::now();
              while (!stop.load()) {
                  sound.Pull(out.data(), 128, sound::MonotonicNs());
                  next += std::chrono::microseconds(2902);
                  std::this_thread::sleep_until(next);
              }
          }) {}
    ~PullingDevice() {
        stop.store(true);
        thread.join();
    }
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Waits until the mixer has handled everything handed over for the time before now; the
// records then (written by the audio thread; the entries below the count are final).
std::vector<sound::AppliedMessage> WaitForMixer(const sound::Mixer& mixer,
                                                const std::vector<sound::AppliedMessage>& records) {
    const std::int64_t now = sound::MonotonicNs();
    while (mixer.HandledBeforeNs() <= now)
        std::this_thread::sleep_for(1ms);
    return {records.begin(), records.begin() + static_cast<std::ptrdiff_t>(mixer.RecordedCount())};
}

// Waits until the due times of everything sent have passed.
void WaitForDueTimes(RecordingMidi& midi) {
    std::int64_t last = 0;
    for (const SentMessage& sent : midi.Sent())
        last = std::max(last, sent.DueNs);
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(last + kMs)));
}

std::string Examples(int events = 16, int gapTicks = 12) {
    // Example 0 plays keys 60.., example 1 keys 72..; on and off in turn.
    std::string text;
    for (int example = 0; example < 2; ++example) {
        text += "<EXAMPLE>\n";
        for (int i = 0; i < events; ++i) {
            text += "<NOTE TICKER=\"" + std::to_string(i * gapTicks) + "\" STATUS=\"144\" KEY=\"" +
                    std::to_string(60 + 12 * example + (i % 8)) + "\" VALUE=\"" +
                    std::to_string(i % 2 == 0 ? 90 : 0) + "\">\n";
        }
    }
    return text;
}

int ExampleOf(std::uint32_t message) {
    return ((message >> 8) & 0xFF) >= 72 ? 1 : 0;
}

// A player with the two examples loaded at tempo 600 (a tick lasts about 1 ms: the chains
// step quickly), its sound pulled by a device thread, every applied message recorded.
struct PlayingOnADevice {
    struct Refs {
        SoundHost& host;
        std::vector<sound::AppliedMessage>& records;
        TZub_Player& player;
    };
    PlayingOnADevice() {
        // Recording is set up before the audio thread starts.
        host.sound.Mixing().RecordApplied(records.data(), records.size());
        device.emplace(host.sound);
        player.LoadExamples(dir.Write("ex.txt", Examples()));
        player.SetTempo(600);
    }
    Refs Parts() { return {host, records, player}; }

    testing::TempDir dir;
    SoundHost host;
    std::vector<sound::AppliedMessage> records = std::vector<sound::AppliedMessage>(20000);
    std::optional<PullingDevice> device;
    TZub_Player player{host.player};
};

// Exactly one chain runs after each PlayExample: once its All Notes Off has gone out, no
// message of an earlier example follows, neither from the sequencer nor, although steps run
// ahead of their time, out of the mixer.
TEST(SoundThreads, PlayExampleCancelsTheRunningChainAtAnyMoment) {
    PlayingOnADevice playing;
    auto [host, records, player] = playing.Parts();
    std::mt19937 random(7);
    std::vector<int> started;
    for (int i = 0; i < 60; ++i) {
        const int example = static_cast<int>(random() % 2);
        player.PlayExample(example, 0, 15, 60);
        started.push_back(example);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        if (i % 10 == 0) player.SetTempo(static_cast<std::int32_t>(500 + random() % 200));
    }
    host.midi.WaitForChainEnd(16);
    WaitForDueTimes(host.midi);
    int chain = -1;
    for (const SentMessage& sent : host.midi.Sent()) {
        if (sent.Message == kAllNotesOff) {
            ++chain;
            continue;
        }
        ASSERT_GE(chain, 0);
        EXPECT_EQ(ExampleOf(sent.Message), started[static_cast<std::size_t>(chain)])
            << "a message of another example after the start of chain " << chain;
    }
    EXPECT_EQ(chain + 1, static_cast<int>(started.size()));
    // The last chain ran to its end (read after a cancel, as the window thread must).
    Sequencer->Timer->Cancel();
    EXPECT_EQ(Sequencer->PlayList.PlayCursor, 16);

    const auto applied = WaitForMixer(host.sound.Mixing(), records);
    chain = -1;
    int lastChainNotes = 0;
    for (const sound::AppliedMessage& record : applied) {
        if (record.Message == kAllNotesOff) {
            ++chain;
            continue;
        }
        ASSERT_GE(chain, 0);
        EXPECT_EQ(ExampleOf(record.Message), started[static_cast<std::size_t>(chain)])
            << "the mixer applied a message of a cancelled chain after the start of chain "
            << chain;
        if (chain + 1 == static_cast<int>(started.size())) ++lastChainNotes;
    }
    EXPECT_EQ(chain + 1, static_cast<int>(started.size()));
    EXPECT_EQ(lastChainNotes, 16);
}

// The instruments of an example file are loaded with the file, on the window thread.
TEST(SoundThreads, LoadingExamplesPreparesEveryMessageOfTheFile) {
    testing::TempDir dir;
    SoundHost host;
    TZub_Player player(host.player);
    player.LoadExamples(dir.Write("ex.txt",
                                  "<EXAMPLE>\n<NOTE TICKER=\"0\" STATUS=\"192\" KEY=\"40\">\n"
                                  "<EXAMPLE>\n<NOTE TICKER=\"0\" STATUS=\"144\" KEY=\"60\" "
                                  "VALUE=\"90\">\n"));
    std::lock_guard lock(host.midi.mutex);
    EXPECT_EQ(host.midi.prepared, (std::vector<std::uint32_t>{0x28C0, 0x5A3C90}));
}

TEST(SoundThreads, NoStepRunsAfterThePlayerIsDestroyed) {
    testing::TempDir dir;
    SoundHost host;
    PullingDevice device(host.sound);
    {
        TZub_Player player(host.player);
        player.LoadExamples(dir.Write("ex.txt", Examples()));
        player.SetTempo(600);
        player.PlayExample(0, 0, 15, 60);
        host.midi.WaitForChainEnd(2);
    }
    const std::size_t count = host.midi.Sent().size();
    // Longer than the rest of the chain would take: a step that survived would show.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(host.midi.Sent().size(), count);
}

// The audio thread mixes while the timer thread sends, the window thread starts and stops
// media voices and beeps, and the SoundFont loads: every message is applied at most once, in
// the order of the stamps, and the last chain and the reset are applied whole.
TEST(SoundThreads, TheMixerTakesMessagesAndVoicesFromEveryThread) {
    PlayingOnADevice playing;
    auto [host, records, player] = playing.Parts();
    const std::string midi = std::string(KINETRA_SOURCE_DIR) + "/tests/sound/fixtures/scale.mid";
    const std::string wav = std::string(KINETRA_SOURCE_DIR) + "/tests/lessons/sound/Glocke.wav";
    for (int i = 0; i < 20; ++i) {
        player.PlayExample(i % 2, 0, 15, 60);
        player.LoadMediaFile(i % 2 == 0 ? midi : wav);
        player.PlayMediaFile();
        host.sound.Beep();
        std::this_thread::sleep_for(15ms);
        player.MediaPlayer.Stop();
    }
    host.midi.WaitForChainEnd(16);
    WaitForDueTimes(host.midi);
    player.StopAll();
    const auto applied = WaitForMixer(host.sound.Mixing(), records);

    // Nothing that was not sent (or released by a stopped MIDI file), nothing twice.
    std::multiset<std::uint32_t> sent;
    for (const SentMessage& message : host.midi.Sent())
        sent.insert(message.Message);
    for (std::uint32_t channel = 0; channel < 16; ++channel)
        sent.insert(0xB0 | channel | 123u << 8);
    for (const sound::AppliedMessage& record : applied) {
        if ((record.Message & 0xF0) == 0x80 && !sent.contains(record.Message)) continue;
        const auto it = sent.find(record.Message);
        ASSERT_NE(it, sent.end()) << std::hex << record.Message << " applied but not sent";
        sent.erase(it);
    }
    // The last chain: all 16 of its messages sounded before the reset.
    const auto reset = std::find_if(applied.rbegin(), applied.rend(),
                                    [](auto& record) { return record.Message == kLastReset; });
    ASSERT_NE(reset, applied.rend()) << "the reset was not applied";
    std::size_t lastChain = 0;
    for (auto it = reset + 16; it != applied.rend() && it->Message != kAllNotesOff; ++it)
        lastChain += (it->Message & 0xF0) == 0x90 ? 1 : 0;
    EXPECT_EQ(lastChain, 16u);
    // A message that came in time is applied in the order of the stamps.
    for (std::size_t i = 1; i < applied.size(); ++i) {
        EXPECT_GE(applied[i].Sample, applied[i - 1].Sample) << i;
        if (!applied[i].Late) {
            EXPECT_GE(applied[i].StampNs, applied[i - 1].StampNs) << i;
        }
    }
}

TEST(SoundThreads, AChainReArmsFromItsDueTimeWithoutDrift) {
    sound::TimerThread timer;
    static std::atomic<int> steps{0};
    static std::int64_t dues[20];
    static sound::TimerThread* running = nullptr;
    running = &timer;
    steps = 0;
    // A plain function: the callback takes no context.
    struct Chain {
        static void Step() {
            const int n = steps.load();
            dues[n] = sound::TimerThread::CurrentDueNs();
            steps.store(n + 1);
            if (n + 1 < 20) running->Set(3, &Step);
        }
    };
    const std::int64_t before = sound::MonotonicNs();
    timer.Set(1, &Chain::Step);
    const std::int64_t after = sound::MonotonicNs();
    while (steps.load() < 20)
        std::this_thread::sleep_for(5ms);
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(dues[i] - dues[i - 1], 3 * kMs) << i;
    EXPECT_GE(dues[0], before + kMs);
    EXPECT_LE(dues[0], after + kMs);
}

// With a look-ahead the step runs before its due time and still sees the due time itself.
TEST(SoundThreads, AStepRunsItsLookAheadBeforeItsDueTime) {
    static std::atomic<std::int64_t> due{-1};
    static std::atomic<std::int64_t> ranAt{-1};
    due.store(-1);
    ranAt.store(-1);
    sound::TimerThread timer(3600000 * kMs);
    struct Step {
        static void Run() {
            ranAt.store(sound::MonotonicNs());
            due.store(sound::TimerThread::CurrentDueNs());
        }
    };
    const std::int64_t before = sound::MonotonicNs();
    timer.Set(65535, &Step::Run);
    const std::int64_t after = sound::MonotonicNs();
    while (due.load() < 0)
        std::this_thread::sleep_for(1ms);
    EXPECT_GE(due.load(), before + 65535 * kMs);
    EXPECT_LE(due.load(), after + 65535 * kMs);
    EXPECT_LT(ranAt.load(), due.load());
}

// A note as it sounds: ms after the start of the first example, and its text.
struct Heard {
    double Ms;
    std::string Text;
};

// One action of a scenario, at ms after the first PlayExample.
struct Action {
    double Ms;
    std::function<void(TZub_Player&, const std::string& examples)> Run;
    // An action that starts this example: its moment is when it set the timer.
    int Starts = -1;
    // Filled in by the real run: the action took place between these moments.
    double FromMs = 0;
    double UntilMs = 0;
};

// The reference: the same scenario on the virtual clock of the headless sound, each action at
// its ms rounded to the nearest; the notes the synthesizer receives.
std::vector<Heard> HeadlessReference(const std::string& examples, int tempo,
                                     const std::vector<Action>& actions, double endMs) {
    std::uint64_t now = 0;
    std::vector<Heard> heard;
    sound::HeadlessSound headless(
        [&] { return now; },
        [&](const std::string& line) {
            if (line.starts_with("midi 9") || line.starts_with("midi 8"))
                heard.push_back({static_cast<double>(now), line.substr(5)});
        },
        "");
    testing::SoundOnlyHost host(headless);
    const auto runUntil = [&](double ms) {
        const auto until = static_cast<std::uint64_t>(std::llround(ms));
        while (headless.NextDueNs() / 1000000 <= until) {
            now = headless.NextDueNs() / 1000000;
            headless.FireNext();
        }
        now = until;
    };
    TZub_Player player(host);
    player.LoadExamples(examples);
    player.SetTempo(tempo);
    player.PlayExample(0, 0, kChainNotes - 1, 60);
    for (const Action& action : actions) {
        runUntil(action.Ms);
        action.Run(player, examples);
    }
    runUntil(endMs);
    return heard;
}

// The scenario on the real sound: the steps run ahead of their time on the timer thread, the
// actions come from this thread at real moments. The audio is pulled once everything has been
// handed over, so nothing is late. Returns the applied notes and each action's moment (ms
// after the first step's due time minus its 1 ms, before and after the action).
std::vector<Heard> RealRun(const std::string& examples, int tempo, std::vector<Action>& actions,
                           int lastExample) {
    SoundHost host;
    std::vector<sound::AppliedMessage> records(20000);
    host.sound.Mixing().RecordApplied(records.data(), records.size());
    std::vector<float> out(2 * 4410);
    const std::int64_t deviceStart = sound::MonotonicNs();
    host.sound.Pull(out.data(), 0, deviceStart);  // the device's clock starts now
    std::vector<std::pair<std::int64_t, std::int64_t>> moments;
    {
        TZub_Player player(host.player);
        player.LoadExamples(examples);
        player.SetTempo(tempo);
        const std::int64_t started = sound::MonotonicNs();
        player.PlayExample(0, 0, kChainNotes - 1, 60);
        for (const Action& action : actions) {
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
                std::chrono::nanoseconds(started + static_cast<std::int64_t>(action.Ms * kMs))));
            const std::int64_t before = sound::MonotonicNs();
            action.Run(player, examples);
            moments.emplace_back(before, sound::MonotonicNs());
        }
        // Until the last example's chain has handed everything over.
        host.midi.WaitUntil([&](const std::vector<SentMessage>& all) {
            return std::count_if(all.begin(), all.end(), [&](const SentMessage& m) {
                       return m.DueNs >= 0 && ExampleOf(m.Message) == lastExample;
                   }) >= kChainNotes;
        });
        // Destroying the player cancels what has not sounded yet.
        WaitForDueTimes(host.midi);
    }
    const std::vector<SentMessage> sent = host.midi.Sent();
    const auto first = std::find_if(sent.begin(), sent.end(), [](auto& m) { return m.DueNs >= 0; });
    const std::int64_t origin = first->DueNs - kMs;
    std::int64_t lastDue = 0;
    for (const SentMessage& m : sent)
        lastDue = std::max(lastDue, m.DueNs);
    // A device on a perfect clock, as late as it likes: every message is there in time.
    for (;;) {
        const std::int64_t deviceNow =
            deviceStart + host.sound.Mixing().RenderedFrames() * 1000000000 / sound::kSampleRate;
        if (deviceNow > lastDue + sound::RealSound::kLatencyNs + 100 * kMs) break;
        host.sound.Pull(out.data(), 4410, deviceNow);
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        Action& action = actions[i];
        action.FromMs = static_cast<double>(moments[i].first - origin) / kMs;
        action.UntilMs = static_cast<double>(moments[i].second - origin) / kMs;
        action.Ms = action.FromMs;
        // A new example's chain starts 1 ms before its first step's due time.
        const auto started = std::find_if(sent.begin(), sent.end(), [&](const SentMessage& m) {
            return m.DueNs >= 0 && ExampleOf(m.Message) == action.Starts;
        });
        if (started != sent.end())
            action.Ms = static_cast<double>(started->DueNs - kMs - origin) / kMs;
    }
    std::vector<Heard> heard;
    for (std::size_t i = 0; i < host.sound.Mixing().RecordedCount(); ++i) {
        const std::uint32_t status = records[i].Message & 0xF0;
        if (status == 0x80 || status == 0x90) {
            heard.push_back({static_cast<double>(records[i].StampNs - origin) / kMs,
                             sound::ShortMessageText(records[i].Message)});
        }
    }
    return heard;
}

// Notes further than 1.5 ms from the span of every action: what falls closer depends on the
// moment.
std::vector<Heard> AwayFrom(const std::vector<Heard>& heard, const std::vector<Action>& actions) {
    std::vector<Heard> kept;
    for (const Heard& h : heard) {
        bool near = false;
        for (const Action& action : actions)
            near = near || (h.Ms > action.FromMs - 1.5 && h.Ms < action.UntilMs + 1.5);
        if (!near) kept.push_back(h);
    }
    return kept;
}

void ExpectTheSameNotes(const std::vector<Heard>& real, const std::vector<Heard>& reference) {
    ASSERT_EQ(real.size(), reference.size());
    for (std::size_t i = 0; i < real.size(); ++i) {
        EXPECT_EQ(real[i].Text, reference[i].Text) << i;
        EXPECT_NEAR(real[i].Ms, reference[i].Ms, 1.0) << i;
    }
}

// StopAll closes the output while the chain runs on; LoadExamples reopens it. Although the
// steps hand their notes over ahead of time, a note sounds exactly when the reference says:
// before the stop and after the reopening, not between.
TEST(SoundThreads, StopAllAndReopeningMeetEachNoteAtItsTimeAsOnTheHeadlessHost) {
    testing::TempDir dir;
    const std::string examples = dir.Write("ex.txt", Examples(kChainNotes, 10));
    std::vector<Action> actions = {
        {150, [](TZub_Player& player, const std::string&) { player.StopAll(); }},
        {330, [](TZub_Player& player, const std::string& file) { player.LoadExamples(file); }},
    };
    const std::vector<Heard> real = RealRun(examples, kChainTempo, actions, 0);
    const std::vector<Heard> reference = HeadlessReference(examples, kChainTempo, actions, 1000);
    ASSERT_LT(reference.size(), static_cast<std::size_t>(kChainNotes))
        << "the stop silenced some notes";
    ExpectTheSameNotes(AwayFrom(real, actions), AwayFrom(reference, actions));
}

// A new PlayExample cancels the notes the running chain has handed over ahead of time.
TEST(SoundThreads, ANewExampleCancelsNotesHandedOverAheadAsOnTheHeadlessHost) {
    testing::TempDir dir;
    const std::string examples = dir.Write("ex.txt", Examples(kChainNotes, 10));
    std::vector<Action> actions = {
        {205,
         [](TZub_Player& player, const std::string&) {
             player.PlayExample(1, 0, kChainNotes - 1, 60);
         },
         1},
    };
    const std::vector<Heard> real = RealRun(examples, kChainTempo, actions, 1);
    const std::vector<Heard> reference = HeadlessReference(examples, kChainTempo, actions, 1500);
    ExpectTheSameNotes(AwayFrom(real, actions), AwayFrom(reference, actions));
}

}  // namespace
}  // namespace kinetra
