#pragma once
#include <cstdint>
#include <string>

namespace kinetra {

// The font of text objects and text buttons. A screen holds the current one; objects take a
// copy when they are made.
struct TFontSetting {
    std::uint32_t HighlightColor = 0xC0C0C0;
    std::uint32_t TextColor = 0;
    std::string FontName = "Arial";
    std::int32_t FontSize = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

}  // namespace kinetra
