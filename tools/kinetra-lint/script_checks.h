#pragma once
// The facts one script's line checks gather for the checks that look at the whole script:
// what each page builds and where each command aims.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/language.h"
#include "script/run_walk.h"

namespace kinetra::lint {

struct ElementFacts {
    int Line = 0;
    ElementKind Kind = ElementKind::None;
    int Id = 0;
    bool IdWritten = false;
    std::optional<int> X, Y, Width, Height;  // as the player reads them, when the row has them
    std::string File;                        // the FILE or NAME the element names, as written
};

// An element ID a command aims at, and what it must name.
struct Aim {
    std::string Attribute;  // "ID", "FROM", "TO"
    ElementTarget Target = ElementTarget::None;
    int Id = 0;
    std::string Variable;  // a variable the command reads or writes in the box it names
};

struct CommandFacts {
    int Line = 0;
    CommandCode Code = CommandCode::None;
    const OperationRow* Operation = nullptr;
    RunGoes Goes = RunGoes::On;  // where a run goes from the line
    std::optional<int> Page;     // the page an <OPEN names
    std::vector<Aim> Aims;
};

}  // namespace kinetra::lint
