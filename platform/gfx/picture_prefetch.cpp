#include "platform/gfx/picture_prefetch.h"

#include <sys/resource.h>
#include <unistd.h>

#include "platform/error.h"

namespace kinetra::gfx {
namespace {

// The nicest a thread can be: it runs only when the window, the audio and the sequencer
// leave the processor idle.
constexpr int kLowestPriority = 19;

void LowerThisThreadsPriority() {
    // On Linux the nice value belongs to the thread; failing to lower it only costs speed.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLowestPriority);
}

}  // namespace

PicturePrefetch::PicturePrefetch(Mode mode) : mode_(mode) {
    if (mode_ == Mode::Background) worker_ = std::thread([this] { Work(); });
}

PicturePrefetch::~PicturePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PicturePrefetch::Request(std::vector<PictureRequest> pictures) {
    {
        std::lock_guard lock(mutex_);
        queue_.assign(std::make_move_iterator(pictures.begin()),
                      std::make_move_iterator(pictures.end()));
    }
    changed_.notify_all();
}

void PicturePrefetch::Cancel() {
    Request({});
}

void PicturePrefetch::Finish() {
    if (mode_ == Mode::OnDemand) {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            const PictureRequest next = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            const bool room = DecodeOne(next);
            lock.lock();
            if (!room) queue_.clear();
        }
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::size_t PicturePrefetch::Pending() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void PicturePrefetch::Work() {
    LowerThisThreadsPriority();
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const PictureRequest next = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool room = DecodeOne(next);
        lock.lock();
        if (!room) queue_.clear();
        busy_ = false;
        changed_.notify_all();
    }
}

bool PicturePrefetch::DecodeOne(const PictureRequest& picture) {
    try {
        return PrepareLookAheadPicture(picture.Path, picture.Format, picture.Drawn);
    } catch (const Error&) {
        // An unreadable picture is its page's error, reported when that page is drawn.
        return true;
    }
}

}  // namespace kinetra::gfx
