#pragma once
// Every text kinetra-report shows: the page, the CSV header, the notes and the usage. They
// are kept together so that a translation has one place to go to.
namespace kinetra::report_text {

inline constexpr const char* kUsage =
    "usage: kinetra-report [--out FILE] [--csv FILE] [--name NAME] RECORD...\n"
    "\n"
    "Makes one HTML page from practice records (the practice.jsonl files that kinetra\n"
    "keeps beside a lesson's variable files), one student a record: per lesson and\n"
    "exercise the answers right and wrong week by week, the answers most often confused,\n"
    "the replays and easy plays, and the median answer time. Files kept from earlier\n"
    "(practice.1.jsonl, practice.2.jsonl, ...) beside a RECORD are read with it.\n"
    "\n"
    "  --out FILE   the HTML page (default: report.html); - writes to standard output\n"
    "  --csv FILE   also write the answers, one a row, for a spreadsheet\n"
    "  --name NAME  the student of the next RECORD (default: the name of its folder)\n"
    "  --help       show this text\n"
    "\n"
    "Exit status: 0 when the page was written; 1 when a record cannot be opened or holds\n"
    "no readable line, or an output file cannot be written; 2 for bad usage.\n";

inline constexpr const char* kProgram = "kinetra-report";
inline constexpr const char* kSkippedCut = "skipped: the line was cut short";
inline constexpr const char* kSkippedForeign = "skipped: not a line of a practice record";
inline constexpr const char* kNoReadableLine = "holds no readable line of a practice record";
inline constexpr const char* kCannotOpen = "cannot be opened";
inline constexpr const char* kCannotWrite = "cannot be written";
inline constexpr const char* kNeedsValue = "needs a value";
inline constexpr const char* kUnknownOption = "unknown option";
inline constexpr const char* kNoRecord = "name at least one RECORD";
inline constexpr const char* kNameWithoutRecord = "--name must come before its RECORD";

inline constexpr const char* kTitle = "Practice report";
inline constexpr const char* kOverview = "Overview";
inline constexpr const char* kStudent = "Student";
inline constexpr const char* kLesson = "Lesson";
inline constexpr const char* kExercise = "Exercise";
inline constexpr const char* kAnswers = "Answers";
inline constexpr const char* kRight = "Right";
inline constexpr const char* kWrong = "Wrong";
inline constexpr const char* kRightShare = "Right %";
inline constexpr const char* kPresented = "Presented";
inline constexpr const char* kReplays = "Replays";
inline constexpr const char* kEasyPlays = "Easy plays";
inline constexpr const char* kMedianTime = "Median answer time";
inline constexpr const char* kWorstPairs = "Most confused (expected \xE2\x86\x92 given)";
inline constexpr const char* kWeeks = "Answers week by week";
inline constexpr const char* kConfusions = "Confused answers, worst first";
inline constexpr const char* kExerciseFile = "Exercise file";
inline constexpr const char* kExpected = "Expected";
inline constexpr const char* kGiven = "Given";
inline constexpr const char* kTimes = "Times";
inline constexpr const char* kShareOfExpected = "Share of the expected answer's tries";
inline constexpr const char* kNoConfusions = "No wrong answers.";
inline constexpr const char* kNoAnswers = "No answers recorded.";
inline constexpr const char* kPeriod = "Period";
inline constexpr const char* kSeconds = "s";
inline constexpr const char* kLegendRight = "right";
inline constexpr const char* kLegendWrong = "wrong";

inline constexpr const char* kCsvHeader =
    "student,lesson,time,rdi,line,exercise,expected,given,right,ms,replays,easy_plays";

}  // namespace kinetra::report_text
