// kinetra: the lesson player. Shows the lesson named by Start.ini in its window.
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/live_reload.h"
#include "app/main_form.h"
#include "platform/host/sdl_host.h"
#include "platform/watch/inotify_watcher.h"
#include "tools/kinetra/failure_report.h"

namespace {

const char* const kUsage =
    "usage: kinetra [--watch] [LESSON_DIR | LESSON_DIR/Start.ini]\n"
    "\n"
    "Plays the lesson whose script Start.ini names, in a window. Start.ini lies beside the\n"
    "kinetra program, or in LESSON_DIR when one is given. Alt+X ends the program.\n"
    "\n"
    "  --watch    for authors: when the script, a script box's script or a file the\n"
    "             page uses changes on disk, the page is built again from it\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Environment:\n"
    "  KINETRA_PRINT_TO=FILE.pdf  printed pages go to this PDF file (one page for each\n"
    "                             print) instead of the default printer\n"
    "  KINETRA_MESSAGES=stderr    messages and errors are written to standard error\n"
    "                             instead of being shown in a message box\n"
    "  KINETRA_SCALE=FACTOR       window scale factor (default: the desktop's)\n";

constexpr int kStatusBadUsage = 2;
constexpr std::string_view kStartIniName = "start.ini";
// How often --watch looks for changed files while the window waits for events.
constexpr int kWatchPollMs = 250;

// The folder of the running program, where Start.ini is looked for by default.
std::string ProgramDir(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0, error);
    return self.parent_path().string();
}

// A file manager's "Open with" hands over the lesson's Start.ini rather than its folder.
bool IsStartIni(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::string name = path.filename().string();
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == kStartIniName;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
    // Over a file-size limit a write then fails with EFBIG, which the file layer reports,
    // instead of the signal ending the program with the lesson's data unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    std::string lessonDir;
    bool watch = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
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
        if (arg.starts_with("-") || !lessonDir.empty()) {
            std::cerr << "kinetra: "
                      << (arg.starts_with("-") ? "unknown option " + arg
                                               : std::string("only one LESSON_DIR, please"))
                      << "\n\n"
                      << kUsage;
            return kStatusBadUsage;
        }
        lessonDir = arg;
    }
    if (IsStartIni(lessonDir)) {
        lessonDir = std::filesystem::absolute(lessonDir).parent_path().string();
    }
    std::error_code notAFolder;
    if (!lessonDir.empty() && !std::filesystem::is_directory(lessonDir, notAFolder)) {
        std::cerr << "kinetra: " << lessonDir << " is neither a folder nor a lesson's Start.ini\n";
        return kStatusBadUsage;
    }

    const int status = kinetra::RunReportingFailure(
        [&] {
            kinetra::SdlOptions options;
            options.ExecutableDir = lessonDir.empty() ? ProgramDir(argv[0]) : lessonDir;
            options.Seed = static_cast<std::uint64_t>(
                std::chrono::system_clock::now().time_since_epoch().count());
            options.MessagesToStderr = Environment("KINETRA_MESSAGES") == "stderr";
            options.PrintTo = Environment("KINETRA_PRINT_TO");
            kinetra::SdlHost host(options);
            kinetra::TMainForm form(host);
            if (!watch) {
                host.Run(form);
                return;
            }
            kinetra::InotifyWatcher watcher({options.ExecutableDir});
            kinetra::LiveReload reload(form, watcher);
            host.Start(form);
            for (;;) {
                host.Step(kWatchPollMs);
                if (host.IsClosed()) break;
                reload.Check();
            }
        },
        std::cerr);
    // Everything of the lesson is written by now (the window's end wrote the variable files).
    // A picture the look-ahead is still decoding is not waited for: the program ends here,
    // without the static destructors that thread may still use.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
