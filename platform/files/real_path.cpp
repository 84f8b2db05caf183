// The real path of a file: every symlink followed.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files/lesson_folders.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

namespace {

constexpr int kAskTheCLibrary = 1;

// In a page the C library finds a real path by reading every leading part of it as a link,
// each read a walk of the page's file system in JavaScript; the file system itself answers in
// one walk, following links as every other call of it does. Under node the files are the
// machine's own and the C library asks the machine. 0: out holds the path; kAskTheCLibrary;
// otherwise minus the error number.
// clang-format off
EM_JS(int, kinetra_page_real_path, (const char* path, char* out, int size, int notFound,
                                    int tooLong), {
    if (ENVIRONMENT_IS_NODE) return 1;
    try {
        var found = FS.lookupPath(UTF8ToString(path), { follow: true });
        if (!found.node) return -notFound;
        if (lengthBytesUTF8(found.path) >= size) return -tooLong;
        stringToUTF8(found.path, out, size);
        return 0;
    } catch (error) {
        if (!(error instanceof FS.ErrnoError)) throw error;
        return -error.errno;
    }
});
// clang-format on

}  // namespace
#endif

namespace kinetra::files {

std::optional<std::string> RealPath(const std::string& path) {
#ifdef __EMSCRIPTEN__
    char found[PATH_MAX];
    const int answer =
        kinetra_page_real_path(path.c_str(), found, sizeof found, ENOENT, ENAMETOOLONG);
    if (answer == 0) return std::string(found);
    if (answer != kAskTheCLibrary) {
        errno = -answer;
        return std::nullopt;
    }
#endif
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string result(real);
    std::free(real);
    return result;
}

}  // namespace kinetra::files
