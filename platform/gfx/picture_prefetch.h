#pragma once
// Decodes the pictures a page may show next into the picture cache, away from the window
// thread, so that changing to that page waits for no decode.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/picture.h"

namespace kinetra::gfx {

class PicturePrefetch {
  public:
    // Background: a thread of the lowest priority decodes while the program runs.
    // OnDemand: nothing is decoded until Finish, so a run on a virtual clock repeats exactly.
    enum class Mode { Background, OnDemand };

    explicit PicturePrefetch(Mode mode);
    // Never waits for a decode under way: the thread is left to finish it on its own.
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Replaces whatever is still to do: the pages one step away from the page shown now are
    // all that is worth decoding. A picture already being decoded is finished. The pictures
    // go into the cache as look-ahead pictures: once the cache has no room for those, the
    // rest of the list is dropped.
    void Request(std::vector<PictureRequest> pictures);
    // Appends pictures found further from the shown page than those already asked for.
    void Add(std::vector<PictureRequest> pictures);
    // Drops whatever is still to do.
    void Cancel();
    // Returns once every requested picture has been decoded (or found unreadable; its page
    // reports that when it is drawn).
    void Finish();
    // Requests not yet done, for the tests.
    std::size_t Pending();

  private:
    // What the worker shares with the window thread; it outlives the prefetcher while a
    // decode that was under way at its end finishes.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<PictureRequest> queue;
        bool busy = false;
        bool stopping = false;
    };

    static void Work(const std::shared_ptr<Shared>& shared);
    // False when the cache had no room left for it: the rest would find none either.
    static bool DecodeOne(const PictureRequest& picture);

    const Mode mode_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread worker_;
};

}  // namespace kinetra::gfx
