/*
 * Turns two text settings and a measured DPI into one scale factor. A setting that parses and lies
 * in range is returned unrounded; only the DPI route rounds and clamps.
 */
#include "platform/host/window_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kinetra {
namespace {

constexpr double kMinScale = 0.25;
constexpr double kMaxScale = 8.0;
// Scales between the quarters blur every edge; a DPI of 100 is a scale of 1.
constexpr double kScaleSteps = 4.0;

std::optional<double> ParseFactor(const char* text, bool wholeOnly) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // NaN would slip through both range comparisons, so isfinite has to refuse it.
    if (*end != '\0' || !std::isfinite(value) || value < kMinScale || value > kMaxScale)
        return std::nullopt;
    if (wholeOnly && value != std::floor(value)) return std::nullopt;
    return value;
}

}  // namespace

double ChooseWindowScale(const char* kinetraScale, const char* gdkScale, float displayDpi) {
    if (auto chosen = ParseFactor(kinetraScale, false)) return *chosen;
    if (auto desktop = ParseFactor(gdkScale, true)) return *desktop;
    if (!(displayDpi > 0)) return 1.0;
    // 110 DPI gives 110 / 96 * 4 = 4.58, which rounds to 5 and so to a scale of 1.25.
    const double steps = std::round(displayDpi / kDesignDpi * kScaleSteps) / kScaleSteps;
    return std::clamp(steps, 1.0, kMaxScale);
}

}  // namespace kinetra
