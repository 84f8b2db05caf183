/*
 * Maps a language to a course folder by its name alone, without checking that the folder exists.
 */
#include "tools/kinetra/demo_course.h"

namespace kinetra {

std::string DemoCourse(Language language, const std::string& germanCourse) {
    switch (language) {
        case Language::German: return germanCourse;
        case Language::English: return germanCourse + "-en";
    }
    // Reached only by a value that neither case names.
    return germanCourse;
}

}  // namespace kinetra
