#pragma once
// Reads back the 16-bit stereo WAV files the headless host renders.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kinetra::testing {

// The left channel's samples; empty when the file is no 16-bit stereo PCM WAV at 44.1 kHz.
inline std::vector<std::int16_t> ReadWavLeft(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return {};
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                          static_cast<std::uint8_t>(bytes[at + 1]) << 8);
    };
    if (u16(20) != 1 || u16(22) != 2 || u16(34) != 16 || u16(24) != 44100 % 65536) return {};
    std::vector<std::int16_t> left;
    for (std::size_t at = 44; at + 3 < bytes.size(); at += 4)
        left.push_back(static_cast<std::int16_t>(u16(at)));
    return left;
}

// The first sample from `from` on whose magnitude exceeds the threshold; -1 when none.
inline std::int64_t FirstSound(const std::vector<std::int16_t>& samples, std::int64_t from,
                               int threshold = 0) {
    for (auto i = static_cast<std::size_t>(from); i < samples.size(); ++i) {
        if (samples[i] > threshold || samples[i] < -threshold) return static_cast<std::int64_t>(i);
    }
    return -1;
}

inline int Peak(const std::vector<std::int16_t>& samples, std::int64_t from, std::int64_t to) {
    int peak = 0;
    for (std::int64_t i = from; i < to && i < static_cast<std::int64_t>(samples.size()); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<std::size_t>(i)])));
    return peak;
}

}  // namespace kinetra::testing
