/*
 * Answers lookups on the row tables of the lesson language: whole tables as spans, single rows by
 * code, and codes for a line of text. The searches run through a table in order and return at the
 * first match, so row order decides when several fit. Without a match the classifiers give None
 * and the row lookups null. Returned rows point into the tables themselves.
 */
#include "script/language.h"

#include "script/language_rows.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

using namespace language_rows;

template <class Op>
Op ClassifyWord(WordTable table, std::string_view text) {
    // Value is a bare number, so table and Op must belong together: a wrong pair would compile and
    // yield another operation.
    for (const OperationRow& row : OperationRows(table)) {
        if (ContainsIgnoringCase(text, row.Word)) return static_cast<Op>(row.Value);
    }
    return Op::None;
}

}  // namespace

std::span<const DefinitionRow> DefinitionRows() {
    return kDefinitionRows;
}
std::span<const ElementRow> ElementRows() {
    return kElementRows;
}
std::span<const CommandRow> CommandRows() {
    return kCommandRows;
}
std::span<const OperationRow> OperationRows(WordTable table) {
    switch (table) {
        case WordTable::Execute: return kExecuteRows;
        case WordTable::Ram: return kRamRows;
        case WordTable::Random: return kRandomRows;
        // An empty table makes word searches end in None and row lookups in null.
        case WordTable::None: return {};
    }
    return {};
}
std::span<const std::string_view> StructureTags() {
    return kStructureTags;
}
std::span<const RdiRow> RdiRows() {
    return kRdiRows;
}
const AttributeRule& RdiTypeAttribute() {
    return kRdiType;
}
const VariableLineRow& VariableLine() {
    return kVariableLine;
}

const ElementRow* ElementRowOf(ElementKind kind) {
    for (const ElementRow& row : kElementRows)
        if (row.Kind == kind) return &row;
    return nullptr;
}
const CommandRow* CommandRowOf(CommandCode code) {
    for (const CommandRow& row : kCommandRows)
        if (row.Code == code) return &row;
    return nullptr;
}
const OperationRow* OperationRowOf(WordTable table, std::uint8_t value) {
    for (const OperationRow& row : OperationRows(table))
        if (row.Value == value) return &row;
    return nullptr;
}
const RdiRow* RdiRowOf(RdiLine line, RandomBoxMode mode) {
    for (const RdiRow& row : kRdiRows)
        if (row.Line == line && row.Mode == mode) return &row;
    return nullptr;
}
const RdiRow* RdiLineOf(std::string_view line, RandomBoxMode mode) {
    for (const RdiRow& row : kRdiRows) {
        if (!line.starts_with(row.Start)) continue;
        // A settings line fits in whatever mode, as its TYPE has yet to choose one; the row's own
        // Mode may therefore differ from mode.
        if (row.Line == RdiLine::Settings || row.Mode == mode) return &row;
    }
    return nullptr;
}
const AttributeRule* FindAttribute(AttributeList list, std::string_view name) {
    // Name() drops the closing =" of the key, so "WIDTH" finds WIDTH=" but "width" does not.
    for (const AttributeRule& rule : list)
        if (rule.Name() == name) return &rule;
    return nullptr;
}

DefinitionTag ClassifyDefinitionLine(std::string_view line) {
    for (const DefinitionRow& row : kDefinitionRows)
        if (ContainsIgnoringCase(line, row.Tag)) return row.Code;
    return DefinitionTag::None;
}
ElementKind ClassifyElementLine(std::string_view line) {
    // A tag counts anywhere in the line, so a tag contained in a longer one must stand after it,
    // or it would claim the longer one's lines.
    for (const ElementRow& row : kElementRows)
        if (ContainsIgnoringCase(line, row.Tag)) return row.Kind;
    return ElementKind::None;
}
CommandCode ClassifyCommandLine(std::string_view line) {
    for (const CommandRow& row : kCommandRows)
        if (ContainsIgnoringCase(line, row.Tag)) return row.Code;
    return CommandCode::None;
}
ExecuteOperation ClassifyExecuteOperation(std::string_view doText) {
    return ClassifyWord<ExecuteOperation>(WordTable::Execute, doText);
}
RamOperation ClassifyRamOperation(std::string_view rest) {
    return ClassifyWord<RamOperation>(WordTable::Ram, rest);
}
RandomOperation ClassifyRandomOperation(std::string_view line) {
    return ClassifyWord<RandomOperation>(WordTable::Random, line);
}

bool IsClickableKind(ElementKind kind) {
    // ElementKind::None has no row, hence the null test.
    const ElementRow* row = ElementRowOf(kind);
    return row != nullptr && row->Clickable;
}

}  // namespace kinetra
