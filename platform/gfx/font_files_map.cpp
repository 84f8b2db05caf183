// The web's fonts: a map from family and style to a font file, made from the build machine's
// fontconfig by scripts/web-font-map.sh, so that a family draws with the same file as on the
// desktop. One line a family and style, fields separated by tabs:
//   FAMILY (lower case; * for the default family)  STYLE (regular, bold, italic, bolditalic)
//   FILE  INDEX
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/gfx/font_files.h"

namespace kinetra::gfx::detail {
namespace {

constexpr const char* kDefaultFamily = "*";

std::string Folded(const std::string& utf8_name) {
    std::string folded = utf8_name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::string StyleName(bool bold, bool italic) {
    if (bold) return italic ? "bolditalic" : "bold";
    return italic ? "italic" : "regular";
}

using FontMap = std::map<std::pair<std::string, std::string>, FontFile>;

// The build's map, unless KINETRA_FONT_MAP names another: a published site carries only the
// faces its lesson uses, with a map of its own in the page's file system.
const std::string& MapPath() {
    static const std::string path = [] {
        const char* given = std::getenv("KINETRA_FONT_MAP");
        return std::string(given != nullptr && *given != '\0' ? given : KINETRA_FONT_MAP);
    }();
    return path;
}

FontMap ReadMap() {
    std::ifstream in(MapPath());
    if (!in) throw Error("The font map '" + Utf8ToCp1252(MapPath()) + "' cannot be read");
    FontMap map;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string family, style, file, index;
        if (!std::getline(fields, family, '\t') || !std::getline(fields, style, '\t') ||
            !std::getline(fields, file, '\t') || !std::getline(fields, index)) {
            throw Error("The font map '" + Utf8ToCp1252(MapPath()) +
                        "' has a line that is not FAMILY STYLE FILE INDEX: " + line);
        }
        FontFile entry{file, std::atoi(index.c_str())};
        map.emplace(std::make_pair(family, style), entry);
    }
    return map;
}

const FontMap& Map() {
    static const FontMap map = ReadMap();
    return map;
}

}  // namespace

void StartFontFiles() {
    if (Map().empty()) throw Error("The font map '" + Utf8ToCp1252(MapPath()) + "' is empty");
}

std::set<std::string> FontFamilies() {
    std::set<std::string> families;
    for (const auto& [key, file] : Map()) {
        if (key.first != kDefaultFamily) families.insert(key.first);
    }
    return families;
}

FontFile MatchFontFile(const std::string& utf8_name, bool bold, bool italic) {
    const std::string style = StyleName(bold, italic);
    if (auto it = Map().find({Folded(utf8_name), style}); it != Map().end()) return it->second;
    if (auto it = Map().find({kDefaultFamily, style}); it != Map().end()) return it->second;
    return {};
}

}  // namespace kinetra::gfx::detail
