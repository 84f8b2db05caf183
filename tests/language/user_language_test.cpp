// The user's language: texts through the catalogs of the build tree, both ways, and the
// arguments put into them.
#include "platform/language/user_language.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kinetra {
namespace {

// Texts of both kinds: the lesson player's German ones and the programs' English ones.
const char* const kGermanText =
    "Integer\xFC"
    "berlauf";
const char* const kEnglishText = "unknown option %1";

// Declared first, so that it runs first also when the cases share one process: until a
// language is chosen, every text stays as written.
TEST(UserLanguage, BeforeAChoiceEveryTextStaysAsWritten) {
    EXPECT_EQ(Translated(kGermanText), kGermanText);
    EXPECT_EQ(Translated(kEnglishText), kEnglishText);
}

TEST(UserLanguage, EachLanguageTranslatesTheTextsOfTheOther) {
    struct Case {
        Language language;
        const char* text;
        const char* shown;  // Windows-1252
    };
    const Case cases[] = {
        {Language::English, kGermanText, "Integer overflow"},
        {Language::English, kEnglishText, "unknown option %1"},
        {Language::German, kGermanText, kGermanText},
        {Language::German, kEnglishText, "unbekannte Option %1"},
        {Language::German, "The script %1 has no page.", "Das Script %1 hat keine Seite."},
        {Language::German, "Cannot watch the lesson for changes: %1",
         "Die Lektion kann nicht auf \xC4nderungen beobachtet werden: %1"},
        // A text no catalog has stays as it is.
        {Language::German, "No such text", "No such text"},
        {Language::English, "Keine solche Meldung", "Keine solche Meldung"},
    };
    for (const Case& c : cases) {
        UseLanguage(c.language);
        EXPECT_EQ(Translated(c.text), c.shown) << c.text;
    }
}

TEST(UserLanguage, ArgumentsTakeTheirPlacesWhereverTheTranslationPutsThem) {
    UseLanguage(Language::English);
    EXPECT_EQ(Translated("Die Animation %1 ist zu gro\xDF (%2 x %3).", {"Tanz.bmp", "9", "7"}),
              "The animation Tanz.bmp is too large (9 x 7).");
    UseLanguage(Language::German);
    EXPECT_EQ(Translated("%1 needs a value", {"--out"}), "--out braucht einen Wert");
    // Text without a catalog entry: numbered places beyond the arguments and lone percent
    // signs stay; an argument's own %1 is not replaced again.
    EXPECT_EQ(Translated("%1 of %2, 100%, %3", {"%2", "x"}), "%2 of x, 100%, %3");
}

// The text filled with up to three values, as the program passes them.
std::string Filled(const std::string& text, const std::vector<std::string>& values) {
    switch (values.size()) {
        case 0: return Translated(text.c_str(), {});
        case 1: return Translated(text.c_str(), {values[0]});
        case 2: return Translated(text.c_str(), {values[0], values[1]});
        case 3: return Translated(text.c_str(), {values[0], values[1], values[2]});
    }
    ADD_FAILURE() << "a case with more values than Filled passes on: " << text;
    return {};
}

// The cases the page's own texts are filled by too (fill_cases.txt), texts no catalog has.
TEST(UserLanguage, PlacesAreFilledAsThePageFillsItsTexts) {
    std::ifstream cases(KINETRA_TEST_DATA "/fill_cases.txt");
    ASSERT_TRUE(cases);
    int count = 0;
    for (std::string line; std::getline(cases, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        // A last empty value leaves no field behind the tab.
        if (line.back() == '\t') fields.emplace_back();
        ASSERT_GE(fields.size(), 2u) << line;
        const std::vector<std::string> values(fields.begin() + 2, fields.end());
        EXPECT_EQ(Filled(fields[1], values), fields[0]) << line;
        ++count;
    }
    EXPECT_GE(count, 10);
}

TEST(UserLanguage, GermanOnlyForAGermanSetting) {
    EXPECT_EQ(LanguageOf(nullptr, nullptr, nullptr, "de_DE.UTF-8"), Language::German);
    EXPECT_EQ(LanguageOf(nullptr, nullptr, nullptr, "deutsch"), Language::German);
    EXPECT_EQ(LanguageOf(nullptr, nullptr, nullptr, "dk"), Language::English);
    EXPECT_EQ(LanguageOf(nullptr, nullptr, nullptr, nullptr), Language::English);
    EXPECT_EQ(LanguageOf("", "", "", "C.UTF-8"), Language::English);
}

}  // namespace
}  // namespace kinetra
