/*
 * Walks a file's messages once, keeping the current bank of each channel, and collects the
 * distinct bank and program pairs that program changes select.
 */
#include "platform/sound/instruments.h"

#include <algorithm>

namespace kinetra::sound {
namespace {

constexpr int kChannels = 16;
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;
constexpr int kBankSelect = 0;

}  // namespace

std::vector<Instrument> SelectedInstruments(const std::vector<std::uint32_t>& messages) {
    int bank[kChannels] = {};
    bank[kDrumChannel] = kDrumBank;
    std::vector<Instrument> selected;
    for (const std::uint32_t message : messages) {
        const int status = static_cast<int>(message & 0xFF);
        const int data1 = static_cast<int>((message >> 8) & 0xFF);
        const int data2 = static_cast<int>((message >> 16) & 0xFF);
        const int channel = status & 0x0F;
        if (data1 > 127 || data2 > 127) continue;
        // FluidSynth takes the bank from controller 0 alone by default.
        if ((status & 0xF0) == 0xB0 && data1 == kBankSelect && channel != kDrumChannel)
            bank[channel] = data2;
        if ((status & 0xF0) != 0xC0) continue;
        // The bank in force at the program change counts: B0 00 08 followed by C0 05 selects bank
        // 8, program 5, and a later bank select leaves that entry as it is.
        const Instrument instrument{bank[channel], data1};
        if (std::find(selected.begin(), selected.end(), instrument) == selected.end())
            selected.push_back(instrument);
    }
    return selected;
}

}  // namespace kinetra::sound
