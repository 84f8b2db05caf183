/*
 * Checks the script's small text and number helpers against tables of inputs and exact results.
 * The two integer readers form a contrast: TextToInt converts a whole text or raises, while
 * LeadingIntegerValue takes what it can from the front and gives 0 when no number is there.
 * SCOPED_TRACE names the current input, so a failure inside a loop can be traced to its row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "error_text.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

using test::ErrorText;
using test::NotAnInteger;

TEST(UpperCase, ChangesOnlyAsciiLetters) {
    // \xE4 is a-umlaut and \xFF y-diaeresis in Windows-1252; a locale-aware upper-casing would
    // change them and make script positions disagree with the line.
    EXPECT_EQ(UpperCase("abz AZ 09 {`@[\xE4\xFF\xFC"), "ABZ AZ 09 {`@[\xE4\xFF\xFC");
    EXPECT_EQ(UpperCase(""), "");
}

TEST(FileExtension, TakesTheExtensionOfTheLastPathPart) {
    // The dot belongs to the result, so "x." gives "." and not an empty text. A dot before the
    // last slash or backslash is part of a directory and does not count.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x.jpg", ".jpg"}, {"x.tar.GZ", ".GZ"},      {"x", ""},   {R"(a.b\c)", ""}, {"a.b/c", ""},
        {"c:x", ""},       {R"(a.b\c.svg)", ".svg"}, {"x.", "."}, {"", ""},
    };
    for (const auto& [name, ext] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileExtension(name), ext);
    }
}

TEST(TextToInt, ConvertsStrictDecimalText) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"-0", 0},
        {"000123", 123},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"00000000000002147483647", std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TextToInt(text), value);
    }
}

TEST(TextToInt, AnythingElseRaisesWithTheTextAsGiven) {
    // 4294967296 is 2^32 and would turn into 0 if it were cut to 32 bits before the range check;
    // the long row of nines does not fit a signed 64-bit value either.
    for (const std::string text :
         {"", "-", "+", "+42", "1.5", "1,5", " 5", "5 ", "1 000", "--5", "+-5", "5-", "$1F", "0x1F",
          "2147483648", "-2147483649", "4294967296", "99999999999999999999", "\xB2"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorText([&] { TextToInt(text); }), NotAnInteger(text));
    }
}

TEST(LeadingIntegerValue, TakesTheNumberBeforeTheFirstCharacterThatDoesNotFit) {
    // Reading stops before the digit that would leave the range: the long row of nines ends at
    // 999999999, as a tenth nine would exceed 2147483647. Eight hex digits fill all 32 bits, so
    // $FFFFFFFF comes out as -1.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"255", 255},
        {"  -12", -12},
        {"+7", 7},
        {"$FF0000", 0xFF0000},
        {"0x00ff00", 0xFF00},
        {"0XAb", 0xAB},
        {"12abc", 12},
        {"1,5", 1},
        {"abc", 0},
        {"", 0},
        {"$", 0},
        {"0x", 0},
        {"$FFFFFFFF", -1},
        {"99999999999", 999999999},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LeadingIntegerValue(text), value);
    }
}

TEST(IntToText, PlainDecimal) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-17), "-17");
    // This value has no positive counterpart in 64 bits, so negating it before the conversion
    // would overflow.
    EXPECT_EQ(IntToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(TextToInt(IntToText(std::numeric_limits<std::int32_t>::min())),
              std::numeric_limits<std::int32_t>::min());
}

TEST(SplitPath, SplitsAtTheLastBackslash) {
    struct Case {
        std::string path;
        std::string dir;
        std::string file;
    };
    const std::vector<Case> cases = {
        {R"(C:\lessons\demo\script.txt)", R"(C:\lessons\demo)", "script.txt"},
        {R"(demo\)", "demo", ""},
        {R"(\script.txt)", "", "script.txt"},
        {"script.txt", "script.txt", "script.txt"},
        {"a/b.txt", "a/b.txt", "a/b.txt"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // SplitPath cuts its argument down to the directory and returns the file name, so it gets
        // a copy it may change. Without a backslash both come out as the whole path.
        std::string path = c.path;
        EXPECT_EQ(SplitPath(path), c.file);
        EXPECT_EQ(path, c.dir);
    }
}

}  // namespace
}  // namespace kinetra
