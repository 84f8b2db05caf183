/*
 * Converts, splits and searches text byte by byte, folding only ASCII letters, so no locale
 * setting changes a result. Of the two number readers, the strict one throws at the first
 * character that does not fit, while the forgiving one stops there and keeps the value so far. The
 * searches fold the text but not the needle, so a needle with small letters never matches.
 */
#include "script/small_functions.h"

#include <limits>

#include "platform/error.h"
#include "platform/language/user_language.h"

namespace kinetra {
namespace {

[[noreturn]] void RaiseNotAnInteger(const std::string& text) {
    throw Error(
        Translated("'%1' ist kein g\xFC"
                   "ltiger Integerwert",
                   {text}));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::string FileExtension(std::string_view fileName) {
    // Whichever of the four characters comes last decides: "a.b\c" finds the backslash, so the dot
    // before it gives no extension.
    const std::size_t at = fileName.find_last_of(".\\/:");
    if (at == std::string_view::npos || fileName[at] != '.') return {};
    return std::string(fileName.substr(at));
}

std::int32_t TextToInt(const std::string& text) {
    std::size_t at = 0;
    bool negative = false;
    // An optional minus sign, then digits: a plus sign is as foreign as any other letter.
    if (at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    if (at == text.size()) RaiseNotAnInteger(text);
    // One more than INT32_MAX, so that the most negative value converts.
    const std::int64_t limit =
        static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (!IsDigit(text[at])) RaiseNotAnInteger(text);
        value = value * 10 + (text[at] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // 2147483648 passes only after a minus sign.
        if (value > limit) RaiseNotAnInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t LeadingIntegerValue(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    bool negative = false;
    // The index steps past either sign; only a minus sets the flag.
    if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
    int base = 10;
    if (at < text.size() && text[at] == '$') {
        base = 16;
        ++at;
    } else if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] | 0x20) == 'x') {
        base = 16;
        at += 2;
    }
    // Hexadecimal may fill all 32 bits, so "$FFFFFFFF" gives -1.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        const char lower = static_cast<char>(c | 0x20);
        int digit;
        if (IsDigit(c))
            digit = c - '0';
        else if (base == 16 && lower >= 'a' && lower <= 'f')
            digit = lower - 'a' + 10;
        else
            break;
        const std::uint64_t next =
            value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // The digit that would pass the limit is dropped: "2147483648" gives 214748364, while
        // "-2147483648" converts whole.
        if (next > limit) break;
        value = next;
    }
    // Negating in unsigned arithmetic avoids signed overflow; for "-5" the low 32 bits are
    // 0xFFFFFFFB, which reads back as -5.
    const auto bits = static_cast<std::uint32_t>(negative ? (~value + 1) : value);
    return static_cast<std::int32_t>(bits);
}

std::string IntToText(std::int64_t value) {
    return std::to_string(value);
}

std::string SplitPath(std::string& path) {
    const std::size_t at = path.rfind('\\');
    if (at == std::string::npos) return path;
    // Copied before the erase, which cuts the name off the caller's string.
    std::string fileName = path.substr(at + 1);
    path.erase(at);
    return fileName;
}

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Does no bounds check: the caller makes sure that the needle's length fits into the text from at
// on.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view upperNeedle) {
    for (std::size_t k = 0; k < upperNeedle.size(); ++k) {
        if (UpperAscii(text[at + k]) != upperNeedle[k]) return false;
    }
    return true;
}

}  // namespace

bool ContainsIgnoringCase(std::string_view text, std::string_view upperNeedle) {
    if (upperNeedle.empty()) return true;
    // Without this test the unsigned subtraction below would wrap to a huge last position.
    if (text.size() < upperNeedle.size()) return false;
    const std::size_t last = text.size() - upperNeedle.size();
    const char first = upperNeedle[0];
    // Tags begin with '<', which has no lower case: jump straight to its occurrences.
    const bool letter = first >= 'A' && first <= 'Z';
    for (std::size_t i = 0; i <= last; ++i) {
        if (!letter) {
            i = text.find(first, i);
            // The jump can land beyond last, where too little text remains for the needle.
            if (i == std::string_view::npos || i > last) return false;
        }
        if (MatchesAt(text, i, upperNeedle)) return true;
    }
    return false;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view upperNeedle) {
    return text.size() >= upperNeedle.size() && MatchesAt(text, 0, upperNeedle);
}

}  // namespace kinetra
