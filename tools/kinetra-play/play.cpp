/*
 * Turns action lines into Action values and plays them against a lesson window on a headless host.
 * ParseActions passes each line to ParseAction, which uses small strict parsers for keys, numbers
 * and buttons; what they refuse becomes a UsageError, to which ParseActions adds the line number.
 * Play sets up the folder, the host and, if asked for, the practice record, then starts the form
 * and gives the actions one by one to RunAction. The host is the state they all act on: it must be
 * started before the first action and finished after the last.
 */
#include "tools/kinetra-play/play.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "app/main_form.h"
#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/gfx/png_file.h"
#include "platform/host/headless_host.h"
#include "platform/record/practice_file.h"
#if KINETRA_WAV_RENDERING
#include "platform/sound/fluid_synth.h"
#endif

namespace kinetra {
namespace {

// The names must be in lower case, because ParseKey lowers the text before it looks here. The map
// is built at the first call and then kept.
const std::map<std::string, int>& NamedKeys() {
    static const std::map<std::string, int> keys = {
        {"backspace", vk::Backspace},
        {"tab", vk::Tab},
        {"enter", vk::Enter},
        {"return", vk::Enter},
        {"shift", vk::Shift},
        {"ctrl", vk::Control},
        {"alt", vk::Alt},
        {"escape", vk::Escape},
        {"esc", vk::Escape},
        {"space", vk::Space},
        {"pageup", vk::PageUp},
        {"pagedown", vk::PageDown},
        {"end", vk::End},
        {"home", vk::Home},
        {"left", vk::Left},
        {"up", vk::Up},
        {"right", vk::Right},
        {"down", vk::Down},
        {"insert", vk::Insert},
        {"delete", vk::Delete},
    };
    return keys;
}

// Returns 0 for an unknown name, which ParseKey turns into an error. Single characters are tried
// first, so "f" is the letter while "f5" is a function key.
int KeyCode(const std::string& name) {
    if (name.size() == 1) return vk::OfCharacter(name[0]);
    if (auto it = NamedKeys().find(name); it != NamedKeys().end()) return it->second;
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        // Digits must fill the rest of the name: "f12" gives 12, but in "f1x" the number ends
        // before the x and the key is unknown. Which numbers exist is left to OfFunctionKey.
        if (ec == std::errc() && end == name.data() + name.size()) return vk::OfFunctionKey(n);
    }
    return 0;
}

// Splits the text at each '+': the parts before the last are modifiers, the last is the key.
// "Shift+Tab" is lowered, sets Shift.Shift and ends with the code of "tab".
Action ParseKey(std::string keyText) {
    std::transform(keyText.begin(), keyText.end(), keyText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Action action;
    action.Kind = Action::Type::Key;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = keyText.find('+', start);
        const std::string part =
            keyText.substr(start, plus == std::string::npos ? plus : plus - start);
        // In "ctrl++", 6 characters long, the first '+' is at 4, and 4 + 1 is not 6, so "ctrl" is
        // a modifier and start becomes 5. The next '+' is at 5, and 5 + 1 is 6, so it is the key.
        if (plus == std::string::npos || plus + 1 == keyText.size()) {
            // A '+' at the end is the key itself, as in "ctrl++".
            const std::string key = plus == std::string::npos ? part : "+";
            action.VirtualKey = KeyCode(key);
            if (action.VirtualKey == 0) throw UsageError("unknown key '" + key + "'");
            return action;
        }
        if (part == "alt")
            action.Shift.Alt = true;
        else if (part == "ctrl")
            action.Shift.Ctrl = true;
        else if (part == "shift")
            action.Shift.Shift = true;
        else
            throw UsageError("unknown modifier '" + part + "'");
        start = plus + 1;
    }
}

// The whole word must be a number from 0 to 4294967295. from_chars takes no sign for an unsigned
// type and skips no blanks, so "-5" is refused, as are "500ms" and a number too large for 32 bits.
std::uint32_t ParseMilliseconds(const std::string& text) {
    std::uint32_t ms = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        throw UsageError("'" + text + "' is not a number of milliseconds");
    }
    return ms;
}

// Negative values pass, so the pointer can be put left of or above the client area. A leading '+'
// is refused, since from_chars does not know it.
int ParseCoordinate(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        throw UsageError("'" + text + "' is not a whole number");
    }
    return value;
}

MouseButton ParseButton(const std::string& text) {
    if (text == "left") return MouseButton::Left;
    if (text == "right") return MouseButton::Right;
    if (text == "middle") return MouseButton::Middle;
    throw UsageError("unknown button '" + text + "' (left, right or middle)");
}

