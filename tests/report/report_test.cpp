// The reader of practice records and the figures made from them.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/error.h"
#include "tools/kinetra-report/practice_stats.h"
#include "tools/kinetra-report/record_reader.h"

namespace kinetra::report {
namespace {

// A complete answer line, split into raw strings that the compiler joins without any break. The
// tests below use it whole and cut short.
const std::string kAnswer =
    R"({"schema":1,"time":"2024-03-04T17:30:01.500+01:00","user":"anna","lesson":"L",)"
    R"("event":"answer","box":40,"rdi":"Terz.rdi","line":2,"given":4,"expected":3,)"
    R"("right":false,"ms":1500})";

TEST(RecordLine, ReadsAnAnswer) {
    const RecordEvent e = ParseRecordLine(kAnswer);
    EXPECT_EQ(e.Kind, EventKind::Answer);
    // 17:30:01.500 at +01:00 is 16:30:01.500 in UTC, counted in milliseconds. The offset is kept
    // beside it in minutes, because the local date can't be found from UnixMs alone.
    EXPECT_EQ(e.When.UnixMs, 1709569801500);
    EXPECT_EQ(e.When.OffsetMinutes, 60);
    EXPECT_EQ(e.Rdi, "Terz.rdi");
    EXPECT_EQ(e.Line, 2);
    EXPECT_EQ(e.Given, 4);
    EXPECT_EQ(e.Expected, 3);
    EXPECT_FALSE(e.Right);
    EXPECT_EQ(e.Ms, 1500);
}

TEST(RecordLine, EscapesBecomeUtf8) {
    const RecordEvent e = ParseRecordLine(
        R"({"schema":1,"time":"2024-03-04T17:30:00.000Z","user":"\u00e9\ud83c\udfb5","lesson":"a\"b","event":"page"})");
    EXPECT_EQ(e.User, "\xC3\xA9\xF0\x9F\x8E\xB5");
    EXPECT_EQ(e.Lesson, "a\"b");
}

TEST(RecordLine, RefusesWhatIsNotARecordLine) {
    const std::string base = R"("time":"2024-03-04T17:30:00.000+01:00","user":"u","lesson":"l")";
    for (const std::string& line : std::vector<std::string>{
             std::string(""),
             std::string("not json"),
             std::string("[1,2]"),
             R"({"schema":2,)" + base + R"(,"event":"page"})",
             R"({"schema":1,)" + base + R"(,"event":"dance"})",
             R"({"schema":1,)" + base + "}",
             R"({"schema":1,"time":"yesterday","user":"u","lesson":"l","event":"page"})",
             R"({"schema":1,)" + base + R"(,"event":"answer","box":1,"rdi":"r","line":1})",
             R"({"schema":1,)" + base + R"(,"event":"page","x":{"nested":1}})",
             R"({"schema":1,)" + base + R"(,"event":"page","x":1.5})",
             R"({"schema":1,)" + base + R"(,"event":"page"} trailing)",
             R"({"schema":1,)" + base + R"(,"event":"page","x":"\u12")",
             R"({"schema":1,)" + base + R"(,"event":"page","x":99999999999999999999})",
         }) {
        EXPECT_THROW(ParseRecordLine(line), Error) << line;
    }
}

TEST(RecordText, SkipsCutAndForeignLinesWithANote) {
    std::vector<RecordEvent> events;
    std::ostringstream notes;
    const std::string text = kAnswer + "\n{\"x\":1}\n\n" + kAnswer + "\r\n" + kAnswer.substr(0, 30);
    EXPECT_EQ(ReadRecordText(text, "p.jsonl", events, notes), 2u);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_NE(notes.str().find("p.jsonl:2: skipped: not a line"), std::string::npos) << notes.str();
    EXPECT_NE(notes.str().find("p.jsonl:5: skipped: the line was cut short"), std::string::npos)
        << notes.str();
}

TEST(Figures, IsoWeeksFollowTheLocalDate) {
    struct Case {
        const char* Time;
        const char* Week;
    };
    // An ISO week runs from Monday to Sunday and belongs to the year of its Thursday. Monday
    // 2024-12-30 has its Thursday on 2025-01-02 and so falls in 2025-W01.
    for (const Case& c : {
             Case{"2024-03-04T00:30:00.000+01:00", "2024-W10"},  // Monday, still Sunday in UTC
             Case{"2024-03-10T23:59:00.000+01:00", "2024-W10"},
             Case{"2021-01-03T12:00:00.000+00:00", "2020-W53"},  // Sunday of the year before's week
             Case{"2024-12-30T12:00:00.000+00:00", "2025-W01"},
             Case{"2026-01-01T00:00:00.000-05:00", "2026-W01"},
         }) {
        EXPECT_EQ(IsoWeek(*ParseWallTime(c.Time)), c.Week) << c.Time;
    }
}

TEST(Figures, ConfusionsWorstFirstWithinTheirFile) {
    // The key is file, expected answer, given answer. The entry 3, 3 is a right answer: it makes
    // no confusion, which leaves three of the four, but it counts among the tries for 3, so 5 + 2
    // gives 7.
    const std::map<std::tuple<std::string, int, int>, int> pairs = {
        {{"a.rdi", 3, 3}, 5}, {{"a.rdi", 3, 4}, 2}, {{"a.rdi", 7, 3}, 6}, {{"b.rdi", 3, 4}, 1}};
    const std::vector<Confusion> c = Confusions(pairs);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].Rdi, "a.rdi");
    EXPECT_EQ(c[0].Expected, 7);
    EXPECT_EQ(c[0].Times, 6);
    EXPECT_EQ(c[0].Tries, 6);
    EXPECT_EQ(c[1].Expected, 3);
    EXPECT_EQ(c[1].Tries, 7);  // five right and two wrong
    EXPECT_EQ(c[2].Rdi, "b.rdi");
}

TEST(Figures, Median) {
    // With no values the result is -1, which can't be mistaken for a measured time.
    std::vector<std::int64_t> none;
    EXPECT_EQ(Median(none), -1);
    std::vector<std::int64_t> odd = {900, 100, 500};
    EXPECT_EQ(Median(odd), 500);
    // With an even count the two middle values are averaged: 200 and 300 give 250. The input is
    // unsorted on purpose, as its middle elements 100 and 300 would give 200.
    std::vector<std::int64_t> even = {400, 100, 300, 200};
    EXPECT_EQ(Median(even), 250);
}

}  // namespace
}  // namespace kinetra::report
