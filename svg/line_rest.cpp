/*
 * Reads keys and values out of one text line by moving a view forward over it. SkipPast jumps
 * behind a key, Cut or CutNumber takes the value up to its separator, and NumberOf and ColorOf
 * turn such values into integers. The line itself is not copied, so it must outlive the LineRest;
 * cut tokens are copies of their own.
 */
#include "svg/line_rest.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/language/user_language.h"
#include "script/attributes.h"
#include "script/small_functions.h"

namespace kinetra::svg {
namespace {

char Capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Capital(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The 32 bits that a hexadecimal integer conversion accepts.
constexpr std::size_t kMaxHexDigits = 8;

// The integer reader's conversion error, for the hexadecimal text as it was converted.
[[noreturn]] void RaiseNoHexNumber(const std::string& digits) {
    throw Error(
        Translated("'%1' ist kein g\xFC"
                   "ltiger Integerwert",
                   {"$" + digits}));
}

}  // namespace

std::size_t FindIgnoringCase(std::string_view text, std::string_view upperNeedle) {
    if (upperNeedle.empty()) return 0;
    if (text.size() < upperNeedle.size()) return std::string_view::npos;
    const char first = upperNeedle.front();
    // Cannot wrap below zero, because shorter texts have already returned.
    const std::size_t last = text.size() - upperNeedle.size();
    for (std::size_t at = 0; at <= last; ++at) {
        // Only the text is turned into capitals, so a small letter in upperNeedle never matches.
        if (Capital(text[at]) != first) continue;
        std::size_t i = 1;
        while (i < upperNeedle.size() && Capital(text[at + i]) == upperNeedle[i])
            ++i;
        if (i == upperNeedle.size()) return at;
    }
    return std::string_view::npos;
}

bool LineRest::SkipPast(std::string_view upperKey) {
    const std::size_t at = FindIgnoringCase(rest_, upperKey);
    if (at == std::string_view::npos) {
        rest_ = {};
        return false;
    }
    // From ".str0 {stroke:" the key ".STR" leaves "0 {stroke:".
    rest_.remove_prefix(at + upperKey.size());
    return true;
}

bool LineRest::Contains(std::string_view upperKey) const {
    return FindIgnoringCase(rest_, upperKey) != std::string_view::npos;
}

std::string LineRest::Cut(char separator) {
    const std::size_t at = rest_.find(separator);
    if (at == std::string_view::npos) return {};
    std::string token(rest_.substr(0, at));
    rest_.remove_prefix(at + 1);
    return token;
}

std::int32_t LineRest::CutNumber(char separator) {
    return NumberOf(Cut(separator));
}

std::int32_t NumberOf(const std::string& value) {
    return TextToInt(CleanNumberText(value));
}

std::int32_t ColorOf(const std::string& value) {
    if (value.empty() || value.front() != '#') return kNoColor;
    const std::string_view digits = std::string_view(value).substr(1);
    const std::string_view red = digits.substr(0, 2);
    // Bounding the start by the size keeps substr from throwing on short values.
    const std::string_view green = digits.substr(std::min<std::size_t>(2, digits.size()), 2);
    const std::string_view blue = digits.substr(std::min<std::size_t>(4, digits.size()));
    std::string bgr;
    // The pairs are turned round so that red lands in the lowest byte: "#12AB34" becomes "34AB12",
    // thus 0x34AB12.
    bgr.append(blue).append(green).append(red);
    // A lone "#" leaves no digits and raises the error; more than eight would push bits out of the
    // 32.
    if (bgr.empty() || bgr.size() > kMaxHexDigits) RaiseNoHexNumber(bgr);
    std::uint32_t color = 0;
    for (char c : bgr) {
        const int digit = HexDigit(c);
        if (digit < 0) RaiseNoHexNumber(bgr);
        color = color << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(color);
}

}  // namespace kinetra::svg
