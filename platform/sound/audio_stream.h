#pragma once
// An audio file played from disk. libsndfile decodes a small piece at a time and the frames
// are turned into stereo at the mixer's rate on the way, so opening costs the same time and
// memory whatever length the file claims, and playing holds only a few pieces in memory.
//
// Two ways of feeding the mixer:
// - Inline: Mix decodes what it needs on the caller's thread. For rendering on virtual time,
//   where every frame must arrive and no one waits for the audio.
// - Thread: a feeder thread keeps a ring of decoded frames filled; Mix only copies from the
//   ring, so the audio callback never waits for the disk or the decoder. A ring that runs
//   dry plays silence for the missing frames and catches up.
#include <cstdint>
#include <memory>
#include <string>

namespace kinetra::sound {

class AudioStream {
  public:
    enum class Feeding { Inline, Thread };

    // Opens a regular file and reads its header. Raises kinetra::Error with a readable text
    // for a file libsndfile cannot read, and for absurd sample rates or channel counts.
    AudioStream(const std::string& path, Feeding feeding);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // From the header: the length in ms, and in frames at the mixer's rate.
    std::int32_t LengthMs() const;
    std::int64_t Frames() const;
    int SourceRate() const;
    int SourceChannels() const;

    // Window thread, while Mix is not running: the segment from..to (frames at the mixer's
    // rate, clamped to the file) plays from the next Mix on. A segment the decoder cannot
    // reach (a failed seek) plays nothing.
    void Start(std::int64_t fromFrame, std::int64_t toFrame);
    // Adds up to frames interleaved stereo frames to out and returns how many it added.
    // Never allocates; with Feeding::Thread never blocks either.
    int Mix(float* out, int frames);
    // True once the segment has been mixed to its end (or the file ended early).
    bool Done() const;
    // Feeding::Thread: frames the ring could not deliver in time so far.
    std::int64_t MissedFrames() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kinetra::sound
