#pragma once
// Where a run goes, written once. The player, the look-ahead and kinetra-lint all ask here:
// how a script's lines are kept and its PAGE and SUB blocks found, where a block's sections
// begin and which lines a build makes, where a run ends, what NEXT does on each type of
// script, which pages a random choice can open and how the player makes one, what an
// element ID names and which kinds it may name. It knows the kept lines and the language
// rows, nothing of the engine.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/block_index.h"
#include "script/language.h"

namespace kinetra {

class ScriptFileReader;

using ScriptLines = std::vector<std::string>;

// ---- a script as the player keeps it ----

// A script's type changes only how its first page and the page of NEXT are chosen.
enum class ScriptKind : std::uint8_t { Normal = 0, RandomPage = 1, RandomPicture = 2 };

// The type a <SCRIPTINFO TYPE="..."> value gives.
ScriptKind ScriptKindOf(std::string_view typeValue);
// The type a <SCRIPTBOX TYPE="..."> value gives its box's script: the type's number.
ScriptKind ScriptBoxKindOf(std::string_view typeNumber);

// Where reading a script puts what it finds.
struct KeptScript {
    ScriptLines& Lines;
    std::vector<int>& Numbers;  // each kept line's number in the file, from 1
    ScriptKind& Kind;           // the type before the script's definition block sets one
    int& PageCount;             // the pages a random page draw chooses among
};
// A line of a definition block, leading blanks gone, as it is read.
using DefinitionLine = std::function<void(std::string& line, int number)>;

// Reads a script on through its reader: every kept line; the lines of a definition block
// (up to its end, which is the last one handed on) go to definition instead, and its
// <SCRIPTINFO sets the type. Only the pages that come after it count for a random draw.
void ReadScript(ScriptFileReader& file, const KeptScript& into, const DefinitionLine& definition);

// A script read on its own, as the checker reads it: what ReadScript keeps, and the
// definition block's lines with their numbers in the file.
struct NumberedLine {
    std::string Text;
    int Number;
};
struct ScriptText {
    ScriptLines Lines;
    std::vector<int> Numbers;
    std::vector<NumberedLine> Definition;
    ScriptKind Kind = ScriptKind::Normal;
    int PageCount = 0;
};
ScriptText ReadScriptText(const std::string& path);

// ---- blocks ----

enum class BlockTag : std::uint8_t { Page, Sub };
std::string_view TagText(BlockTag tag);  // "<PAGE", "<SUB"

// A block is found by its tag and its key: ID=" and the ID in plain decimal digits and a
// quote, matched as text, so ID 1 is not found in ID="10" nor in ID="01".
inline constexpr std::string_view kKeyStart = "ID=\"";
std::string BlockKey(int id);

// The first line at or after from that holds text (in capitals), -1 when none: FindNext.
int FindLine(const ScriptLines& lines, std::string_view text, int from);
// The first line at or after from that holds tag and the key of id, -1 when none:
// LocateBlock.
int FindBlockLine(const ScriptLines& lines, std::string_view tag, int id, int from);

// What a page change or a click asks of a block.
enum class BlockPart { BuildPage, RunPage, RunSub };
BlockTag TagOf(BlockPart part);
// The line a part's section begins after: "<FIRST>" for the elements, "<RUN>" for the
// commands. It is searched for from the block's line on, across later blocks.
std::string_view SectionMark(BlockPart part);
// The first line of the section, as ExecuteBlock finds it from the top; -1 without the
// block or its mark.
int SectionStart(const ScriptLines& lines, BlockPart part, int id);

// A line that opens a block, and where the searches from it land.
struct Block {
    BlockTag Tag = BlockTag::Page;
    int Id = 0;
    std::string IdText;  // as written
    bool IdReadable = true;
    int Open = 0;    // its line
    int End = 0;     // the next block's line, or the end of the script
    int Close = -1;  // its </PAGE or </SUB line, -1 when it has none
    int First = -1;  // the <FIRST> a build from it finds (pages only), -1 when none
    int Run = -1;    // the <RUN> a run from it finds, -1 when none
    bool Holds(int line) const { return line > Open && line < End; }
};

// Every line of a script that holds a block tag and a key, in order.
class ScriptBlocks {
  public:
    explicit ScriptBlocks(const ScriptLines& lines);
    const std::vector<Block>& All() const { return blocks_; }
    // The block a search from the top finds for tag and id; null when none.
    const Block* Find(BlockTag tag, int id) const;

