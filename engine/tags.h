#pragma once
// Classifying script lines by the tag they contain. Each table is tested in a fixed order on
// the line with its letters read as capitals; the first tag found anywhere in it wins. The
// enums keep the numbers lessons have always been classified by.
#include <cstdint>
#include <string_view>

#include "objects/element_kind.h"

namespace kinetra {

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

DefinitionTag ClassifyDefinitionLine(std::string_view line);
ElementKind ClassifyElementLine(std::string_view line);
CommandCode ClassifyCommandLine(std::string_view line);
ExecuteOperation ClassifyExecuteOperation(std::string_view doText);
RamOperation ClassifyRamOperation(std::string_view rest);
RandomOperation ClassifyRandomOperation(std::string_view line);

}  // namespace kinetra
