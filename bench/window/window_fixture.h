#pragma once
// The program's real window (SdlHost with a TMainForm) on a lesson folder, driven through SDL
// events pushed into the queue, as the user's pointer arrives.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "platform/host/sdl_host.h"

namespace kinetra::bench {

class BenchWindow {
  public:
    // Starts the program on the lesson folder (its Start.ini), which it removes at the end.
    explicit BenchWindow(std::string folder) : dir_(std::move(folder)) {
        SdlOptions options;
        options.ExecutableDir = dir_;
        options.MessagesToStderr = true;
        host_ = std::make_unique<SdlHost>(options);
        form_ = std::make_unique<TMainForm>(*host_);
        host_->Start(*form_);
        Settle();
    }
    ~BenchWindow() {
        form_.reset();
        host_.reset();
        std::filesystem::remove_all(dir_);
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // Handles everything pending and presents it.
    void Settle() {
        for (int i = 0; i < 100 && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); ++i)
            host_->Step(0);
        host_->Step(0);
    }

    void Push(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = host_->WindowId();
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = host_->WindowId();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }

    // A left click, handled and presented.
    void Click(int x, int y) {
        Push(SDL_MOUSEMOTION, x, y);
        Push(SDL_MOUSEBUTTONDOWN, x, y);
        Push(SDL_MOUSEBUTTONUP, x, y);
        Settle();
    }

    SdlHost& Host() { return *host_; }
    TMainForm& Form() { return *form_; }
    const std::string& Folder() const { return dir_; }

  private:
    std::string dir_;
    std::unique_ptr<SdlHost> host_;
    std::unique_ptr<TMainForm> form_;
};

// A new, empty lesson folder below /tmp.
inline std::string NewLessonFolder() {
    char pattern[] = "/tmp/kinetra-bench-XXXXXX";
    return ::mkdtemp(pattern);
}

// Opens the window, or reports why it cannot (no display) and gives null.
template <class MakeLesson>
std::unique_ptr<BenchWindow> OpenWindow(benchmark::State& state, const MakeLesson& makeLesson) {
    try {
        return std::make_unique<BenchWindow>(makeLesson());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
}

}  // namespace kinetra::bench
