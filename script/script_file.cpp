/*
 * Reads a script line by line, cutting leading blanks, while one shared count lets both kinds of
 * read alternate on the file.
 */
#include "script/script_file.h"

#include "script/attributes.h"
#include "script/small_functions.h"

namespace kinetra {

bool ScriptFileReader::Next(std::string& line) {
    while (file_.ReadLine(line)) {
        // Counted before the empty-line test, so skipped lines still advance the number.
        ++number_;
        TrimLeadingBlanks(line);
        if (!line.empty()) return true;
    }
    return false;
}

bool ScriptFileReader::NextDefinitionLine(std::string& line) {
    if (!file_.ReadLine(line)) return false;
    ++number_;
    TrimLeadingBlanks(line);
    return true;
}

bool ScriptFileReader::OpensDefinition(std::string_view line) {
    return StartsWithIgnoringCase(line, "<DEFINITION");
}

}  // namespace kinetra
