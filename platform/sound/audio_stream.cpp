#include "platform/sound/audio_stream.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/language/user_language.h"
#include "platform/sound/media_error.h"
#include "platform/sound/medium.h"

namespace kinetra::sound {
namespace {

// Sources outside these bounds are no lesson audio: a rate of 1 Hz would stretch a few
// bytes into hours, a thousand channels would make every decoded piece huge.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 768000;
constexpr int kMaxSourceChannels = 64;
// Source frames per libsndfile read.
constexpr int kDecodeFrames = 1024;
// Frames at the mixer's rate: the feeder's ring (about 0.74 s), what Start decodes before
// the feeder takes over (about 93 ms), what the feeder adds at a time, and the piece Inline
// mixing decodes at a time.
constexpr std::int64_t kRingFrames = 32768;
constexpr int kPrefillFrames = 4096;
constexpr int kFeedFrames = 2048;
constexpr int kInlineFrames = 1024;
// The audio callback does not wake the feeder; it looks for room in the ring this often.
constexpr auto kFeederPoll = std::chrono::milliseconds(5);
// The media player's positions are milliseconds in 32 bits.
constexpr std::int64_t kMaxLengthMs = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxFrames = kMaxLengthMs * kSampleRate / 1000 + 1;

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Reads the source a piece at a time and yields stereo frames at the mixer's rate: output
// frame i lies at source position i x step, interpolated linearly between its two source
// frames (the last frame stands alone). Stereo comes from the first two channels; mono goes
// to both sides.
class Resampler {
  public:
    Resampler(SNDFILE* file, const SF_INFO& info)
        : file_(file),
          channels_(info.channels),
          sourceFrames_(info.frames),
          step_(static_cast<double>(info.samplerate) / kSampleRate),
          raw_(static_cast<std::size_t>(kDecodeFrames) * static_cast<std::size_t>(info.channels)),
          window_(static_cast<std::size_t>(kDecodeFrames + 1) * 2) {
        if (sourceFrames_ > 0) {
            const double frames = std::floor(static_cast<double>(sourceFrames_ - 1) / step_) + 1;
            frames_ = frames >= static_cast<double>(kMaxFrames) ? kMaxFrames
                                                                : static_cast<std::int64_t>(frames);
        }
    }

    std::int64_t Frames() const { return frames_; }
    bool AtEnd() const { return next_ >= end_; }

    // The next Produce starts at output frame from; the last one is before to. False when
    // the source cannot be positioned there; the segment is then empty.
    bool Seek(std::int64_t from, std::int64_t to) {
        from = std::clamp<std::int64_t>(from, 0, frames_);
        to = std::clamp<std::int64_t>(to, from, frames_);
        next_ = end_ = from;
        windowStart_ = SourceFrameOf(from);
        windowCount_ = 0;
        sourceEnded_ = false;
        if (from == to) return true;
        if (sf_seek(file_, windowStart_, SEEK_SET) < 0) return false;
        end_ = to;
        return true;
    }

    // Writes up to count frames to out; fewer only at the end of the segment or the file.
    int Produce(float* out, int count) {
        int made = 0;
        while (made < count && next_ < end_) {
            const double at = static_cast<double>(next_) * step_;
            const std::int64_t a = SourceFrameOf(next_);
            if (!Have(a)) {
                end_ = next_;  // the file holds fewer frames than its header claims
                break;
            }
            // Reading the next piece keeps frame a, but moves it: look both up afterwards.
            const bool pair = a + 1 < sourceFrames_ && Have(a + 1);
            const float* first = Frame(a);
            const float* second = pair ? Frame(a + 1) : first;
            const auto f = static_cast<float>(at - static_cast<double>(a));
            out[2 * made] = first[0] + (second[0] - first[0]) * f;
            out[2 * made + 1] = first[1] + (second[1] - first[1]) * f;
            ++made;
            ++next_;
        }
        return made;
    }

