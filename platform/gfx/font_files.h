#pragma once
// Where the font files are. The desktop asks fontconfig (font_files_fontconfig.cpp); the web
// has none and reads a name-to-file map made when the player is built (font_files_map.cpp).
// Internal to the drawing layer.
#include <set>
#include <string>

namespace kinetra::gfx::detail {

struct FontFile {
    std::string file;  // empty: no font at all
    int index = 0;     // the face in a file of several
};

// Once, before the other calls. Raises kinetra::Error when the fonts cannot be found at all.
void StartFontFiles();
// The families the system has, their names in lower case.
std::set<std::string> FontFamilies();
// The file for a family name (UTF-8; a name no family has gives the system's default family)
// and a style.
FontFile MatchFontFile(const std::string& utf8_name, bool bold, bool italic);

}  // namespace kinetra::gfx::detail
