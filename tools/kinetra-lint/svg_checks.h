#pragma once
// Whether an SVG picture draws as its author sees it elsewhere: the reader must accept the
// file, and shapes the line-based subset does not know are dropped without a word.
#include <functional>
#include <string>

namespace kinetra::lint {

// line: the SVG file's 1-based line, 0 for the file as a whole.
using SvgReport = std::function<void(int line, bool error, const std::string& message)>;

void CheckSvgFile(const std::string& path, const std::string& shown, const SvgReport& report);

}  // namespace kinetra::lint
