/*
 * Answers at which line a page or sub with a given ID is found, without searching the script
 * again. Build goes through the lines once and files each line number under the ID texts on that
 * line, with one map for pages and one for subs; Find then looks up the ID and takes the first
 * line at or after a start. The index keeps numbers, not text, so Build must run again when lines
 * change.
 */
#include "engine/block_index.h"

#include <algorithm>
#include <string_view>

#include "script/small_functions.h"

namespace kinetra {
namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Every text that stands between an ID=" (in any letter case) and the next quote: a line
// holds the key ID="n" exactly when n is one of them, as n holds no quote.
void AddKeys(const std::string& line, int index,
             std::map<std::string, std::vector<int>, std::less<>>& keys) {
    for (std::size_t eq = line.find("=\""); eq != std::string::npos;
         eq = line.find("=\"", eq + 1)) {
        if (eq < 2 || Upper(line[eq - 2]) != 'I' || Upper(line[eq - 1]) != 'D') continue;
        const std::size_t start = eq + 2;
        const std::size_t quote = line.find('"', start);
        // Without a closing quote here, no later key on the line can be closed either.
        if (quote == std::string::npos) break;
        const std::string_view key(line.data() + start, quote - start);
        auto at = keys.find(key);
        if (at == keys.end()) at = keys.emplace(std::string(key), std::vector<int>()).first;
        // Build passes rising line numbers, so checking the last entry keeps out duplicates and
        // the list stays sorted, as Find's binary search needs.
        if (at->second.empty() || at->second.back() != index) at->second.push_back(index);
    }
}

}  // namespace

bool BlockIndex::Covers(std::string_view tag) {
    return tag == "<PAGE" || tag == "<SUB";
}

void BlockIndex::Build(const std::vector<std::string>& lines) {
    pages_.clear();
    subs_.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (ContainsIgnoringCase(line, "<PAGE")) AddKeys(line, static_cast<int>(i), pages_);
        if (ContainsIgnoringCase(line, "<SUB")) AddKeys(line, static_cast<int>(i), subs_);
    }
}

int BlockIndex::Find(std::string_view tag, const std::string& idText, int from) const {
    const auto& keys = tag == "<PAGE" ? pages_ : subs_;
    const auto found = keys.find(idText);
    if (found == keys.end()) return -1;
    const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
    return at == found->second.end() ? -1 : *at;
}

}  // namespace kinetra
