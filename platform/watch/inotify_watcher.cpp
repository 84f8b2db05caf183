#include "platform/watch/inotify_watcher.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/language/user_language.h"

namespace kinetra {
namespace {

// Editors save in place (close after write) or write a new file and rename it over the old
// one (moved to); a file deleted or renamed away also changes what a page can show.
constexpr std::uint32_t kChangeEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
constexpr std::size_t kEventBufferBytes = 64 * 1024;

}  // namespace

InotifyWatcher::InotifyWatcher(const std::vector<std::string>& folders) {
    descriptor_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0)
        throw Error(Translated("Cannot watch the lesson for changes: %1", {std::strerror(errno)}));
    for (const std::string& folder : folders) {
        const int watch = ::inotify_add_watch(descriptor_, folder.c_str(), kChangeEvents);
        if (watch < 0) {
            const std::string reason = std::strerror(errno);
            ::close(descriptor_);
            throw Error(Translated("Cannot watch the folder %1 for changes: %2", {folder, reason}));
        }
        folders_[watch] = folder;
    }
}

InotifyWatcher::~InotifyWatcher() {
    ::close(descriptor_);
}

std::vector<std::string> InotifyWatcher::TakeChanges() {
    std::vector<std::string> names;
    std::vector<char> buffer(kEventBufferBytes);
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
        if (got <= 0) break;
        std::size_t at = 0;
        const auto end = static_cast<std::size_t>(got);
        // The kernel hands out whole events only; the bounds are checked all the same.
        while (at + sizeof(inotify_event) <= end) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const std::size_t next = at + sizeof(inotify_event) + event.len;
            if (next > end) break;
            if (event.len > 0) {
                const char* name = buffer.data() + at + sizeof(inotify_event);
                names.emplace_back(name, ::strnlen(name, event.len));
            }
            at = next;
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool InotifyWatcher::WaitForChange(int maxWaitMs) {
    pollfd waiting{descriptor_, POLLIN, 0};
    return ::poll(&waiting, 1, maxWaitMs) > 0;
}

}  // namespace kinetra
