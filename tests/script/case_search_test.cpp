/*
 * Compares the searches that ignore case with the plain way of doing it, which is to search an
 * upper-cased copy of the text. A fixed table covers the edge cases, then random lines look for
 * differences. The needles are written in upper case throughout.
 */
#include <gtest/gtest.h>

#include <random>

#include "script/small_functions.h"

namespace kinetra {
namespace {

TEST(CaseSearch, AnswersAsTheUpperCasedCopyWould) {
    struct Case {
        std::string text;
        std::string needle;
        bool contains;
        bool startsWith;
    } cases[] = {
        {"<page id=\"3\">", "<PAGE", true, true},
        {"x<Page ID=\"3\">", "ID=\"3\"", true, false},
        {"<PAGE ID=\"30\">", "ID=\"3\"", false, false},
        {"\t<definition>", "<DEFINITION", true, false},
        {"<defin", "<DEFINITION", false, false},
        {"\xE4<run>", "<RUN>", true, false},  // bytes above 127 stay as they are
        {"", "<RUN", false, false},
        {"abc", "", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContainsIgnoringCase(c.text, c.needle), c.contains) << c.text;
        EXPECT_EQ(StartsWithIgnoringCase(c.text, c.needle), c.startsWith) << c.text;
    }
}

TEST(CaseSearch, AgreesWithTheCopyOnRandomLines) {
    // A fixed seed repeats the same 5000 lines on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    const std::string alphabet = "<>=\"aAbBiIdD0123 \xE4\xC4";
    // The last literal is split because a hex escape would otherwise take the A as a further
    // digit.
    const std::string needles[] = {"<A", "ID=\"1\"", "AB", "B<",
                                   "\xC4"
                                   "A"};
    for (int round = 0; round < 5000; ++round) {
        std::string text(random() % 12, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        for (const std::string& needle : needles) {
            ASSERT_EQ(ContainsIgnoringCase(text, needle),
                      UpperCase(text).find(needle) != std::string::npos)
                << text << " / " << needle;
        }
    }
}

}  // namespace
}  // namespace kinetra
