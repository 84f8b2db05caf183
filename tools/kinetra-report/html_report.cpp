/*
 * Renders the students' figures as one HTML page or as CSV rows. WriteHtml prints a summary table
 * first, then a section for each student, whose lessons each get a weekly chart, an exercise table
 * and the confused answers. The small cell and header helpers add tags but do not escape, so text
 * from the records must go through Escape before it reaches them. The HTML side takes the students
 * as non-const because Median reorders their time vectors, while the CSV side only reads the
 * answer rows.
 */
#include "tools/kinetra-report/html_report.h"

#include "tools/kinetra-report/report_texts.h"
#include "tools/kinetra-report/svg_chart.h"

namespace kinetra::report {
namespace {

namespace text = report_text;

constexpr ChartSize kLessonChart{640, 180, true};
constexpr ChartSize kExerciseChart{120, 24, false};
constexpr std::size_t kConfusionRows = 15;
constexpr std::size_t kOverviewPairs = 3;
constexpr int kPercent = 100;

// The pieces join with nothing between them, and one property name runs across two of them
// ("page-break-" and "before:auto"), so a piece cannot be moved or dropped alone. The first
// student section gets no forced page break and follows the overview table directly.
const char* const kStyle =
    "@page{size:A4;margin:15mm}"
    "body{font-family:sans-serif;font-size:10pt;color:#222;max-width:180mm;margin:auto}"
    "h1{font-size:18pt}h2{font-size:14pt;margin-top:18pt}h3{font-size:12pt}"
    "table{border-collapse:collapse;margin:6pt 0;page-break-inside:auto}"
    "tr{page-break-inside:avoid}"
    "th,td{border:1px solid #bbb;padding:2pt 5pt;text-align:left;vertical-align:middle}"
    "td.n{text-align:right}th{background:#eee}"
    "section.student{page-break-before:always}section.student:first-of-type{page-break-"
    "before:auto}"
    ".legend span{display:inline-block;width:10pt;height:10pt;margin:0 3pt 0 10pt}"
    "figure{margin:4pt 0;page-break-inside:avoid}";

// Works in one pass, so the '&' of an entity just written is not escaped again. UTF-8 text
// survives the byte-wise loop because the bytes of a multi-byte character are all 0x80 or above
// and match no case.
std::string Escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// A negative value is Median's sign for "no times" and prints as an en dash. Otherwise rounds to
// the nearest tenth: 1250 ms gives (1250 + 50) / 100 = 13 tenths, passed on as "1" and "3".
std::string Seconds(std::int64_t ms) {
    if (ms < 0) return "\xE2\x80\x93";
    const std::int64_t tenths = (ms + 50) / 100;
    return text::Seconds(std::to_string(tenths / 10), std::to_string(tenths % 10));
}

// Adding whole / 2 rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. With no answers
// at all there is no share, so a dash stands in and the division is skipped.
std::string Share(int part, int whole) {
    if (whole == 0) return "\xE2\x80\x93";
    return std::to_string((part * kPercent + whole / 2) / whole) + " %";
}

// Gives plain text such as "a 3 → 5 (2×)", with the arrow and the times sign as UTF-8 bytes. The
// file name in it is still unescaped, so the caller escapes the whole result.
std::string Pair(const Confusion& c) {
    return c.Rdi + " " + std::to_string(c.Expected) + " \xE2\x86\x92 " + std::to_string(c.Given) +
           " (" + std::to_string(c.Times) + "\xC3\x97)";
}

std::string ExerciseLabel(const ExerciseStats& e) {
    std::string label = e.Rdi + ":" + std::to_string(e.Line);
    if (!e.Name.empty()) label += " " + e.Name;
    return label;
}

// Takes finished markup, which is what lets WriteLesson put a chart into a cell.
std::string Cell(const std::string& s) {
    return "<td>" + s + "</td>";
}
std::string Number(long long n) {
    return "<td class=\"n\">" + std::to_string(n) + "</td>";
}
std::string NumberText(const std::string& s) {
    return "<td class=\"n\">" + s + "</td>";
}

std::string Header(std::initializer_list<std::string> names) {
    std::string row = "<tr>";
    for (const std::string& name : names)
        row += "<th>" + name + "</th>";
    return row + "</tr>";
}

// Merges the lessons of one student: the same file, expected and given answer seen 2 times in one
// lesson and 3 times in another counts 5 here.
std::map<std::tuple<std::string, int, int>, int> AllPairs(const StudentStats& student) {
    std::map<std::tuple<std::string, int, int>, int> pairs;
    for (const auto& [name, lesson] : student.Lessons)
        for (const auto& [pair, times] : lesson.Pairs)
            pairs[pair] += times;
    return pairs;
}

void WriteOverview(std::vector<StudentStats>& students, std::ostream& out) {
    out << "<h2>" << text::Overview() << "</h2><table>"
        << Header({text::Student(), text::Answers(), text::RightShare(), text::MedianTime(),
                   text::WorstPairs()});
    for (StudentStats& s : students) {
        std::string worst;
        // Confusions sorts by frequency, so the first kOverviewPairs entries are the worst ones. A
        // student without answers gets 0, two dashes and an empty cell.
        const std::vector<Confusion> pairs = Confusions(AllPairs(s));
        for (std::size_t i = 0; i < pairs.size() && i < kOverviewPairs; ++i)
            worst += (i > 0 ? ", " : "") + Escape(Pair(pairs[i]));
        const int answers = s.Answers.Right + s.Answers.Wrong;
        out << "<tr>" << Cell(Escape(s.Name)) << Number(answers)
            << NumberText(Share(s.Answers.Right, answers)) << NumberText(Seconds(Median(s.Times)))
            << Cell(worst) << "</tr>";
    }
    out << "</table>";
}

void WriteLesson(LessonStats& lesson, std::ostream& out) {
    out << "<h3>" << text::Lesson() << ": " << Escape(lesson.Name) << "</h3>";
    out << "<figure><figcaption>" << text::Weeks()
        << "<span class=\"legend\"><span style=\"background:" << kRightColour << "\"></span>"
        << text::LegendRight() << "<span style=\"background:" << kWrongColour << "\"></span>"
        << text::LegendWrong() << "</span></figcaption>" << WeeklyChart(lesson.Weeks, kLessonChart)
        << "</figure>";
    out << "<table>"
        << Header({text::Exercise(), text::Expected(), text::Presented(), text::Right(),
                   text::Wrong(), text::Replays(), text::EasyPlays(), text::MedianTime(),
                   text::Period()});
    // The map's key order lists the rows by file, then by line. The entries are taken by non-const
    // reference because Median reorders e.Times.
    for (auto& [key, e] : lesson.Exercises) {
        out << "<tr>" << Cell(Escape(ExerciseLabel(e))) << Number(e.Expected) << Number(e.Presented)
            << Number(e.Answers.Right) << Number(e.Answers.Wrong) << Number(e.Replays)
            << Number(e.EasyPlays) << NumberText(Seconds(Median(e.Times)))
            << Cell(WeeklyChart(e.Weeks, kExerciseChart)) << "</tr>";
    }
    out << "</table>";
    const std::vector<Confusion> confusions = Confusions(lesson.Pairs);
    out << "<p><b>" << text::Confusions() << "</b></p>";
    if (confusions.empty()) {
        out << "<p>" << text::NoConfusions() << "</p>";
        // Leaves the function early, so anything added to the lesson after the confusion table
        // would be missing for lessons without wrong answers.
        return;
    }
    out << "<table>"
        << Header({text::ExerciseFile(), text::Expected(), text::Given(), text::Times(),
                   text::ShareOfExpected()});
    for (std::size_t i = 0; i < confusions.size() && i < kConfusionRows; ++i) {
        const Confusion& c = confusions[i];
        // The share is taken of all answers given where c.Expected was right, not of all answers
        // in the lesson.
        out << "<tr>" << Cell(Escape(c.Rdi)) << Number(c.Expected) << Number(c.Given)
            << Number(c.Times) << NumberText(Share(c.Times, c.Tries)) << "</tr>";
    }
    out << "</table>";
}

// A spreadsheet takes a cell starting with one of these for a formula.
bool LooksLikeFormula(const std::string& s) {
    // The test for an empty string must stay first, since it guards the reads of s[0].
    return !s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' ||
                          s[0] == '\t' || s[0] == '\r');
}

// The apostrophe is added before the quoting, so it ends up inside the quotes: =A,1 becomes
// "'=A,1". A quote within a quoted value is doubled, so a"b becomes "a""b".
std::string CsvText(const std::string& s) {
    const std::string value = LooksLikeFormula(s) ? "'" + s : s;
    if (value.find_first_of(",\"\n\r") == std::string::npos) return value;
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

void WriteHtml(std::vector<StudentStats>& students, std::ostream& out) {
    out << "<!DOCTYPE html><html lang=\"" << text::PageLanguage()
        << "\"><head><meta charset=\"utf-8\"><title>" << text::Title() << "</title><style>"
        << kStyle << "</style></head><body><h1>" << text::Title() << "</h1>";
    WriteOverview(students, out);
    for (StudentStats& s : students) {
        out << "<section class=\"student\"><h2>" << Escape(s.Name) << "</h2>";
        // Happens when a record held only session or page events, since AddEvents creates no
        // lesson for those.
        if (s.Lessons.empty()) out << "<p>" << text::NoAnswers() << "</p>";
        for (auto& [name, lesson] : s.Lessons)
            WriteLesson(lesson, out);
        out << "</section>";
    }
    out << "</body></html>\n";
}

void WriteCsv(const std::vector<StudentStats>& students, std::ostream& out) {
    out << text::kCsvHeader << "\r\n";
    for (const StudentStats& s : students) {
        for (const auto& [name, lesson] : s.Lessons) {
            for (const AnswerRow& row : lesson.Rows) {
                out << CsvText(s.Name) << ',' << CsvText(lesson.Name) << ',' << row.Time << ','
                    << CsvText(row.Rdi) << ',' << row.Line << ',' << CsvText(row.Exercise) << ','
                    << row.Expected << ',' << row.Given << ',' << (row.Right ? 1 : 0) << ','
                    << (row.Ms ? std::to_string(*row.Ms) : "") << ',' << row.Replays << ','
                    << row.EasyPlays << "\r\n";
            }
        }
    }
}

}  // namespace kinetra::report
