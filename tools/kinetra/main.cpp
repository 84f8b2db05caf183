// kinetra: the lesson player. Shows the lesson named by Start.ini in its window.
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/files/encoding.h"
#include "platform/host/sdl_host.h"
#include "platform/language/user_language.h"
#include "platform/record/practice_file.h"
#include "platform/watch/inotify_watcher.h"
#include "tools/kinetra/demo_course.h"
#include "tools/kinetra/failure_report.h"

namespace {

const char* const kUsage =
    "usage: kinetra [--watch] [--seed N] [--demo | LESSON_DIR | LESSON_DIR/Start.ini]\n"
    "\n"
    "Plays the lesson whose script Start.ini names, in a window. Start.ini lies beside the\n"
    "kinetra program, or in LESSON_DIR when one is given. Alt+X ends the program.\n"
    "\n"
    "  --watch    for authors: when the script, a script box's script or a file the\n"
    "             page uses changes on disk, the page is built again from it\n"
    "  --seed N   seed of the random source, so that a lesson's random choices can\n"
    "             be repeated (default: taken from the clock)\n"
    "  --demo     play the demo course (in German under a German locale, else in\n"
    "             English), as the menu entry does\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Environment:\n"
    "  KINETRA_PRINT_TO=FILE.pdf  printed pages go to this PDF file (one page for each\n"
    "                             print) instead of the default printer\n"
    "  KINETRA_MESSAGES=stderr    messages and errors are written to standard error\n"
    "                             instead of being shown in a message box\n"
    "  KINETRA_SCALE=FACTOR       window scale factor (default: the desktop's, from\n"
    "                             GDK_SCALE or the display's DPI / 96)\n"
    "  KINETRA_SOUNDFONT=FILE.sf2 the General MIDI SoundFont MIDI is played with\n"
    "                             (default /usr/share/sounds/sf2/default-GM.sf2)\n"
    "  KINETRA_CACHE_MB=N         memory for decoded pictures, in MB (default 64)\n"
    "  KINETRA_LANG=de|en         the program's language (default: the locale's)\n"
    "  XDG_DATA_HOME, XDG_DATA_DIRS  where the files of a lesson the user cannot write\n"
    "                             are kept: $XDG_DATA_HOME/kinetra/LESSON/\n"
    "\n"
    "What the student practises is recorded in practice.jsonl beside the lesson's\n"
    "variable files (see kinetra-report).\n";

// Returned for a bad command line, apart from kStatusFailed (1), which a failed run gives.
constexpr int kStatusBadUsage = 2;
// In lower case because IsStartIni folds the file's name before comparing.
constexpr std::string_view kStartIniName = "start.ini";

// The folder of the running program, where Start.ini is looked for by default.
std::string ProgramDir(const char* argv0) {
    // The link names the running program's file even when it was started through PATH, where
    // argv[0] may be a bare name. argv[0], made absolute, serves only when the link cannot be
    // read.
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0, error);
    return self.parent_path().string();
}

// A file manager's "Open with" hands over the lesson's Start.ini rather than its folder.
bool IsStartIni(const std::filesystem::path& path) {
    // With an error_code the test does not throw: a missing or empty path simply gives false.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::string name = path.filename().string();
    // The cast to unsigned char matters for names with bytes above 127, since tolower is undefined
    // for negative values other than EOF.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == kStartIniName;
}

