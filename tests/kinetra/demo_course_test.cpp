// The menu entry's demo course: German under a German locale, the English twin otherwise.
#include <gtest/gtest.h>

#include "tools/kinetra/demo_course.h"

namespace kinetra {
namespace {

TEST(DemoCourse, FollowsTheLanguageOfTheLocale) {
    struct Case {
        const char* kinetraLang;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* course;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "/demo"},
        {nullptr, nullptr, nullptr, "de_AT", "/demo"},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", "/demo-en"},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "/demo-en"},
        {nullptr, nullptr, nullptr, nullptr, "/demo-en"},
        {nullptr, nullptr, nullptr, "C", "/demo-en"},
        // The first setting that is there decides, as for the C library.
        {nullptr, "en_US.UTF-8", nullptr, "de_DE.UTF-8", "/demo-en"},
        {nullptr, "", "de_CH.UTF-8", "en_US.UTF-8", "/demo"},
        {"en", nullptr, nullptr, "de_DE.UTF-8", "/demo-en"},
        {"de", "fr_FR.UTF-8", nullptr, nullptr, "/demo"},
    };
    for (const Case& c : cases) {
        const Language language = LanguageOf(c.kinetraLang, c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(DemoCourse(language, "/demo"), c.course)
            << (c.lang != nullptr ? c.lang : "-") << " " << (c.lcAll != nullptr ? c.lcAll : "-");
    }
}

}  // namespace
}  // namespace kinetra
