/*
 * Gathers record events into counts, answer times and weekly tallies, and derives the figures the
 * report prints from them. AddEvents fills the nested maps of a student, creating entries as
 * events mention them, and can be called again to add another record. Confusions and Median work
 * later on what it stored. The events must come in the order they happened, because a presentation
 * resets the replay counts that are copied into the answer rows after it.
 */
#include "tools/kinetra-report/practice_stats.h"

#include <algorithm>

namespace kinetra::report {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kMsPerMinute = 60'000;
constexpr int kDaysPerWeek = 7;
// 1970-01-01 was a Thursday: day 0 has ISO weekday 4.
constexpr int kEpochWeekday = 4;
constexpr int kThursday = 4;

// Rounds down where plain division rounds towards zero: -1 ms divided by a day gives day -1, not
// 0, so times before 1970 fall on the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Year, month and day of days since 1970-01-01 (H. Hinnant's algorithm).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Moves the start to 1 March of year 0, so a leap day is the last day of its counted year and
    // needs no special case below.
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March = 0, so 10 and 11 are January and February. These already belong
    // to the next calendar year, which is why the line for y adds one when m <= 2.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

using ExerciseKey = std::pair<int, std::string>;  // box, RDI file

// Replays heard since the last presentation, kept per lesson, box and file while the events of one
// record are read.
struct Open {
    int Replays = 0;
    int EasyPlays = 0;
};

}  // namespace

std::string IsoWeek(const WallTime& time) {
    // The offset is added first so that the day is the student's local one: Sunday 23:00 UTC at
    // +120 minutes is Monday 01:00 and counts in the new week.
    const std::int64_t day = FloorDiv(time.UnixMs + time.OffsetMinutes * kMsPerMinute, kMsPerDay);
    // Spells out (day + 3) modulo 7, plus 1, with a remainder that is not negative before 1970
    // either. Day 0 gives 3 + 1 = 4, a Thursday.
    const int weekday =
        static_cast<int>(FloorDiv(day + kEpochWeekday - 1, kDaysPerWeek) * -kDaysPerWeek + day +
                         kEpochWeekday - 1) +
        1;  // 1 = Monday
    // A week belongs to the year its Thursday lies in.
    const std::int64_t thursday = day + (kThursday - weekday);
    int y = 0, m = 0, d = 0;
    CivilFromDays(thursday, y, m, d);
    // Monday 2024-12-30 has its Thursday on 2025-01-02, one day after 1 January, so 1 / 7 + 1
    // gives week 1 of 2025.
    const int week = static_cast<int>((thursday - DaysFromCivil(y, 1, 1)) / kDaysPerWeek) + 1;
    // The leading zero makes the text order of the map keys the order of the weeks.
    return std::to_string(y) + "-W" + (week < 10 ? "0" : "") + std::to_string(week);
}

void AddEvents(StudentStats& student, const std::vector<RecordEvent>& events) {
    std::map<std::pair<std::string, ExerciseKey>, Open> open;
    // Which entry each box presented last, so replays find their exercise.
    for (const RecordEvent& event : events) {
        // Must come before the lookups below, since operator[] would create a lesson for a student
        // who merely opened the program.
        if (event.Kind != EventKind::Presented && event.Kind != EventKind::Replay &&
            event.Kind != EventKind::Answer)
            continue;
        LessonStats& lesson = student.Lessons[event.Lesson];
        lesson.Name = event.Lesson;
        ExerciseStats& exercise = lesson.Exercises[{event.Rdi, event.Line}];
        exercise.Rdi = event.Rdi;
        exercise.Line = event.Line;
        Open& current = open[{event.Lesson, {event.Box, event.Rdi}}];
        switch (event.Kind) {
            case EventKind::SessionStart:
            case EventKind::SessionEnd:
            case EventKind::Page: break;
            case EventKind::Presented:
                ++exercise.Presented;
                if (!event.Name.empty()) exercise.Name = event.Name;
                exercise.Expected = event.Answer;
                // Only a new presentation clears the counts. With one replay before each of two
                // answers to the same exercise, the rows show 1 and then 2.
                current = Open{};
                break;
            case EventKind::Replay:
                ++(event.Easy ? exercise.EasyPlays : exercise.Replays);
                ++(event.Easy ? current.EasyPlays : current.Replays);
                break;
            case EventKind::Answer: {
                const std::string week = IsoWeek(event.When);
                Tally& tally = exercise.Answers;
                ++(event.Right ? tally.Right : tally.Wrong);
                ++(event.Right ? exercise.Weeks[week].Right : exercise.Weeks[week].Wrong);
                ++(event.Right ? lesson.Weeks[week].Right : lesson.Weeks[week].Wrong);
                ++(event.Right ? student.Answers.Right : student.Answers.Wrong);
                exercise.Expected = event.Expected;
                // Right answers are stored as well, with expected equal to given, because
                // Confusions needs them to count the tries.
                ++lesson.Pairs[{event.Rdi, event.Expected, event.Given}];
                // An answer without a time still counts in the tallies but has no part in the
                // medians.
                if (event.Ms) {
                    exercise.Times.push_back(*event.Ms);
                    student.Times.push_back(*event.Ms);
                }
                lesson.Rows.push_back(AnswerRow{FormatWallTime(event.When), event.Rdi, event.Line,
                                                exercise.Name, event.Expected, event.Given,
                                                event.Right, event.Ms, current.Replays,
                                                current.EasyPlays});
                break;
            }
        }
    }
}

std::vector<Confusion> Confusions(const std::map<std::tuple<std::string, int, int>, int>& pairs) {
    // Sums over all given answers, right ones included. If 3 was expected and the answers were 3
    // six times and 5 twice, the result is one entry with Times 2 and Tries 8.
    std::map<std::pair<std::string, int>, int> tries;
    for (const auto& [pair, times] : pairs)
        tries[{std::get<0>(pair), std::get<1>(pair)}] += times;
    std::vector<Confusion> wrong;
    for (const auto& [pair, times] : pairs) {
        const auto& [rdi, expected, given] = pair;
        if (expected != given)
            wrong.push_back(Confusion{rdi, expected, given, times, tries[{rdi, expected}]});
    }
    // Being stable, the sort keeps equally frequent pairs in the map's order of file, expected and
    // given answer.
    std::stable_sort(wrong.begin(), wrong.end(),
                     [](const Confusion& a, const Confusion& b) { return a.Times > b.Times; });
    return wrong;
}

std::int64_t Median(std::vector<std::int64_t>& times) {
    if (times.empty()) return -1;
    const std::size_t middle = times.size() / 2;
    // Puts only the middle element in its sorted place, with nothing larger before it, so for an
    // even count the lower middle is the maximum of the front part. For 900, 100, 400, 200 the
    // upper is 400, the lower 200 and the result 300.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle),
                     times.end());
    const std::int64_t upper = times[middle];
    if (times.size() % 2 == 1) return upper;
    const std::int64_t lower =
        *std::max_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

}  // namespace kinetra::report
