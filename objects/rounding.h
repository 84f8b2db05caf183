#pragma once
// Page units become pixels by "round" (to the nearest integer, halves to the even neighbour)
// and "trunc" (the fraction dropped). A result outside the integer range is a range error.
#include <cmath>
#include <cstdint>

#include "script/checked_math.h"

namespace kinetra {

inline std::int32_t Round(double value) {
    return CheckedNarrow<std::int32_t>(static_cast<std::int64_t>(
        std::isfinite(value) && std::fabs(value) < 9e18 ? std::nearbyint(value) : 9e18));
}

inline std::int32_t Trunc(double value) {
    return CheckedNarrow<std::int32_t>(static_cast<std::int64_t>(
        std::isfinite(value) && std::fabs(value) < 9e18 ? std::trunc(value) : 9e18));
}

}  // namespace kinetra
