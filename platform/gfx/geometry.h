#pragma once
// Colours, points and rectangles as the drawing layer and its callers exchange them.
#include <algorithm>
#include <cstdint>

namespace kinetra::gfx {

// 0x00BBGGRR, as scripts write colours: 255 is red.
using Color = std::uint32_t;

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;

constexpr Color RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Color{red} | Color{green} << 8 | Color{blue} << 16;
}

struct Point {
    int X = 0;
    int Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are exclusive, as in GDI.
struct Rect {
    static constexpr int Saturated(std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    }

    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    // The extent in 64 bits: the corners of a far rectangle can lie further apart than an int
    // reaches.
    std::int64_t WideWidth() const { return std::int64_t{Right} - Left; }
    std::int64_t WideHeight() const { return std::int64_t{Bottom} - Top; }
    // The extent as an int, the largest int where it is larger.
    int Width() const { return Saturated(WideWidth()); }
    int Height() const { return Saturated(WideHeight()); }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // The same rectangle with its corners swapped where they were given the wrong way round.
    Rect Normalized() const {
        return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
                std::max(Top, Bottom)};
    }
    Rect Intersect(const Rect& other) const {
        return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
                std::min(Bottom, other.Bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kinetra::gfx
