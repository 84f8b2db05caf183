// kinetra-play: plays a lesson without a window, on virtual time, and logs what happens.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "platform/files/encoding.h"
#include "platform/language/user_language.h"
#include "tools/kinetra-play/play.h"

namespace {

// Printed whole in two cases: on standard output for --help, with status 0, and on standard error
// after a BadUsage. A bad action line gets its own message without this text.
const char* const kUsage =
    "usage: kinetra-play [--actions FILE] [--screen WxH] [--out DIR] [--wav FILE] [--seed N]\n"
    "                    [--record FILE [--record-start TIME]] [--lang de|en] LESSON_DIR\n"
    "\n"
    "Starts the lesson whose Start.ini lies in LESSON_DIR as the program does, on a virtual\n"
    "clock, runs the actions (from FILE or standard input), then closes the window.\n"
    "Each line of the log on standard output is 'TIME EVENT DETAILS' (TIME in virtual ms).\n"
    "\n"
    "  --actions FILE  the action lines (default: standard input)\n"
    "  --screen WxH    desktop size a maximised window takes (default 1024x768)\n"
    "  --out DIR       folder for the shots and printed pages, made when missing\n"
    "                  (default: the current folder)\n"
    "  --wav FILE      render all sound (synthesizer, audio files, beeps) into a 44.1 kHz\n"
    "                  stereo WAV file in step with virtual time\n"
    "  --seed N        seed of the random source, so that a run can be repeated\n"
    "                  (default: taken from the clock, as the program does)\n"
    "  --record FILE   keep the practice record (what kinetra writes to practice.jsonl)\n"
    "                  in FILE, appending; without it a headless run records nothing\n"
    "  --record-start TIME  the record's time at the start of the virtual clock, as\n"
    "                  2024-03-04T17:30:00+01:00 (default: now), so records repeat\n"
    "  --lang de|en    the language of the lesson's messages and errors in the log\n"
    "                  (default: KINETRA_LANG, else German, whatever the locale)\n"
    "\n"
    "Actions, one a line; blank lines and lines starting with # are ignored. Coordinates are\n"
    "client pixels; BUTTON is left (default), right or middle.\n"
    "  wait MS             let MS ms of virtual time pass; every timer fires when due\n"
    "  move X Y            move the pointer\n"
    "  down X Y [BUTTON]   press a button\n"
    "  up X Y [BUTTON]     release a button\n"
    "  click X Y [BUTTON]  move, press and release at the same virtual time\n"
    "  key KEY             press and release a key: a letter or digit, tab, enter, space,\n"
    "                      escape, backspace, the arrows, f1 to f12, ..., with modifiers\n"
    "                      alt+, ctrl+ and shift+ (e.g. alt+x, shift+tab)\n"
    "  resize W H          the user gives the window this outer size\n"
    "  shot FILE           save the window's client area as PNG (relative to --out);\n"
    "                      a window 0 pixels wide or high is not saved, a note says so\n"
    "\n"
    "Environment:\n"
    "  KINETRA_LANG=de|en          the log's language, when --lang is not given\n"
    "  KINETRA_SOUNDFONT=FILE.sf2  the General MIDI SoundFont --wav renders MIDI with\n"
    "                              (default /usr/share/sounds/sf2/default-GM.sf2)\n"
    "  KINETRA_CACHE_MB=N          memory for decoded pictures, in MB (default 64)\n"
    "  XDG_DATA_HOME, XDG_DATA_DIRS  where the files of a lesson the user cannot write\n"
    "                              are kept, as for kinetra\n"
    "\n"
    "Exit status: 0 when the actions ran, whatever the lesson did; 1 when the run failed (a\n"
    "shot or the WAV file cannot be written); 2 for bad usage or a bad action line.\n";

// Also the status when memory runs out or when the log cannot be written to standard output.
constexpr int kStatusRunFailed = 1;
// Covers both kinds of usage error: BadUsage, thrown here for the command line, and UsageError,
// thrown by ParseActions and Play.
constexpr int kStatusBadUsage = 2;

// Thrown for a fault in the command line and caught only in main, which prints the usage text
// after it. It is no std::exception, so it needs its own handler. Words quoted from the command
// line go through Utf8ToCp1252 first, because the whole text is turned back into UTF-8 when it is
// printed.
struct BadUsage {
    std::string Text;  // Windows-1252
};

// The programs' texts are Windows-1252; the terminal takes UTF-8.
std::string Utf8(const std::string& text) {
    return kinetra::Cp1252ToUtf8(text);
}

// The log is a public interface that tests compare: its messages keep the lesson player's
// German unless asked for English, whatever the user's locale.
kinetra::Language LogLanguage(const std::string& chosen) {
    // The environment is asked only when --lang was not given; an option value has already been
    // checked to be de or en.
    const char* setting = chosen.empty() ? std::getenv("KINETRA_LANG") : chosen.c_str();
    // A variable that is set but empty counts as not set.
    if (setting == nullptr || *setting == '\0') return kinetra::Language::German;
    // The null pointers stand where main passes LC_ALL, LC_MESSAGES and LANG, so the locale has no
    // say in the log.
    return kinetra::LanguageOf(setting, nullptr, nullptr, nullptr);
}

// Returns the word after the option at i and moves i onto it, so that the loop in main steps past
// both. With "--seed" at 3 and "7" at 4, i becomes 4 and the loop goes on at 5. The word is taken
// as it stands, even when it starts with a dash.
std::string Value(int& i, int argc, char** argv) {
    if (i + 1 >= argc)
        throw BadUsage{kinetra::Translated("%1 needs a value", {kinetra::Utf8ToCp1252(argv[i])})};
    return argv[++i];
}

// Takes a size such as 1024x768, each side from 1 to 16384. The options are changed only after all
// checks have passed.
void ParseScreen(const std::string& text, kinetra::PlayOptions& options) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth conversion is there to catch trailing characters: "1024x768" fills three fields
    // and passes, "1024x768p" fills four and "1024" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w <= 0 ||
        h <= 0 || w > 16384 || h > 16384) {
        throw BadUsage{kinetra::Translated("--screen wants WxH, e.g. 1024x768, not '%1'",
                                           {kinetra::Utf8ToCp1252(text)})};
    }
    options.ScreenWidth = w;
    options.ScreenHeight = h;
}

