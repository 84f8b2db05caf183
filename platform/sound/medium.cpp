#include "platform/sound/medium.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/error.h"
#include "platform/files/encoding.h"

namespace kinetra::sound {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsMidiName(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string ext = Lower(path.substr(dot));
    return ext == ".mid" || ext == ".midi" || ext == ".kar";
}

[[noreturn]] void CannotPlay(const std::string& path, const std::string& why) {
    throw Error("Die Mediendatei \"" + Utf8ToCp1252(path) + "\" kann nicht abgespielt werden. " +
                why);
}

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

std::shared_ptr<const PcmData> ReadAudioFile(const std::string& path, std::int32_t& lengthMs) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) CannotPlay(path, sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0)
        CannotPlay(path,
                   "Das Audioformat ist ung\xFC"
                   "ltig.");

    std::vector<float> raw(static_cast<std::size_t>(info.frames) *
                           static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file.get(), raw.data(), info.frames);
    const std::int64_t frames = std::max<sf_count_t>(got, 0);
    lengthMs = static_cast<std::int32_t>(
        std::min<std::int64_t>(frames * 1000 / info.samplerate, INT32_MAX));

    // Stereo from the first two channels (mono on both sides), then to the mixer's rate by
    // linear interpolation; done here, once, so playing costs nothing.
    const auto channel = [&](std::int64_t frame, int side) {
        const int c = info.channels == 1 ? 0 : side;
        return raw[static_cast<std::size_t>(frame * info.channels + c)];
    };
    auto pcm = std::make_shared<PcmData>();
    if (frames == 0) return pcm;
    const double step = static_cast<double>(info.samplerate) / kSampleRate;
    const auto outFrames = static_cast<std::int64_t>(std::floor((frames - 1) / step)) + 1;
    pcm->Samples.resize(static_cast<std::size_t>(outFrames) * 2);
    for (std::int64_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto a = static_cast<std::int64_t>(at);
        const std::int64_t b = std::min(a + 1, frames - 1);
        const auto f = static_cast<float>(at - static_cast<double>(a));
        for (int side = 0; side < 2; ++side) {
            pcm->Samples[static_cast<std::size_t>(i * 2 + side)] =
                channel(a, side) + (channel(b, side) - channel(a, side)) * f;
        }
    }
    return pcm;
}

Medium OpenMedium(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        CannotPlay(path,
                   "Die Datei kann nicht ge\xF6"
                   "ffnet werden.");
    char magic[4] = {};
    in.read(magic, 4);
    const bool midiMagic = in.gcount() == 4 && std::string_view(magic, 4) == "MThd";
    Medium medium;
    if (midiMagic || IsMidiName(path)) {
        in.seekg(0);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        try {
            auto file = std::make_shared<SmfFile>(ReadSmf(bytes));
            medium.Length = file->LengthSixteenths();
            medium.Midi = std::move(file);
        } catch (const Error& error) {
            CannotPlay(path, error.what());
        }
        medium.Type = Medium::Kind::Midi;
        return medium;
    }
    medium.Audio = ReadAudioFile(path, medium.Length);
    return medium;
}

}  // namespace kinetra::sound
