/*
 * Works out a short message's length from its status byte and prints that many bytes as hex,
 * lowest byte first.
 */
#include "platform/sound/midi_text.h"

namespace kinetra::sound {

int ShortMessageLength(std::uint32_t message) {
    const std::uint32_t status = message & 0xFF;
    // A first byte below 128 is no status; the message is passed on whole.
    if (status < 0x80) return 3;
    // Program change and channel pressure carry one data byte, the other channel messages two.
    if (status < 0xF0) return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    if (status == 0xF1 || status == 0xF3) return 2;
    if (status == 0xF2) return 3;
    return 1;
}

std::string ShortMessageText(std::uint32_t message) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < ShortMessageLength(message); ++i) {
        // 0x00643C90 reads 90 3C 64.
        const std::uint32_t byte = (message >> (8 * i)) & 0xFF;
        if (i > 0) text += ' ';
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

}  // namespace kinetra::sound
