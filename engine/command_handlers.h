#pragma once
// What a command run does with each command code: one handler a code, found by code. A
// handler reads its command's attributes off the line in their fixed order.
#include <string>

#include "script/language.h"

namespace kinetra {

class TScreen;

enum class RunFlow { GoOn, Stop };

using CommandHandler = RunFlow (*)(TScreen& screen, std::string& line);

// The handler of a code; the end of the lines and codes without one end the run.
CommandHandler HandlerFor(CommandCode code);

}  // namespace kinetra
