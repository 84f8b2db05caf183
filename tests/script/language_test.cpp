// The rows of the lesson language: complete, read in their order, and the facts the other
// readers take from them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "script/language.h"
#include "script/named_files.h"
#include "script/row_reader.h"
#include "script/script_file.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

// Every number a line can be classified as has its row, and every row's integer defaults
// are numbers: the builders and handlers would otherwise fail at their first line.
TEST(LanguageRows, EveryKindAndCodeHasARowWithReadableDefaults) {
    // Goes through the plain numbers, so a number whose row is missing is found without naming it.
    // The upper bounds here and in the loop below must grow with the highest number in use.
    for (int n = 1; n <= 21; ++n) {
        const auto kind = static_cast<ElementKind>(n);
        const bool used = n != 1 && n != 15;  // numbers no tag has ever had
        EXPECT_EQ(ElementRowOf(kind) != nullptr, used) << "element kind " << n;
    }
    for (int n = 1; n <= 25; ++n) {
        const auto code = static_cast<CommandCode>(n);
        const bool used = n != 10 && n != 20;
        EXPECT_EQ(CommandRowOf(code) != nullptr, used) << "command code " << n;
    }
    // Shared by the element, command, operation and RDI rows, which all carry the same kind of
    // attribute list.
    const auto checkDefaults = [](AttributeList list) {
        for (const AttributeRule& rule : list) {
            // Only these four kinds have a default that must be readable as a number, so
            // IntDefault is not called for the others.
            if (rule.Kind == ValueKind::Integer || rule.Kind == ValueKind::Colour ||
                rule.Kind == ValueKind::PageId || rule.Kind == ValueKind::ElementId) {
                EXPECT_NO_THROW(IntDefault(rule)) << rule.Key;
            }
            // The attribute readers start the value right behind the search text, so a key has to
            // include the equals sign and the opening quote.
            EXPECT_TRUE(rule.Key.ends_with("=\"")) << rule.Key;
        }
    };
    for (const ElementRow& row : ElementRows())
        checkDefaults(row.Reads);
    for (const CommandRow& row : CommandRows())
        checkDefaults(row.Reads);
    // Operations live in three separate tables, and each has to be walked by itself.
    for (WordTable table : {WordTable::Execute, WordTable::Ram, WordTable::Random})
        for (const OperationRow& row : OperationRows(table))
            checkDefaults(row.Reads);
    for (const RdiRow& row : RdiRows())
        checkDefaults(row.Reads);
}

TEST(LanguageRows, FactsOtherReadersAsk) {
    EXPECT_TRUE(IsClickableKind(ElementKind::PictureButton));
    EXPECT_TRUE(IsClickableKind(ElementKind::TextButton));
    EXPECT_TRUE(IsClickableKind(ElementKind::MemoryGame));
    EXPECT_FALSE(IsClickableKind(ElementKind::Text));
    EXPECT_FALSE(IsClickableKind(ElementKind::None));
    // One command stands for each of the five effects a command can have on its run.
    EXPECT_EQ(CommandRowOf(CommandCode::CloseAll)->Run, RunEffect::Ends);
    EXPECT_EQ(CommandRowOf(CommandCode::Delay)->Run, RunEffect::Waits);
    EXPECT_EQ(CommandRowOf(CommandCode::Open)->Run, RunEffect::OpensPage);
    EXPECT_EQ(CommandRowOf(CommandCode::StopApp)->Run, RunEffect::Stops);
    EXPECT_EQ(CommandRowOf(CommandCode::MoveCursor)->Run, RunEffect::GoesOn);
    // Operations are looked up by a table and a small number, so the enum value is cast; the table
    // says which set of operations the number belongs to.
    const OperationRow* next =
        OperationRowOf(WordTable::Random, static_cast<std::uint8_t>(RandomOperation::Next));
    // Stops the test here if the row is missing, since the next line dereferences it.
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Reach, OperationReach::ChoosesPage);
    EXPECT_TRUE(ElementRowOf(ElementKind::Text)->ContinuedText);
    // The attribute is asked for by its bare name, although the key in the row ends with the
    // equals sign and the quote.
    EXPECT_EQ(FindAttribute(ElementRowOf(ElementKind::PictureButton)->Reads, "NAME")->File,
              FileRole::Picture);
}

