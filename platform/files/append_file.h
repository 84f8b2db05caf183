#pragma once
// A log that grows by whole lines and stays within a bound: the practice record.
#include <cstdint>
#include <string>
#include <string_view>

namespace kinetra {

enum class AppendPlace {
    // A file of the lesson: confined and redirected as WriteFileAtomic's writes are.
    LessonFile,
    // A file-system path the user gave on the command line, taken as it is.
    GivenPath,
};

struct Rotation {
    // A file that would grow past this starts afresh; the full one is kept, renamed.
    std::uintmax_t MaxBytes = 0;
    // How many files there are at most, the one written to included: NAME.EXT, then
    // NAME.1.EXT (the newest full one) up to NAME.(Files-1).EXT; the oldest is dropped.
    int Files = 1;
};

// Appends text (whole lines, each ending in LF) to the file with one write, creating the file
// when missing. A last line that an earlier crash cut short is ended first, so it stays a
// line of its own. When the write fails (a full disk) the file is cut back to where it was
// and an Error raised.
void AppendLines(std::string_view name, std::string_view text, AppendPlace place,
                 const Rotation& rotation);

// The name of a kept full file: "practice.jsonl", 2 gives "practice.2.jsonl".
std::string RotatedName(std::string_view name, int index);

}  // namespace kinetra
