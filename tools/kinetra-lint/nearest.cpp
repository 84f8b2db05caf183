#include "tools/kinetra-lint/nearest.h"

#include <algorithm>
#include <vector>

#include "script/small_functions.h"

namespace kinetra::lint {
namespace {

// A third of the word may be wrong, and never fewer than two letters: "<OPN" and "NXT" are
// one slip away, "<TXTBUTTON" two.
constexpr std::size_t kLettersPerSlip = 3;
constexpr std::size_t kFewestSlips = 2;

std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string NearestWord(std::string_view word, std::span<const std::string_view> candidates) {
    const std::string upper = UpperCase(std::string(word));
    const std::size_t allowed = std::max(kFewestSlips, upper.size() / kLettersPerSlip);
    std::string best;
    std::size_t bestDistance = allowed + 1;
    for (std::string_view candidate : candidates) {
        const std::string other = UpperCase(std::string(candidate));
        const std::size_t distance = EditDistance(upper, other);
        if (distance < bestDistance && distance > 0) {
            bestDistance = distance;
            best = other;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view word, std::span<const std::string_view> candidates) {
    const std::string nearest = NearestWord(word, candidates);
    return nearest.empty() ? std::string() : " (did you mean " + nearest + "?)";
}

}  // namespace kinetra::lint
