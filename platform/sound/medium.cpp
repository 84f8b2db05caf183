/*
 * Opens a file for the media player and decides by its first bytes or its name whether it is MIDI
 * or audio. MIDI is read whole and parsed here, while audio is handed by path to an AudioStream.
 * Both ways fill a Medium with the length in that device's own units, and failures found here are
 * raised through CannotPlay, so their text names the file.
 */
#include "platform/sound/medium.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/language/user_language.h"
#include "platform/sound/media_error.h"

namespace kinetra::sound {
namespace {

// The text is in Windows-1252, where \xF6 is ö. The literal is split because a hex escape would
// take in the following ff as further digits.
const char* const kCannotOpen =
    "Die Datei kann nicht ge\xF6"
    "ffnet werden.";

std::string Lower(std::string text) {
    // tolower is undefined for negative characters, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsMidiName(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: /a.mid/take has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string ext = Lower(path.substr(dot));
    return ext == ".mid" || ext == ".midi" || ext == ".kar";
}

// Reads at most limit bytes from the start of the file.
std::string ReadStart(int fd, std::size_t limit) {
    std::string bytes;
    char buffer[65536];
    // read may return less than asked, so it is repeated until the limit or the end of the file; a
    // read error also just ends the loop, leaving fewer bytes.
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

Medium OpenMidi(const std::string& path, int fd, std::int64_t size) {
    if (size > kMaxMidiFileBytes) {
        CannotPlay(path, Translated("Die MIDI-Datei ist gr\xF6\xDF"
                                    "er als %1 MB.",
                                    {std::to_string(kMaxMidiFileBytes / (1024 * 1024))}));
    }
    // The four bytes read to recognise the file have moved the position.
    if (::lseek(fd, 0, SEEK_SET) != 0) CannotPlay(path, Translated(kCannotOpen));
    const std::string bytes = ReadStart(fd, static_cast<std::size_t>(kMaxMidiFileBytes));
    Medium medium;
    try {
        auto file = std::make_shared<SmfFile>(ReadSmf(bytes));
        // The length is taken first, as the move leaves file empty.
        medium.Length = file->LengthSixteenths();
        medium.Midi = std::move(file);
    } catch (const Error& error) {
        CannotPlay(path, error.what());
    }
    medium.Type = Medium::Kind::Midi;
    return medium;
}

}  // namespace

void CannotPlay(const std::string& path, const std::string& why) {
    throw Error(Translated("Die Mediendatei \"%1\" kann nicht abgespielt werden. %2",
                           {Utf8ToCp1252(path), why}));
}

Medium OpenMedium(const std::string& path, AudioStream::Feeding feeding) {
    // Non-blocking, so that a pipe cannot hang the window before it is refused.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) CannotPlay(path, Translated(kCannotOpen));
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        CannotPlay(path, Translated("Sie ist keine gew\xF6"
                                    "hnliche Datei."));
    const bool midiMagic = ReadStart(file.fd, 4) == "MThd";
    if (midiMagic || IsMidiName(path)) return OpenMidi(path, file.fd, st.st_size);

    Medium medium;
    medium.Audio = std::make_shared<AudioStream>(path, feeding);
    medium.Length = medium.Audio->LengthMs();
    return medium;
}

}  // namespace kinetra::sound
