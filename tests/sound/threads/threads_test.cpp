// The sound layer's threads together: the sequencer's timer thread, cancelling from the window
// thread, the audio thread pulling from the mixer and the SoundFont loading. These tests also
// run under ThreadSanitizer (scripts/test.sh), which must report nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "midi/zub_player.h"
#include "platform/host/host.h"
#include "platform/sound/mixer.h"
#include "platform/sound/real_sound.h"
#include "platform/sound/timer_thread.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using namespace std::chrono_literals;

// Records what the sequencer sends, then hands it on to the real sound.
struct RecordingMidi : sound::MidiOut {
    explicit RecordingMidi(sound::MidiOut& real) : real(real) {}
    bool Open() override { return real.Open(); }
    bool Reset() override { return real.Reset(); }
    bool Close() override { return real.Close(); }
    bool Send(std::uint32_t message) override {
        {
            std::lock_guard lock(mutex);
            sent.push_back(message);
        }
        return real.Send(message);
    }
    std::vector<std::uint32_t> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }
    sound::MidiOut& real;
    std::mutex mutex;
    std::vector<std::uint32_t> sent;
};

// A host with nothing but sound: the player needs no window.
struct SoundHost : Host, sound::SoundOutput {
    SoundHost() : sound(sound::RealSound::Device::Pulled), midi(sound.Midi()) {}
    gfx::Canvas& WindowCanvas() override { std::abort(); }
    int OuterWidth() const override { return 0; }
    int OuterHeight() const override { return 0; }
    void ShapeWindow(BorderStyle, bool, int, int) override {}
    void SetCaption(const std::string&) override {}
    void SetCursor(Cursor) override {}
    void Close() override {}
    void PostStopMessage(StopMessage) override {}
    void SetDelayTimer(std::uint32_t, bool) override {}
    void ShowMessage(const std::string&) override {}
    void Beep() override { sound.Beep(); }
    sound::SoundOutput& Sound() override { return *this; }
    std::uint32_t TickCount() const override { return 0; }
    void Sleep(std::uint32_t) override {}
    std::string ExecutableDir() const override { return "."; }
    std::uint64_t RandomSeed() const override { return 1; }
    gfx::Canvas& BeginPrint() override { std::abort(); }
    void EndPrint() override {}
    sound::MidiOut& Midi() override { return midi; }
    sound::OneShotTimer& SequencerTimer() override { return sound.SequencerTimer(); }
    sound::MediaDevice& Media() override { return sound.Media(); }

