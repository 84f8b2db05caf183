#pragma once
// The demo course the menu entry starts: the German one, or its English twin (the same
// folder name with "-en") for everyone else.
#include <string>

#include "platform/language/user_language.h"

namespace kinetra {

std::string DemoCourse(Language language, const std::string& germanCourse);

}  // namespace kinetra
