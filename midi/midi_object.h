#pragma once
// The sequencer's events and the loaded examples.
#include <cstdint>

#include "script/zub_list.h"

namespace kinetra {

class TMIDIObject {
  public:
    TMIDIObject(std::int32_t ticker, std::uint8_t status, std::uint8_t key, std::uint8_t value) {
        ShortMessage = 0;
        ShortMessage = static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(key) << 8 |
                       static_cast<std::uint32_t>(value) << 16;
        Ticker = ticker;
    }
    std::uint8_t Status() const { return static_cast<std::uint8_t>(ShortMessage); }
    std::uint8_t Key() const { return static_cast<std::uint8_t>(ShortMessage >> 8); }
    std::uint8_t Value() const { return static_cast<std::uint8_t>(ShortMessage >> 16); }

    // Event time in ticks; a beat has 96.
    std::int32_t Ticker = 0;
    // Status, key and value in bits 0-23, sent unchanged.
    std::uint32_t ShortMessage = 0;
};

// One example: its events in file order.
using TExample = TZubList<TMIDIObject>;

class TPlayList : public TZubList<TMIDIObject> {
  public:
    // Index of the next event to send.
    std::int32_t PlayCursor = 0;
};

}  // namespace kinetra
