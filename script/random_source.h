#pragma once
// The program's one random generator, seeded once at start-up.
#include <cstdint>

namespace kinetra {

void Randomize(std::uint64_t seed);
// Uniform in 0 .. n-1; Random(0) (and any n <= 0) gives 0.
std::int32_t Random(std::int32_t n);

}  // namespace kinetra
