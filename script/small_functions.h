#pragma once
// The small string functions every part of the program shares. The ones that touch the
// platform (beep, message box, file exists) live behind the host and the file layer.
#include <cstdint>
#include <string>
#include <string_view>

namespace kinetra {

// Copy with a..z made capitals; every other byte unchanged (same length).
std::string UpperCase(std::string_view text);

// Whether the text, with its letters a..z made capitals, contains upperNeedle (which must be
// written in capitals) / begins with it. The same answers as UpperCase(text).find(...),
// without making the copy: the line searches run over whole scripts.
bool ContainsIgnoringCase(std::string_view text, std::string_view upperNeedle);
bool StartsWithIgnoringCase(std::string_view text, std::string_view upperNeedle);

// Extension with its dot ("x.jpg" -> ".jpg"), "" when there is none. A dot before the last
// backslash, slash or drive colon does not count.
std::string FileExtension(std::string_view fileName);

// Strict decimal text to a 32-bit integer: an optional '-' followed by at least one digit
// 0..9, nothing else. Blanks anywhere (leading ones too), hexadecimal prefixes and
// values outside the 32-bit range raise "'%s' ist kein gültiger Integerwert" with the text
// as given; so does the empty text.
std::int32_t TextToInt(const std::string& text);

std::string IntToText(std::int64_t value);

// The standard integer conversion, forgiving: optional leading blanks and a sign, then
// decimal digits, or hexadecimal digits after '$' or "0x". It stops at the first character
// that does not fit (a digit that would leave the 32-bit range included) and gives the value
// of what came before it; a text without digits gives 0. Hexadecimal covers all 32 bits.
std::int32_t LeadingIntegerValue(std::string_view text);

// Splits at the last backslash: path keeps the directory part without the backslash and
// the result is the file name. Without a backslash path stays whole and the result is the
// whole text too.
std::string SplitPath(std::string& path);

}  // namespace kinetra
