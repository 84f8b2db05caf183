#include "script/block_index.h"

#include <algorithm>
#include <string_view>

#include "script/run_walk.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

using Keys = std::map<std::string, std::vector<int>, std::less<>>;

// Every text that stands between a key's start (in any letter case) and the next quote: a
// line holds the key of n exactly when n is one of them, as n holds no quote.
void AddKeys(const std::string& line, int index, Keys& keys) {
    const std::string upper = UpperCase(line);
    for (std::size_t at = upper.find(kKeyStart); at != std::string::npos;
         at = upper.find(kKeyStart, at + 1)) {
        const std::size_t start = at + kKeyStart.size();
        const std::size_t quote = line.find('"', start);
        if (quote == std::string::npos) break;
        const std::string_view key(line.data() + start, quote - start);
        auto found = keys.find(key);
        if (found == keys.end()) found = keys.emplace(std::string(key), std::vector<int>()).first;
        if (found->second.empty() || found->second.back() != index) found->second.push_back(index);
    }
}

}  // namespace

bool BlockIndex::Covers(std::string_view tag) {
    return tag == TagText(BlockTag::Page) || tag == TagText(BlockTag::Sub);
}

void BlockIndex::Build(const std::vector<std::string>& lines) {
    pages_.clear();
    subs_.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (ContainsIgnoringCase(line, TagText(BlockTag::Page)))
            AddKeys(line, static_cast<int>(i), pages_);
        if (ContainsIgnoringCase(line, TagText(BlockTag::Sub)))
            AddKeys(line, static_cast<int>(i), subs_);
    }
}

int BlockIndex::Find(std::string_view tag, const std::string& idText, int from) const {
    const auto& keys = tag == TagText(BlockTag::Page) ? pages_ : subs_;
    const auto found = keys.find(idText);
    if (found == keys.end()) return -1;
    const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
    return at == found->second.end() ? -1 : *at;
}

}  // namespace kinetra