  private:
    std::int64_t SourceFrameOf(std::int64_t frame) const {
        return static_cast<std::int64_t>(static_cast<double>(frame) * step_);
    }
    const float* Frame(std::int64_t source) const {
        return &window_[static_cast<std::size_t>(source - windowStart_) * 2];
    }
    // Reads on until the source frame is in the window; false when the file ends first.
    bool Have(std::int64_t source) {
        while (source >= windowStart_ + windowCount_) {
            if (!ReadPiece()) return false;
        }
        return source >= windowStart_;
    }
    // The next piece of the source, after the last frame of the window (still needed to
    // interpolate towards the first new one).
    bool ReadPiece() {
        if (sourceEnded_) return false;
        if (windowCount_ > 0) {
            const std::size_t last = static_cast<std::size_t>(windowCount_ - 1) * 2;
            window_[0] = window_[last];
            window_[1] = window_[last + 1];
            windowStart_ += windowCount_ - 1;
            windowCount_ = 1;
        }
        const sf_count_t got = sf_readf_float(file_, raw_.data(), kDecodeFrames);
        if (got <= 0) {
            sourceEnded_ = true;
            return false;
        }
        const int right = channels_ == 1 ? 0 : 1;
        for (sf_count_t i = 0; i < got; ++i) {
            const float* frame = &raw_[static_cast<std::size_t>(i * channels_)];
            const std::size_t at = static_cast<std::size_t>(windowCount_ + i) * 2;
            window_[at] = frame[0];
            window_[at + 1] = frame[right];
        }
        windowCount_ += static_cast<std::int64_t>(got);
        return true;
    }

    SNDFILE* file_;
    int channels_;
    std::int64_t sourceFrames_;
    double step_;
    std::int64_t frames_ = 0;
    std::vector<float> raw_;
    std::vector<float> window_;  // stereo source frames from windowStart_
    std::int64_t windowStart_ = 0;
    std::int64_t windowCount_ = 0;
    bool sourceEnded_ = false;
    std::int64_t next_ = 0;
    std::int64_t end_ = 0;
};

struct FileCloser {
    void operator()(int* fd) const {
        ::close(*fd);
        delete fd;
    }
};

}  // namespace

struct AudioStream::Impl {
    Impl(const std::string& path, Feeding feeding) : feeding(feeding) {
        // Non-blocking, so that a pipe cannot hang the window before it is refused.
        const int raw = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (raw < 0)
            CannotPlay(path, Translated("Die Datei kann nicht ge\xF6"
                                        "ffnet werden."));
        fd.reset(new int(raw));
        struct stat st;
        if (::fstat(raw, &st) != 0 || !S_ISREG(st.st_mode))
            CannotPlay(path, Translated("Sie ist keine gew\xF6"
                                        "hnliche Datei."));
        file.reset(sf_open_fd(raw, SFM_READ, &info, SF_FALSE));
        if (!file) CannotPlay(path, sf_strerror(nullptr));
        if (info.samplerate < kMinSourceRate || info.samplerate > kMaxSourceRate) {
            CannotPlay(path, Translated("Die Abtastrate von %1 Hz wird nicht unterst\xFC"
                                        "tzt.",
                                        {std::to_string(info.samplerate)}));
        }
        if (info.channels < 1 || info.channels > kMaxSourceChannels) {
            CannotPlay(path, Translated("%1 Kan\xE4"
                                        "le werden nicht unterst\xFC"
                                        "tzt.",
                                        {std::to_string(info.channels)}));
        }
        if (info.frames < 0)
            CannotPlay(path, Translated("Das Audioformat ist ung\xFC"
                                        "ltig."));
        const __int128 ms = static_cast<__int128>(info.frames) * 1000 / info.samplerate;
        lengthMs = static_cast<std::int32_t>(std::min<__int128>(ms, kMaxLengthMs));
        resampler = std::make_unique<Resampler>(file.get(), info);
        if (feeding == Feeding::Inline) {
            scratch.resize(static_cast<std::size_t>(kInlineFrames) * 2);
        } else {
            ring.resize(static_cast<std::size_t>(kRingFrames) * 2);
            feeder = std::thread([this] { Feed(); });
        }
    }

    ~Impl() {
        if (feeder.joinable()) {
            {
                std::lock_guard lock(mutex);
                quit = true;
            }
            wake.notify_one();
            feeder.join();
        }
    }

    void Start(std::int64_t from, std::int64_t to) {
        if (feeding == Feeding::Inline) {
            resampler->Seek(from, to);
            return;
        }
        {
            // The feeder decodes only while it holds the lock, so it is idle here.
            std::lock_guard lock(mutex);
            const bool reachable = resampler->Seek(from, to);
            written.store(0, std::memory_order_relaxed);
            read.store(0, std::memory_order_relaxed);
            fed.store(!reachable, std::memory_order_relaxed);
            if (reachable) Fill(kPrefillFrames);
            active = true;
        }
        wake.notify_one();
    }

