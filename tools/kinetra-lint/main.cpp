// kinetra-lint: reports the problems of a lesson, one a line, in the form editors and CI read.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/files/encoding.h"
#include "platform/language/user_language.h"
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

}  // namespace

int main(int argc, char** argv) {
    // The findings themselves are not translated yet; the usage and the errors of the
    // readers the checker runs follow the locale.
    kinetra::UseLanguage(kinetra::LanguageOf(std::getenv("KINETRA_LANG"), std::getenv("LC_ALL"),
                                             std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fputs(kinetra::Cp1252ToUtf8(kinetra::Translated(kUsage)).c_str(), stderr);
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
