#pragma once
// Reading practice records: one JSON object a line, as the player writes them. Lines cut
// short by a crash and lines of another kind are skipped with a note; the rest become events.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/record/practice_file.h"

namespace kinetra::report {

enum class EventKind { SessionStart, SessionEnd, Page, Presented, Replay, Answer };

struct RecordEvent {
    EventKind Kind = EventKind::Page;
    WallTime When;
    std::string User;
    std::string Lesson;
    // The exercise: box, RDI file and entry line (Presented, Replay, Answer).
    int Box = 0;
    std::string Rdi;
    int Line = 0;
    std::string Name;                // Presented
    int Answer = 0;                  // Presented: the expected answer
    bool Easy = false;               // Replay
    int Given = 0;                   // Answer
    int Expected = 0;                // Answer
    bool Right = false;              // Answer
    std::optional<std::int64_t> Ms;  // Answer: since the exercise was presented
};

// Parses one line (without its line end). Raises kinetra::Error, saying why, for a line that
// is not a practice record's line of a schema this reader knows.
RecordEvent ParseRecordLine(const std::string& line);

// The events of the text of one record file; each skipped line gets a note
// "NAME:LINE: WHY". Returns how many lines were read.
std::size_t ReadRecordText(const std::string& text, const std::string& name,
                           std::vector<RecordEvent>& events, std::ostream& notes);

// The files of a record, oldest first: the kept ones beside it (NAME.3.EXT ... NAME.1.EXT)
// that exist, then the record itself.
std::vector<std::string> RecordFiles(const std::string& path);

}  // namespace kinetra::report
