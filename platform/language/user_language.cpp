#include "platform/language/user_language.h"

#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/language/message_catalog.h"

#if defined(__GLIBC__)
// glibc caches what it found in the catalogs; a change of language must make it look again.
extern "C" int _nl_msg_cat_cntr;
#endif

namespace kinetra {
namespace {

constexpr const char* kDomain = "kinetra";
bool chosen = false;
#if !defined(__GLIBC__)
MessageCatalog catalog;
#endif

bool NamesGerman(std::string_view setting) {
    return setting.substr(0, 2) == CodeOf(Language::German);
}

// The installed catalogs, or the build tree's when the program runs from there; the page's
// player is told where its page put them (KINETRA_LOCALE_DIR).
const char* CatalogFolder() {
    const char* given = std::getenv("KINETRA_LOCALE_DIR");
    if (given != nullptr && *given != '\0') return given;
    const std::string installed =
        std::string(KINETRA_INSTALLED_LOCALE_DIR) + "/de/LC_MESSAGES/kinetra.mo";
    return ::access(installed.c_str(), R_OK) == 0 ? KINETRA_INSTALLED_LOCALE_DIR
                                                  : KINETRA_BUILD_LOCALE_DIR;
}

}  // namespace

Language LanguageOf(const char* kinetraLang, const char* lcAll, const char* lcMessages,
                    const char* lang) {
    for (const char* setting : {kinetraLang, lcAll, lcMessages, lang}) {
        if (setting != nullptr && *setting != '\0')
            return NamesGerman(setting) ? Language::German : Language::English;
    }
    return Language::English;
}

const char* CodeOf(Language language) {
    switch (language) {
        case Language::German: return "de";
        case Language::English: return "en";
    }
    return "";
}

void UseLanguage(Language language) {
    const char* const name = CodeOf(language);
    // Only the messages' category: numbers and letters keep the C locale's rules, which
    // the lesson files and the printed PDF rely on.
#if defined(__GLIBC__)
    // With a locale other than plain "C", gettext follows LANGUAGE, so the choice does not
    // need the user's locale installed.
    ::setlocale(LC_MESSAGES, "C.UTF-8");
    ::setenv("LANGUAGE", name, 1);
    ::bindtextdomain(kDomain, CatalogFolder());
    ::bind_textdomain_codeset(kDomain, "CP1252");
    ++_nl_msg_cat_cntr;
#else
    catalog = MessageCatalog::Read(std::string(CatalogFolder()) + "/" + name + "/LC_MESSAGES/" +
                                   kDomain + ".mo");
#endif
    chosen = true;
}

std::string Translated(const char* text) {
    if (!chosen) return text;
#if defined(__GLIBC__)
    return ::dgettext(kDomain, text);
#else
    const std::string* translation = catalog.Find(text);
    return translation != nullptr ? *translation : std::string(text);
#endif
}

std::string Translated(const char* text, std::initializer_list<std::string> arguments) {
    const std::string pattern = Translated(text);
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t index = static_cast<std::size_t>(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            result += *(arguments.begin() + index);
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

}  // namespace kinetra
