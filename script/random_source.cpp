#include "script/random_source.h"

#include <random>

namespace kinetra {
namespace {

std::mt19937_64& Generator() {
    static std::mt19937_64 generator;
    return generator;
}

}  // namespace

void Randomize(std::uint64_t seed) {
    Generator().seed(seed);
}

// The standard fixes mt19937_64's output sequence but not how a distribution maps it to a
// range, and the C++ libraries map it differently, so a seed would give a different lesson
// with every compiler. The mapping is therefore our own: the remainder of one 64-bit draw,
// with the draws in the uneven top part of the 64-bit range rejected. The 2^64 mod n values
// above the largest multiple of n would make the lowest remainders a little more likely;
// without them every remainder comes from equally many draws. For n below 2^31 a draw is
// rejected with a chance under 2^-33, so nearly always the first draw decides.
std::int32_t Random(std::int32_t n) {
    if (n <= 0) return 0;
    const auto range = static_cast<std::uint64_t>(n);
    // 2^64 mod range, computed in 64 bits: (2^64 - range) mod range.
    const std::uint64_t uneven = (0 - range) % range;
    std::uint64_t draw = Generator()();
    // The accepted draws are 0 .. 2^64 - uneven - 1, a whole number of times range.
    while (uneven != 0 && draw > UINT64_MAX - uneven)
        draw = Generator()();
    return static_cast<std::int32_t>(draw % range);
}

}  // namespace kinetra
