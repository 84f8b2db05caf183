#pragma once
// Every text kinetra-report shows, in the user's language (from the catalogs, see
// platform/language), as UTF-8: the page, the terminal and the records are UTF-8, while the
// catalogs hand texts over as Windows-1252. Arguments are UTF-8 and are put in after the
// conversion, so that a name or a path outside Windows-1252 comes through whole.
#include <string>

namespace kinetra::report_text {

inline constexpr const char* kProgram = "kinetra-report";
// The CSV's column names are not translated: spreadsheets, scripts and the tests refer to them.
inline constexpr const char* kCsvHeader =
    "student,lesson,time,rdi,line,exercise,expected,given,right,ms,replays,easy_plays";

std::string Usage();

// The notes on standard error.
std::string SkippedCut();
std::string SkippedForeign(const std::string& why);
std::string NoReadableLine(const std::string& path);
std::string CannotOpen(const std::string& path);
std::string CannotWrite(const std::string& path);
std::string NeedsValue(const std::string& option);
std::string UnknownOption(const std::string& option);
std::string NoRecord();
std::string NameWithoutRecord();

// The page.
std::string PageLanguage();
std::string Title();
std::string Overview();
std::string Student();
std::string Lesson();
std::string Exercise();
std::string Answers();
std::string Right();
std::string Wrong();
std::string RightShare();
std::string Presented();
std::string Replays();
std::string EasyPlays();
std::string MedianTime();
std::string WorstPairs();
std::string Weeks();
std::string Confusions();
std::string ExerciseFile();
std::string Expected();
std::string Given();
std::string Times();
std::string ShareOfExpected();
std::string NoConfusions();
std::string NoAnswers();
std::string Period();
std::string Seconds(const std::string& whole, const std::string& tenth);
std::string LegendRight();
std::string LegendWrong();
std::string BarTitle(const std::string& week, int right, int wrong);

}  // namespace kinetra::report_text
