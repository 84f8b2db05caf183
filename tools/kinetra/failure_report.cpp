/*
 * Turns whatever a run throws into one line of text and an exit status. The handlers go from the
 * particular types to the catch-all, each leaving a reason that OneLine flattens before it is
 * written.
 */
#include "tools/kinetra/failure_report.h"

#include <exception>
#include <new>
#include <string>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/language/user_language.h"

namespace kinetra {
namespace {

// A reason may span lines (a platform error quoting a library); the report is one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        // Each character is replaced on its own, so "\r\n" becomes two spaces.
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace

int RunReportingFailure(const std::function<void()>& run, std::ostream& err) {
    std::string reason;
    try {
        run();
        return 0;
    } catch (const Error& error) {
        reason = Cp1252ToUtf8(error.what());
    } catch (const std::bad_alloc&) {
        reason = Cp1252ToUtf8(Translated("out of memory"));
    } catch (const std::exception& error) {
        // Passed on as it stands, unlike the Windows-1252 texts of the other handlers.
        reason = error.what();
    } catch (...) {
        reason = Cp1252ToUtf8(Translated("an unknown failure"));
    }
    err << "kinetra: " << OneLine(reason) << '\n' << std::flush;
    return kStatusFailed;
}

}  // namespace kinetra
