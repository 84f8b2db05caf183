#pragma once
// What the student did, as the practice record keeps it: the pages shown and what happened
// to each exercise. The random exercise boxes and the engine report here; the window decides
// whether and where the events are kept. The defaults keep nothing.
#include <cstdint>
#include <optional>
#include <string>

namespace kinetra {

// An exercise is an entry of an RDI file, named by the box that holds it, the file and the
// entry's line. Texts are Windows-1252, as the lesson wrote them.
struct ExerciseRef {
    int BoxId = 0;
    std::string RdiFile;
    int EntryLine = 0;
};

struct PresentedExercise {
    ExerciseRef Exercise;
    std::string EntryName;
    std::int32_t Answer = 0;
    // The repetition drawn for this hearing (MIDI modes), and in example-file mode the
    // semitones the example sounds above or below the key it was written in.
    std::int32_t Repetition = 0;
    std::optional<std::int32_t> Transposition;
    bool Pictures = false;
};

class PracticeEvents {
  public:
    virtual ~PracticeEvents() = default;
    virtual void PageShown(int /*screenSerial*/, int /*pageId*/) {}
    virtual void ExercisePresented(const PresentedExercise& /*exercise*/) {}
    virtual void ExampleReplayed(const ExerciseRef& /*exercise*/, bool /*easy*/) {}
    virtual void AnswerChecked(const ExerciseRef& /*exercise*/, std::int32_t /*given*/,
                               std::int32_t /*expected*/) {}
};

// The events of a lesson nobody records.
inline PracticeEvents& UnrecordedPractice() {
    static PracticeEvents none;
    return none;
}

}  // namespace kinetra
