// kinetra-lint: reports the problems of a lesson, one a line, in the form editors and CI read.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/kinetra-lint/lint.h"

namespace {

constexpr int kClean = 0;
constexpr int kErrorsFound = 1;
constexpr int kBadUsage = 2;

const char* const kUsage =
    "usage: kinetra-lint LESSON_DIR\n"
    "\n"
    "Checks the lesson whose Start.ini lies in LESSON_DIR and every script it reaches.\n"
    "Prints 'FILE:LINE: error: MESSAGE' or 'FILE:LINE: warning: MESSAGE' for each problem.\n"
    "Exit status: 1 when an error was reported, 0 otherwise, 2 for bad usage.\n";

bool IsFolder(const char* path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return kClean;
    }
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return kBadUsage;
    }
    if (!IsFolder(argv[1])) {
        std::fprintf(stderr, "kinetra-lint: %s is no folder\n%s", argv[1], kUsage);
        return kBadUsage;
    }
    try {
        const auto findings = kinetra::lint::CheckLesson(argv[1]);
        for (const auto& finding : findings)
            std::printf("%s\n", kinetra::lint::FormatFinding(finding).c_str());
        return kinetra::lint::HasError(findings) ? kErrorsFound : kClean;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kinetra-lint: %s\n", e.what());
        return kErrorsFound;
    }
}
