#pragma once
// The kind of an element line, and of the page object made from it. The values are the
// ones lesson scripts have always been classified by.
#include <cstdint>

namespace kinetra {

enum class ElementKind : std::uint8_t {
    None = 0,  // no element tag: passed over
    PictureButton = 2,
    TextButton = 3,
    TextField = 4,  // ends the element section
    Text = 5,
    Picture = 6,
    RandomPicture = 7,
    PaintBox = 8,
    PageSetting = 9,
    FontSetting = 10,
    Background = 11,
    Movie = 12,
    Counter = 13,
    Animation = 14,
    EventBox = 16,
    ScriptBox = 17,
    VariableBox = 18,
    MemoryGame = 19,
    RandomExerciseBox = 20,
    RunSection = 21,  // "<RUN": ends the element section
};

// Objects of these kinds answer the pointer.
constexpr bool IsClickableKind(ElementKind kind) {
    return kind == ElementKind::PictureButton || kind == ElementKind::TextButton ||
           kind == ElementKind::MemoryGame;
}

}  // namespace kinetra
