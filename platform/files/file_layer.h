#pragma once
// Every file name that comes from a script, a data file or Start.ini goes through here.
// Names are Windows-1252 text with backslashes, as lessons made on Windows write them; the
// file layer finds the real file on this system.
#include <string>
#include <string_view>
#include <vector>

namespace kinetra {

// The real path for a lesson's file name: backslashes become slashes, a Windows-1252 name
// becomes UTF-8, and when the exact path does not exist each component is looked up
// case-insensitively, as Windows would. A name that matches nothing keeps its spelling.
std::string ResolvePath(std::string_view name);

// True when the name denotes an existing regular file (a directory is no file).
bool FileExists(std::string_view name);

// Reads a text file line by line. CR LF, LF and CR each end a line; the bytes of a line are
// returned unchanged. Opening or reading a file that is not there raises an Error.
class LineReader {
  public:
    explicit LineReader(std::string_view name);
    // False at the end of the file; line is then left empty.
    bool ReadLine(std::string& line);
    bool AtEnd() const { return pos_ >= data_.size(); }

  private:
    std::string data_;
    std::size_t pos_ = 0;
};

std::vector<std::string> ReadAllLines(std::string_view name);

// Replaces the file's content atomically: a temporary file in the same folder is written,
// flushed and renamed over the old one, so a crash or a full disk never leaves half a file.
void WriteFileAtomic(std::string_view name, std::string_view bytes);

// Every line followed by CR LF.
void WriteAllLines(std::string_view name, const std::vector<std::string>& lines);

}  // namespace kinetra
