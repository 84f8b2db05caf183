// kinetra-report: one HTML page (and optionally a CSV table) from students' practice records.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/language/user_language.h"
#include "tools/kinetra-report/html_report.h"
#include "tools/kinetra-report/record_reader.h"
#include "tools/kinetra-report/report_texts.h"

namespace {

namespace text = kinetra::report_text;

// Also the status when an output file cannot be written, although the other records and files were
// handled.
constexpr int kStatusBadRecord = 1;
constexpr int kStatusBadUsage = 2;
constexpr const char* kDefaultOut = "report.html";

struct RecordArg {
    std::string Path;
    std::string Student;
};

// Thrown while the arguments are read and caught at the end of the same try block in main. It does
// not derive from std::exception, so a handler for that type would not catch it.
struct BadUsage {
    std::string Text;
};

// The student a record belongs to when no --name says: the folder the teacher put it in.
std::string FolderName(const std::string& path) {
    std::error_code error;
    // Made absolute first so that a bare file name still has a folder: "r.txt" run from /class/ann
    // gives "ann". Normalising then removes "." and "..", so "ann/../bob/r.txt" gives "bob".
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    const std::string name = absolute.lexically_normal().parent_path().filename().string();
    // A file directly under the root has no folder name, so the path itself becomes the student's
    // name.
    return name.empty() ? path : name;
}

bool ReadWhole(const std::string& path, std::string& text) {
    std::error_code error;
    // Turns away folders and missing paths before opening. An empty file still counts as read and
    // gives an empty text.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
}

// Reads a record and the files kept beside it; false (with a note) when the record cannot be
// opened or none of its files holds a readable line.
bool ReadRecord(const std::string& path, std::vector<kinetra::report::RecordEvent>& events) {
    // Counts over the record and its kept files together, so an empty current file is accepted
    // when a kept one has a readable line. One file that cannot be read fails the whole record,
    // and main then drops the events gathered so far.
    std::size_t lines = 0;
    for (const std::string& file : kinetra::report::RecordFiles(path)) {
        std::string content;
        if (!ReadWhole(file, content)) {
            std::cerr << text::kProgram << ": " << text::CannotOpen(file) << '\n';
            return false;
        }
        lines += kinetra::report::ReadRecordText(content, file, events, std::cerr);
    }
    if (lines == 0) {
        std::cerr << text::kProgram << ": " << text::NoReadableLine(path) << '\n';
        return false;
    }
    return true;
}

template <typename Write>
bool WriteFile(const std::string& path, Write write) {
    if (path == "-") {
        write(std::cout);
        return static_cast<bool>(std::cout.flush());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) write(out);
    // Closing writes out what is still buffered, so a full disk may show only now. The check of
    // the stream has to come after it.
    out.close();
    if (!out) {
        std::cerr << text::kProgram << ": " << text::CannotWrite(path) << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before the arguments are read, because the usage and error texts depend on the
    // language.
    kinetra::UseLanguage(kinetra::LanguageOf(std::getenv("KINETRA_LANG"), std::getenv("LC_ALL"),
                                             std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    std::string outPath = kDefaultOut;
    std::string csvPath;
    std::vector<RecordArg> records;
    try {
        std::string pendingName;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Advances the loop's own i, so the value is not looked at again as an argument. This
            // is how "--out -" works, while a lone "-" is refused as an unknown option.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw BadUsage{text::NeedsValue(arg)};
                return argv[++i];
            };
            if (arg == "--help" || arg == "-h") {
                std::cout << text::Usage();
                return 0;
            } else if (arg == "--out") {
                outPath = value();
            } else if (arg == "--csv") {
                csvPath = value();
            } else if (arg == "--name") {
                pendingName = value();
            } else if (arg.starts_with("-")) {
                throw BadUsage{text::UnknownOption(arg)};
            } else {
                // A name holds for the next record only: "--name Ann a b" counts a for Ann and b
                // for the folder it lies in.
                records.push_back({arg, pendingName.empty() ? FolderName(arg) : pendingName});
                pendingName.clear();
            }
        }
        if (records.empty()) throw BadUsage{text::NoRecord()};
        if (!pendingName.empty()) throw BadUsage{text::NameWithoutRecord()};
    } catch (const BadUsage& error) {
        std::cerr << text::kProgram << ": " << error.Text << "\n\n" << text::Usage();
        return kStatusBadUsage;
    }

    bool allRead = true;
    std::vector<kinetra::report::StudentStats> students;
    for (const RecordArg& record : records) {
        std::vector<kinetra::report::RecordEvent> events;
        if (!ReadRecord(record.Path, events)) {
            // A failed record only affects the exit status; the remaining ones are still read and
            // reported.
            allRead = false;
            continue;
        }
        // Records with the same student name are merged into one entry. The pointer is good only
        // for this round, since a later emplace_back may move the elements.
        kinetra::report::StudentStats* student = nullptr;
        for (auto& s : students)
            if (s.Name == record.Student) student = &s;
        if (student == nullptr) {
            students.emplace_back();
            student = &students.back();
            student->Name = record.Student;
        }
        kinetra::report::AddEvents(*student, events);
    }
    bool written =
        WriteFile(outPath, [&](std::ostream& out) { kinetra::report::WriteHtml(students, out); });
    // WriteFile stands to the left of && so that the CSV is written even when the HTML page
    // failed.
    if (!csvPath.empty())
        written = WriteFile(csvPath,
                            [&](std::ostream& out) { kinetra::report::WriteCsv(students, out); }) &&
                  written;
    return allRead && written ? 0 : kStatusBadRecord;
}
