/*
 * Passes each request of an exercise box straight on to the player or host it was built with, and
 * holds no playing state of its own. The one thing it decides is where practice events go.
 */
#pragma once
// The MIDI example player and the system beep, as the random exercise boxes use them.
#include "midi/zub_player.h"
#include "objects/exercise_player.h"
#include "platform/host/host.h"

namespace kinetra {

class PlayerExercises : public ExercisePlayer {
  public:
    PlayerExercises(TZub_Player& player, Host& host) : player_(player), host_(host) {}
    void LoadMidiFile(const std::string& path) override { player_.LoadMidiFile(path); }
    void LoadExamples(const std::string& path) override { player_.LoadExamples(path); }
    void SetTempo(std::int32_t tempo) override { player_.SetTempo(tempo); }
    void PlayMediaSegment(std::int32_t bar, std::int32_t firstBeat, std::int32_t endBeat,
                          std::int32_t barBeats) override {
        player_.PlayMediaSegment(bar, firstBeat, endBeat, barBeats);
    }
    void PlayExample(std::int32_t exampleIndex, std::int32_t firstEvent, std::int32_t lastOffset,
                     std::int32_t keyBase) override {
        player_.PlayExample(exampleIndex, firstEvent, lastOffset, keyBase);
    }
    void Beep() override { host_.Beep(); }
    // Callers get a usable reference whether or not practice is recorded, so they need no null
    // check.
    PracticeEvents& Practice() override {
        return practice_ != nullptr ? *practice_ : UnrecordedPractice();
    }
    // The pointer is not owned, and null turns recording off. TMainForm::FormCreate sets it before
    // it creates the screen.
    void RecordPracticeIn(PracticeEvents* practice) { practice_ = practice; }

  private:
    TZub_Player& player_;
    Host& host_;
    PracticeEvents* practice_ = nullptr;
};

}  // namespace kinetra