    int Mix(float* out, int frames) {
        if (feeding == Feeding::Inline) return MixInline(out, frames);
        const std::int64_t taken = read.load(std::memory_order_relaxed);
        const std::int64_t available = written.load(std::memory_order_acquire) - taken;
        const bool ended = fed.load(std::memory_order_acquire);
        const int count = static_cast<int>(std::min<std::int64_t>(frames, available));
        for (int i = 0; i < count; ++i) {
            const std::size_t at = static_cast<std::size_t>((taken + i) % kRingFrames) * 2;
            out[2 * i] += ring[at];
            out[2 * i + 1] += ring[at + 1];
        }
        read.store(taken + count, std::memory_order_release);
        if (count < frames && !ended) missed.fetch_add(frames - count, std::memory_order_relaxed);
        return count;
    }

    int MixInline(float* out, int frames) {
        int done = 0;
        while (done < frames) {
            const int made =
                resampler->Produce(scratch.data(), std::min(frames - done, kInlineFrames));
            if (made == 0) break;
            for (int i = 0; i < 2 * made; ++i)
                out[2 * done + i] += scratch[static_cast<std::size_t>(i)];
            done += made;
        }
        return done;
    }

    bool Done() const {
        if (feeding == Feeding::Inline) return resampler->AtEnd();
        return fed.load(std::memory_order_acquire) &&
               read.load(std::memory_order_acquire) == written.load(std::memory_order_acquire);
    }

    // Under the lock: decodes up to count frames into the free part of the ring.
    void Fill(std::int64_t count) {
        std::int64_t head = written.load(std::memory_order_relaxed);
        const std::int64_t room = kRingFrames - (head - read.load(std::memory_order_acquire));
        count = std::min(count, room);
        while (count > 0) {
            const std::int64_t at = head % kRingFrames;
            const auto piece = static_cast<int>(std::min(count, kRingFrames - at));
            const int made = resampler->Produce(&ring[static_cast<std::size_t>(at) * 2], piece);
            head += made;
            written.store(head, std::memory_order_release);
            count -= made;
            if (made < piece) {
                fed.store(true, std::memory_order_release);
                return;
            }
        }
        if (resampler->AtEnd()) fed.store(true, std::memory_order_release);
    }

    void Feed() {
        std::unique_lock lock(mutex);
        while (!quit) {
            if (!active || fed.load(std::memory_order_relaxed)) {
                wake.wait(lock);
                continue;
            }
            const std::int64_t room = kRingFrames - (written.load(std::memory_order_relaxed) -
                                                     read.load(std::memory_order_acquire));
            if (room < kFeedFrames) {
                wake.wait_for(lock, kFeederPoll);
                continue;
            }
            Fill(kFeedFrames);
        }
    }

    const Feeding feeding;
    std::unique_ptr<int, FileCloser> fd;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file;
    std::int32_t lengthMs = 0;
    std::unique_ptr<Resampler> resampler;
    std::vector<float> scratch;

    // Feeding::Thread. The ring holds frames read..written (counted from the segment's
    // start); only the feeder moves written, only Mix moves read.
    std::vector<float> ring;
    std::atomic<std::int64_t> written{0};
    std::atomic<std::int64_t> read{0};
    std::atomic<bool> fed{true};  // the segment is decoded to its end
    std::atomic<std::int64_t> missed{0};
    std::mutex mutex;
    std::condition_variable wake;
    bool active = false;
    bool quit = false;
    std::thread feeder;
};

AudioStream::AudioStream(const std::string& path, Feeding feeding)
    : impl_(std::make_unique<Impl>(path, feeding)) {}

AudioStream::~AudioStream() = default;

std::int32_t AudioStream::LengthMs() const {
    return impl_->lengthMs;
}
std::int64_t AudioStream::Frames() const {
    return impl_->resampler->Frames();
}
int AudioStream::SourceRate() const {
    return impl_->info.samplerate;
}
int AudioStream::SourceChannels() const {
    return impl_->info.channels;
}
void AudioStream::Start(std::int64_t fromFrame, std::int64_t toFrame) {
    impl_->Start(fromFrame, toFrame);
}
int AudioStream::Mix(float* out, int frames) {
    return impl_->Mix(out, frames);
}
bool AudioStream::Done() const {
    return impl_->Done();
}
std::int64_t AudioStream::MissedFrames() const {
    return impl_->missed.load(std::memory_order_relaxed);
}

}  // namespace kinetra::sound
