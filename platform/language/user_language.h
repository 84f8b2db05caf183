#pragma once
// The user's language for what the programs say. The texts are written in the code in the
// language they were first given in (the lesson player's own German texts, English for the
// rest); gettext catalogs (po/) carry each into the other language. Texts are Windows-1252,
// as every text inside the program.
#include <initializer_list>
#include <string>

namespace kinetra {

enum class Language { German, English };

// The language's code: its catalogs' folder, and what the page and kinetra.play call it.
const char* CodeOf(Language language);

// German when the first of these that is set (KINETRA_LANG, LC_ALL, LC_MESSAGES, LANG, each
// may be null) names German, English otherwise.
Language LanguageOf(const char* kinetraLang, const char* lcAll, const char* lcMessages,
                    const char* lang);

// From now on texts are given in this language, from the catalogs installed with the program
// (or those of the build tree it runs from). Until the first call every text stays as written.
void UseLanguage(Language language);

// The text in the chosen language.
std::string Translated(const char* text);
// The same, with %1, %2, ... replaced by the arguments in their order.
std::string Translated(const char* text, std::initializer_list<std::string> arguments);

}  // namespace kinetra
