/*
 * Names the practice file, appends lines to it and supplies the time stamps for them. Open settles
 * the name and Append hands the lines to AppendLines with the limits for rotation, so Open has to
 * come first. A WallTime holds UTC milliseconds and the local offset in minutes; FormatWallTime
 * and ParseWallTime carry it to text and back. TimeOf takes its time from the system clock or,
 * when the options give a start, from that start and a tick.
 */
#include "platform/record/practice_file.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/error.h"
#include "platform/files/append_file.h"

namespace kinetra {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
// Offsets on Earth lie within -12:00 and +14:00; this leaves room and refuses nonsense.
constexpr int kMaxOffsetMinutes = 18 * kMinutesPerHour;

// Right for 0 to 99 only; 100 would give a colon as its first character.
std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

// Pads with zeros on the left; a longer number is kept whole, not cut.
std::string Digits(long long value, int width) {
    std::string text = std::to_string(value);
    while (static_cast<int>(text.size()) < width)
        text.insert(text.begin(), '0');
    return text;
}

std::string FindLoginName() {
    // The password database knows the account even where no login shell set $USER.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name)
        return entry->pw_name;
    for (const char* variable : {"LOGNAME", "USER"}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return value;
    }
    return "";
}

// Reads exactly width digits at text[pos].
bool ReadDigits(const std::string& text, std::size_t& pos, int width, int& value) {
    // On failure pos stays at the offending character and value holds the digits read so far, so
    // callers must give up on the text.
    value = 0;
    for (int i = 0; i < width; ++i, ++pos) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
        value = value * 10 + (text[pos] - '0');
    }
    return true;
}

bool Expect(const std::string& text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the year's end; January and
    // February belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down: -1 becomes -400
    // / 400 = -1.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // The fraction yields the days before a month counted from March: 0 for March, 31 for April,
    // 61 for May.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. For 1970-01-01 the era is 4 and doe 135080, so 584388 + 135080 -
    // 719468 = 0.
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

std::string FormatWallTime(const WallTime& time) {
    // The offset is added first so that gmtime_r, which knows no time zone, yields the local
    // fields.
    const std::int64_t localMs =
        time.UnixMs + time.OffsetMinutes * kSecondsPerMinute * kMsPerSecond;
    std::int64_t seconds = localMs / kMsPerSecond;
    std::int64_t ms = localMs % kMsPerSecond;
    // Before 1970 the remainder is negative and has to borrow a second: -1 ms becomes second -1
    // and 999 ms, written as 23:59:59.999.
    if (ms < 0) {
        ms += kMsPerSecond;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    ::gmtime_r(&t, &fields);
    // The sign is written separately, because an offset of -30 minutes has 0 hours and would lose
    // it.
    const int offset = time.OffsetMinutes < 0 ? -time.OffsetMinutes : time.OffsetMinutes;
    return Digits(fields.tm_year + 1900, 4) + "-" + TwoDigits(fields.tm_mon + 1) + "-" +
           TwoDigits(fields.tm_mday) + "T" + TwoDigits(fields.tm_hour) + ":" +
           TwoDigits(fields.tm_min) + ":" + TwoDigits(fields.tm_sec) + "." + Digits(ms, 3) +
           (time.OffsetMinutes < 0 ? "-" : "+") + TwoDigits(offset / kMinutesPerHour) + ":" +
           TwoDigits(offset % kMinutesPerHour);
}

std::optional<WallTime> ParseWallTime(const std::string& text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') ||
        !ReadDigits(text, pos, 2, month) || !Expect(text, pos, '-') ||
        !ReadDigits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, minute) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, second))
        return std::nullopt;
    // The fraction may be absent, but a point must be followed by exactly three digits; a fourth
    // is refused below, where Z or a sign is due.
    if (pos < text.size() && text[pos] == '.' && (++pos, !ReadDigits(text, pos, 3, ms)))
        return std::nullopt;
    // Second 60 admits a leap second, which counts as the first second of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    WallTime time;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else {
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
        const bool negative = text[pos++] == '-';
        int offsetHours = 0, offsetMinutes = 0;
        if (!ReadDigits(text, pos, 2, offsetHours) || !Expect(text, pos, ':') ||
            !ReadDigits(text, pos, 2, offsetMinutes) || offsetMinutes >= kMinutesPerHour)
            return std::nullopt;
        time.OffsetMinutes = offsetHours * kMinutesPerHour + offsetMinutes;
        // Checked before the sign is applied, so one comparison limits both directions.
        if (time.OffsetMinutes > kMaxOffsetMinutes) return std::nullopt;
        if (negative) time.OffsetMinutes = -time.OffsetMinutes;
    }
    if (pos != text.size()) return std::nullopt;
    const std::int64_t localSeconds =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * kSecondsPerMinute + second;
    // Local time minus the offset is UTC: 01:00:00 at +01:00 on 1970-01-01 gives 3600 - 60 * 60 =
    // 0.
    time.UnixMs = (localSeconds - time.OffsetMinutes * kSecondsPerMinute) * kMsPerSecond + ms;
    return time;
}

WallTime SystemWallTime() {
    const auto now = std::chrono::system_clock::now();
    WallTime time;
    time.UnixMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(time.UnixMs / kMsPerSecond);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC and belongs to this very moment, so daylight saving time
    // is included.
    time.OffsetMinutes = static_cast<int>(local.tm_gmtoff / kSecondsPerMinute);
    return time;
}

PracticeFile::PracticeFile(PracticeFileOptions options)
    : options_(std::move(options)), login_(FindLoginName()) {}

void PracticeFile::Open(const std::string& scriptDir) {
    // Only the name is set here; no file is touched. A given path wins, and scriptDir then plays
    // no part.
    name_ = options_.GivenPath.empty() ? scriptDir + "\\" + kPracticeFileName : options_.GivenPath;
}

void PracticeFile::Append(const std::string& lines) {
    // Before Open there is no name, and the lines are dropped without an error.
    if (name_.empty()) return;
    AppendLines(name_, lines,
                options_.GivenPath.empty() ? AppendPlace::LessonFile : AppendPlace::GivenPath,
                Rotation{kPracticeFileMaxBytes, kPracticeFilesKept});
}

std::string PracticeFile::TimeOf(std::uint32_t tick) const {
    // Without a fixed start the tick is ignored.
    if (!options_.ClockStart) return FormatWallTime(SystemWallTime());
    WallTime time = *options_.ClockStart;
    // With a fixed start the stamp depends on the tick alone: 1500 gives a time 1.5 seconds after
    // the start, at the start's own offset.
    time.UnixMs += tick;
    return FormatWallTime(time);
}

}  // namespace kinetra
