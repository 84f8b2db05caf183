#pragma once
// Example files: <EXAMPLE opens an example, <NOTE lines add its events, </EXAMPLE closes it.
#include <memory>
#include <string>

#include "midi/midi_object.h"

namespace kinetra {

// Feeds an example file to a list of examples, one line at a time, by the file's rules.
// STATUS, KEY or VALUE outside 0..255 raises the range error; examples appended before it
// stay.
class ExampleFileReader {
  public:
    explicit ExampleFileReader(TZubList<TExample>& examples) : examples_(examples) {}
    void Line(const std::string& line);
    // At the end of the file an example still open is appended.
    void End();

  private:
    TZubList<TExample>& examples_;
    std::unique_ptr<TExample> open_;
};

// Reads the whole file (a name through the file layer) into examples.
void ReadExampleFile(const std::string& path, TZubList<TExample>& examples);

}  // namespace kinetra
