/*
 * Writes the JavaScript that defines globalThis.kinetraProtocol, so that the page's scripts take
 * their numbers and names from the C++ definitions. ProtocolGroups gathers the groups: the
 * ScriptName overloads name the enumerators, Enumeration walks through them, and Numbers is its
 * form for plain enumerator numbers. ProtocolScript then renders the groups it is given as text,
 * with ValueText and Quoted writing the values.
 */
#include "tools/kinetra-web/page_protocol_script.h"

#include <cstdio>

#include "platform/host/input.h"
#include "platform/host/page_protocol.h"
#include "platform/language/user_language.h"
#include "platform/sound/worklet_protocol.h"

namespace kinetra::page {
namespace {

using sound::FluidCall;
using sound::WorkletEvent;
using sound::WorkletMedia;

// Each enumeration's names in the scripts. A switch over every enumerator, so that a new one
// cannot be left out of the page; null past the last.
const char* ScriptName(StartStatus status) {
    switch (status) {
        case StartStatus::Started: return "started";
        case StartStatus::BadSeed: return "badSeed";
        case StartStatus::Failed: return "failed";
    }
    // Reached for a number that no enumerator has; this null is what ends the loop in Enumeration.
    return nullptr;
}

const char* ScriptName(PointerKind kind) {
    switch (kind) {
        case PointerKind::Down: return "down";
        case PointerKind::Up: return "up";
        case PointerKind::Move: return "move";
    }
    return nullptr;
}

// Also the names the page's log gives the shapes.
const char* ScriptName(Cursor cursor) {
    switch (cursor) {
        case Cursor::Arrow: return "arrow";
        case Cursor::Hand: return "hand";
        case Cursor::Hourglass: return "hourglass";
    }
    return nullptr;
}

const char* ScriptName(Language language) {
    switch (language) {
        case Language::German: return "german";
        case Language::English: return "english";
    }
    return nullptr;
}

const char* ScriptName(WorkletEvent event) {
    switch (event) {
        case WorkletEvent::Output: return "output";
        case WorkletEvent::Chain: return "chain";
        case WorkletEvent::OutputOpen: return "outputOpen";
        case WorkletEvent::OutputClose: return "outputClose";
        case WorkletEvent::CancelChains: return "cancelChains";
        case WorkletEvent::Beep: return "beep";
    }
    return nullptr;
}

const char* ScriptName(WorkletMedia command) {
    // Enumeration relies on NameOf returning null past the last command, just as the switches here
    // do.
    return NameOf(command);
}

const char* ScriptName(FluidCall call) {
    switch (call) {
        case FluidCall::NoteOff: return "noteOff";
        case FluidCall::NoteOn: return "noteOn";
        case FluidCall::KeyPressure: return "keyPressure";
        case FluidCall::ControlChange: return "controlChange";
        case FluidCall::ProgramChange: return "programChange";
        case FluidCall::ChannelPressure: return "channelPressure";
        case FluidCall::PitchBend: return "pitchBend";
    }
    return nullptr;
}

// The enumerators of E, numbered from 0 without gaps, by their script names; value gives
// what the page gets for each.
template <typename E, typename Value>
ProtocolGroup Enumeration(const char* group, Value value) {
    ProtocolGroup result{group, {}};
    // The loop has no bound of its own: it ends only when ScriptName returns null.
    for (int number = 0;; ++number) {
        const E enumerator = static_cast<E>(number);
        // The overload is chosen by E. One for a type of another namespace, such as
        // sound::FluidCall, must be declared above this template, or this call would not find it.
        const char* name = ScriptName(enumerator);
        // A gap in the numbering would end the list early: of enumerators 0, 1 and 3 only the
        // first two would reach the page.
        if (name == nullptr) return result;
        result.Entries.push_back({name, value(enumerator)});
    }
}

template <typename E>
ProtocolGroup Numbers(const char* group) {
    // The cast gives back the number the loop started from, which is also what the C++ side casts
    // to and from.
    return Enumeration<E>(group, [](E e) { return static_cast<int>(e); });
}

// The virtual keys the page sends by name; letters, digits and F1 to F12 by the first of
// their runs.
ProtocolGroup VirtualKeys() {
    // The codes within a run follow one another, so the key D is A + 3 and the digit 7 is Digit0 +
    // 7.
    return {"keys",
            {{"Backspace", vk::Backspace},
             {"Tab", vk::Tab},
             {"Enter", vk::Enter},
             {"Shift", vk::Shift},
             {"Control", vk::Control},
             {"Alt", vk::Alt},
             {"Escape", vk::Escape},
             {"Space", vk::Space},
             {"PageUp", vk::PageUp},
             {"PageDown", vk::PageDown},
             {"End", vk::End},
             {"Home", vk::Home},
             {"Left", vk::Left},
             {"Up", vk::Up},
             {"Right", vk::Right},
             {"Down", vk::Down},
             {"Insert", vk::Insert},
             {"Delete", vk::Delete},
             {"Digit0", vk::Digit0},
             {"A", vk::A},
             {"X", vk::X},
             {"F1", vk::F1},
             {"F12", vk::F12}}};
}

// A JSON string: the scripts' names and the codes are plain, but nothing breaks the script.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Either character would otherwise end the string or start an escape, so each gets a
        // backslash in front.
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        } else {
            // Bytes of UTF-8 characters from 0x80 up arrive here unchanged. Without the cast to
            // unsigned char above, they would be negative where char is signed and be taken for
            // control characters.
            quoted += c;
        }
    }
    return quoted + '"';
}

