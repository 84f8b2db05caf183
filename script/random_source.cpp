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

std::int32_t Random(std::int32_t n) {
    if (n <= 0) return 0;
    // The distribution rejects out-of-range draws instead of reducing modulo n, so every
    // value is equally likely.
    std::uniform_int_distribution<std::int32_t> draw(0, n - 1);
    return draw(Generator());
}

}  // namespace kinetra
