#pragma once
// Reading NAME="value" attributes off script and data lines, and the small line helpers
// that the same callers use. Lines are Windows-1252 bytes; a successful read removes the
// attribute from the line, so callers read their attributes in a fixed order.
#include <cstdint>
#include <string>
#include <vector>

namespace kinetra {

// NAME is the upper-case attribute name with its `="`, e.g. "X=\"". A present value is
// cleaned (CleanNumberText) and converted; text that is no 32-bit integer raises the
// conversion error. Missing attribute or closing quote: Default, line unchanged.
std::int32_t ReadIntAttr(const std::string& name, std::string& line, std::int32_t def);
// True only for the value "T" or "t".
bool ReadBoolAttr(const std::string& name, std::string& line, bool def);
std::string ReadStrAttr(const std::string& name, std::string& line, const std::string& def);
// As ReadStrAttr, but a value without closing quote that holds \n or \N yields the rest of
// the line (the line stays unchanged): the first line of a text continued on later lines.
std::string ReadTextAttr(const std::string& name, std::string& line, const std::string& def);

// The TEXT=" value of a text or text-button element line, which may go on over the following
// script lines: a piece ending in \n continues on the line at cursor (its value after ,"), a
// piece ending in \0 ends the text. Pieces are joined with nothing in between. Every line
// looked at moves cursor on by one, also once the lines have run out, so continuation lines
// are never read as script lines of their own. Reading TEXT=" changes firstLine as
// ReadTextAttr does.
std::string ReadContinuedText(std::string& firstLine, const std::vector<std::string>& lines,
                              int& cursor);

// Keeps digits and points (a comma becomes a point) and a minus sign in first position;
// empty or nothing left gives "0".
std::string CleanNumberText(const std::string& text);

// Cuts the piece before endMarker (done = true) or else before contMarker (done = false)
// off text, markers compared with case; neither marker: empty piece, done = true.
std::string SplitTextPiece(std::string& text, const std::string& endMarker,
                           const std::string& contMarker, bool& done);

// Removes leading characters of code 32 only (tabs stay).
void TrimLeadingBlanks(std::string& line);

// "pic.jpg" -> "pic"; a point before the last backslash or drive colon is no extension.
std::string RemoveFileExt(const std::string& fileName);

// Text before the first separator, cut off together with it; no separator: "" and text
// unchanged.
std::string CutToken(std::string& text, char separator);

}  // namespace kinetra
