/*
 * Answers from the system's fontconfig which families exist and which file best fits a name and
 * style. StartFontFiles initialises the library; both queries then read its current configuration,
 * passed as nullptr. Each query builds its own fontconfig objects, copies the strings it needs and
 * destroys the objects before returning.
 */
#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "platform/error.h"
#include "platform/gfx/font_files.h"

namespace kinetra::gfx::detail {
namespace {

// Changes A to Z only; the bytes of multi-byte UTF-8 characters are all above 0x7F and pass
// through intact.
std::string Folded(const std::string& utf8_name) {
    std::string folded = utf8_name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace

void StartFontFiles() {
    if (FcInit() == FcFalse) throw Error("fontconfig could not be initialised");
    // fontconfig drops its own configuration only in FcFini; without it every program that
    // draws text would end with a reported leak.
    std::atexit(FcFini);
}

std::set<std::string> FontFamilies() {
    std::set<std::string> families;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, all, fields);
    if (fonts != nullptr) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* name = nullptr;
            // One font can carry several family names, so n counts up until fontconfig has no
            // more; the set absorbs names repeated by other styles.
            for (int n = 0;
                 FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
                families.insert(Folded(reinterpret_cast<const char*>(name)));
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(fields);
    FcPatternDestroy(all);
    return families;
}

// fontconfig's aliases make "Arial" Liberation Sans.
FontFile MatchFontFile(const std::string& utf8_name, bool bold, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8_name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects a pattern with aliases and
    // defaults filled in.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FontFile match;
    FcChar8* file = nullptr;
    if (found != nullptr && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to found, so it is copied before found is destroyed.
        match.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &match.index);
    }
    if (found != nullptr) FcPatternDestroy(found);
    return match;
}

}  // namespace kinetra::gfx::detail