std::string ValueText(const std::variant<int, std::string>& value) {
    // get_if returns null when the variant holds a string, which then gets its quotes below;
    // numbers are written bare.
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    return Quoted(std::get<std::string>(value));
}

}  // namespace

std::vector<ProtocolGroup> ProtocolGroups() {
    // The group and entry names become the properties the scripts look up, so renaming one here
    // means changing its users there. The shift bits are masks that the page adds together and the
    // player tests one by one, so they must not overlap. Cursors, languages and media commands get
    // their values from functions of their own instead of the enumerator's number.
    return {
        Numbers<StartStatus>("startStatus"),
        Numbers<PointerKind>("pointerKinds"),
        {"shiftBits", {{"shift", kShiftBit}, {"ctrl", kCtrlBit}, {"alt", kAltBit}}},
        Enumeration<Cursor>("cursors", [](Cursor c) { return CursorNumber(c); }),
        VirtualKeys(),
        Enumeration<Language>("languages", [](Language l) { return std::string(CodeOf(l)); }),
        Numbers<WorkletEvent>("workletEvents"),
        Enumeration<WorkletMedia>("mediaCommands",
                                  [](WorkletMedia m) { return std::string(NameOf(m)); }),
        Numbers<FluidCall>("fluidCalls"),
    };
}

std::string ProtocolScript(const std::vector<ProtocolGroup>& groups) {
    std::string script =
        "// What the page's player and the page's scripts tell each other: written by the "
        "build\n// (kinetra-page-protocol) from the player's own definitions.\n"
        "globalThis.kinetraProtocol = Object.freeze({\n";
    for (const ProtocolGroup& group : groups) {
        // Object.freeze does not reach into nested objects, so each group is frozen by itself
        // besides the whole. The group's name is written without quotes and must therefore be a
        // valid JavaScript property name.
        script += "  " + group.Name + ": Object.freeze({";
        // A space before the first entry and a comma before each later one: two entries give {
        // "a": 0, "b": 1 }, without a trailing comma.
        const char* separator = " ";
        for (const ProtocolEntry& entry : group.Entries) {
            script += separator + Quoted(entry.Name) + ": " + ValueText(entry.Value);
            separator = ", ";
        }
        script += " }),\n";
    }
    return script + "});\n";
}

}  // namespace kinetra::page
