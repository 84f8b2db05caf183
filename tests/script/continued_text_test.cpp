/*
 * Checks how a text spread over several script lines is put together. ReadContinuedText gets the
 * element line, the whole script and a cursor to the line after the element; it returns the joined
 * text, moves the cursor past the continuation lines and cuts a closed TEXT attribute from the
 * element line. An element line whose quote stays open is left unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/attributes.h"

namespace kinetra {
namespace {

struct ContinuedCase {
    const char* what;
    std::string firstLine;
    std::vector<std::string> lines;  // the script lines from the cursor on
    std::string text;
    // Counts the steps of the cursor, which may go beyond the last line: when the lines run out
    // after "b\n, the cursor still moves on by 2 although only one line was there.
    int linesTaken;
    std::string firstLineAfter;
};

// The element line stands just before the cursor; the lines after it come from the table.
TEST(ReadContinuedText, JoinsPiecesAndConsumesTheContinuationLines) {
    const std::vector<ContinuedCase> cases = {
        {"single line",
         R"(<TEXT ID="1" TEXT="Hello\0" X="5">)",
         {"<NEXT>"},
         "Hello",
         0,
         R"(<TEXT ID="1"  X="5">)"},
        {"two lines",
         R"(<TEXT TEXT="Hello \n)",
         {R"(,"world\0">)", "<NEXT>"},
         "Hello world",
         1,
         R"(<TEXT TEXT="Hello \n)"},
        {"three lines, text before the comma ignored",
         R"(<TEXT TEXT="a\n)",
         {R"(  junk ,"b\n)", R"(,"c\0" tail)", "<NEXT>"},
         "abc",
         2,
         R"(<TEXT TEXT="a\n)"},
        {"closed quote around a continued piece",
         R"(TEXT="a\n" X="1")",
         {R"(,"b\0")"},
         "ab",
         1,
         R"( X="1")"},
        {"anything after the marker ignored", R"(TEXT="Hi\0 there")", {}, "Hi", 0, ""},
        {"value without marker", R"(<TEXT TEXT="Hello">)", {"<NEXT>"}, "", 0, "<TEXT >"},
        {"no TEXT attribute", R"(<TEXT ID="2">)", {"<NEXT>"}, "", 0, R"(<TEXT ID="2">)"},
        {"last line without closing quote loses its piece",
         R"(TEXT="Hello \n)",
         {R"(,"world\0)", "<NEXT>"},
         "Hello ",
         1,
         R"(TEXT="Hello \n)"},
        {"capital N is no continuation",
         R"(TEXT="Hello \N)",
         {R"(,"world\0")"},
         "",
         0,
         R"(TEXT="Hello \N)"},
        {"continuation line without its attribute ends the text",
         R"(TEXT="a\n)",
         {R"(<IMAGE ID="4">)", R"(,"b\0")"},
         "a",
         1,
         R"(TEXT="a\n)"},
        {"lines run out", R"(TEXT="a\n)", {R"(,"b\n)"}, "ab", 2, R"(TEXT="a\n)"},
        {"no lines at all", R"(TEXT="a\n)", {}, "a", 1, R"(TEXT="a\n)"},
    };
    for (const ContinuedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The element line stands at index 1, so the cursor starts at 2. A line before it makes
        // sure that the cursor is used as an index into the whole script.
        std::vector<std::string> script = {"<PAGE ID=\"1\">", c.firstLine};
        script.insert(script.end(), c.lines.begin(), c.lines.end());
        // The reader changes this copy only; the script keeps the full line.
        std::string line = c.firstLine;
        int cursor = 2;
        EXPECT_EQ(ReadContinuedText(line, script, cursor), c.text);
        EXPECT_EQ(cursor, 2 + c.linesTaken);
        EXPECT_EQ(line, c.firstLineAfter);
    }
}

}  // namespace
}  // namespace kinetra
