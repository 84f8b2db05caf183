/*
 * Streams float audio into a WAV file as 16-bit samples. Construction writes a header for zero
 * frames, which reserves its 44 bytes; appending adds samples behind it and counts the frames;
 * closing returns to the start and rewrites the header with the final count. Numbers are split
 * into bytes by shifting, so the file is little-endian on any machine.
 */
#include "platform/sound/wav_writer.h"

#include <algorithm>
#include <cmath>

#include "platform/error.h"
#include "platform/language/user_language.h"
#include "platform/sound/medium.h"

namespace kinetra::sound {
namespace {

void Put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
}

void Put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void Header(std::ofstream& out, std::int64_t frames) {
    const auto data = static_cast<std::uint32_t>(std::min<std::int64_t>(frames * 4, 0xFFFFFFF0LL));
    out.write("RIFF", 4);
    // This size covers what follows its own field: the other 36 header bytes and the data. 100
    // frames of 4 bytes give 436.
    Put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 2);
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, data);
}

}  // namespace

WavWriter::WavWriter(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw Error(Translated("Die WAV-Datei \"%1\" kann nicht angelegt werden.", {path}));
    Header(out_, 0);
}

WavWriter::~WavWriter() {
    Close();
}

void WavWriter::Append(const float* samples, std::int64_t frames) {
    char buffer[4096];
    std::size_t used = 0;
    for (std::int64_t i = 0; i < frames * 2; ++i) {
        const float clipped = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 becomes 32767 and -1.0 becomes -32767.
        const auto value = static_cast<std::int16_t>(std::lrint(clipped * 32767.0f));
        buffer[used++] = static_cast<char>(value & 0xFF);
        buffer[used++] = static_cast<char>((value >> 8) & 0xFF);
        // Samples go in two bytes at a time and the buffer size is even, so it fills exactly,
        // after 2048 samples.
        if (used == sizeof buffer) {
            out_.write(buffer, static_cast<std::streamsize>(used));
            used = 0;
        }
    }
    out_.write(buffer, static_cast<std::streamsize>(used));
    frames_ += frames;
}

void WavWriter::Close() {
    if (closed_) return;
    // Set first, so that the destructor does nothing after an explicit close.
    closed_ = true;
    out_.seekp(0);
    Header(out_, frames_);
    out_.close();
}

}  // namespace kinetra::sound
