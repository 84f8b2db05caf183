// A record of 100,000 answers (a busy student's year, over the four files a record keeps)
// read and turned into the page and the CSV: a teacher should wait well under 2 s.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/kinetra-report/html_report.h"
#include "tools/kinetra-report/record_reader.h"

namespace {

constexpr int kAnswers = 100'000;
constexpr int kEntries = 12;
constexpr std::int64_t kStart = 1'704'067'200'000;  // 2024-01-01
// At five minutes apart, 100,000 answers span about 347 days, so the record stays within one year.
// The 64-bit type matters: i * kMsBetweenAnswers reaches about 3.0e10, past the range of a 32-bit
// int.
constexpr std::int64_t kMsBetweenAnswers = 5 * 60 * 1000;

// Builds the record as one JSON object a line: each round adds a presented and an answer line,
// every fourth round a replay between them, 225,000 lines in all. The lines of one round share one
// time stamp.
std::string MakeRecord() {
    std::string text;
    for (int i = 0; i < kAnswers; ++i) {
        const int line = 2 + i % kEntries;
        const int expected = line;
        const int given = i % 3 == 0 ? expected + 1 : expected;
        kinetra::WallTime time{kStart + i * kMsBetweenAnswers, 60};
        const std::string head = R"({"schema":1,"time":")" + kinetra::FormatWallTime(time) +
                                 R"(","user":"anna","lesson":"Intervalle","event":")";
        const std::string exercise =
            R"(","box":40,"rdi":"Intervalle.rdi","line":)" + std::to_string(line);
        text += head + "presented" + exercise + R"(,"name":"Terz","answer":)" +
                std::to_string(expected) + "}\n";
        if (i % 4 == 0) text += head + "replay" + exercise + R"(,"easy":false})" + "\n";
        text += head + "answer" + exercise + R"(,"given":)" + std::to_string(given) +
                R"(,"expected":)" + std::to_string(expected) + R"(,"right":)" +
                (given == expected ? "true" : "false") + R"(,"ms":)" +
                std::to_string(1000 + i % 7000) + "}\n";
    }
    return text;
}

void ReportOf100000Answers(benchmark::State& state) {
    const std::string record = MakeRecord();
    for (auto _ : state) {
        // Made anew in each iteration, so that no round starts with the events or figures of the
        // one before.
        std::vector<kinetra::report::RecordEvent> events;
        std::ostringstream notes;
        kinetra::report::ReadRecordText(record, "practice.jsonl", events, notes);
        std::vector<kinetra::report::StudentStats> students(1);
        students[0].Name = "anna";
        kinetra::report::AddEvents(students[0], events);
        std::ostringstream page;
        std::ostringstream csv;
        kinetra::report::WriteHtml(students, page);
        kinetra::report::WriteCsv(students, csv);
        // Taking both sizes uses the finished texts, so the writing cannot be optimised away.
        benchmark::DoNotOptimize(page.str().size() + csv.str().size());
    }
    state.counters["MB"] = static_cast<double>(record.size()) / 1e6;
}
BENCHMARK(ReportOf100000Answers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