// An RDI line counts only at its start and only in its mode; a settings line always counts.
TEST(LanguageRows, RdiLinesByModeAndPlace) {
    // The settings line is the one read while the mode is still None. In the last case the letters
    // go on after RANDOM, so it is not taken for a settings line.
    struct Case {
        const char* line;
        RandomBoxMode mode;
        bool read;
    } cases[] = {
        {"<RANDOM TYPE=\"PICTURE\">", RandomBoxMode::None, true},
        {"<ADDPICTURE ANSWER=\"1\">", RandomBoxMode::None, false},  // before the settings
        {"<ADDPICTURE ANSWER=\"1\">", RandomBoxMode::Pictures, true},
        {"<ADDMIDI ANSWER=\"1\">", RandomBoxMode::Pictures, false},  // of another mode
        {"<ADDMIDI ANSWER=\"1\">", RandomBoxMode::Examples, true},
        {"X <ADDMIDI ANSWER=\"1\">", RandomBoxMode::Examples, false},
        {"<RANDOMX>", RandomBoxMode::Pictures, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RdiLineOf(c.line, c.mode) != nullptr, c.read) << c.line;
    // The same opening text leads to different rows: in MidiFile mode the line has NBEAT, in
    // Examples mode NMSG. The mode must therefore be known before the attributes of a line can be
    // read.
    EXPECT_NE(FindAttribute(RdiLineOf("<ADDMIDI", RandomBoxMode::MidiFile)->Reads, "NBEAT"),
              nullptr);
    EXPECT_NE(FindAttribute(RdiLineOf("<ADDMIDI", RandomBoxMode::Examples)->Reads, "NMSG"),
              nullptr);
}

TEST(RowReader, TakesTheRowsDefaultsAndRefusesReadsOutOfOrder) {
    // The line holds neither ID nor HEIGHT, so 100 and 20 are the row's defaults, while X comes
    // from the line. Reading goes forward through the row's list: once HEIGHT has been read, Y
    // lies behind and is refused, whether or not the line contains it.
    std::string line = "<TEXT X=\"5\" VISIBLE=\"f\">";
    RowReader read(ElementRowOf(ElementKind::Text)->Reads, line);
    EXPECT_EQ(read.Int("ID"), 100);
    EXPECT_EQ(read.Int("X"), 5);
    EXPECT_EQ(read.Int("HEIGHT"), 20);  // skipping attributes the builder has no use for
    EXPECT_THROW(read.Int("Y"), std::logic_error);  // behind the last one read
    std::string other = "<OPEN PAGE=\"3\">";
    RowReader open(CommandRowOf(CommandCode::Open)->Reads, other);
    EXPECT_THROW(open.Int("WIDTH"), std::logic_error);  // not the command's attribute
}

TEST(NamedFiles, FilesComeFromTheRowsInReadingOrder) {
    const std::vector<std::string> lines = {
        "<BTTN ID=\"1\" NAME=\"Bilder\\Note.bmp\">",
        "<SCRIPTBOX ID=\"2\" FILE=\"box.txt\">",
        "<RANDOMBOX ID=\"3\" FILE=\"ex.rdi\">",
        "<PLAYWAVE FILE=\"ton.wav\">",
        // FILE is read from inside the text's value, as the player reads it.
        "<TEXT TEXT=\"FILE=\"x.jpg\" \\0\">",
        "<PICTURE ID=\"4\" FILE=\"not-read.bmp\">",
        "<RAMBOX ID=\"5\" FILE=\"punkte.txt\">",
    };
    // A vector of pairs keeps the order of the calls, so the comparison below checks the sequence
    // as well as the roles and names.
    std::vector<std::pair<FileRole, std::string>> seen;
    ForEachNamedFile(
        lines, [&](FileRole role, const std::string& name) { seen.emplace_back(role, name); });
    // Five of the seven lines give a file. Nothing is reported for the TEXT line or the PICTURE
    // line, and the RAMBOX line after them is still reached.
    const std::vector<std::pair<FileRole, std::string>> expected = {
        {FileRole::Picture, "Bilder\\Note.bmp"}, {FileRole::Script, "box.txt"},
        {FileRole::RandomData, "ex.rdi"},        {FileRole::AudioFile, "ton.wav"},
        {FileRole::Variables, "punkte.txt"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(ScriptFileReader, KeepsTheLinesThePlayerKeepsWithTheirNumbers) {
    testing::TempDir dir;
    // Mixes both kinds of line end, leading blanks, an empty line and a line of blanks only. The
    // numbers checked below count every line of this file from 1, including those that are never
    // handed out.
    const std::string path = dir.Write("s.txt",
                                       "<DEFINITION>\r\n"
                                       "  <SCRIPTINFO TYPE=\"Normal\">\r\n"
                                       "\r\n"
                                       "</DEFINITION>\r\n"
                                       "   \r\n"
                                       "  <PAGE ID=\"1\">\n"
                                       "\t<FIRST>\r\n");
    ScriptFileReader reader(path);
    std::string line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_TRUE(ScriptFileReader::OpensDefinition(line));
    std::vector<int> definitionLines;
    // The end tag is handed out like any other definition line, so it is the caller who has to
    // recognise it and stop.
    while (reader.NextDefinitionLine(line)) {
        definitionLines.push_back(reader.LineNumber());
        if (line.starts_with("</DEFINITION")) break;
    }
    EXPECT_EQ(definitionLines, (std::vector<int>{2, 3, 4}));
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "<PAGE ID=\"1\">");
    EXPECT_EQ(reader.LineNumber(), 6);
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "\t<FIRST>");  // a tab is no blank
    EXPECT_EQ(reader.LineNumber(), 7);
    EXPECT_FALSE(reader.Next(line));
}

}  // namespace
}  // namespace kinetra
