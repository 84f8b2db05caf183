#pragma once
// Windows-1252 is the encoding of scripts, data files and every text the program holds.
#include <cstdint>
#include <string>
#include <string_view>

namespace kinetra {

// The Unicode code point of a Windows-1252 byte. The five bytes that code page leaves
// undefined map to U+FFFD.
char32_t Cp1252ToCodePoint(std::uint8_t byte);

std::string Cp1252ToUtf8(std::string_view text);

// Appends a code point below U+10000 in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Characters outside Windows-1252 and malformed sequences become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace kinetra
