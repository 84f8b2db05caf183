#pragma once
#include <string>
#include <string_view>

namespace kinetra {

// A UTF-8 file name with the letters of Windows-1252 (ASCII, Latin-1, Š Œ Ž Ÿ) made small,
// so that names differing only in case compare equal, as they do on Windows.
std::string FoldNameCase(std::string_view utf8Name);

}  // namespace kinetra
