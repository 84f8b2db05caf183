#pragma once
// The lesson language, described once. Every tag of a script's definition block, element
// section and command section, every operation word and every line of an RDI file has one
// row: its text, the attributes it reads in their reading order with their kind and default,
// and what it does to the page or to the run (the rows: script/language_rows.h). The player's
// builders and handlers, the look-ahead, live reload and kinetra-lint all ask these rows.
//
// A line is classified by testing the rows of its table in order on the line read as
// capitals; the first tag found anywhere in it wins, so the order of a table is a rule.
#include <cstdint>
#include <span>
#include <string_view>

#include "script/language_codes.h"

namespace kinetra {

enum class ValueKind : std::uint8_t {
    Integer,       // a whole number; text that is none is a conversion error when read
    Colour,        // a whole number 0x00BBGGRR
    PaintColour,   // a decimal colour, or $ and hexadecimal digits
    Flag,          // T (either case) is true, every other value false
    Text,          // ends at \0, or at \n and goes on over the following lines
    String,        // any text
    Word,          // tested for the words of its WordList
    File,          // a file name, relative to the folder of the script that names it
    PageId,        // the ID of a page of the same script
    ElementId,     // the ID of an element of the page (what it must be: ElementTarget)
    VariableName,  // a variable of the variable box the line names
};

// What a file attribute names.
enum class FileRole : std::uint8_t {
    None,
    Picture,      // a picture (.jpg, .bmp, .svg) or picture strip
    Background,   // a JPEG by its extension, else a Windows bitmap
    Script,       // a script box's script
    RandomData,   // the RDI file beside the name (its extension replaced)
    Variables,    // a variable file
    MidiFile,     // a Standard MIDI file
    ExampleFile,  // an example file of the sequencer
    AudioFile,    // a file the media player plays
};

// What an element ID attribute must name for its command to act.
enum class ElementTarget : std::uint8_t {
    None,
    AnyElement,
    ScriptBox,
    VariableBox,
    RandomExerciseBox,
    TextElement,     // a text or a text button
    ExerciseSource,  // a random exercise box or a variable box; -1 the script's own box
};

// The words a Word attribute is tested for; another word is not understood by the player.
struct WordList {
    std::span<const std::string_view> Words;
};

struct AttributeRule {
    std::string_view Key;  // the name with its =" as the readers find it: "WIDTH=\""
    ValueKind Kind;
    std::string_view Default;  // as the reader's default, written as text
    FileRole File = FileRole::None;
    ElementTarget Target = ElementTarget::None;
    std::span<const std::string_view> Words = {};

