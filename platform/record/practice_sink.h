#pragma once
// Where the practice record goes and what the platform tells it: the wall-clock time, the
// user's login name, the program's version. The window program keeps the record beside the
// lesson's variable files; kinetra-play only when asked to.
#include <cstdint>
#include <string>

namespace kinetra {

class PracticeSink {
  public:
    virtual ~PracticeSink() = default;
    // The lesson whose record this is: its main script's folder, named as the lesson names
    // its files (Windows-1252, backslashes).
    virtual void Open(const std::string& scriptDir) = 0;
    // Whole lines, each ending in LF. Raises kinetra::Error when they cannot be kept.
    virtual void Append(const std::string& lines) = 0;
    // ISO 8601 with milliseconds and the UTC offset, for the host's tick count now.
    virtual std::string TimeOf(std::uint32_t tick) const = 0;
    // UTF-8.
    virtual std::string LoginName() const = 0;
    virtual std::string ProgramVersion() const = 0;
};

}  // namespace kinetra
