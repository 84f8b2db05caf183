// kinetra-play: plays a lesson without a window, on virtual time, and logs what happens.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/error.h"
#include "tools/kinetra-play/play.h"

namespace {

const char* const kUsage =
    "usage: kinetra-play [--actions FILE] [--screen WxH] [--out DIR] [--wav FILE] [--seed N]\n"
    "                    LESSON_DIR\n"
    "\n"
    "Starts the lesson whose Start.ini lies in LESSON_DIR as the program does, on a virtual\n"
    "clock, runs the actions (from FILE or standard input), then closes the window.\n"
    "Each line of the log on standard output is 'TIME EVENT DETAILS' (TIME in virtual ms).\n"
    "\n"
    "  --actions FILE  action lines: 'wait MS', 'key KEY' (e.g. key alt+x); blank lines and\n"
    "                  lines starting with # are ignored\n"
    "  --screen WxH    desktop size a maximised window takes (default 1024x768)\n"
    "  --out DIR       folder for files the run writes (default: the current folder)\n"
    "  --wav FILE      render all sound (synthesizer, audio files, beeps) into a 44.1 kHz\n"
    "                  stereo WAV file in step with virtual time\n"
    "  --seed N        seed of the random source, so that a run can be repeated\n"
    "                  (default: taken from the clock, as the program does)\n"
    "\n"
    "Exit status: 0 when the actions ran, 2 for bad usage or a bad action line.\n";

struct BadUsage {
    std::string Text;
};

std::string Value(int& i, int argc, char** argv) {
    if (i + 1 >= argc) throw BadUsage{std::string(argv[i]) + " needs a value"};
    return argv[++i];
}

void ParseScreen(const std::string& text, kinetra::PlayOptions& options) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w <= 0 ||
        h <= 0 || w > 16384 || h > 16384) {
        throw BadUsage{"--screen wants WxH, e.g. 1024x768, not '" + text + "'"};
    }
    options.ScreenWidth = w;
    options.ScreenHeight = h;
}

std::uint64_t ParseSeed(const std::string& text) {
    std::size_t used = 0;
    unsigned long long seed = 0;
    try {
        seed = std::stoull(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || text[0] == '-') {
        throw BadUsage{"--seed wants a whole number, not '" + text + "'"};
    }
    return seed;
}

}  // namespace

int main(int argc, char** argv) {
    // Over a file-size limit a write then fails with EFBIG, which the file layer reports,
    // instead of the signal ending the program with the lesson's data unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    kinetra::PlayOptions options;
    options.Seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::string actionsFile;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (arg == "--actions") {
                actionsFile = Value(i, argc, argv);
            } else if (arg == "--screen") {
                ParseScreen(Value(i, argc, argv), options);
            } else if (arg == "--out") {
                options.OutDir = Value(i, argc, argv);
            } else if (arg == "--seed") {
                options.Seed = ParseSeed(Value(i, argc, argv));
            } else if (arg == "--wav") {
                options.WavFile = Value(i, argc, argv);
            } else if (arg.starts_with("-") && arg != "-") {
                throw BadUsage{"unknown option " + arg};
            } else if (options.LessonDir.empty()) {
                options.LessonDir = arg;
            } else {
                throw BadUsage{"only one LESSON_DIR, please"};
            }
        }
        if (options.LessonDir.empty()) throw BadUsage{"LESSON_DIR is missing"};

        std::vector<kinetra::Action> actions;
        if (actionsFile.empty()) {
            actions = kinetra::ParseActions(std::cin);
        } else {
            std::ifstream file(actionsFile, std::ios::binary);
            if (!file) throw BadUsage{"cannot read the actions file " + actionsFile};
            actions = kinetra::ParseActions(file);
        }
        kinetra::Play(options, actions, std::cout);
    } catch (const BadUsage& error) {
        std::cerr << "kinetra-play: " << error.Text << "\n\n" << kUsage;
        return 2;
    } catch (const kinetra::Error& error) {
        std::cerr << "kinetra-play: " << error.what() << '\n';
        return 2;
    } catch (const kinetra::UsageError& error) {
        std::cerr << "kinetra-play: " << error.what() << '\n';
        return 2;
    }
    std::cout.flush();
    return 0;
}
