/*
 * Copies a range of bytes from memory or an open file, returning true only when the whole range
 * was filled.
 */
#include "platform/gfx/byte_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace kinetra::gfx::detail {

bool MemorySource::Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // Testing offset first keeps the subtraction from wrapping.
    if (offset > data_.size() || out.size() > data_.size() - offset) return false;
    if (!out.empty()) std::memcpy(out.data(), data_.data() + offset, out.size());
    return true;
}

bool FileSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset > size_ || out.size() > size_ - offset) return false;
    std::size_t done = 0;
    while (done < out.size()) {
        // pread may give fewer bytes than asked, so each turn goes on at offset + done; it does
        // not move the file position.
        const ssize_t got =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw Error(std::string("the file cannot be read: ") + std::strerror(errno));
        if (got == 0) return false;  // the file shrank while we read it
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace kinetra::gfx::detail
