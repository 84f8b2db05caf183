#pragma once
// What the page's player and the page's scripts (web/) tell each other in numbers. The build
// writes them into the page's kinetra-protocol.js (tools/kinetra-web/page_protocol_script.h),
// so that the scripts take them from here and never keep copies of their own.
#include "platform/host/host.h"

namespace kinetra::page {

// What starting the lesson answers.
enum class StartStatus : int { Started = 0, BadSeed = 1, Failed = 2 };

// The canvas' pointer events.
enum class PointerKind : int { Down = 0, Up = 1, Move = 2 };

// The modifier keys held, one bit each.
constexpr int kShiftBit = 1;
constexpr int kCtrlBit = 2;
constexpr int kAltBit = 4;

// A cursor shape goes to the page as its number in Cursor.
constexpr int CursorNumber(Cursor cursor) {
    return static_cast<int>(cursor);
}

}  // namespace kinetra::page
