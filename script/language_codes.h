#pragma once
// The numbers of the lesson language: element kinds, command codes, definition tags and the
// operation words of three commands. They keep the values lessons have always been
// classified by; script/language.h gives each of them its row.
#include <cstdint>

namespace kinetra {

// The kind of an element line, and of the page object made from it.
enum class ElementKind : std::uint8_t {
    None = 0,  // no element tag: passed over
    PictureButton = 2,
    TextButton = 3,
    TextField = 4,  // ends the element section
    Text = 5,
    Picture = 6,
    RandomPicture = 7,
    PaintBox = 8,
    PageSetting = 9,
    FontSetting = 10,
    Background = 11,
    Movie = 12,
    Counter = 13,
    Animation = 14,
    EventBox = 16,
    ScriptBox = 17,
    VariableBox = 18,
    MemoryGame = 19,
    RandomExerciseBox = 20,
    RunSection = 21,  // "<RUN": ends the element section
};

enum class DefinitionTag : std::uint8_t {
    None = 0,
    ScriptInfo = 1,
    RandomBox = 2,
    PageSetting = 3,
    FontSetting = 4,
    End = 5,
};

enum class CommandCode : std::uint8_t {
    None = 0,  // no command tag: passed over
    EndRun = 1,
    StopApp = 2,
    Open = 3,
    IncCounter = 4,
    Execute = 5,
    MovieGo = 6,
    Delay = 7,
    ZeroDelay = 8,
    ResetZeroDelay = 9,
    MidiLoad = 11,
    MidiRandom = 12,
    MidiAgain = 13,
    MidiEasy = 14,
    MidiCheckExample = 15,
    MidiPlay = 16,
    PlayWave = 17,
    SetCursor = 18,
    MoveCursor = 19,
    CloseAll = 21,
    Print = 22,
    RamExecute = 23,
    RandomExecute = 24,
    WriteIni = 25,
};

// The operation of an <EXECUTE line, by the words of its DO text.
enum class ExecuteOperation : std::uint8_t {
    None = 0,
    SetVisible = 1,
    SetText = 2,
    ExecuteEventBox = 3,
    ExecuteScriptBox = 4,
    CloseScriptBox = 5,
};

// The operation of a <RAMEXECUTE line, by the words left after its ID and RAM.
enum class RamOperation : std::uint8_t {
    None = 0,
    AddEnter = 1,
    SetEnter = 2,
    AddFrom = 3,
    SubFrom = 4,
    SetFrom = 5,
    WriteTo = 6,
};

// The operation of a <RANDOMEXECUTE line. The tag itself holds EXECUTE, so a line with
// neither CHECK nor NEXT is Execute.
enum class RandomOperation : std::uint8_t { None = 0, Next = 1, Check = 2, Execute = 3 };

// What an RDI file's settings line makes of the exercise box.
enum class RandomBoxMode : std::uint8_t { None = 0, Pictures = 1, MidiFile = 2, Examples = 3 };

}  // namespace kinetra
