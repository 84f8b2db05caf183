#pragma once
// What a random exercise box needs from outside: the MIDI example player's operations and
// the system beep that answers a refused action, and where the student's practice is reported.
#include <cstdint>
#include <string>

#include "objects/practice_events.h"

namespace kinetra {

class ExercisePlayer {
  public:
    virtual ~ExercisePlayer() = default;
    virtual void LoadMidiFile(const std::string& path) = 0;
    virtual void LoadExamples(const std::string& path) = 0;
    virtual void SetTempo(std::int32_t tempo) = 0;
    virtual void PlayMediaSegment(std::int32_t bar, std::int32_t firstBeat, std::int32_t endBeat,
                                  std::int32_t barBeats) = 0;
    virtual void PlayExample(std::int32_t exampleIndex, std::int32_t firstEvent,
                             std::int32_t lastOffset, std::int32_t keyBase) = 0;
    virtual void Beep() = 0;
    virtual PracticeEvents& Practice() { return UnrecordedPractice(); }
};

}  // namespace kinetra
