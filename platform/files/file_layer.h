#pragma once
// Every file name that comes from a script, a data file or Start.ini goes through here.
// Names are Windows-1252 text with backslashes, as lessons made on Windows write them; the
// file layer finds the real file on this system.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinetra {

// The real path for a lesson's file name: backslashes become slashes, a Windows-1252 name
// becomes UTF-8, and when the exact path does not exist each component is looked up
// case-insensitively, as Windows would. A name that matches nothing keeps its spelling.
// A lesson file the user has a copy of (see SetLessonRoot) resolves to the copy.
std::string ResolvePath(std::string_view name);

// True when the name denotes an existing regular file (a directory is no file).
bool FileExists(std::string_view name);
// ResolvePath's answer when it is an existing regular file: one look-up for both questions.
std::optional<std::string> ResolveExistingFile(std::string_view name);

// What a text file read whole is to a lesson. Each kind has a size limit of its own, far above
// what a lesson of that kind holds (a script of 5,000 pages is about 5 MB), checked before a
// byte is read: a huge or sparse file costs an error, not the memory it claims.
enum class TextFile { Script, Svg, MemoryLayout, ExerciseList, Example, Variables, StartIni };

// The most bytes a file of the kind may hold.
std::uint64_t ReadLimitOf(TextFile kind);

// Reads a text file line by line. CR LF, LF and CR each end a line; the bytes of a line are
// returned unchanged. Opening or reading a file that is not there, that is no regular file
// (a folder, a device, a pipe) or that is larger than its kind's limit raises an Error naming
// the file (and the limit). Files outside the lesson may be read: lessons share media folders.
class LineReader {
  public:
    LineReader(std::string_view name, TextFile kind);
    // False at the end of the file; line is then left empty.
    bool ReadLine(std::string& line);
    bool AtEnd() const { return pos_ >= data_.size(); }

  private:
    std::string data_;
    std::size_t pos_ = 0;
};

std::vector<std::string> ReadAllLines(std::string_view name, TextFile kind);

// The folder holding the lesson's Start.ini. Every file written on a lesson's behalf must
// lie inside its tree once symlinks are followed. Set once at start-up; while it is unset
// (the file layer's own tests) writes are not confined to a folder.
// A lesson folder the user cannot write, or one under $XDG_DATA_DIRS (an installed lesson),
// keeps its written files in $XDG_DATA_HOME/kinetra/<lesson folder name>/<short hash of its
// real path>/ instead: writes of the lesson's files land there (and only there), and a file
// there is read in place of the lesson's own. An installed lesson that finds no such folder
// yet takes a copy of what kinetra/<lesson folder name>/ held before folders had a hash.
void SetLessonRoot(std::string_view dir);
void ClearLessonRoot();

// Replaces the file's content atomically: a temporary file in the same folder is written,
// flushed and renamed over the old one, so a crash or a full disk never leaves half a file.
// A symlink is followed and its target replaced. Refused with an Error, writing nothing: a
// target outside the lesson root, one that is no regular file, and a read-only file (by its
// mode bits, even for root). Temporary files that killed writes left in the folder are
// removed first.
void WriteFileAtomic(std::string_view name, std::string_view bytes);

// Called with the name of every lesson file written or appended to, once the write has
// succeeded; null stops it. For a host that keeps written files elsewhere as well (the
// browser's store behind the page's memory file system). One observer, on the writing thread.
using WriteObserver = void (*)(std::string_view name);
void ObserveWrites(WriteObserver observer);
void NotifyWritten(std::string_view name);

// For tests: while full is true, every write fails as on a full disk (ENOSPC) once its
// temporary file is made, so that a test needs no full file system to see the error.
void SimulateFullDisk(bool full);

// Every line followed by CR LF.
void WriteAllLines(std::string_view name, const std::vector<std::string>& lines);

}  // namespace kinetra
