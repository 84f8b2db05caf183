/*
 * Hands out the attributes of one line in the order of its row and turns the row's text defaults
 * into values. Each typed read first goes through Take, which finds the rule and moves on past it,
 * and then lets the attribute functions work on the shared line. The RowOf lookups turn a missing
 * row into a logic_error, so callers need no null check.
 */
#include "script/row_reader.h"

#include <charconv>
#include <stdexcept>

#include "script/attributes.h"

namespace kinetra {

// Rules may be skipped but not revisited: after the third rule is taken, the first two can no
// longer be found.
const AttributeRule& RowReader::Take(std::string_view name) {
    for (std::size_t i = next_; i < reads_.size(); ++i) {
        if (reads_[i].Name() == name) {
            next_ = i + 1;
            return reads_[i];
        }
    }
    throw std::logic_error("attribute " + std::string(name) +
                           " is read where its row does not list it, or out of its order");
}

// The whole text must be a number: an empty default, a trailing letter or an overflow throws. Int
// calls this even when the line holds the attribute.
std::int32_t IntDefault(const AttributeRule& rule) {
    std::int32_t value = 0;
    const std::string_view text = rule.Default;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::logic_error("the default of " + std::string(rule.Name()) + " is no number");
    return value;
}

std::int32_t RowReader::Int(std::string_view name) {
    const AttributeRule& rule = Take(name);
    return ReadIntAttr(std::string(rule.Key), line_, IntDefault(rule));
}

bool RowReader::Flag(std::string_view name) {
    const AttributeRule& rule = Take(name);
    return ReadBoolAttr(std::string(rule.Key), line_, rule.Default == "T");
}

std::string RowReader::Str(std::string_view name) {
    const AttributeRule& rule = Take(name);
    return ReadStrAttr(std::string(rule.Key), line_, std::string(rule.Default));
}

// Take only checks the order here; the row's default is not used.
std::string RowReader::ContinuedText(std::string_view name, const std::vector<std::string>& lines,
                                     int& cursor) {
    Take(name);
    return ReadContinuedText(line_, lines, cursor);
}

const ElementRow& RowOf(ElementKind kind) {
    const ElementRow* row = ElementRowOf(kind);
    if (row == nullptr) throw std::logic_error("an element kind without its row");
    return *row;
}

const CommandRow& RowOf(CommandCode code) {
    const CommandRow* row = CommandRowOf(code);
    if (row == nullptr) throw std::logic_error("a command code without its row");
    return *row;
}

}  // namespace kinetra

namespace kinetra {

const DefinitionRow& DefinitionRowOf(DefinitionTag tag) {
    // Static, because a reference to it is returned.
    static constexpr DefinitionRow kNoTag{"", DefinitionTag::None, {}};
    for (const DefinitionRow& row : DefinitionRows())
        if (row.Code == tag) return row;
    return kNoTag;
}

const RdiRow& RowOf(RdiLine line, RandomBoxMode mode) {
    const RdiRow* row = RdiRowOf(line, mode);
    if (row == nullptr) throw std::logic_error("an RDI line without its row");
    return *row;
}

}  // namespace kinetra