  private:
    std::vector<Block> blocks_;
    BlockIndex index_;
};

// The element lines a build from the section start from makes, in order: it ends at the
// first line whose row ends the section; a text going on over lines takes them with it.
std::vector<int> BuiltElementLines(const ScriptLines& lines, int from);

// ---- runs ----

// What <RANDOMEXECUTE NEXT> does on a script of a type.
enum class NextDoes : std::uint8_t { PlaysExample, OpensChosenPage };
NextDoes WhatNextDoes(ScriptKind kind);

// Where a run goes from a command line.
enum class RunGoes : std::uint8_t {
    On,            // to the next command line
    OnAfterWait,   // the same, once the delay timer resumes the run
    Ends,          // the run ends here
    ToPage,        // the page its PAGE names is built and run; this run ends with it
    ToChosenPage,  // a page chosen by chance is built and run; this run ends with it
    Stops,         // the run ends, then its script stops
};
// By the command row's run effect, or by its operation's reach where the row leaves it to
// the operation word.
RunGoes WhereRunGoes(CommandCode code, std::string_view line, ScriptKind kind);

struct RunStep {
    int Line;
    CommandCode Code;
    RunGoes Goes;
};
// The command lines a run from the section start from reads through its waits, up to the
// line where it ends (the last step) or to the end of the lines.
std::vector<RunStep> WalkRun(const ScriptLines& lines, int from, ScriptKind kind);

// ---- random choices ----

// RandomExecute's page when the line changes no page.
inline constexpr int kNoPageChange = -1;
// A Normal script opens with its title page, or with the page after it when the start page
// is off.
inline constexpr int kTitlePage = 1;
inline constexpr int kPageAfterTitle = 2;
// The page a random picture choice opens when the box picks no picture entry, or there is
// no box.
inline constexpr int kPageWithoutPicture = 1;
// PickEntry's answer when the box picks none.
inline constexpr int kNoEntry = -1;

// The script's own exercise box as a choice sees it: its mode, and each entry's page in
// file order (none for an entry that is no picture entry).
struct PictureEntries {
    RandomBoxMode Mode = RandomBoxMode::None;
    std::vector<std::optional<int>> Pages;
};
// What decides the pages a script's random choices can open.
struct ScriptChance {
    ScriptKind Kind = ScriptKind::Normal;
    int PageCount = 0;
    std::optional<PictureEntries> OwnBox;  // the definition block's <RANDOMBOX>
};
// A page a random choice can open, and the own box's entry that names it (kNoEntry when no
// entry does: a page draw, or a pick of no picture entry).
struct PageChoice {
    int Page;
    int Entry;
};
// Every way a choice can go, a page draw's in ascending order, a picture pick's in the order
// of the entries.
std::vector<PageChoice> ChoicesOf(const ScriptChance& script);
// The pages NEXT on a random script, or its first page, can open, each once: a page draw's
// in ascending order, a picture pick's in the order of the entries; none on a Normal
// script. They may name pages the script does not have.
std::vector<int> PagesAChoiceCanOpen(const ScriptChance& script);
// The pages a script can open with, in the same order.
std::vector<int> StartPages(const ScriptChance& script, bool startPageOn);

// The player's choices, drawn from the random source.
// Uniform over 1..PageCount (page 1 when there are none); a draw of the current page is
// drawn once more and taken as it comes.
int DrawPage(int pageCount, int currentPage);
// Whether a box picks an entry at all: only in picture mode, and only when it has entries.
bool PicksAnEntry(RandomBoxMode mode, int entryCount);
// The entries a picture pick chooses among: all but the last, or the one there is.
int PickableEntries(int entryCount);
// The entry a picture pick takes, or kNoEntry outside picture mode or without entries.
int PickEntry(RandomBoxMode mode, int entryCount);

struct ChoiceNow {
    ScriptKind Kind = ScriptKind::Normal;
    int PageCount = 0;
    int CurrentPage = 1;
    std::function<int()> PickPicture;  // the own box's pick; empty without a box
};
// The page NEXT opens on a random script; kNoPageChange on a Normal one.
int ChosenPage(const ChoiceNow& now);
// The page a script opens with.
int FirstPage(const ChoiceNow& now, bool startPageOn);

// ---- element IDs ----

// The ID of the script's own exercise box, and the ID that names nothing where FROM and TO
// are read.
inline constexpr int kOwnBoxId = -1;
inline constexpr int kNoElementId = -2;

enum class IdNames : std::uint8_t {
    PageElement,  // the page's first object with the ID, when its kind fits the target
    OwnBox,       // the script's own exercise box, whatever the ID
    Nothing,      // no element: the command does nothing with it
    NotUsed,      // the command does what it does without the ID
};
// What an element ID attribute aiming at target names on a script of a type; table and
// operation are the command's operation word (None for a command without one).
IdNames WhatIdNames(WordTable table, std::uint8_t operation, ElementTarget target, int id,
                    ScriptKind kind);
// Whether an object of the kind is what a command aiming at target acts on.
bool IdMayName(ElementKind kind, ElementTarget target);
// Whether the kind becomes a page object that commands find by its ID (a script box is a
// screen of its own, found by the ScriptBox target).
bool FoundById(ElementKind kind);

}  // namespace kinetra
