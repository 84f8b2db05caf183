/*
 * Runs the maker on a thread of its own and publishes the result through an atomic pointer, so
 * that other threads can poll for the synth or block until the thread has ended.
 */
#include "platform/sound/synth.h"

#include "platform/error.h"
#include "platform/language/user_language.h"

namespace kinetra::sound {

SynthLoader::SynthLoader(MakeSynth make, std::function<void(Synth*)> onReady) {
    // Started in the body, when all members are constructed, because the thread uses them at once.
    thread_ = std::thread([this, make = std::move(make), onReady = std::move(onReady)] {
        // No exception leaves this thread: a failure is kept for the owner to read.
        try {
            if (!make) throw Error(Translated("Es ist kein Synthesizer eingebaut."));
            synth_ = make();
            // This release store pairs with the acquire loads: whoever sees the pointer also sees
            // a fully built synth.
            ready_.store(synth_.get(), std::memory_order_release);
            if (onReady) onReady(synth_.get());
        } catch (const std::exception& error) {
            std::lock_guard lock(mutex_);
            failure_ = error.what();
        }
        ended_.store(true, std::memory_order_release);
    });
}

SynthLoader::~SynthLoader() {
    if (thread_.joinable()) thread_.join();
}

Synth* SynthLoader::Wait() {
    if (thread_.joinable()) thread_.join();
    return ready_.load(std::memory_order_acquire);
}

std::string SynthLoader::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace kinetra::sound