// The verbs that share the X Y form, and so one branch in ParseAction.
const std::map<std::string, Action::Type>& PointerVerbs() {
    static const std::map<std::string, Action::Type> verbs = {
        {"move", Action::Type::Move},
        {"down", Action::Type::Down},
        {"up", Action::Type::Up},
        {"click", Action::Type::Click},
    };
    return verbs;
}

}  // namespace

// Returns false for a blank line or a comment and leaves action as it was; returns true once
// action is filled. A bad line throws UsageError, and action may then be half filled. Words are
// split at white space, so a file name for a shot cannot contain blanks.
bool ParseAction(const std::string& line, Action& action) {
    std::istringstream words(line);
    std::string verb;
    // Only a '#' at the start of the first word makes a comment. In "wait 5 # pause" the extra
    // words count as arguments and the line is refused.
    if (!(words >> verb) || verb[0] == '#') return false;
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);

    if (verb == "wait" || verb == "key") {
        if (args.size() != 1) throw UsageError(verb + " takes one argument");
        if (verb == "wait") {
            // Kind is not set here, so the default Kind of an Action has to be Wait.
            action = Action{};
            action.Milliseconds = ParseMilliseconds(args[0]);
        } else {
            action = ParseKey(args[0]);
        }
        return true;
    }
    if (auto pointer = PointerVerbs().find(verb); pointer != PointerVerbs().end()) {
        // A move takes exactly two arguments; the other verbs take two or three.
        const bool takesButton = pointer->second != Action::Type::Move;
        if (args.size() < 2 || args.size() > (takesButton ? 3u : 2u)) {
            throw UsageError(verb + (takesButton ? " takes X Y [BUTTON]" : " takes X Y"));
        }
        action = Action{};
        action.Kind = pointer->second;
        action.X = ParseCoordinate(args[0]);
        action.Y = ParseCoordinate(args[1]);
        if (args.size() == 3) action.Button = ParseButton(args[2]);
        return true;
    }
    if (verb == "resize") {
        if (args.size() != 2) throw UsageError("resize takes W H");
        action = Action{};
        action.Kind = Action::Type::Resize;
        action.X = ParseCoordinate(args[0]);
        action.Y = ParseCoordinate(args[1]);
        // Checked while parsing, so that a bad size is reported with its line number and before
        // the lesson starts.
        if (action.X <= 0 || action.Y <= 0 || action.X > 16384 || action.Y > 16384) {
            throw UsageError("resize wants a size from 1 to 16384");
        }
        return true;
    }
    if (verb == "shot") {
        if (args.size() != 1) throw UsageError("shot takes FILE");
        action = Action{};
        action.Kind = Action::Type::Shot;
        action.File = args[0];
        return true;
    }
    throw UsageError("unknown action '" + verb + "'");
}

// Gives either all the actions or none: the first bad line throws. Blank lines and comments are
// counted too, so the number in the message is the one an editor shows.
std::vector<Action> ParseActions(std::istream& input) {
    std::vector<Action> actions;
    std::string line;
    int number = 0;
    while (std::getline(input, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Action action;
        try {
            if (ParseAction(line, action)) actions.push_back(action);
        } catch (const UsageError& error) {
            throw UsageError("action line " + std::to_string(number) + ": " + error.what());
        }
    }
    return actions;
}

namespace {

void SaveShot(const HeadlessHost& host, const std::string& outDir, const std::string& file,
              std::ostream& notes) {
    // With the folder "out", "a.png" becomes "out/a.png", while "/tmp/a.png" stays as it is.
    const std::string path = file.starts_with('/') ? file : outDir + "/" + file;
    const gfx::Bitmap& client = host.ClientArea();
    if (client.Width() == 0 || client.Height() == 0) {
        // An empty window is no failure: the run goes on. The note goes to its own stream, so the
        // log that tests compare does not change.
        notes << "kinetra-play: shot " << path << " skipped: the window is " << client.Width()
              << " x " << client.Height() << " pixels\n";
        return;
    }
    try {
        gfx::WritePng(path, client);
    } catch (const Error& error) {
        // Only the message of the Error is Windows-1252; the path is joined as the user gave it.
        throw RunError("cannot write the shot " + path + ": " + Cp1252ToUtf8(error.what()));
    }
}

void MakeOutDir(const std::string& outDir) {
    // With an error code, create_directories reports a failure here instead of throwing, so the
    // message can name the folder. It makes missing parents too, and a folder that exists already
    // is no error.
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) throw RunError("cannot create the folder " + outDir + ": " + error.message());
}

void RunAction(HeadlessHost& host, const PlayOptions& options, const Action& action,
               std::ostream& notes) {
    switch (action.Kind) {
        case Action::Type::Wait: host.Wait(action.Milliseconds); break;
        case Action::Type::Key: host.KeyUp(action.VirtualKey, action.Shift); break;
        case Action::Type::Move: host.PointerMove(action.X, action.Y); break;
        case Action::Type::Down: host.PointerDown(action.X, action.Y, action.Button); break;
        case Action::Type::Up: host.PointerUp(action.X, action.Y, action.Button); break;
        case Action::Type::Click:
            // The move comes first, so the pointer is already at the spot when the button goes
            // down.
            host.PointerMove(action.X, action.Y);
            host.PointerDown(action.X, action.Y, action.Button);
            host.PointerUp(action.X, action.Y, action.Button);
            break;
        case Action::Type::Resize: host.UserResize(action.X, action.Y); break;
        case Action::Type::Shot:
            // A shot shows the window as it is once it takes input again: what a user sees
            // who acts during a pause.
            host.WaitForPauseEnd();
            SaveShot(host, options.OutDir, action.File, notes);
            break;
    }
}

}  // namespace

