#pragma once
// Whether the files a lesson names are what the player can use: pictures decoded by the
// player's own readers, and variable files whose values fit their type.
#include <functional>
#include <set>
#include <string>

#include "script/language.h"
#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {

// line: the file's 1-based line, 0 for the file as a whole.
using FileSay = std::function<void(int line, Severity level, const std::string& message)>;

// path: as the player forms it; written: the name as the script writes it. Picture files
// are decoded in the format the player reads them in (role Background: JPEG by the name,
// else a bitmap).
void CheckPictureFile(const std::string& path, const std::string& written, FileRole role,
                      const FileSay& say);

// What a file holds by its first bytes ("a PNG picture", "text"), "" when it cannot tell.
std::string WhatTheFileIs(const std::string& path);

// The names a variable file defines, each value checked against its TYPE.
std::set<std::string> ReadVariableFile(const std::string& path, const FileSay& say);

}  // namespace kinetra::lint
