#pragma once
// Right and wrong answers week by week as stacked bars, an inline SVG element.
#include <map>
#include <string>

#include "tools/kinetra-report/practice_stats.h"

namespace kinetra::report {

inline constexpr const char* kRightColour = "#2e7d32";
inline constexpr const char* kWrongColour = "#c62828";

struct ChartSize {
    int Width = 0;
    int Height = 0;
    bool Labels = true;
};

std::string WeeklyChart(const std::map<std::string, Tally>& weeks, const ChartSize& size);

}  // namespace kinetra::report
