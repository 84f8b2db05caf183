#pragma once
// Whether the entries of a MIDI-mode random exercise box play what they name: examples and
// events that exist in the example file, bars that lie in the MIDI file, and transposed keys
// a MIDI instrument can play, for every repetition the box may choose.
#include <functional>
#include <string>
#include <vector>

#include "objects/random_box.h"
#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {

// line: the RDI file's 1-based line of the entry; sourceLine: the line of the example file
// that holds the fault, 0 when the fault is the entry's own; message: what is wrong and what
// to do.
using EntryReport = std::function<void(int line, int sourceLine, const std::string& message)>;

// The name the last settings line of the RDI file gives its FILE, as written there.
std::string WrittenSourceName(const std::string& rdiPath);

// sourcePath: the file the box's <RANDOM line names, which must exist, and sourceShown its
// name as written. Each entry is reported at the RDI line it was read from.
void CheckMidiEntries(const TRandomDataObject& box, const std::string& sourcePath,
                      const std::string& sourceShown, const EntryReport& report);

// Every line of an RDI file read as its row in the reader's present mode lists it: unknown
// tags and attributes, values, attributes the reading order hides, and entries the reader
// passes over because no settings line of their mode came before them.
using RdiSay = std::function<void(int line, Severity level, const std::string& message)>;
void CheckRdiLines(const std::string& rdiPath, const RdiSay& say);

}  // namespace kinetra::lint
