#pragma once
// kinetra-play: plays a lesson on the headless host, driven by a list of actions.
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/window_events.h"

namespace kinetra {

struct Action {
    enum class Type { Wait, Key, Move, Down, Up, Click, Resize, Shot } Kind = Type::Wait;
    std::uint32_t Milliseconds = 0;
    int VirtualKey = 0;
    ShiftState Shift;
    int X = 0;  // pointer position, or the new outer width and height
    int Y = 0;
    MouseButton Button = MouseButton::Left;
    std::string File;
};

// A bad command line or action line: the driver exits with status 2 and this text.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The run itself failed (a shot or the WAV file cannot be written): status 1 and this text.
class RunError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses one action line (without its line end). Blank lines and '#' comments give false.
bool ParseAction(const std::string& line, Action& action);
std::vector<Action> ParseActions(std::istream& input);

struct PlayOptions {
    std::string LessonDir;
    int ScreenWidth = 1024;
    int ScreenHeight = 768;
    std::string OutDir = ".";
    std::uint64_t Seed = 0;
    // When set: all sound rendered into this WAV file.
    std::string WavFile;
    // When set: the practice record goes to this file, its clock starting at RecordStart
    // (ISO 8601 with its UTC offset; empty: the time the run starts).
    std::string RecordFile;
    std::string RecordStart;
};

// Starts the lesson, runs the actions, closes the window. Writes the log to log, and notes
// on what the run could not do but went on without (a shot of an empty window) to notes.
// Creates the output folder when it is missing. A failure of the run raises RunError.
void Play(const PlayOptions& options, const std::vector<Action>& actions, std::ostream& log,
          std::ostream& notes);
// As above, the notes going to standard error.
void Play(const PlayOptions& options, const std::vector<Action>& actions, std::ostream& log);

}  // namespace kinetra
