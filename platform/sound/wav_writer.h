#pragma once
// 16-bit stereo PCM WAV files at the mixer's rate, written as the audio comes.
#include <cstdint>
#include <fstream>
#include <string>

namespace kinetra::sound {

class WavWriter {
  public:
    // Raises kinetra::Error when the file cannot be created.
    explicit WavWriter(const std::string& path);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Interleaved stereo floats; values beyond +-1 are clipped.
    void Append(const float* samples, std::int64_t frames);
    // Fills in the sizes; the destructor does it too.
    void Close();

  private:
    std::ofstream out_;
    std::int64_t frames_ = 0;
    bool closed_ = false;
};

}  // namespace kinetra::sound
