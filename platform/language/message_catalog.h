#pragma once
// A gettext catalog (.mo file) read whole into memory: the web build's C library cannot read
// its catalogs (musl maps them into memory, which the web's file system does not give).
#include <string>
#include <string_view>
#include <unordered_map>

namespace kinetra {

class MessageCatalog {
  public:
    // An unreadable or damaged file gives an empty catalog: the texts stay as written, as
    // gettext leaves them without a usable catalog.
    static MessageCatalog Read(const std::string& path);
    static MessageCatalog Parse(std::string_view bytes);

    // The translation of a text; nullptr when the catalog has none.
    const std::string* Find(const std::string& text) const;
    std::size_t Size() const { return texts_.size(); }

  private:
    std::unordered_map<std::string, std::string> texts_;
};

}  // namespace kinetra
