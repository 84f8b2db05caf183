#pragma once
// How a short message reads in the log: hex bytes, status first, as many as the message has.
#include <cstdint>
#include <string>

namespace kinetra::sound {

int ShortMessageLength(std::uint32_t message);
std::string ShortMessageText(std::uint32_t message);

}  // namespace kinetra::sound
