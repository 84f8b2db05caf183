/*
 * Covers the small string helpers that the script code is built on: cleaning number texts,
 * splitting text pieces at their markers, trimming, dropping file extensions and cutting tokens.
 * SplitTextPiece, TrimLeadingBlanks and CutToken change the string they are given, so their tests
 * work on a copy and check what is left of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "script/attributes.h"

namespace kinetra {
namespace {

TEST(CleanNumberText, KeepsDigitsPointsAndALeadingMinus) {
    // A text with nothing usable becomes "0", but a lone minus or comma survives as "-" or "." and
    // is no integer later on. Other characters simply drop out, so "1e3" turns into 13.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "0"},
        {"abc", "0"},
        {"   ", "0"},
        {"42", "42"},
        {"10px", "10"},
        {" 12 ", "12"},
        {"+5", "5"},
        {"1 000", "1000"},
        {"-5", "-5"},
        {"--5", "-5"},
        {" -5", "5"},
        {"5-", "5"},
        {"-", "-"},
        {"1e3", "13"},
        {"1,5", "1.5"},
        {"1.5", "1.5"},
        {",", "."},
        {"-1,2,3", "-1.2.3"},
        {"\xB2"
         "3",
         "3"},
        {"x-1", "1"},
    };
    for (const auto& [text, cleaned] : cases) {
        SCOPED_TRACE("'" + text + "'");
        EXPECT_EQ(CleanNumberText(text), cleaned);
    }
}

struct PieceCase {
    std::string text;
    std::string piece;
    std::string rest;
    bool done;
};

TEST(SplitTextPiece, CutsBeforeEndMarkerFirstThenContinuationMarker) {
    // Without either marker the piece is empty, done is true and the text stays whole, so plain
    // "Hello" yields nothing. A piece cut at a marker loses the marker: one\ntwo\n gives "one" and
    // leaves two\n.
    const std::vector<PieceCase> cases = {
        {R"(Hello\0" more)", "Hello", R"(" more)", true},
        {R"(Hello \n)", "Hello ", "", false},
        // The end marker wins even when the continuation marker comes first.
        {R"(a\nb\0c)", R"(a\nb)", "c", true},
        {R"(\0)", "", "", true},
        {R"(one\ntwo\n)", "one", R"(two\n)", false},
        // Markers are compared with case.
        {R"(Hello \N)", "", R"(Hello \N)", true},
        {"Hello", "", "Hello", true},
        {"", "", "", true},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // Starts with the opposite of the expected value, so a call that forgets to set done
        // fails.
        bool done = !c.done;
        EXPECT_EQ(SplitTextPiece(text, R"(\0)", R"(\n)", done), c.piece);
        EXPECT_EQ(text, c.rest);
        EXPECT_EQ(done, c.done);
    }
}

TEST(TrimLeadingBlanks, RemovesOnlyLeadingCode32) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"   <PAGE ID=\"1\">", "<PAGE ID=\"1\">"},
        {"\t <PAGE>", "\t <PAGE>"},
        {" \t<PAGE>", "\t<PAGE>"},
        {"<PAGE>  ", "<PAGE>  "},
        {"     ", ""},
        {"", ""},
        {"\xA0x", "\xA0x"},
    };
    for (const auto& [line, trimmed] : cases) {
        SCOPED_TRACE("'" + line + "'");
        std::string text = line;
        TrimLeadingBlanks(text);
        EXPECT_EQ(text, trimmed);
    }
}

TEST(RemoveFileExt, DropsTheExtensionOfTheLastPathPart) {
    // A point counts only behind the last backslash or colon: dir.x\file keeps its point and c:.x
    // becomes "c:". Only the last extension goes, so archive.tar.gz keeps .tar.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pic.jpg", "pic"},
        {"pic", "pic"},
        {"archive.tar.gz", "archive.tar"},
        {R"(dir.x\file)", R"(dir.x\file)"},
        {R"(dir.x\file.bmp)", R"(dir.x\file)"},
        {"c:file", "c:file"},
        {"c:.x", "c:"},
        {"name.", "name"},
        {".hidden", ""},
        {"", ""},
    };
    for (const auto& [name, stripped] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RemoveFileExt(name), stripped);
    }
}

TEST(CutToken, CutsTextBeforeFirstSeparatorTogetherWithIt) {
    struct Case {
        std::string text;
        char separator;
        std::string token;
        std::string rest;
    };
    // An empty token has two meanings: ";x" really starts with an empty one, while a text without
    // the separator gives an empty token and stays whole. Only the rest tells them apart.
    const std::vector<Case> cases = {
        {"10;20;30", ';', "10", "20;30"},
        {R"(12" Y="5")", '"', "12", R"( Y="5")"},
        {";x", ';', "", "x"},
        {"x;", ';', "x", ""},
        {"no separator", ';', "", "no separator"},
        {"", ';', "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(CutToken(text, c.separator), c.token);
        EXPECT_EQ(text, c.rest);
    }
}

}  // namespace
}  // namespace kinetra
