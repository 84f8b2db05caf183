/*
 * Builds the chart as one SVG string. WeeklyChart gives the weeks slots of equal width in the
 * order of the map's keys, scales the bars to the week with the most answers and stacks the wrong
 * answers on the right ones. Rect writes each bar with the tooltip that BarTitle words.
 */
#include "tools/kinetra-report/svg_chart.h"

#include <algorithm>

#include "tools/kinetra-report/report_texts.h"

namespace kinetra::report {
namespace {

constexpr int kLabelBand = 34;  // below the bars: the week, turned
constexpr int kCountBand = 14;  // above the bars: the number of answers
// The part of a slot left empty between bars.
constexpr int kGapPercent = 25;
constexpr int kWidestBar = 40;
constexpr int kLabelFontPx = 10;
// With more weeks than this the labels would overlap; every n-th is written.
constexpr int kMostLabels = 26;

// The y is the upper edge, since SVG counts downwards; callers subtract the height from the base
// line.
std::string Rect(int x, int y, int w, int h, const char* colour, const std::string& title) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + colour +
           "\"><title>" + title + "</title></rect>";
}

}  // namespace

std::string WeeklyChart(const std::map<std::string, Tally>& weeks, const ChartSize& size) {
    // Without labels both bands shrink to nothing and the bars get the full height.
    const int labelBand = size.Labels ? kLabelBand : 0;
    const int countBand = size.Labels ? kCountBand : 0;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(size.Width) + "\" height=\"" + std::to_string(size.Height) +
                      "\" viewBox=\"0 0 " + std::to_string(size.Width) + " " +
                      std::to_string(size.Height) + "\" role=\"img\">";
    int most = 0;
    for (const auto& [week, tally] : weeks)
        most = std::max(most, tally.Right + tally.Wrong);
    const int count = static_cast<int>(weeks.size());
    const int plotHeight = size.Height - labelBand - countBand;
    // Also keeps the divisions by count and most below from dividing by zero. The result is still
    // a complete, empty picture of the size asked for.
    if (count == 0 || most == 0 || plotHeight <= 0) return svg + "</svg>";
    // Whole pixels: a width of 500 and 12 weeks give slots of 41 and bars of 31, with 8 pixels
    // left over at the right.
    const int slot = std::max(1, size.Width / count);
    const int bar = std::clamp(slot - slot * kGapPercent / 100, 1, kWidestBar);
    // Rounded up, so that no more than kMostLabels are written: 26 weeks are all labelled, 27 get
    // every second label, 60 every third.
    const int labelEvery = count > kMostLabels ? (count + kMostLabels - 1) / kMostLabels : 1;
    const int base = countBand + plotHeight;
    int i = 0;
    for (const auto& [week, tally] : weeks) {
        const int x = i * slot;
        // Multiplied as long long so that the product cannot overflow an int. Both heights round
        // down, so the stack never rises above the plot: with 100 pixels and most 3, 2 right and 1
        // wrong give 66 and 33.
        const int rightH =
            static_cast<int>(static_cast<long long>(tally.Right) * plotHeight / most);
        const int wrongH =
            static_cast<int>(static_cast<long long>(tally.Wrong) * plotHeight / most);
        const std::string title = report_text::BarTitle(week, tally.Right, tally.Wrong);
        // A count too small for a whole pixel draws no bar, though it still counts in the number
        // above.
        if (rightH > 0) svg += Rect(x, base - rightH, bar, rightH, kRightColour, title);
        if (wrongH > 0) svg += Rect(x, base - rightH - wrongH, bar, wrongH, kWrongColour, title);
        if (size.Labels && i % labelEvery == 0) {
            const int cx = x + bar / 2;
            svg += "<text x=\"" + std::to_string(cx) + "\" y=\"" +
                   std::to_string(base - rightH - wrongH - 2) + "\" font-size=\"" +
                   std::to_string(kLabelFontPx) + "\" text-anchor=\"middle\">" +
                   std::to_string(tally.Right + tally.Wrong) + "</text>";
            // The text ends at the foot of its bar and is turned about that same point, so it runs
            // down to the left into the label band.
            svg += "<text x=\"" + std::to_string(cx) + "\" y=\"" + std::to_string(base + 4) +
                   "\" font-size=\"" + std::to_string(kLabelFontPx) +
                   "\" text-anchor=\"end\" transform=\"rotate(-60 " + std::to_string(cx) + " " +
                   std::to_string(base + 4) + ")\">" + week + "</text>";
        }
        ++i;
    }
    return svg + "</svg>";
}

}  // namespace kinetra::report
