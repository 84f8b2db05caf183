#pragma once
// Reading a script file as the player keeps it: leading blanks dropped, empty lines left out,
// and the lines of a definition block handed to its reader instead of being kept. The player
// and kinetra-lint read scripts through this one reader, so both see the same lines, and
// each kept line carries its number in the file.
#include <string>
#include <string_view>

#include "platform/files/file_layer.h"

namespace kinetra {

class ScriptFileReader {
  public:
    explicit ScriptFileReader(std::string_view path) : file_(path, TextFile::Script) {}

    // The next line a script keeps, or a line that opens a definition block; false at the end.
    bool Next(std::string& line);
    // The next line of a definition block, leading blanks dropped; false at the end.
    bool NextDefinitionLine(std::string& line);
    // The number in the file of the line given last, counted from 1.
    int LineNumber() const { return number_; }

    static bool OpensDefinition(std::string_view line);

  private:
    LineReader file_;
    int number_ = 0;
};

}  // namespace kinetra
