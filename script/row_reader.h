#pragma once
// Reads the attributes of one line as its row in the language lists them. Each read takes
// the reader and default the row gives; asking for an attribute the row does not list, or
// against the row's reading order, is a fault of the program (std::logic_error), which the
// tests that build every kind and run every command find.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/language.h"

namespace kinetra {

class RowReader {
  public:
    RowReader(AttributeList reads, std::string& line) : reads_(reads), line_(line) {}

    std::int32_t Int(std::string_view name);
    bool Flag(std::string_view name);
    std::string Str(std::string_view name);
    // The text of a text element, which may go on over the lines at cursor.
    std::string ContinuedText(std::string_view name, const std::vector<std::string>& lines,
                              int& cursor);

    // The attributes that follow once an operation word has been chosen.
    void Continue(AttributeList reads) {
        reads_ = reads;
        next_ = 0;
    }

  private:
    const AttributeRule& Take(std::string_view name);

    AttributeList reads_;
    std::string& line_;
    std::size_t next_ = 0;
};

// The row's default of an integer attribute.
std::int32_t IntDefault(const AttributeRule& rule);

const ElementRow& RowOf(ElementKind kind);
const CommandRow& RowOf(CommandCode code);
// The row of a definition tag; None has an empty one.
const DefinitionRow& DefinitionRowOf(DefinitionTag tag);
const RdiRow& RowOf(RdiLine line, RandomBoxMode mode);

}  // namespace kinetra
