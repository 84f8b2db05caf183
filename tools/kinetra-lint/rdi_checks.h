#pragma once
// Whether the entries of a MIDI-mode random exercise box play what they name: examples and
// events that exist in the example file, bars that lie in the MIDI file, and transposed keys
// a MIDI instrument can play, for every repetition the box may choose.
#include <functional>
#include <string>
#include <vector>

#include "objects/random_box.h"

namespace kinetra::lint {

// line: the RDI file's 1-based line; message: what is wrong and what to do.
using EntryReport = std::function<void(int line, const std::string& message)>;

// The 1-based lines of the entries the RDI reader took for the box, in the box's order.
std::vector<int> EntryLineNumbers(const std::string& rdiPath, RandomBoxMode mode);

// rdiPath: the RDI file as the box read it; sourcePath: the file its <RANDOM line names,
// which must exist, and sourceShown its name in the messages.
void CheckMidiEntries(const TRandomDataObject& box, const std::string& rdiPath,
                      const std::string& sourcePath, const std::string& sourceShown,
                      const EntryReport& report);

}  // namespace kinetra::lint
