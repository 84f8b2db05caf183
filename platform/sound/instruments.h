#pragma once
// Which General MIDI instruments a file's short messages select, so that a synthesizer can
// load them before they play.
#include <cstdint>
#include <vector>

namespace kinetra::sound {

struct Instrument {
    int Bank = 0;
    int Program = 0;
    bool operator==(const Instrument&) const = default;
};

// The instruments the program changes select, each once, in the order they first do. A bank
// select (controller 0) sets a channel's bank for its later program changes; the drum channel
// (channel 10) always selects from the drum bank. Messages with a data byte above 127 are
// passed over.
std::vector<Instrument> SelectedInstruments(const std::vector<std::uint32_t>& messages);

}  // namespace kinetra::sound
