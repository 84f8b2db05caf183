/*
 * Folds a UTF-8 name in one pass: ASCII bytes and two-byte sequences are decoded and folded, and
 * other bytes go through unchanged.
 */
#include "platform/files/name_folding.h"

#include <cstdint>

#include "platform/files/encoding.h"

namespace kinetra {
namespace {

char32_t FoldCodePoint(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    // Capitals here sit 32 below their small letters, except 0xD7, the multiplication sign, which
    // would turn into the division sign.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    switch (cp) {
        case 0x160: return 0x161;  // Š
        case 0x152: return 0x153;  // Œ
        case 0x17D: return 0x17E;  // Ž
        case 0x178: return 0xFF;   // Ÿ
        default: return cp;
    }
}

}  // namespace

std::string FoldNameCase(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<std::uint8_t>(name[i]);
        // Only two-byte sequences can hold letters that fold; everything else is copied.
        if ((lead >> 5) == 0x6 && i + 1 < name.size() &&
            (static_cast<std::uint8_t>(name[i + 1]) & 0xC0) == 0x80) {
            // É is C3 89: 3 << 6 | 9 gives 0xC9, which folds to 0xE9 and is written as C3 A9.
            const char32_t cp =
                (char32_t(lead & 0x1F) << 6) | (static_cast<std::uint8_t>(name[i + 1]) & 0x3F);
            AppendUtf8(out, FoldCodePoint(cp));
            i += 2;
        } else {
            out += lead < 0x80 ? static_cast<char>(FoldCodePoint(lead)) : name[i];
            ++i;
        }
    }
    return out;
}

}  // namespace kinetra
