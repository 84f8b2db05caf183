#pragma once
// Guarded integer arithmetic: an overflow raises an error instead of wrapping.
#include <cstdint>
#include <limits>

namespace kinetra {

[[noreturn]] void RaiseIntOverflow();  // "Integerüberlauf"
[[noreturn]] void RaiseRangeError();   // "Fehler bei Bereichsprüfung"

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r)) RaiseIntOverflow();
    return r;
}
inline std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) RaiseIntOverflow();
    return r;
}
inline std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) RaiseIntOverflow();
    return r;
}

// A value stored into a narrower field (8-bit type, 16-bit delay, ...) must fit it.
template <class Narrow>
Narrow CheckedNarrow(std::int64_t value) {
    if (value < std::numeric_limits<Narrow>::min() || value > std::numeric_limits<Narrow>::max())
        RaiseRangeError();
    return static_cast<Narrow>(value);
}

}  // namespace kinetra
