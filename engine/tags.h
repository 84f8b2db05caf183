#pragma once
// Classifying script lines by the tag they contain. Each table is tested in a fixed order on
// the line with its letters read as capitals; the first tag found anywhere in it wins.
#include <string_view>

namespace kinetra {

// Tags of the definition block: 1 script info, 2 random box, 3 page setting, 4 font
// setting, 5 end of the block; 0 for any other line.
int ClassifyDefinitionLine(std::string_view line);

// Element kind of a line in an element section; 0 for none.
int ClassifyElementLine(std::string_view line);

// Command code of a line in a command section; 0 for none.
int ClassifyCommandLine(std::string_view line);

}  // namespace kinetra
