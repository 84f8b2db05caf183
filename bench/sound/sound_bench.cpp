// Sound benchmarks; figures go to the issue note.
//
// OnsetAccuracy: the real-time path end to end. The real sequencer (TZub_Player, its timer
// thread) sends EVENTS events with random gaps of 0 to MAX_GAP ms to the real mixer and synth,
// while a simulated device pulls 128-frame buffers on a perfect clock (this machine has no
// sound card) and two other processes keep both cores busy at normal priority. For every
// message the mixer records the sample at which the audio thread applied it; the error is
// that sample's time on the device clock against the message's ideal time (PlayExample + 1 ms
// + its rounded gaps) plus the constant latency. The synth then starts a note at its next
// 64-frame block, 1.45 ms at the most.
//
// StartUp: the first page of the demo lesson drawn while the SoundFont loads on its own
// thread, and the resident memory after one example played through the real synth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/main_form.h"
#include "midi/zub_player.h"
#include "platform/host/headless_host.h"
#include "platform/sound/mixer.h"
#include "platform/sound/real_sound.h"
#include "platform/sound/timer_thread.h"
#include "tests/support/sound_only_host.h"

namespace kinetra {
namespace {

// Processes that keep every core busy at normal priority until destroyed.
struct BusyProcesses {
    explicit BusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                volatile double x = 1;
                for (;;)
                    x = std::sqrt(x + 1.0);
            }
            if (pid > 0) pids.push_back(pid);
        }
    }
    ~BusyProcesses() {
        for (const pid_t pid : pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::vector<pid_t> pids;
};

// One synth block at 44.1 kHz.
constexpr double kSynthBlockMs = 64 * 1000.0 / 44100;

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void OnsetAccuracy(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    const int maxGapMs = static_cast<int>(state.range(1));
    for (auto _ : state) {
        sound::RealSound sound(sound::RealSound::Device::Pulled);
        testing::SoundOnlyHost host(sound);
        sound.WaitForSynth();
        std::vector<sound::AppliedMessage> records(static_cast<std::size_t>(events) + 16);
        sound.Mixing().RecordApplied(records.data(), records.size());

        // At tempo 625 a tick lasts exactly 1 ms, so a gap of g ticks is g ms and the ideal
        // times are exact.
        std::mt19937 random(42);
        std::ostringstream text;
        text << "<EXAMPLE>\n";
        std::vector<std::int64_t> ideal;
        std::int64_t tick = 0;
        for (int i = 0; i < events; ++i) {
            const int key = 48 + static_cast<int>(random() % 36);
            text << "<NOTE TICKER=\"" << tick << "\" STATUS=\"" << (i % 2 ? 128 : 144)
                 << "\" KEY=\"" << key << "\" VALUE=\"" << (i % 2 ? 0 : 90) << "\">\n";
            ideal.push_back(tick);
            tick += static_cast<std::int64_t>(random() % static_cast<unsigned>(maxGapMs + 1));
        }
        const std::string path = "/tmp/kinetra-onset-bench.txt";
        std::ofstream(path) << text.str();

        std::atomic<bool> stop{false};
        BusyProcesses busy(2);
        std::int64_t deviceStart = 0;
        std::thread device([&] {
            std::vector<float> out(2 * sound::RealSound::kBufferFrames);
            deviceStart = sound::MonotonicNs();
            std::int64_t frames = 0;
            timespec at{};
            while (!stop.load()) {
                sound.Pull(out.data(), sound::RealSound::kBufferFrames, sound::MonotonicNs());
                frames += sound::RealSound::kBufferFrames;
                const std::int64_t due = deviceStart + frames * 1000000000 / 44100;
                at.tv_sec = due / 1000000000;
                at.tv_nsec = due % 1000000000;
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        {
            TZub_Player player(host);
            player.LoadExamples(path);
            player.SetTempo(625);
            const std::int64_t start = sound::MonotonicNs();
            player.PlayExample(0, 0, events - 1, 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(tick + 200));
            stop.store(true);
            device.join();

            // records[0] is All Notes Off; then the events in order. The events after the
            // first are measured against the first one's sample: the rounded gaps are exact
            // ms at this tempo. The first one is measured against the call of PlayExample.
            std::vector<double> errors;
            const std::size_t n = sound.Mixing().RecordedCount();
            const auto appliedNs = [&](std::size_t i) {
                return static_cast<double>(deviceStart) + records[i].Sample * 1e9 / 44100.0;
            };
            for (std::size_t i = 2; i < n && i - 1 < ideal.size(); ++i) {
                const double idealNs =
                    appliedNs(1) + static_cast<double>(ideal[i - 1] - ideal[0]) * 1e6;
                errors.push_back(std::abs(appliedNs(i) - idealNs) / 1e6);
            }
            if (n > 1) {
                // From the call to the first note's sample, less the 1 ms the first step
                // waits by the rules: what Kinetra adds, here on a busy machine.
                state.counters["first_note_ms"] =
                    (appliedNs(1) - static_cast<double>(start)) / 1e6 - 1.0;
            }
            std::sort(errors.begin(), errors.end());
            const auto at = [&](double q) {
                return errors.empty() ? 0.0
                                      : errors[static_cast<std::size_t>(q * (errors.size() - 1))];
            };
            state.counters["messages"] = static_cast<double>(errors.size());
            state.counters["p50_ms"] = at(0.5);
            state.counters["p99_ms"] = at(0.99);
            state.counters["max_ms"] = errors.empty() ? 0 : errors.back();
            state.counters["over_1.45ms"] = static_cast<double>(
                errors.end() - std::upper_bound(errors.begin(), errors.end(), kSynthBlockMs));
            state.counters["late"] = static_cast<double>(
                std::count_if(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(n),
                              [](const sound::AppliedMessage& r) { return r.Late; }));
            state.counters["designed_latency_ms"] =
                (sound::RealSound::kLatencyNs + sound::RealSound::kBufferFrames * 1e9 / 44100) /
                1e6;
        }
    }
}
// 10,000 events with gaps of 0-200 ms would run for 17 minutes: the gaps are scaled to 0-20 ms
// for all 10,000, and 1,000 events keep the full 0-200 ms.
BENCHMARK(OnsetAccuracy)
    ->Args({10000, 20})
    ->Args({1000, 200})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// InstrumentSwitch/PREPARE: a lesson's example switches the first channel between five
// instruments, through the real sequencer, mixer and synth, while a device thread pulls
// 128-frame buffers in real time (no busy processes). With PREPARE 1 the example file's
// instruments are loaded when it is loaded, as the program does; with 0 they are not, and
// each program change reads its instrument on the audio thread. Figures: the longest
// callback in wall time and in the audio thread's CPU time, against a quarter of the buffer
// period.
struct UnpreparedOutput : sound::SoundOutput {
    explicit UnpreparedOutput(sound::RealSound& real) : real(real), midi(real.Midi()) {}
    // Hands everything on but Prepare.
    struct PassingMidi : sound::MidiOut {
        explicit PassingMidi(sound::MidiOut& real) : real(real) {}
        bool Open() override { return real.Open(); }
        bool Reset() override { return real.Reset(); }
        bool Close() override { return real.Close(); }
        bool Send(std::uint32_t message) override { return real.Send(message); }
        sound::MidiOut& real;
    };
    sound::MidiOut& Midi() override { return midi; }
    sound::OneShotTimer& SequencerTimer() override { return real.SequencerTimer(); }
    sound::MediaDevice& Media() override { return real.Media(); }
    sound::RealSound& real;
    PassingMidi midi;
};

std::int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void InstrumentSwitch(benchmark::State& state) {
    const bool prepare = state.range(0) != 0;
    for (auto _ : state) {
        sound::RealSound sound(sound::RealSound::Device::Pulled);
        sound.WaitForSynth();
        UnpreparedOutput unprepared(sound);
        testing::SoundOnlyHost host(prepare ? static_cast<sound::SoundOutput&>(sound) : unprepared);
        // Violin, trumpet, flute, guitar, organ: none is the piano every channel starts with.
        std::ostringstream text;
        text << "<EXAMPLE>\n";
        int tick = 0;
        for (const int program : {40, 56, 73, 24, 19}) {
            text << "<NOTE TICKER=\"" << tick << "\" STATUS=\"192\" KEY=\"" << program
                 << "\" VALUE=\"0\">\n";
            for (int note = 0; note < 4; ++note, tick += 100) {
                text << "<NOTE TICKER=\"" << tick << "\" STATUS=\"144\" KEY=\"" << 60 + note
                     << "\" VALUE=\"100\">\n";
                text << "<NOTE TICKER=\"" << tick + 90 << "\" STATUS=\"128\" KEY=\"" << 60 + note
                     << "\" VALUE=\"0\">\n";
            }
        }
        const std::string path = "/tmp/kinetra-instrument-bench.txt";
        std::ofstream(path) << text.str();

        std::atomic<bool> stop{false};
        std::int64_t longestWallNs = 0;
        std::int64_t longestCpuNs = 0;
        std::thread device([&] {
            std::vector<float> out(2 * sound::RealSound::kBufferFrames);
            const std::int64_t deviceStart = sound::MonotonicNs();
            std::int64_t frames = 0;
            timespec at{};
            while (!stop.load()) {
                const std::int64_t wall = sound::MonotonicNs();
                const std::int64_t cpu = ThreadCpuNs();
                sound.Pull(out.data(), sound::RealSound::kBufferFrames, wall);
                longestWallNs = std::max(longestWallNs, sound::MonotonicNs() - wall);
                longestCpuNs = std::max(longestCpuNs, ThreadCpuNs() - cpu);
                frames += sound::RealSound::kBufferFrames;
                const std::int64_t due = deviceStart + frames * 1000000000 / 44100;
                at.tv_sec = due / 1000000000;
                at.tv_nsec = due % 1000000000;
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
            }
        });
        {
            TZub_Player player(host);
            player.LoadExamples(path);
            player.SetTempo(625);  // a tick lasts 1 ms
            player.PlayExample(0, 0, 5 * 9 - 1, 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(tick + 500));
            player.StopAll();
        }
        stop.store(true);
        device.join();
        const double period = sound::RealSound::kBufferFrames * 1000.0 / 44100;
        state.counters["longest_wall_ms"] = static_cast<double>(longestWallNs) / 1e6;
        state.counters["longest_cpu_ms"] = static_cast<double>(longestCpuNs) / 1e6;
        state.counters["quarter_period_ms"] = period / 4;
    }
}
BENCHMARK(InstrumentSwitch)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        const std::int64_t t0 = sound::MonotonicNs();
        sound::RealSound sound(sound::RealSound::Device::Pulled);  // starts the SoundFont load
        std::ostringstream log;
        HeadlessOptions options;
        options.ExecutableDir = std::string(KINETRA_SOURCE_DIR) + "/lessons/demo";
        HeadlessHost host(options, log);
        TMainForm form(host);
        host.Start(form);  // create, load, first page built and drawn
        const std::int64_t firstPage = sound::MonotonicNs();
        const bool loadedBefore = sound.SynthReady();
        sound.WaitForSynth();
        const std::int64_t loaded = sound::MonotonicNs();
        // One example through the real synth: a chord and a melody, 2 s of audio.
        sound.Midi().Open();
        for (std::uint32_t m : {0x503C90u, 0x504090u, 0x504390u})
            sound.Midi().Send(m);
        std::vector<float> out(2 * 128);
        for (int i = 0; i < 44100 * 2 / 128; ++i)
            sound.Pull(out.data(), 128, sound::MonotonicNs() + 10000000000LL);
        state.counters["first_page_ms"] = (firstPage - t0) / 1e6;
        state.counters["soundfont_ms"] = (loaded - t0) / 1e6;
        state.counters["font_before_page"] = loadedBefore ? 1 : 0;
        state.counters["rss_mb"] = ResidentMb();
        host.Finish();
    }
}
BENCHMARK(StartUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kinetra

BENCHMARK_MAIN();