    sound::RealSound sound;
    RecordingMidi midi;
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

std::string Examples() {
    // Example 0 plays keys 60.., example 1 keys 72..; 16 events, 12 ticks apart.
    std::string text;
    for (int example = 0; example < 2; ++example) {
        text += "<EXAMPLE>\n";
        for (int i = 0; i < 16; ++i) {
            text += "<NOTE TICKER=\"" + std::to_string(i * 12) + "\" STATUS=\"144\" KEY=\"" +
                    std::to_string(60 + 12 * example + (i % 8)) + "\" VALUE=\"" +
                    std::to_string(i % 2 == 0 ? 90 : 0) + "\">\n";
        }
    }
    return text;
}

// Exactly one chain runs after each PlayExample: once its All Notes Off has gone out, no
// message of an earlier example follows.
TEST(SoundThreads, PlayExampleCancelsTheRunningChainAtAnyMoment) {
    testing::TempDir dir;
    SoundHost host;
    PullingDevice device(host.sound);
    TZub_Player player(host);
    player.LoadExamples(dir.Write("ex.txt", Examples()));
    player.SetTempo(600);  // a tick lasts about 1 ms: the chains step quickly
    std::mt19937 random(7);
    std::vector<int> started;
    for (int i = 0; i < 60; ++i) {
        const int example = static_cast<int>(random() % 2);
        player.PlayExample(example, 0, 15, 60);
        started.push_back(example);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        if (i % 10 == 0) player.SetTempo(static_cast<std::int32_t>(500 + random() % 200));
    }
    std::this_thread::sleep_for(400ms);
    const std::vector<std::uint32_t> sent = host.midi.Sent();
    int chain = -1;
    for (std::uint32_t message : sent) {
        if (message == 0x7BB0) {
            ++chain;
            continue;
        }
        ASSERT_GE(chain, 0);
        const int key = static_cast<int>((message >> 8) & 0xFF);
        EXPECT_EQ(key >= 72 ? 1 : 0, started[static_cast<std::size_t>(chain)])
            << "a message of another example after the start of chain " << chain;
    }
    EXPECT_EQ(chain + 1, static_cast<int>(started.size()));
    // The last chain ran to its end (read after a cancel, as the window thread must).
    Sequencer->Timer->Cancel();
    EXPECT_EQ(Sequencer->PlayList.PlayCursor, 16);
}

TEST(SoundThreads, NoStepRunsAfterThePlayerIsDestroyed) {
    testing::TempDir dir;
    SoundHost host;
    PullingDevice device(host.sound);
    {
        TZub_Player player(host);
        player.LoadExamples(dir.Write("ex.txt", Examples()));
        player.SetTempo(600);
        player.PlayExample(0, 0, 15, 60);
        std::this_thread::sleep_for(50ms);
    }
    const std::size_t count = host.midi.Sent().size();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(host.midi.Sent().size(), count);
    EXPECT_LT(count, 1u + 16u);
}

// The audio thread mixes while the timer thread sends, the window thread starts and stops
// media voices and beeps, and the SoundFont loads; every message is applied once, in order.
TEST(SoundThreads, TheMixerTakesMessagesAndVoicesFromEveryThread) {
    testing::TempDir dir;
    SoundHost host;
    std::vector<sound::AppliedMessage> records(20000);
    host.sound.Mixing().RecordApplied(records.data(), records.size());
    PullingDevice device(host.sound);
    TZub_Player player(host);
    player.LoadExamples(dir.Write("ex.txt", Examples()));
    player.SetTempo(600);
    const std::string midi = std::string(KINETRA_SOURCE_DIR) + "/tests/sound/fixtures/scale.mid";
    const std::string wav = std::string(KINETRA_SOURCE_DIR) + "/tests/lessons/sound/Glocke.wav";
    for (int i = 0; i < 20; ++i) {
        player.PlayExample(i % 2, 0, 15, 60);
        player.LoadMediaFile(i % 2 == 0 ? midi : wav);
        player.PlayMediaFile();
        host.Beep();
        std::this_thread::sleep_for(15ms);
        player.MediaPlayer.Stop();
    }
    std::this_thread::sleep_for(300ms);
    player.StopAll();
    std::this_thread::sleep_for(50ms);
    const std::size_t applied = host.sound.Mixing().RecordedCount();
    // Every message the sequencer sent, the reset's 16, and the note-offs of stopped MIDI
    // files: nothing else, nothing lost.
    std::multiset<std::uint32_t> left;
    for (std::size_t i = 0; i < applied; ++i)
        left.insert(records[i].Message);
    std::vector<std::uint32_t> expected = host.midi.Sent();
    for (std::uint32_t channel = 0; channel < 16; ++channel)
        expected.push_back(0xB0 | channel | 123u << 8);
    for (std::uint32_t message : expected) {
        const auto it = left.find(message);
        ASSERT_NE(it, left.end()) << std::hex << message << " was not applied";
        left.erase(it);
    }
    for (std::uint32_t message : left)
        EXPECT_EQ(message & 0xF0, 0x80u) << std::hex << message;
    for (std::size_t i = 1; i < applied; ++i) {
        EXPECT_GE(records[i].StampNs, records[i - 1].StampNs) << i;
        EXPECT_GE(records[i].Sample, records[i - 1].Sample) << i;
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
    const std::int64_t start = sound::MonotonicNs();
    timer.Set(1, &Chain::Step);
    while (steps.load() < 20)
        std::this_thread::sleep_for(5ms);
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(dues[i] - dues[i - 1], 3000000) << i;
    EXPECT_GE(dues[0] - start, 1000000);
    EXPECT_LT(dues[0] - start, 2000000);
}

}  // namespace
}  // namespace kinetra
