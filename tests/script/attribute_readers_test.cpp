/*
 * Runs the four attribute readers over tables of script lines. A reader gets the search text with
 * its opening quote, such as X=", the line by reference and a default. If it finds the text and a
 * closing quote, it returns the value and cuts the attribute out of the line; otherwise it returns
 * the default and leaves the line alone. ReadTextAttr also accepts an open quote when a
 * continuation marker follows. Since a read shortens the line, later reads on it depend on earlier
 * ones, so each table case starts from its own copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_text.h"
#include "script/attributes.h"

namespace kinetra {
namespace {

using test::ErrorText;
using test::NotAnInteger;

// Differs from every value in the tables, so a fallback can't pass for a value that was read: X=""
// must give an empty string, not this text.
const std::string kDefault = "<default>";

struct LookupCase {
    const char* line;
    const char* name;
    std::string value;  // kDefault when the reader must fall back
    const char* lineAfter;
};

// ReadStrAttr hands back the raw value, so it shows the shared lookup and consumption.
TEST(AttributeLookup, FindsValueAndCutsAttributeOffTheLine) {
    // The name is searched as plain text without regard to case, not as a whole word. In PID="3"
    // ID="5" the search for ID=" hits at the second letter of PID, so 3 comes back and the P stays
    // behind in the line.
    const std::vector<LookupCase> cases = {
        {R"(<TEXT ID="3" X="40" Y="120">)", R"(X=")", "40", R"(<TEXT ID="3"  Y="120">)"},
        {R"(<text id="3" name="Hello">)", R"(NAME=")", "Hello", R"(<text id="3" >)"},
        {R"(Name="MiXed Case")", R"(NAME=")", "MiXed Case", ""},
        {R"(PID="3" ID="5")", R"(ID=")", "3", R"(P ID="5")"},
        {R"(INDEX="7" X="1")", R"(X=")", "7", R"(INDE X="1")"},
        // The name is found inside another value; the value then runs to the next quote.
        {R"(TEXT="Y=" Y="2")", R"(Y=")", " Y=", R"(TEXT="2")"},
        {R"(X="" Y="1")", R"(X=")", "", R"( Y="1")"},
        {R"(<DELAY WAIT="5")", R"(WAIT=")", "5", "<DELAY "},
        {"TEXT=\"Gr\xFC\xDF Gott\" ", R"(TEXT=")", "Gr\xFC\xDF Gott", " "},
        {R"(<PAGE X="12)", R"(X=")", kDefault, R"(<PAGE X="12)"},
        {R"(<PAGE Y="12">)", R"(X=")", kDefault, R"(<PAGE Y="12">)"},
        {"", R"(X=")", kDefault, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + c.line);
        std::string line = c.line;
        EXPECT_EQ(ReadStrAttr(c.name, line, kDefault), c.value);
        EXPECT_EQ(line, c.lineAfter);
    }
}

TEST(AttributeLookup, ReadingInFixedOrderTakesOneAttributeAfterTheOther) {
    // The first read of ID=" takes the 3 out of PID, the second then reaches the real ID with 5,
    // and the third finds nothing and gives -1. Swapping the reads of PID and ID would swap their
    // values. The four blanks left at the end stood before the attributes that were cut out.
    std::string line = R"(<BUTTON PID="3" ID="5" x="-4" VISIBLE="t" NAME="Go">)";
    EXPECT_EQ(ReadIntAttr(R"(ID=")", line, -1), 3);
    EXPECT_EQ(ReadIntAttr(R"(ID=")", line, -1), 5);
    EXPECT_EQ(ReadIntAttr(R"(ID=")", line, -1), -1);
    EXPECT_EQ(ReadIntAttr(R"(X=")", line, 10), -4);
    EXPECT_TRUE(ReadBoolAttr(R"(VISIBLE=")", line, false));
    EXPECT_EQ(ReadStrAttr(R"(NAME=")", line, ""), "Go");
    EXPECT_EQ(line, "<BUTTON P    >");
}

TEST(ReadIntAttr, ConvertsTheCleanedValue) {
    // An empty value or one without digits counts as 0 and not as the default. A minus is kept
    // only as the very first character, so " -5" loses it and gives 5, while "--5" keeps one.
    const std::vector<std::pair<const char*, int>> cases = {
        {R"(X="40")", 40},
        {R"(X="")", 0},
        {R"(X="abc")", 0},
        {R"(X="10px")", 10},
        {R"(X="+5")", 5},
        {R"(X="-5")", -5},
        {R"(X=" -5")", 5},
        {R"(X="--5")", -5},
        {R"(X="5-")", 5},
        {R"(X="1 000")", 1000},
        {R"(X="007")", 7},
        {R"(X="2147483647")", 2147483647},
        {R"(X="-2147483648")", -2147483647 - 1},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::string line = text;
        // The default 99 is none of the expected numbers, so a wrong fallback would show.
        EXPECT_EQ(ReadIntAttr(R"(X=")", line, 99), expected);
        EXPECT_EQ(line, "");
    }
}

TEST(ReadIntAttr, DefaultOnlyWhenAttributeOrClosingQuoteIsMissing) {
    // The last text lacks the opening quote, which belongs to the search text, so it counts as a
    // missing attribute.
    for (const char* text : {R"(Y="4")", R"(X="12)", R"(X=)"}) {
        SCOPED_TRACE(text);
        std::string line = text;
        EXPECT_EQ(ReadIntAttr(R"(X=")", line, 99), 99);
        EXPECT_EQ(line, text);
    }
}

TEST(ReadIntAttr, ValueThatIsNoIntegerRaisesWithTheCleanedText) {
    // The message quotes the text after cleaning: "1,5" is reported as 1.5 and "-x" as a lone
    // minus. The two ten-digit numbers lie just one beyond the 32-bit limits.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"(X="1.5")", "1.5"},
        {R"(X="1,5")", "1.5"},
        {R"(X="-")", "-"},
        {R"(X="-x")", "-"},
        {R"(X="2147483648")", "2147483648"},
        {R"(X="-2147483649")", "-2147483649"},
        {R"(X="99999999999999999999")", "99999999999999999999"},
    };
    for (const auto& [text, cleaned] : cases) {
        SCOPED_TRACE(text);
        // The second attribute gives the line something to keep, so cutting one attribute can be
        // told from emptying the line.
        std::string line = std::string(text) + " Y=\"1\"";
        EXPECT_EQ(ErrorText([&] { ReadIntAttr(R"(X=")", line, 0); }), NotAnInteger(cleaned));
        // The attribute is taken off before its value is converted.
        EXPECT_EQ(line, R"( Y="1")");
    }
}

TEST(ReadBoolAttr, OnlyTheLetterTIsTrue) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"(VISIBLE="T")", true},     {R"(VISIBLE="t")", true},   {R"(visible="t")", true},
        {R"(VISIBLE="TRUE")", false}, {R"(VISIBLE="1")", false},  {R"(VISIBLE="")", false},
        {R"(VISIBLE=" T")", false},   {R"(VISIBLE="T ")", false}, {R"(VISIBLE="F")", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // A value that is present must win over either default: "F" gives false even when the
        // default is true.
        for (bool def : {false, true}) {
            std::string line = text;
            EXPECT_EQ(ReadBoolAttr(R"(VISIBLE=")", line, def), expected);
            EXPECT_EQ(line, "");
        }
    }
}

TEST(ReadBoolAttr, MissingAttributeGivesTheDefault) {
    for (bool def : {false, true}) {
        std::string line = R"(<IMAGE VISIBLE="T)";
        EXPECT_EQ(ReadBoolAttr(R"(VISIBLE=")", line, def), def);
        EXPECT_EQ(ReadBoolAttr(R"(HIDDEN=")", line, def), def);
        EXPECT_EQ(line, R"(<IMAGE VISIBLE="T)");
    }
}

TEST(ReadTextAttr, OpenQuoteWithContinuationMarkerTakesTheRestOfTheLine) {
    // In these raw strings \n is a backslash and a letter, not a line break. When the quote stays
    // open, the value is returned but the line is not cut, unlike an ordinary read. Either case of
    // the letter is accepted here, while \0 without a closing quote falls back to the default.
    const std::vector<LookupCase> cases = {
        {R"(A="1" TEXT="Hello \n)", R"(TEXT=")", R"(Hello \n)", R"(A="1" TEXT="Hello \n)"},
        {R"(text="Hello \N more)", R"(TEXT=")", R"(Hello \N more)", R"(text="Hello \N more)"},
        {R"(,"world\n)", R"(,")", R"(world\n)", R"(,"world\n)"},
        {R"(TEXT="Hello \0)", R"(TEXT=")", kDefault, R"(TEXT="Hello \0)"},
        {R"(TEXT="Hello)", R"(TEXT=")", kDefault, R"(TEXT="Hello)"},
        // A closing quote makes it an ordinary value, marker or not.
        {R"(TEXT="Hi\n" X="1")", R"(TEXT=")", R"(Hi\n)", R"( X="1")"},
        {R"(TEXT="Hi\0")", R"(TEXT=")", R"(Hi\0)", ""},
        {R"(X="1")", R"(TEXT=")", kDefault, R"(X="1")"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        EXPECT_EQ(ReadTextAttr(c.name, line, kDefault), c.value);
        EXPECT_EQ(line, c.lineAfter);
    }
}

}  // namespace
}  // namespace kinetra
