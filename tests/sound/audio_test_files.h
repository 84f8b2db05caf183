#pragma once
// Small audio files for tests, and what the media player should make of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/audio_stream.h"
#include "platform/sound/medium.h"

namespace kinetra::sound::audio_files {

inline void PutLe(std::string& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// A WAV file of 32-bit float samples (format 3), read back by libsndfile without rounding.
inline std::string FloatWav(int rate, int channels, const std::vector<float>& samples,
                            std::uint32_t claimedDataBytes = 0) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
    std::string wav = "RIFF";
    PutLe(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    PutLe(wav, 16, 4);
    PutLe(wav, 3, 2);
    PutLe(wav, static_cast<std::uint64_t>(channels), 2);
    PutLe(wav, static_cast<std::uint64_t>(rate), 4);
    PutLe(wav, static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(channels) * 4, 4);
    PutLe(wav, static_cast<std::uint64_t>(channels) * 4, 2);
    PutLe(wav, 32, 2);
    wav += "data";
    PutLe(wav, claimedDataBytes != 0 ? claimedDataBytes : dataBytes, 4);
    for (float sample : samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &sample, 4);
        PutLe(wav, bits, 4);
    }
    return wav;
}

// Distinct values on every channel, so a mixed-up channel or frame shows.
inline std::vector<float> Signal(int channels, int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<float>(std::sin(0.01 * i + c)) * 0.5f + 0.1f * c);
    }
    return samples;
}

// The whole file resampled at once: output frame i at source position i x rate / 44,100,
// linear between its two frames; stereo from the first two channels, mono on both sides.
inline std::vector<float> ResampledWhole(int rate, int channels,
                                         const std::vector<float>& samples) {
    const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
    const double step = static_cast<double>(rate) / kSampleRate;
    const auto outFrames = static_cast<std::int64_t>(std::floor((frames - 1) / step)) + 1;
    std::vector<float> out;
    for (std::int64_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto a = static_cast<std::int64_t>(at);
        const std::int64_t b = std::min(a + 1, frames - 1);
        const auto f = static_cast<float>(at - static_cast<double>(a));
        for (int side = 0; side < 2; ++side) {
            const int c = channels == 1 ? 0 : side;
            const float va = samples[static_cast<std::size_t>(a * channels + c)];
            const float vb = samples[static_cast<std::size_t>(b * channels + c)];
            out.push_back(va + (vb - va) * f);
        }
    }
    return out;
}

// Everything a segment mixes, in pieces of an odd size; with a feeder thread the ring may
// run dry now and then, which only makes a piece shorter.
inline std::vector<float> MixAll(AudioStream& stream, std::int64_t from, std::int64_t to) {
    stream.Start(from, to);
    std::vector<float> got;
    float piece[2 * 333];
    while (!stream.Done()) {
        std::fill(std::begin(piece), std::end(piece), 0.0f);
        const int n = stream.Mix(piece, 333);
        got.insert(got.end(), piece, piece + 2 * n);
        if (n == 0) std::this_thread::yield();
    }
    return got;
}

inline void ExpectSameFrames(const std::vector<float>& got, const std::vector<float>& expected,
                             const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_FLOAT_EQ(got[i], expected[i]) << what << " sample " << i;
}

}  // namespace kinetra::sound::audio_files