    std::string_view Name() const { return Key.substr(0, Key.size() - 2); }
};
using AttributeList = std::span<const AttributeRule>;

// How a page's look-ahead finds the size an element's picture is drawn at.
enum class PictureUse : std::uint8_t {
    None,
    WholePage,     // the background: the page's size
    Picture,       // the whole picture
    RandomFrame,   // one of NPIC frames, when the script has its random exercise box
    ButtonHalves,  // a picture button: one half of the file
    WholeStrip,    // animations and memory games cut their own frames
};

// What an element line does to the element section.
enum class SectionEffect : std::uint8_t {
    Builds,       // builds what its row says and goes on
    PassedOver,   // a tag the player knows and makes nothing of
    EndsSection,  // "<RUN" and "<TXTFIELD"
    SetsPage,     // a page setting: the page's size and scale from here on
};

struct ElementRow {
    std::string_view Tag;
    ElementKind Kind;
    AttributeList Reads;
    SectionEffect Effect = SectionEffect::Builds;
    bool Clickable = false;
    bool ContinuedText = false;  // the TEXT value may go on over the following lines
    PictureUse Picture = PictureUse::None;
};

// What a command does to the run that reads it.
enum class RunEffect : std::uint8_t {
    GoesOn,
    Waits,        // the run is suspended until the delay timer resumes it
    Ends,         // the run ends at this line
    OpensPage,    // the page named by PAGE is built and run; this run ends
    Stops,        // the run ends, then the script stops (the program or its script box)
    ByOperation,  // as the operation word's row says
};

// Which of the operation word tables a command chooses from, and in which text.
enum class WordTable : std::uint8_t { None, Execute, Ram, Random };

struct CommandRow {
    std::string_view Tag;
    CommandCode Code;
    AttributeList Reads;  // read before the operation word is chosen
    RunEffect Run = RunEffect::GoesOn;
    WordTable Words = WordTable::None;
};

// Where an operation leads the run, for the look-ahead and the checker.
enum class OperationReach : std::uint8_t {
    Nothing,
    RunsSub,         // runs the SUB block of the element ID inside this run
    OpensScriptBox,  // loads the script box of the element ID
    ClosesScriptBox,
    ChoosesPage,  // NEXT: on a random script, opens a page chosen by chance
};

struct OperationRow {
    std::string_view Word;
    std::uint8_t Value;   // the ExecuteOperation, RamOperation or RandomOperation
    AttributeList Reads;  // read once the word has chosen the operation
    OperationReach Reach = OperationReach::Nothing;
    ElementTarget Target = ElementTarget::None;  // what the command's ID must name
};

struct DefinitionRow {
    std::string_view Tag;
    DefinitionTag Code;
    AttributeList Reads;
};

// The lines of an RDI file. Unlike script tags they count only at the start of the line.
enum class RdiLine : std::uint8_t { Settings, PictureEntry, MidiEntry };
struct RdiRow {
    std::string_view Start;
    RdiLine Line;
    RandomBoxMode Mode;   // the mode the line is read in (settings: the modes' own part)
    AttributeList Reads;  // after the settings line's TYPE, for that mode
};

std::span<const DefinitionRow> DefinitionRows();
std::span<const ElementRow> ElementRows();
std::span<const CommandRow> CommandRows();
std::span<const OperationRow> OperationRows(WordTable table);
std::span<const RdiRow> RdiRows();
// The first attribute of every settings line: TYPE, which chooses the mode.
const AttributeRule& RdiTypeAttribute();

// A line of a variable file: a line holding "<VAR " anywhere, read as written.
struct VariableLineRow {
    std::string_view Tag;
    AttributeList Reads;
};
const VariableLineRow& VariableLine();

// The tags that mark a script's blocks and sections, which the block search and the page's
// searches for its sections look for: no element or command row holds them.
std::span<const std::string_view> StructureTags();

// The row of a kind or code; every value of the enums has one but None.
const ElementRow* ElementRowOf(ElementKind kind);
const CommandRow* CommandRowOf(CommandCode code);
const OperationRow* OperationRowOf(WordTable table, std::uint8_t value);
// The row an RDI line (read as capitals, leading blanks gone) is read by while the box is in
// mode; null for a line the reader passes over (entries before the settings, or of another
// mode). A settings line gives the row of the settings' TYPE, which chooses the mode.
const RdiRow* RdiLineOf(std::string_view line, RandomBoxMode mode);
// The row for a mode's settings line or entries.
const RdiRow* RdiRowOf(RdiLine line, RandomBoxMode mode);
// An attribute of a list by name ("WIDTH"), or null.
const AttributeRule* FindAttribute(AttributeList list, std::string_view name);

DefinitionTag ClassifyDefinitionLine(std::string_view line);
ElementKind ClassifyElementLine(std::string_view line);
CommandCode ClassifyCommandLine(std::string_view line);
ExecuteOperation ClassifyExecuteOperation(std::string_view doText);
RamOperation ClassifyRamOperation(std::string_view rest);
RandomOperation ClassifyRandomOperation(std::string_view line);

// Objects of these kinds answer the pointer.
bool IsClickableKind(ElementKind kind);

}  // namespace kinetra
