// Which instruments a file's messages select, for loading them before they play.
#include "platform/sound/instruments.h"

#include <gtest/gtest.h>

namespace kinetra::sound {
namespace {

TEST(SelectedInstruments, ProgramChangesAfterTheirBankSelects) {
    struct Case {
        const char* what;
        // Each message is packed with its status in the low byte and the data bytes above it:
        // 0x0800B0 is controller 0 (bank select) with value 8 on channel 0.
        std::vector<std::uint32_t> messages;
        // Bank, then program, in the order first selected; 0x28C2 repeats {0, 40} from another
        // channel and adds nothing.
        std::vector<Instrument> selected;
    };
    const Case cases[] = {
        {"notes only", {0x403C90, 0x003C80}, {}},
        {"programs in order, each once", {0x28C0, 0x38C1, 0x28C2}, {{0, 40}, {0, 56}}},
        {"a bank select holds for its channel only",
         {0x0800B0, 0x30C0, 0x30C1},
         {{8, 48}, {0, 48}}},
        {"the drum channel selects from the drum bank, whatever its bank select",
         {0x0800B9, 0x10C9},
         {{128, 16}}},
        {"a data byte above 127 is passed over", {0x80C0, 0x8000B0, 0x05C0}, {{0, 5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectedInstruments(c.messages), c.selected) << c.what;
}

}  // namespace
}  // namespace kinetra::sound