// The seed of --seed, as kinetra-play takes it; nullopt for text that is no whole number.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
    std::size_t used = 0;
    unsigned long long seed = 0;
    try {
        // Throws for text without a number, such as "" or "abc", and for one too large for the
        // type; both end as nullopt.
        seed = std::stoull(text, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // stoull stops at the first character that is no digit, so "12x" leaves used at 2 against a
    // size of 3 and is refused. It would also take "-1" and wrap it to the largest value, hence
    // the test for the minus sign.
    if (used == 0 || used != text.size() || text[0] == '-') return std::nullopt;
    return seed;
}

// The programs' texts are Windows-1252; the terminal takes UTF-8.
std::string Utf8(const std::string& text) {
    return kinetra::Cp1252ToUtf8(text);
}

// An unset variable and one set to nothing both come back as an empty string.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
    const kinetra::Language language =
        kinetra::LanguageOf(std::getenv("KINETRA_LANG"), std::getenv("LC_ALL"),
                            std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    // Set before the arguments are read, because the usage text and the messages about bad
    // arguments are already translated.
    kinetra::UseLanguage(language);
    // Over a file-size limit a write then fails with EFBIG, which the file layer reports,
    // instead of the signal ending the program with the lesson's data unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    // Stays empty when no lesson is named, and the program's own folder is then used.
    std::string lessonDir;
    bool watch = false;
    std::optional<std::uint64_t> seed;
    // Arguments take effect in order: --help or --version ends the program at once, so a bad
    // argument after it goes unnoticed, while one before it is reported first.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Utf8(kinetra::Translated(kUsage));
            return 0;
        }
        if (arg == "--version") {
            std::cout << "kinetra " << KINETRA_VERSION << '\n';
            return 0;
        }
        if (arg == "--watch") {
            watch = true;
            continue;
        }
        if (arg == "--seed") {
            // A --seed at the end of the line gives empty text, which ParseSeed refuses, so a
            // missing number and a malformed one share one message.
            const std::string text = i + 1 < argc ? argv[++i] : "";
            seed = ParseSeed(text);
            if (!seed) {
                std::cerr << "kinetra: "
                          << Utf8(kinetra::Translated("--seed wants a whole number, not '%1'",
                                                      {kinetra::Utf8ToCp1252(text)}))
                          << '\n';
                return kStatusBadUsage;
            }
            continue;
        }
        // Once a lesson is named, --demo fails this test and falls to the check below, which
        // reports it as a second lesson rather than an unknown option.
        if (arg == "--demo" && lessonDir.empty()) {
            lessonDir = kinetra::DemoCourse(language, KINETRA_DEMO_COURSE);
            continue;
        }
        // Whatever begins with "-" is taken for an option here, so a folder named "-x" has to be
        // given as "./-x".
        if (arg.starts_with("-") || !lessonDir.empty()) {
            // The argument is put into the Windows-1252 message first, and the whole is then
            // turned into UTF-8 for the terminal.
            std::cerr << "kinetra: "
                      << Utf8(arg.starts_with("-") && arg != "--demo"
                                  ? kinetra::Translated("unknown option %1",
                                                        {kinetra::Utf8ToCp1252(arg)})
                                  : kinetra::Translated("only one LESSON_DIR, please"))
                      << "\n\n"
                      << Utf8(kinetra::Translated(kUsage));
            return kStatusBadUsage;
        }
        lessonDir = arg;
    }
    if (IsStartIni(lessonDir)) {
        // Made absolute first, because a bare "Start.ini" has an empty parent path, and an empty
        // lessonDir would select the program's own folder.
        lessonDir = std::filesystem::absolute(lessonDir).parent_path().string();
    }
    std::error_code notAFolder;
    // A path that cannot be examined also counts as no folder, since the error_code form returns
    // false instead of throwing.
    if (!lessonDir.empty() && !std::filesystem::is_directory(lessonDir, notAFolder)) {
        std::cerr << "kinetra: "
                  << Utf8(kinetra::Translated("%1 is neither a folder nor a lesson's Start.ini",
                                              {kinetra::Utf8ToCp1252(lessonDir)}))
                  << '\n';
        return kStatusBadUsage;
    }

    // The watcher, host, record and form live inside the lambda, so they are destroyed before a
    // failure is reported and before _Exit, which would run no destructors for them.
    const int status = kinetra::RunReportingFailure(
        [&] {
            kinetra::SdlOptions options;
            options.ExecutableDir = lessonDir.empty() ? ProgramDir(argv[0]) : lessonDir;
            // Tests whether a seed was given, not its value, so --seed 0 is kept and the clock is
            // not used.
            options.Seed = seed ? *seed
                                : static_cast<std::uint64_t>(
                                      std::chrono::system_clock::now().time_since_epoch().count());
            options.MessagesToStderr = Environment("KINETRA_MESSAGES") == "stderr";
            options.PrintTo = Environment("KINETRA_PRINT_TO");
            // The watcher outlives the window, whose change feed reads it on a thread.
            std::unique_ptr<kinetra::InotifyWatcher> watcher;
            if (watch) {
                watcher = std::make_unique<kinetra::InotifyWatcher>(
                    std::vector<std::string>{options.ExecutableDir});
            }
            // Destruction runs in reverse order: the form goes before the record it writes to and
            // the host it was built on, and the watcher goes last.
            kinetra::SdlHost host(options);
            kinetra::PracticeFile record(
                kinetra::PracticeFileOptions{std::string("kinetra ") + KINETRA_VERSION, {}, {}});
            kinetra::TMainForm form(host);
            form.RecordPracticeTo(record);
            // Connected before Run, which holds control until the window's end.
            if (watcher) host.WatchFiles(*watcher);
            host.Run(form);
        },
        std::cerr);
    // Everything of the lesson is written by now (the window's end wrote the variable files).
    // A picture the look-ahead is still decoding is not waited for: the program ends here,
    // without the static destructors that thread may still use.
    std::cout.flush();
    // _Exit flushes neither the C++ streams nor the C ones, so both are flushed by hand;
    // fflush(nullptr) covers every open C output stream.
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
