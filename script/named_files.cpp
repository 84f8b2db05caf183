#include "script/named_files.h"

#include "script/row_reader.h"

namespace kinetra {
namespace {

void VisitFiles(AttributeList reads, std::string line, const NamedFileVisitor& visit) {
    RowReader read(reads, line);
    for (const AttributeRule& rule : reads) {
        // Every attribute is taken off in its order, so a later one is found where the
        // player finds it; only the file names are passed on.
        std::string value = read.Str(rule.Name());
        if (rule.File != FileRole::None && !value.empty()) visit(rule.File, value);
    }
}

}  // namespace

void ForEachNamedFile(const std::string& line, const NamedFileVisitor& visit) {
    if (const ElementRow* element = ElementRowOf(ClassifyElementLine(line)))
        VisitFiles(element->Reads, line, visit);
    if (const CommandRow* command = CommandRowOf(ClassifyCommandLine(line)))
        VisitFiles(command->Reads, line, visit);
}

void ForEachNamedFile(const std::vector<std::string>& lines, const NamedFileVisitor& visit) {
    for (const std::string& line : lines)
        ForEachNamedFile(line, visit);
}

}  // namespace kinetra
