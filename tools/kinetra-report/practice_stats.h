#pragma once
// What a teacher reads from the records: per student, lesson and exercise, the answers right
// and wrong week by week, the answers confused, the replays and the answer times.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/kinetra-report/record_reader.h"

namespace kinetra::report {

// An ISO week, "2024-W10".
std::string IsoWeek(const WallTime& time);

struct Tally {
    int Right = 0;
    int Wrong = 0;
};

// One answer as the CSV lists it.
struct AnswerRow {
    std::string Time;
    std::string Rdi;
    int Line = 0;
    std::string Exercise;
    int Expected = 0;
    int Given = 0;
    bool Right = false;
    std::optional<std::int64_t> Ms;
    // Heard again and in the easy form since the exercise was presented.
    int Replays = 0;
    int EasyPlays = 0;
};

struct ExerciseStats {
    std::string Rdi;
    int Line = 0;
    std::string Name;
    int Expected = 0;
    int Presented = 0;
    Tally Answers;
    int Replays = 0;
    int EasyPlays = 0;
    std::vector<std::int64_t> Times;
    std::map<std::string, Tally> Weeks;
};

struct Confusion {
    std::string Rdi;
    int Expected = 0;
    int Given = 0;
    int Times = 0;
    // All answers given where Expected was right.
    int Tries = 0;
};

struct LessonStats {
    std::string Name;
    std::map<std::pair<std::string, int>, ExerciseStats> Exercises;  // by RDI file and line
    std::map<std::string, Tally> Weeks;
    // Every answer by RDI file, expected and given answer: what an answer means depends on
    // the exercise file.
    std::map<std::tuple<std::string, int, int>, int> Pairs;
    std::vector<AnswerRow> Rows;
};

struct StudentStats {
    std::string Name;
    std::map<std::string, LessonStats> Lessons;
    Tally Answers;
    std::vector<std::int64_t> Times;
};

// Adds a record's events (in the order written) to the student's figures.
void AddEvents(StudentStats& student, const std::vector<RecordEvent>& events);

// The wrong pairs, most frequent first (then by expected and given answer).
std::vector<Confusion> Confusions(const std::map<std::tuple<std::string, int, int>, int>& pairs);

// The median of the times, or -1 when there are none. Reorders the vector.
std::int64_t Median(std::vector<std::int64_t>& times);

}  // namespace kinetra::report
