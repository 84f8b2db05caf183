#pragma once
// The kind of a page object is the element kind of the line that made it.
#include "script/language_codes.h"
