#pragma once
// What a command run does with each command code: one handler a code, found by code. A
// handler reads its command's attributes off the line in their fixed order.
#include <string>

#include "script/language.h"

namespace kinetra {

class TScreen;

enum class RunFlow { GoOn, Stop };

using CommandHandler = RunFlow (*)(TScreen& screen, std::string& line);

// The handler of a code, from the acting rows in command_handlers.cpp (one for each command
// row, checked against them when compiled); the end of the lines (None) ends the run.
CommandHandler HandlerFor(CommandCode code);

}  // namespace kinetra
