#pragma once
// Lets a test compare the text of a raised kinetra::Error with a readable UTF-8 literal. The
// program holds its texts as Windows-1252, so a text stored as UTF-8 by mistake shows up as
// garbled here.
#include <string>

#include "platform/error.h"
#include "platform/files/encoding.h"

namespace kinetra::test {

inline constexpr const char* kNoError = "<no error raised>";

template <class F>
std::string ErrorText(F&& action) {
    try {
        action();
    } catch (const Error& e) {
        return Cp1252ToUtf8(e.what());
    }
    return kNoError;
}

// The expected conversion error for a Windows-1252 text.
inline std::string NotAnInteger(const std::string& text) {
    std::string expected = "'";
    expected += Cp1252ToUtf8(text);
    expected += "' ist kein gültiger Integerwert";
    return expected;
}

}  // namespace kinetra::test
