#pragma once
// Turns what the student does into the practice record's lines: one JSON object a line,
// each carrying the schema version, the time, the user and the lesson.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "objects/practice_events.h"
#include "platform/host/host.h"
#include "platform/record/practice_sink.h"

namespace kinetra {

inline constexpr int kPracticeSchema = 1;

class PracticeRecorder : public PracticeEvents {
  public:
    PracticeRecorder(PracticeSink& sink, Host& host) : sink_(sink), host_(host) {}

    // lessonName is a file-system name (UTF-8), scriptDir and scriptFile as the lesson names
    // them (Windows-1252).
    void SessionStarted(const std::string& lessonName, const std::string& scriptDir,
                        const std::string& scriptFile);
    void SessionEnded();

    void PageShown(int screenSerial, int pageId) override;
    void ExercisePresented(const PresentedExercise& exercise) override;
    void ExampleReplayed(const ExerciseRef& exercise, bool easy) override;
    void AnswerChecked(const ExerciseRef& exercise, std::int32_t given,
                       std::int32_t expected) override;

  private:
    class Line;
    Line Begin(const char* event) const;
    void Write(const Line& line);
    std::string RdiName(const std::string& rdiPath) const;

    PracticeSink& sink_;
    Host& host_;
    bool started_ = false;
    bool lost_ = false;
    std::string lesson_;
    std::string scriptDir_;
    // When each exercise was last presented, by box and RDI file.
    std::map<std::pair<int, std::string>, std::uint32_t> presentedAt_;
};

}  // namespace kinetra
