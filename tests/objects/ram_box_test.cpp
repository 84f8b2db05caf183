/*
 * Checks a variable box against real text files: tagged lines are parsed into named variables,
 * changed by name and written back. Each test gets a new fixture with its own temporary folder and
 * box, so no variable carries over from one test to the next. Within a test the steps build on
 * each other, because the box keeps its values until the file is loaded again.
 */
#include "objects/ram_box.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;

struct RamBoxFixture : ::testing::Test {
    // Overwrites the file before loading, so a test can call this repeatedly; each load replaces
    // the variables of the one before.
    TRamBoxObject& Load(const std::string& file) {
        dir.Write("vars.txt", file);
        box.VarFileName = "VARS.TXT";  // names from scripts are found whatever their case
        box.LoadVariables(dir.Path());
        return box;
    }
    TempDir dir;
    TRamBoxObject box{0, 0, 10, 10, "box", 1};
};

TEST_F(RamBoxFixture, ReadsVariableLinesWithTheirDefaults) {
    Load(
        "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"10\" TEXT=\"Punkte\"/>\r\n"
        "not a variable\r\n"
        "  text before <var name=\"score\" type=\"s\" value=\"Abc\">\n"
        "<VAR TYPE=\"X\">\n"
        "<VAR >\n"  // all defaults
        "<VAR>\n"   // no blank after the tag: no variable
        "<VARIABLE NAME=\"no\">\n");
    // Four of the seven lines count, kept in file order; the plain text, the bare tag and the
    // longer tag name add no entry.
    ASSERT_EQ(box.Variables.Count(), 4);
    struct Expected {
        std::string name;
        int isInteger;
        std::string value, text;
    } expected[] = {
        {"Score", 1, "10", "Punkte"},
        {"score", 0, "Abc", ""},
        {"Var", 1, "0", ""},  // TYPE X: an integer variable
        {"Var", 0, "0", ""},
    };
    for (int i = 0; i < 4; ++i) {
        const TRamObject& v = *box.Variables.Items(i);
        EXPECT_EQ(v.VarName, expected[i].name);
        EXPECT_EQ(v.IsInteger, expected[i].isInteger);
        EXPECT_EQ(v.VarValue, expected[i].value);
        EXPECT_EQ(v.VarText, expected[i].text);
    }
    EXPECT_EQ(box.GetVariable("Score"), "10") << "names are compared with case";
    EXPECT_EQ(box.GetVariable("score"), "Abc");
    EXPECT_EQ(box.GetVariable("nobody"), "");
}

TEST_F(RamBoxFixture, IntegerArithmeticFollowsTheCleanedNumbers) {
    Load("<VAR NAME=\"n\" TYPE=\"I\" VALUE=\"10\">\n<VAR NAME=\"s\" TYPE=\"S\" VALUE=\"x\">\n");
    struct Step {
        char op;  // + - =
        std::string text;
        // The value after this step, which the next one starts from: 10 + 5 = 15, 15 - 3 = 12, 12
        // + -4 = 8, and "abc" adds 0.
        std::string after;
    } steps[] = {
        {'+', "5", "15"},  {'-', "3", "12"},    {'+', "-4x", "8"},
        {'+', "abc", "8"}, {'=', "1,5", "1.5"},
    };
    for (const Step& s : steps) {
        if (s.op == '+') box.AddToVariable("n", s.text);
        if (s.op == '-') box.SubtractFromVariable("n", s.text);
        if (s.op == '=') box.SetVariable("n", s.text);
        EXPECT_EQ(box.GetVariable("n"), s.after) << s.op << s.text;
    }
    // 1.5 is no whole number: the add fails and the value stays.
    EXPECT_THROW(box.AddToVariable("n", "1"), Error);
    EXPECT_EQ(box.GetVariable("n"), "1.5");

    // The largest 32-bit signed value: one more must throw instead of wrapping round, and the
    // stored text survives.
    box.SetVariable("n", "2147483647");
    EXPECT_THROW(box.AddToVariable("n", "1"), Error);
    EXPECT_EQ(box.GetVariable("n"), "2147483647");

    // A stored value is an optional minus sign and digits; a plus sign is not a number.
    Load("<VAR NAME=\"p\" TYPE=\"I\" VALUE=\"+5\">\n<VAR NAME=\"m\" TYPE=\"I\" VALUE=\"-5\">\n");
    EXPECT_THROW(box.AddToVariable("p", "1"), Error);
    EXPECT_EQ(box.GetVariable("p"), "+5");
    box.AddToVariable("m", "1");
    EXPECT_EQ(box.GetVariable("m"), "-4");
    // The load for p and m dropped n and s, so s has to be brought back for the string checks.
    Load("<VAR NAME=\"n\" TYPE=\"I\" VALUE=\"10\">\n<VAR NAME=\"s\" TYPE=\"S\" VALUE=\"x\">\n");

    box.AddToVariable("s", "5");
    box.SubtractFromVariable("s", "5");
    EXPECT_EQ(box.GetVariable("s"), "x");
    // A string variable keeps its comma, where the integer n turned the same "1,5" into "1.5".
    box.SetVariable("s", "1,5 \"q\"");
    EXPECT_EQ(box.GetVariable("s"), "1,5 \"q\"");
    box.AddToVariable("missing", "1");  // no such variable: nothing
}

TEST_F(RamBoxFixture, WritesEveryVariableBackInItsLineFormat) {
    Load(
        "<VAR NAME=\"Score\" TYPE=\"x\" VALUE=\"3\" TEXT=\"t\">\n"
        "<VAR NAME=\"Score\" TYPE=\"s\" VALUE=\"a\">\n");
    box.AddToVariable("Score", "4");
    box.SetVariable("Score", "7");  // the first of the two
    // Both variables are called Score and a lookup by name stops at the first, so the second is
    // reached by index.
    box.Variables.Items(1)->VarValue = "he said \"hi\"";
    box.SaveVariables();
    EXPECT_EQ(TempDir::Read(dir / "vars.txt"),
              "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"7\" TEXT=\"t\"/>\r\n"
              "<VAR NAME=\"Score\" TYPE=\"S\" VALUE=\"he said \"hi\"\" TEXT=\"\"/>\r\n");
    // Written unescaped, the value ends at its first quote when read again.
    box.LoadVariables(dir.Path());
    EXPECT_EQ(box.Variables.Items(1)->VarValue, "he said ");
}

TEST_F(RamBoxFixture, AMissingFileGivesNoVariables) {
    box.VarFileName = "nothing.txt";
    box.LoadVariables(dir.Path());
    EXPECT_FALSE(box.HasVariables());
    // Var is the default name, and a variable made from defaults would answer "0", so the empty
    // result shows none was created.
    EXPECT_EQ(box.GetVariable("Var"), "");
}

}  // namespace
}  // namespace kinetra
