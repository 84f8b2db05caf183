#pragma once
// The media player's error for a file it cannot play.
#include <string>

namespace kinetra::sound {

// Raises kinetra::Error: "Die Mediendatei "PATH" kann nicht abgespielt werden. WHY"
[[noreturn]] void CannotPlay(const std::string& path, const std::string& why);

}  // namespace kinetra::sound
