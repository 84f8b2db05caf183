/*
 * Gives each message of the program as UTF-8 in the user's language. Each function hands an
 * English text to Translated and passes the result on one of two ways: Said only converts it from
 * Windows-1252, while Filled converts it and then puts arguments in for %1 to %9. Nothing is kept
 * between calls, so each call translates anew.
 */
#include "tools/kinetra-report/report_texts.h"

#include <initializer_list>

#include "platform/files/encoding.h"
#include "platform/language/user_language.h"

namespace kinetra::report_text {
namespace {

// Already UTF-8, and a character that Windows-1252 lacks: a catalog text cannot hold it, so
// WorstPairs puts it in as an argument after the conversion.
constexpr const char* kArrow = "\xE2\x86\x92";

// A translated text in UTF-8 with %1, %2, ... replaced by the (UTF-8) arguments.
std::string Filled(const std::string& translated, std::initializer_list<std::string> arguments) {
    const std::string pattern = Cp1252ToUtf8(translated);
    std::string result;
    // One pass over the pattern alone. An argument that has been put in is not searched again, so
    // a path that contains "%1" is shown as it is.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The '\0' stands for the end of the pattern, so a % in last place finds no digit and is
        // copied like other characters.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // The digit counts from 1, the list from 0: '2' - '1' gives 1, the second argument. A
        // character below '1' wraps round to a huge number here, which does no harm because the
        // condition below checks the range too.
        const std::size_t index = static_cast<std::size_t>(next - '1');
        // Only one digit is read, so "%10" is %1 followed by a 0. A number without an argument
        // stays in the text: with one argument, "%2" is copied as it stands.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            result += *(arguments.begin() + index);
            // Passes over the digit; the loop's own step passes over the %.
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

// For texts without arguments. A % has no meaning here and comes through unchanged, as "Right %"
// needs.
std::string Said(const std::string& translated) {
    return Cp1252ToUtf8(translated);
}

}  // namespace

std::string Usage() {
    // The adjacent literals join into one string, so the whole help, line breaks included, is
    // translated as a single text.
    return Said(Translated(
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
        "Environment:\n"
        "  KINETRA_LANG=de|en  the language of the page and the messages (default: the\n"
        "                      locale's); the CSV's column names stay as they are\n"
        "\n"
        "Exit status: 0 when the page was written; 1 when a record cannot be opened or holds\n"
        "no readable line, or an output file cannot be written; 2 for bad usage.\n"));
}

std::string SkippedCut() {
    return Said(Translated("skipped: the line was cut short"));
}
std::string SkippedForeign(const std::string& why) {
    // The reason goes in as given: it must be UTF-8 already, and only the sentence around it is
    // translated here.
    return Filled(Translated("skipped: not a line of a practice record (%1)"), {why});
}
std::string NoReadableLine(const std::string& path) {
    return Filled(Translated("%1 holds no readable line of a practice record"), {path});
}
std::string CannotOpen(const std::string& path) {
    return Filled(Translated("%1 cannot be opened"), {path});
}
std::string CannotWrite(const std::string& path) {
    return Filled(Translated("%1 cannot be written"), {path});
}
std::string NeedsValue(const std::string& option) {
    return Filled(Translated("%1 needs a value"), {option});
}
std::string UnknownOption(const std::string& option) {
    return Filled(Translated("unknown option %1"), {option});
}
std::string NoRecord() {
    return Said(Translated("name at least one RECORD"));
}
std::string NameWithoutRecord() {
    return Said(Translated("--name must come before its RECORD"));
}

// The page's lang attribute comes from the catalog too, so that it names the language the
// texts really came in, English when no catalog was found.
std::string PageLanguage() {
    return Said(Translated("en"));
}
std::string Title() {
    return Said(Translated("Practice report"));
}
std::string Overview() {
    return Said(Translated("Overview"));
}
std::string Student() {
    return Said(Translated("Student"));
}
std::string Lesson() {
    return Said(Translated("Lesson"));
}
std::string Exercise() {
    return Said(Translated("Exercise"));
}
std::string Answers() {
    return Said(Translated("Answers"));
}
std::string Right() {
    return Said(Translated("Right"));
}
std::string Wrong() {
    return Said(Translated("Wrong"));
}
std::string RightShare() {
    return Said(Translated("Right %"));
}
std::string Presented() {
    return Said(Translated("Presented"));
}
std::string Replays() {
    return Said(Translated("Replays"));
}
std::string EasyPlays() {
    return Said(Translated("Easy plays"));
}
std::string MedianTime() {
    return Said(Translated("Median answer time"));
}
std::string WorstPairs() {
    // With the arrow as %1, a translation can place it where its word order wants it.
    return Filled(Translated("Most confused (expected %1 given)"), {kArrow});
}
std::string Weeks() {
    return Said(Translated("Answers week by week"));
}
std::string Confusions() {
    return Said(Translated("Confused answers, worst first"));
}
std::string ExerciseFile() {
    return Said(Translated("Exercise file"));
}
std::string Expected() {
    return Said(Translated("Expected"));
}
std::string Given() {
    return Said(Translated("Given"));
}
std::string Times() {
    return Said(Translated("Times"));
}
std::string ShareOfExpected() {
    return Said(Translated("Share of the expected answer's tries"));
}
std::string NoConfusions() {
    return Said(Translated("No wrong answers."));
}
std::string NoAnswers() {
    return Said(Translated("No answers recorded."));
}
std::string Period() {
    return Said(Translated("Period"));
}
// The caller splits the time beforehand: "3" and "4" give "3.4 s". The decimal point belongs to
// the translated text, so a translation can write a comma instead.
std::string Seconds(const std::string& whole, const std::string& tenth) {
    return Filled(Translated("%1.%2 s"), {whole, tenth});
}
std::string LegendRight() {
    // A text of its own beside the capitalised "Right" of the heading, so the two can be
    // translated differently.
    return Said(Translated("right"));
}
std::string LegendWrong() {
    return Said(Translated("wrong"));
}
std::string BarTitle(const std::string& week, int right, int wrong) {
    // In English, 7 right and 2 wrong give the week followed by ": 7 right, 2 wrong". The numbered
    // places let a translation change the order.
    return Filled(Translated("%1: %2 right, %3 wrong"),
                  {week, std::to_string(right), std::to_string(wrong)});
}

}  // namespace kinetra::report_text
