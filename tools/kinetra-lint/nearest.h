#pragma once
// The known word an author most likely meant: misspelt tags, attributes and operation words
// are one or two typing slips away from the word the player reads.
#include <span>
#include <string>
#include <string_view>

namespace kinetra::lint {

// The candidate nearest to word by edit distance, compared in capitals, or "" when none is
// near enough to be a slip.
std::string NearestWord(std::string_view word, std::span<const std::string_view> candidates);
// " (did you mean X?)", or "" when no candidate is near.
std::string DidYouMean(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace kinetra::lint
