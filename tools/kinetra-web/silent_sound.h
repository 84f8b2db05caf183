#pragma once
// A sound layer that makes no sound, for the page until it has a synthesizer: MIDI messages
// are taken and dropped, the sequencer's timer fires on the browser's clock, and the media
// device opens files and knows their lengths, so lessons run on as they would with sound.
#include <cstdint>
#include <string>

#include "platform/sound/medium.h"
#include "platform/sound/sound_output.h"

namespace kinetra::web {

class SilentMidi : public sound::MidiOut {
  public:
    bool Open() override;
    bool Reset() override { return open_; }
    bool Close() override;
    bool Send(std::uint32_t /*message*/) override { return open_; }

  private:
    bool open_ = false;
};

// One pending event at a time on the browser's timeouts.
class BrowserOneShotTimer : public sound::OneShotTimer {
  public:
    ~BrowserOneShotTimer() override;
    std::uint32_t Set(std::uint16_t delayMs, Callback callback) override;
    void Cancel() override;

  private:
    static void Fire(void* self);

    long timeout_ = 0;
    Callback callback_ = nullptr;
    std::uint32_t lastId_ = 0;
    double due_ = 0;
    // While a callback runs: its due time, from which the next event counts.
    bool inCallback_ = false;
    double callbackDue_ = 0;
};

class SilentMedia : public sound::MediaDevice {
  public:
    void Open(const std::string& path) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    std::int32_t Length() const override { return open_ ? medium_.Length : 0; }
    bool Play(std::int32_t from, std::int32_t to) override;
    void Stop() override {}

  private:
    sound::Medium medium_;
    bool open_ = false;
};

class SilentSound : public sound::SoundOutput {
  public:
    sound::MidiOut& Midi() override { return midi_; }
    sound::OneShotTimer& SequencerTimer() override { return timer_; }
    sound::MediaDevice& Media() override { return media_; }

  private:
    SilentMidi midi_;
    BrowserOneShotTimer timer_;
    SilentMedia media_;
};

}  // namespace kinetra::web
