#pragma once
// What the checker asks of the language rows beyond one row: the tags known in each place of
// a script, the names messages give kinds of files and targets, and the text tests the
// checks share.
#include <string>
#include <string_view>
#include <vector>

#include "script/language.h"

namespace kinetra::lint {

// Row tags as authors write them: "<RAMBOX", without the blank the row tests for.
std::string TagName(std::string_view rowTag);
const std::vector<std::string_view>& ElementTags();
const std::vector<std::string_view>& CommandTags();
const std::vector<std::string_view>& DefinitionTags();
const std::vector<std::string_view>& AllTags();

std::string RoleName(FileRole role);
std::string TargetName(ElementTarget target);

// True when the line's bytes above 127 all form UTF-8 sequences, and there is one: text saved
// as UTF-8, which the player reads as Windows-1252.
bool LooksLikeUtf8(std::string_view line);
// The line with every quoted value emptied: what the tag search would see if no value held
// tag text.
std::string WithoutValues(const std::string& line);

}  // namespace kinetra::lint
