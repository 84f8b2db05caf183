#include "tools/kinetra-play/play.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "app/main_form.h"
#include "platform/error.h"
#include "platform/gfx/png_file.h"
#include "platform/host/headless_host.h"
#include "platform/sound/fluid_synth.h"

namespace kinetra {
namespace {

const std::map<std::string, int>& NamedKeys() {
    static const std::map<std::string, int> keys = {
        {"backspace", 8}, {"tab", 9},     {"enter", 13},  {"return", 13},   {"escape", 27},
        {"esc", 27},      {"space", 32},  {"pageup", 33}, {"pagedown", 34}, {"end", 35},
        {"home", 36},     {"left", 37},   {"up", 38},     {"right", 39},    {"down", 40},
        {"insert", 45},   {"delete", 46},
    };
    return keys;
}

int KeyCode(const std::string& name) {
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return std::toupper(static_cast<unsigned char>(name[0]));
    }
    if (auto it = NamedKeys().find(name); it != NamedKeys().end()) return it->second;
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 12) {
            return 111 + n;
        }
    }
    return 0;
}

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
        if (plus == std::string::npos || plus + 1 == keyText.size()) {
            action.VirtualKey = KeyCode(plus == std::string::npos ? part : "+");
            if (action.VirtualKey == 0) throw UsageError("unknown key '" + part + "'");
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

std::uint32_t ParseMilliseconds(const std::string& text) {
    std::uint32_t ms = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        throw UsageError("'" + text + "' is not a number of milliseconds");
    }
    return ms;
}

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

bool ParseAction(const std::string& line, Action& action) {
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb) || verb[0] == '#') return false;
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);

    if (verb == "wait" || verb == "key") {
        if (args.size() != 1) throw UsageError(verb + " takes one argument");
        if (verb == "wait") {
            action = Action{};
            action.Milliseconds = ParseMilliseconds(args[0]);
        } else {
            action = ParseKey(args[0]);
        }
        return true;
    }
    if (auto pointer = PointerVerbs().find(verb); pointer != PointerVerbs().end()) {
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

void SaveShot(const HeadlessHost& host, const std::string& outDir, const std::string& file) {
    const std::string path = file.starts_with('/') ? file : outDir + "/" + file;
    try {
        gfx::WritePng(path, host.ClientArea());
    } catch (const Error& error) {
        throw UsageError("cannot write the shot " + path + ": " + error.what());
    }
}

}  // namespace

void Play(const PlayOptions& options, const std::vector<Action>& actions, std::ostream& log) {
    HeadlessOptions hostOptions;
    hostOptions.ExecutableDir = options.LessonDir;
    hostOptions.ScreenWidth = options.ScreenWidth;
    hostOptions.ScreenHeight = options.ScreenHeight;
    hostOptions.Seed = options.Seed;
    hostOptions.OutDir = options.OutDir;
    hostOptions.WavFile = options.WavFile;
    hostOptions.Synthesizer = sound::FluidSynthMaker();
    HeadlessHost host(hostOptions, log);
    TMainForm form(host);
    host.Start(form);
    for (const Action& action : actions) {
        if (host.IsClosed()) break;
        switch (action.Kind) {
            case Action::Type::Wait: host.Wait(action.Milliseconds); break;
            case Action::Type::Key: host.KeyUp(action.VirtualKey, action.Shift); break;
            case Action::Type::Move: host.PointerMove(action.X, action.Y); break;
            case Action::Type::Down: host.PointerDown(action.X, action.Y, action.Button); break;
            case Action::Type::Up: host.PointerUp(action.X, action.Y, action.Button); break;
            case Action::Type::Click:
                host.PointerMove(action.X, action.Y);
                host.PointerDown(action.X, action.Y, action.Button);
                host.PointerUp(action.X, action.Y, action.Button);
                break;
            case Action::Type::Resize: host.UserResize(action.X, action.Y); break;
            case Action::Type::Shot: SaveShot(host, options.OutDir, action.File); break;
        }
    }
    host.Finish();
}

}  // namespace kinetra
