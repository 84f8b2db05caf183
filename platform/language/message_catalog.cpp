#include "platform/language/message_catalog.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace kinetra {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
// Magic, revision, count, then the offsets of the tables of originals and translations.
constexpr std::size_t kHeaderBytes = 20;
// Each table entry: a string's length and its offset.
constexpr std::size_t kEntryBytes = 8;
// The catalogs are the program's own and a few hundred texts; a file far beyond that is
// no catalog of ours.
constexpr std::size_t kLargestCatalog = std::size_t{16} << 20;

class Reader {
  public:
    Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    bool Word(std::size_t at, std::uint32_t& value) const {
        if (at > bytes_.size() || bytes_.size() - at < 4) return false;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes_[at + static_cast<std::size_t>(i)]);
            v |= static_cast<std::uint32_t>(byte) << (swapped_ ? 8 * (3 - i) : 8 * i);
        }
        value = v;
        return true;
    }

    // The string of a table entry, up to its first NUL (a plural form's first text).
    bool String(std::size_t entry, std::string& text) const {
        std::uint32_t length = 0, offset = 0;
        if (!Word(entry, length) || !Word(entry + 4, offset)) return false;
        if (offset > bytes_.size() || bytes_.size() - offset < length) return false;
        const std::string_view whole = bytes_.substr(offset, length);
        text = std::string(whole.substr(0, whole.find('\0')));
        return true;
    }

  private:
    std::string_view bytes_;
    bool swapped_;
};

}  // namespace

MessageCatalog MessageCatalog::Parse(std::string_view bytes) {
    MessageCatalog catalog;
    if (bytes.size() < kHeaderBytes) return catalog;
    std::uint32_t magic = 0;
    Reader(bytes, false).Word(0, magic);
    if (magic != kMagic && magic != kSwappedMagic) return catalog;
    const Reader reader(bytes, magic == kSwappedMagic);
    std::uint32_t count = 0, originals = 0, translations = 0;
    reader.Word(8, count);
    reader.Word(12, originals);
    reader.Word(16, translations);
    if (count > bytes.size() / kEntryBytes) return catalog;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string original, translation;
        if (!reader.String(originals + std::size_t{i} * kEntryBytes, original) ||
            !reader.String(translations + std::size_t{i} * kEntryBytes, translation)) {
            return MessageCatalog{};
        }
        // The empty text is the catalog's header, no translation.
        if (!original.empty()) catalog.texts_.emplace(std::move(original), std::move(translation));
    }
    return catalog;
}

MessageCatalog MessageCatalog::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes;
    char piece[4096];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kLargestCatalog) return {};
    }
    return Parse(bytes);
}

const std::string* MessageCatalog::Find(const std::string& text) const {
    const auto it = texts_.find(text);
    return it == texts_.end() ? nullptr : &it->second;
}

}  // namespace kinetra
