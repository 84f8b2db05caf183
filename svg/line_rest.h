#pragma once
// The rest of an SVG line that a reader consumes from the front: each key is looked for only
// in what the previous value left, and values are cut like CutToken cuts them. Reading never
// goes past the end of the line, whatever it holds.
#include <cstdint>
#include <string>
#include <string_view>

namespace kinetra::svg {

// A colour value: 0x00BBGGRR, or kNoColor for "none" and every value that is no #RRGGBB.
constexpr std::int32_t kNoColor = -1;

class LineRest {
  public:
    explicit LineRest(std::string_view text) : rest_(text) {}

    // Drops everything up to and including the first occurrence of upperKey (capitals),
    // letters compared without case. Without such a key nothing is left and the answer is
    // false: a line that lacks a key yields no further values.
    bool SkipPast(std::string_view upperKey);
    bool Contains(std::string_view upperKey) const;

    // CutToken: the text before the first separator, cut off with it; no separator gives ""
    // and leaves the rest as it is.
    std::string Cut(char separator);
    // The cut value as a number (CleanNumberText, then a strict 32-bit conversion).
    std::int32_t CutNumber(char separator);

    std::string_view Rest() const { return rest_; }

  private:
    std::string_view rest_;
};

// Where upperNeedle first stands in text with its letters a..z read as capitals.
std::size_t FindIgnoringCase(std::string_view text, std::string_view upperNeedle);

// CleanNumberText, then the strict conversion that raises the conversion error.
std::int32_t NumberOf(const std::string& value);

// "#RRGGBB" (hex digits in either case) as R + 256 G + 65536 B; any other value, the empty
// one included, is kNoColor. Digits that are no hexadecimal number raise the conversion error.
std::int32_t ColorOf(const std::string& value);

}  // namespace kinetra::svg