// Runs the whole lesson. The order of the locals matters: host, record and form are destroyed in
// reverse, so the form goes first, while the host and the record it uses still exist, even when an
// exception ends the run.
void Play(const PlayOptions& options, const std::vector<Action>& actions, std::ostream& log,
          std::ostream& notes) {
#if !KINETRA_WAV_RENDERING
    // Without a synthesizer the file would lack every MIDI note: better none than that.
    if (!options.WavFile.empty())
        throw UsageError("--wav needs the synthesizer, which this build of kinetra-play lacks");
#endif
    if (!options.OutDir.empty()) MakeOutDir(options.OutDir);
    HeadlessOptions hostOptions;
    // The lesson's folder stands in for the program's own folder.
    hostOptions.ExecutableDir = options.LessonDir;
    hostOptions.ScreenWidth = options.ScreenWidth;
    hostOptions.ScreenHeight = options.ScreenHeight;
    hostOptions.Seed = options.Seed;
    hostOptions.OutDir = options.OutDir;
    hostOptions.WavFile = options.WavFile;
#if KINETRA_WAV_RENDERING
    hostOptions.Synthesizer = sound::FluidSynthMaker();
#endif
    std::unique_ptr<HeadlessHost> host;
    try {
        host = std::make_unique<HeadlessHost>(hostOptions, log);
    } catch (const Error& error) {
        // Converted here because main prints the text unchanged.
        throw RunError(Cp1252ToUtf8(error.what()));
    }
    // The record outlives the window, which writes its last line as it closes.
    std::unique_ptr<PracticeFile> record;
    if (!options.RecordFile.empty()) {
        PracticeFileOptions recordOptions;
        recordOptions.ProgramVersion = std::string("kinetra-play ") + KINETRA_VERSION;
        recordOptions.GivenPath = options.RecordFile;
        if (options.RecordStart.empty()) {
            recordOptions.ClockStart = SystemWallTime();
        } else {
            // A time that cannot be read is noticed only now, after the folder and the host have
            // been made; as a UsageError it still ends with status 2.
            recordOptions.ClockStart = ParseWallTime(options.RecordStart);
            if (!recordOptions.ClockStart)
                throw UsageError(
                    "--record-start wants a time like 2024-03-04T17:30:00+01:00, not '" +
                    options.RecordStart + "'");
        }
        record = std::make_unique<PracticeFile>(recordOptions);
    }
    TMainForm form(*host);
    // Has to come before Start, so that the record is in place when the lesson begins.
    if (record) form.RecordPracticeTo(*record);
    host->Start(form);
    for (const Action& action : actions) {
        // A lesson may close its window itself. The actions left over are then dropped, and this
        // is no error.
        if (host->IsClosed()) break;
        RunAction(*host, options, action, notes);
    }
    // The run ends as a user would end it after the last action: once a pause is over.
    host->WaitForPauseEnd();
    // Also reached when the window was closed early, since the loop above only breaks.
    host->Finish();
}

// Sends the notes to standard error, apart from the log; a caller that wants to collect them uses
// the other overload.
void Play(const PlayOptions& options, const std::vector<Action>& actions, std::ostream& log) {
    Play(options, actions, log, std::cerr);
}

}  // namespace kinetra