// Takes a decimal number that fits 64 bits and fills the whole text.
std::uint64_t ParseSeed(const std::string& text) {
    std::size_t used = 0;
    unsigned long long seed = 0;
    try {
        seed = std::stoull(text, &used);
    } catch (const std::exception&) {
        // stoull throws when there are no digits or the number is too large; a count of 0 sends
        // both cases to the refusal below.
        used = 0;
    }
    // For "12ab" stoull stops after 2 of 4 characters, so the lengths differ. The minus sign needs
    // its own test because stoull accepts it and wraps: "-1" would become 18446744073709551615.
    if (used == 0 || used != text.size() || text[0] == '-') {
        throw BadUsage{kinetra::Translated("--seed wants a whole number, not '%1'",
                                           {kinetra::Utf8ToCp1252(text)})};
    }
    return seed;
}

}  // namespace

// Reads the options, then all the actions, and only then plays, so a bad action line ends the run
// before the lesson has started. Each failure is turned into an exit status by the handlers at the
// end.
int main(int argc, char** argv) {
    // What the program itself says follows the user's locale.
    kinetra::UseLanguage(kinetra::LanguageOf(nullptr, std::getenv("LC_ALL"),
                                             std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    // Stays empty without --lang, which sends LogLanguage to the environment. It takes effect only
    // just before Play, so complaints about the command line keep the user's own language.
    std::string logLanguage;
    // Over a file-size limit a write then fails with EFBIG, which the file layer reports,
    // instead of the signal ending the program with the lesson's data unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    kinetra::PlayOptions options;
    // Set before the options are read, so that --seed simply overwrites it.
    options.Seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::string actionsFile;
    try {
        // LESSON_DIR may stand before, between or after the options. When an option is repeated,
        // the last value counts.
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") {
                std::cout << Utf8(kinetra::Translated(kUsage));
                return 0;
            } else if (arg == "--actions") {
                actionsFile = Value(i, argc, argv);
            } else if (arg == "--screen") {
                ParseScreen(Value(i, argc, argv), options);
            } else if (arg == "--out") {
                options.OutDir = Value(i, argc, argv);
            } else if (arg == "--seed") {
                options.Seed = ParseSeed(Value(i, argc, argv));
            } else if (arg == "--record") {
                options.RecordFile = Value(i, argc, argv);
            } else if (arg == "--record-start") {
                options.RecordStart = Value(i, argc, argv);
            } else if (arg == "--wav") {
                options.WavFile = Value(i, argc, argv);
            } else if (arg == "--lang") {
                logLanguage = Value(i, argc, argv);
                if (logLanguage != "de" && logLanguage != "en")
                    throw BadUsage{kinetra::Translated("--lang wants de or en, not '%1'",
                                                       {kinetra::Utf8ToCp1252(logLanguage)})};
            } else if (arg.starts_with("-") && arg != "-") {
                // A lone "-" does not end up here but is taken as LESSON_DIR.
                throw BadUsage{
                    kinetra::Translated("unknown option %1", {kinetra::Utf8ToCp1252(arg)})};
            } else if (options.LessonDir.empty()) {
                options.LessonDir = arg;
            } else {
                throw BadUsage{kinetra::Translated("only one LESSON_DIR, please")};
            }
        }
        // These checks wait until the loop is over because the order of the arguments is free:
        // --record-start may come before --record.
        if (options.LessonDir.empty()) throw BadUsage{kinetra::Translated("LESSON_DIR is missing")};
        if (!options.RecordStart.empty() && options.RecordFile.empty())
            throw BadUsage{kinetra::Translated("--record-start needs --record FILE")};

        std::vector<kinetra::Action> actions;
        if (actionsFile.empty()) {
            // Reads standard input to its end before anything is played, so actions cannot be
            // typed in answer to the log.
            actions = kinetra::ParseActions(std::cin);
        } else {
            std::ifstream file(actionsFile, std::ios::binary);
            if (!file)
                throw BadUsage{kinetra::Translated("cannot read the actions file %1",
                                                   {kinetra::Utf8ToCp1252(actionsFile)})};
            actions = kinetra::ParseActions(file);
        }
        // Must follow the parsing above: a BadUsage and the usage text after it are then still in
        // the language of the user's locale.
        kinetra::UseLanguage(LogLanguage(logLanguage));
        kinetra::Play(options, actions, std::cout);
    } catch (const BadUsage& error) {
        std::cerr << "kinetra-play: " << Utf8(error.Text) << "\n\n"
                  << Utf8(kinetra::Translated(kUsage));
        return kStatusBadUsage;
    } catch (const kinetra::UsageError& error) {
        std::cerr << "kinetra-play: " << error.what() << '\n';
        return kStatusBadUsage;
    } catch (const std::bad_alloc&) {
        // bad_alloc is a std::exception too, so its handler has to come before the general one.
        // The fixed text needs no string to be built.
        std::cerr << "kinetra-play: out of memory\n";
        return kStatusRunFailed;
    } catch (const std::exception& error) {
        // Not passed through Utf8: where Play makes a RunError from an Error, it has converted the
        // text already, and a second pass would garble its umlauts.
        std::cerr << "kinetra-play: " << error.what() << '\n';
        return kStatusRunFailed;
    }
    // Buffered output may fail only when it is flushed, and an earlier failed write still shows in
    // the stream's state. Without this test a log cut short, on a full disk for instance, would
    // end with status 0.
    if (!std::cout.flush()) {
        std::cerr << "kinetra-play: cannot write the log to standard output\n";
        return kStatusRunFailed;
    }
    return 0;
}
