#pragma once
// The file layer's error texts, shared by its reading and writing halves.
#include <string>
#include <string_view>

namespace kinetra::files {

// A lesson's file name as messages show it: always with '/' between folders, whether the
// name came from a script (backslashes) or from the system.
std::string DisplayName(std::string_view name);

// "Die Datei "NAME" kann nicht WHAT werden (REASON)." as a kinetra::Error.
[[noreturn]] void RaiseFileError(const char* what, std::string_view name,
                                 const std::string& reason);
// The same with the text of errno as the reason.
[[noreturn]] void RaiseSystemFileError(const char* what, std::string_view name);

inline constexpr const char* kOpened =
    "ge\xF6"
    "ffnet";
inline constexpr const char* kRead = "gelesen";
inline constexpr const char* kWritten = "geschrieben";

inline constexpr const char* kNotARegularFile =
    "keine gew\xF6"
    "hnliche Datei";

}  // namespace kinetra::files
