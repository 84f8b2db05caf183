#pragma once
// Where the files written for the running lesson live: in the lesson's own folder, or, for a
// lesson the user cannot or should not change (an installed one), in a folder of the user's
// own under $XDG_DATA_HOME/kinetra/.
#include <optional>
#include <string>
#include <string_view>

namespace kinetra::files {

// The path with every symlink followed, or nothing when it does not exist.
std::optional<std::string> RealPath(const std::string& path);

// Whether the user may write at path. Root ignores permission bits, so for root a file or
// folder counts as read-only when no write bit is set at all; everyone else gets the
// kernel's answer (which also knows ACLs).
bool MayWrite(const std::string& path);

// The lesson's folder with every symlink followed; empty while no lesson is set.
const std::string& LessonRoot();

// The user's folder for the lesson's written files; empty when they stay in the lesson.
const std::string& UserDataFolder();

// Decides both folders for the lesson in dir (already a real path); an installed lesson
// takes over its files of the layout without hash folders here.
void SetLessonFolders(const std::string& dir);
void ClearLessonFolders();

// The real path p (no symlink in it) made relative to folder, when p lies below it.
std::optional<std::string> RelativeInside(const std::string& p, const std::string& folder);

// The real path where a write of the real path p lands: p itself when the lesson keeps its
// files, its place in the user's folder (folders made as needed) when p lies in the lesson
// and the user's folder takes its writes. Raises for a path outside where writes may land.
std::string PlaceForWriting(const std::string& p, std::string_view name);

}  // namespace kinetra::files
