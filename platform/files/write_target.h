#pragma once
// Where a write on a lesson's behalf lands, shared by the file layer's writers.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace kinetra::files {

struct Target {
    std::string Folder;  // real path, no symlink in it
    std::string Entry;   // the file's name in Folder
    std::optional<mode_t> OldMode;
};

// Where a write of name really lands: inside the lesson's tree or the user's folder for it,
// symlinks followed. Refuses with an Error what must not be written: a place outside, a file
// that is no regular file or is read-only.
Target ResolveTarget(std::string_view name);

// Writes every byte, retrying after interruptions; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace kinetra::files
