#pragma once
// One line read as its row lists it: each attribute taken in the row's reading order by the
// player's own readers, each value checked against its kind, and the attributes no row
// reads named with the one the author probably meant.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/language.h"
#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {

using LineSay = std::function<void(Severity level, const std::string& message)>;

class LineCheck {
  public:
    // tag: how messages name the line ("<PICTURE"); line: as the script holds it.
    LineCheck(std::string_view tag, std::string line, LineSay say);

    // False when the line's quotes do not pair (reported once): its values are then not what
    // the author sees, and the value checks would only repeat that.
    bool QuotesPair(bool continuedText);
    // Takes the attributes off the line in the list's order, as the player does, and checks
    // each value the line gives.
    void Read(AttributeList reads);
    // Attributes the line writes that none of the lists read.
    void ReportUnknown(std::initializer_list<AttributeList> lists, AttributeList given = {});

    // The text a read attribute had, when the line gave one with its closing quote.
    std::optional<std::string> Value(std::string_view name) const;
    // The number the player reads (the default when absent or unreadable).
    std::int32_t Int(std::string_view name, std::int32_t def) const;
    bool Has(std::string_view name) const { return Value(name).has_value(); }
    // What is left of the line once the reads took their attributes.
    const std::string& Rest() const { return line_; }

  private:
    void Check(const AttributeRule& rule, const std::string& value);
    void WarnMisread(const AttributeRule& rule);

    std::string tag_;
    std::string original_;
    std::string line_;
    LineSay say_;
    std::map<std::string, std::string, std::less<>> values_;
};

// The attribute names a line writes (NAME=" outside the values), in capitals and in order.
std::vector<std::string> WrittenAttributes(std::string_view line);

}  // namespace kinetra::lint
