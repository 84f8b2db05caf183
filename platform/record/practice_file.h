#pragma once
// The practice record on disk: practice.jsonl beside the lesson's variable files (or in the
// user's folder for the lesson, by the same rule), or a file named on the command line. It
// starts a new file past kPracticeFileMaxBytes and keeps kPracticeFilesKept files.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/record/practice_sink.h"

namespace kinetra {

inline constexpr const char* kPracticeFileName = "practice.jsonl";
inline constexpr std::uintmax_t kPracticeFileMaxBytes = 8u * 1024 * 1024;
inline constexpr int kPracticeFilesKept = 4;

// A wall-clock moment: milliseconds since 1970 (UTC) and the local offset from UTC.
struct WallTime {
    std::int64_t UnixMs = 0;
    int OffsetMinutes = 0;
};

// "2024-03-04T10:00:00.000+01:00" and back; nothing for a text of another form.
std::string FormatWallTime(const WallTime& time);
std::optional<WallTime> ParseWallTime(const std::string& text);

// Days since 1970-01-01 of a date of the Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day);

// The system's time now, with the offset of the local time zone.
WallTime SystemWallTime();

struct PracticeFileOptions {
    std::string ProgramVersion;
    // Set: the record goes to this file-system path instead of the lesson's folder.
    std::string GivenPath;
    // Set: the record's clock starts here at tick 0 and follows the host's ticks (the
    // virtual clock of a headless run); unset: the system's clock.
    std::optional<WallTime> ClockStart;
};

class PracticeFile : public PracticeSink {
  public:
    explicit PracticeFile(PracticeFileOptions options);
    void Open(const std::string& scriptDir) override;
    void Append(const std::string& lines) override;
    std::string TimeOf(std::uint32_t tick) const override;
    std::string LoginName() const override { return login_; }
    std::string ProgramVersion() const override { return options_.ProgramVersion; }

    // Where the lines go: a lesson's file name, or the given path.
    const std::string& Name() const { return name_; }

  private:
    PracticeFileOptions options_;
    std::string login_;
    std::string name_;
};

}  // namespace kinetra
