#pragma once
// The files a script's lines name, found through the language rows: every attribute whose
// row says it names a file, read in the line's reading order as the player reads it.
#include <functional>
#include <string>
#include <vector>

#include "script/language.h"

namespace kinetra {

using NamedFileVisitor = std::function<void(FileRole role, const std::string& name)>;

// Element and command lines alike (a script keeps no definition line: its block is read
// apart); a name left empty is no file.
void ForEachNamedFile(const std::vector<std::string>& lines, const NamedFileVisitor& visit);
void ForEachNamedFile(const std::string& line, const NamedFileVisitor& visit);

}  // namespace kinetra
