#pragma once
// What the window events say about the keyboard and the pointer. Key codes are the Windows
// virtual-key values, because lessons and the main window's handlers were written against
// them (Alt+X is virtual key 88 with Alt held).
namespace kinetra {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// On a page the right button clicks, presses and highlights as the left one does; the middle
// button does nothing.
constexpr bool ActsLikeLeftButton(MouseButton button) {
    return button == MouseButton::Left || button == MouseButton::Right;
}

struct ShiftState {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

// Windows virtual-key codes (VK_...).
namespace vk {

constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Alt = 18;  // VK_MENU
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;

// The digits and letters carry their upper-case ASCII codes.
constexpr int Digit0 = 48;
constexpr int Digit9 = 57;
constexpr int A = 65;
constexpr int B = 66;
constexpr int C = 67;
constexpr int D = 68;
constexpr int E = 69;
constexpr int F = 70;
constexpr int G = 71;
constexpr int H = 72;
constexpr int I = 73;
constexpr int J = 74;
constexpr int K = 75;
constexpr int L = 76;
constexpr int M = 77;
constexpr int N = 78;
constexpr int O = 79;
constexpr int P = 80;
constexpr int Q = 81;
constexpr int R = 82;
constexpr int S = 83;
constexpr int T = 84;
constexpr int U = 85;
constexpr int V = 86;
constexpr int W = 87;
constexpr int X = 88;
constexpr int Y = 89;
constexpr int Z = 90;

constexpr int F1 = 112;
constexpr int F12 = 123;

// The code of a digit or letter key, either case; 0 for any other character.
constexpr int OfCharacter(char c) {
    if (c >= '0' && c <= '9') return Digit0 + (c - '0');
    if (c >= 'a' && c <= 'z') return A + (c - 'a');
    if (c >= 'A' && c <= 'Z') return A + (c - 'A');
    return 0;
}

// The code of function key F<number>, 0 outside F1 to F12.
constexpr int OfFunctionKey(int number) {
    return number >= 1 && number <= F12 - F1 + 1 ? F1 + number - 1 : 0;
}

static_assert(Z - A == 25 && Digit9 - Digit0 == 9 && OfCharacter('x') == X);

}  // namespace vk
}  // namespace kinetra
