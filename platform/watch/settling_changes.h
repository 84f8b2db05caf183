#pragma once
// Changed files gathered until the disk has been quiet for a moment. Editors save in steps (a
// temporary file, a rename, sometimes a second write), and a lesson read between two of them
// would show a half-saved script.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kinetra {

// Short enough that a saved change still shows well within a fifth of a second.
constexpr std::uint32_t kChangesSettleMs = 50;

class SettlingChanges {
  public:
    explicit SettlingChanges(std::uint32_t quietMs = kChangesSettleMs) : quietMs_(quietMs) {}

    // Names that changed at nowMs; each new one puts the due time back.
    void Add(const std::vector<std::string>& names, std::uint64_t nowMs) {
        if (names.empty()) return;
        names_.insert(names_.end(), names.begin(), names.end());
        lastChangeMs_ = nowMs;
    }
    bool Pending() const { return !names_.empty(); }
    // When the pending names are due: quietMs after the last change.
    std::uint64_t Due() const { return lastChangeMs_ + quietMs_; }
    bool IsDue(std::uint64_t nowMs) const { return Pending() && nowMs >= Due(); }
    // The pending names, each once, and none pending afterwards.
    std::vector<std::string> Take() {
        std::vector<std::string> names;
        names.swap(names_);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }

  private:
    std::uint32_t quietMs_;
    std::vector<std::string> names_;
    std::uint64_t lastChangeMs_ = 0;
};

}  // namespace kinetra
