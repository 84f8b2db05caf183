// The kinetra program's last word when it cannot run: one line, status 1, whatever failed.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>

#include "platform/error.h"
#include "tools/kinetra/failure_report.h"

namespace kinetra {
namespace {

// Passes callables to RunReportingFailure and checks the status it returns together with the exact
// text it writes to the stream it was given. A run that returns normally gives 0 and leaves the
// stream empty; one that throws gives kStatusFailed and a line that starts with "kinetra: ".
TEST(FailureReport, ARunThatEndsWellSaysNothing) {
    std::ostringstream err;
    bool ran = false;
    EXPECT_EQ(RunReportingFailure([&] { ran = true; }, err), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(err.str(), "");
}

// Texts are compared byte for byte: the single byte E4 comes out as the UTF-8 pair C3 A4, and each
// line-break byte becomes one space, so "\r\n" leaves two.
TEST(FailureReport, EveryFailureIsOneLineAndStatusOne) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        const char* line;
    } cases[] = {
        {"platform error", [] { throw Error("Kein Bildschirm: SDL_Init"); },
         "kinetra: Kein Bildschirm: SDL_Init\n"},
        {"Windows-1252 text", [] { throw Error("Ger\xE4t fehlt"); },
         "kinetra: Ger\xC3\xA4t fehlt\n"},
        {"out of memory", [] { throw std::bad_alloc(); }, "kinetra: out of memory\n"},
        {"other exception", [] { throw std::runtime_error("first\nsecond\r\nthird"); },
         "kinetra: first second  third\n"},
        {"not an exception", [] { throw 42; }, "kinetra: an unknown failure\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(RunReportingFailure(c.fail, err), kStatusFailed) << c.what;
        EXPECT_EQ(err.str(), c.line) << c.what;
    }
}

}  // namespace
}  // namespace kinetra
