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
    if (mode_ == Mode::Background) worker_ = std::thread([shared = shared_] { Work(shared); });
}

PicturePrefetch::~PicturePrefetch() {
    bool busy = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->queue.clear();
        busy = shared_->busy;
    }
    shared_->changed.notify_all();
    if (!worker_.joinable()) return;
    // An idle worker ends at once; a busy one ends after its decode, which the program's
    // end does not wait for.
    if (busy)
        worker_.detach();
    else
        worker_.join();
}

void PicturePrefetch::Request(std::vector<PictureRequest> pictures) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queue.assign(std::make_move_iterator(pictures.begin()),
                              std::make_move_iterator(pictures.end()));
    }
    shared_->changed.notify_all();
}

void PicturePrefetch::Add(std::vector<PictureRequest> pictures) {
    if (pictures.empty()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queue.insert(shared_->queue.end(), std::make_move_iterator(pictures.begin()),
                              std::make_move_iterator(pictures.end()));
    }
    shared_->changed.notify_all();
}

void PicturePrefetch::Cancel() {
    Request({});
}

void PicturePrefetch::Finish() {
    Shared& shared = *shared_;
    if (mode_ == Mode::OnDemand) {
        std::unique_lock lock(shared.mutex);
        while (!shared.queue.empty()) {
            const PictureRequest next = std::move(shared.queue.front());
            shared.queue.pop_front();
            lock.unlock();
            const bool room = DecodeOne(next);
            lock.lock();
            if (!room) shared.queue.clear();
        }
        return;
    }
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&shared] { return shared.queue.empty() && !shared.busy; });
}

std::size_t PicturePrefetch::Pending() {
    std::lock_guard lock(shared_->mutex);
    return shared_->queue.size();
}

void PicturePrefetch::Work(const std::shared_ptr<Shared>& state) {
    LowerThisThreadsPriority();
    Shared& shared = *state;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.changed.wait(lock, [&shared] { return shared.stopping || !shared.queue.empty(); });
        if (shared.stopping) return;
        const PictureRequest next = std::move(shared.queue.front());
        shared.queue.pop_front();
        shared.busy = true;
        lock.unlock();
        const bool room = DecodeOne(next);
        lock.lock();
        if (!room) shared.queue.clear();
        shared.busy = false;
        shared.changed.notify_all();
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
