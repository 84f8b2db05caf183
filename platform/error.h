#pragma once
// The one exception type of Kinetra. Its text is what the default error handling shows;
// like every text of the program it is Windows-1252 ("ANSI"), turned into UTF-8 only where
// it leaves the program (message box, log).
#include <stdexcept>
#include <string>

namespace kinetra {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace kinetra
