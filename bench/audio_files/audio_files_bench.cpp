// Audio files played from disk; figures go to the issue note.
//
// OpenWav/SECONDS: opening a 16-bit mono 8 kHz WAV file of that length as the media player
// does (header only), so the time should not grow with the length.
// OpenAndPlayClaimedHour: a 42-byte FLAC header that claims 10^9 samples, opened and played
// to its end (it holds no frame). peak_rss_mb is the process's peak resident memory so far.
// MixInline: one second of output from an 8 kHz file, decoded and resampled on the caller's
// thread (rendering on virtual time); items are output frames.
// MixFromFeeder: the same through the feeder thread's ring, as the audio callback takes it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/medium.h"

namespace kinetra::sound {
namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/kinetra-bench-XXXXXX";
        std::string made = ::mkdtemp(pattern.data());
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return made;
    }();
    return folder;
}

void PutLe(std::string& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// A 16-bit mono WAV file of a rising and falling ramp.
std::string WavFile(int seconds) {
    const std::string path = Folder() + "/ramp" + std::to_string(seconds) + ".wav";
    if (std::filesystem::exists(path)) return path;
    constexpr int kRate = 8000;
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(seconds) * kRate * 2;
    std::string header = "RIFF";
    PutLe(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    for (auto [value, size] :
         {std::pair{16, 4}, {1, 2}, {1, 2}, {kRate, 4}, {kRate * 2, 4}, {2, 2}, {16, 2}})
        PutLe(header, static_cast<std::uint64_t>(value), size);
    header += "data";
    PutLe(header, dataBytes, 4);
    std::ofstream out(path, std::ios::binary);
    out << header;
    std::vector<std::int16_t> second(kRate);
    for (int i = 0; i < kRate; ++i)
        second[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i % 200 - 100) * 300);
    for (int s = 0; s < seconds; ++s)
        out.write(reinterpret_cast<const char*>(second.data()), kRate * 2);
    return path;
}

std::string ClaimedHourFlac() {
    const std::string path = Folder() + "/claimed.wav";
    std::string flac("fLaC\x80\x00\x00\x22\x10\x00\x10\x00\0\0\0\0\0\0", 18);
    const std::uint64_t packed = (44100ull << 44) | (15ull << 36) | 1000000000ull;
    for (int shift = 56; shift >= 0; shift -= 8)
        flac.push_back(static_cast<char>(packed >> shift));
    flac += std::string(16, '\0');
    std::ofstream(path, std::ios::binary) << flac;
    return path;
}

double PeakRssMb() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_OpenWav(benchmark::State& state) {
    const std::string path = WavFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Medium medium = OpenMedium(path);
        benchmark::DoNotOptimize(medium.Length);
    }
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_OpenWav)->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_OpenAndPlayClaimedHour(benchmark::State& state) {
    const std::string path = ClaimedHourFlac();
    float out[2 * 512];
    for (auto _ : state) {
        const Medium medium = OpenMedium(path);
        medium.Audio->Start(0, medium.Audio->Frames());
        while (!medium.Audio->Done() && medium.Audio->Mix(out, 512) > 0) {
        }
    }
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_OpenAndPlayClaimedHour)->Unit(benchmark::kMicrosecond);

void Mix(benchmark::State& state, AudioStream::Feeding feeding) {
    const Medium medium = OpenMedium(WavFile(60), feeding);
    AudioStream& stream = *medium.Audio;
    std::vector<float> out(2 * 512);
    std::int64_t start = 0;
    for (auto _ : state) {
        stream.Start(start, start + kSampleRate);
        std::int64_t mixed = 0;
        while (mixed < kSampleRate) {
            const int n = stream.Mix(out.data(), 512);
            if (n == 0) std::this_thread::yield();
            mixed += n;
        }
        start = (start + kSampleRate) % (stream.Frames() - kSampleRate);
    }
    state.SetItemsProcessed(state.iterations() * kSampleRate);
}
void BM_MixInline(benchmark::State& state) {
    Mix(state, AudioStream::Feeding::Inline);
}
void BM_MixFromFeeder(benchmark::State& state) {
    Mix(state, AudioStream::Feeding::Thread);
}
BENCHMARK(BM_MixInline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixFromFeeder)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace kinetra::sound

BENCHMARK_MAIN();
