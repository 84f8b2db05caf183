/*
 * Works out where the lines of a script lead without executing them, and makes the random choices
 * of page and picture. ReadScript parts the definition block from the kept lines, the block
 * searches find where a page or sub and its sections begin, and WalkRun follows the commands until
 * one takes the run away. ChoicesOf lists what a random script could draw, while ChosenPage and
 * PickEntry do the drawing, so the limits of both sides must stay the same. Positions are indexes
 * into the kept lines, not line numbers of the file.
 */
#include "script/run_walk.h"

#include <algorithm>

#include "platform/error.h"
#include "script/attributes.h"
#include "script/random_source.h"
#include "script/row_reader.h"
#include "script/script_file.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

// Only a page line that begins with this, blank included, counts for a random draw.
constexpr std::string_view kCountedPage = "<PAGE ";

// The operation word of a command whose row leaves the run's way to it. Only RANDOMEXECUTE
// does, and it tests its words in the whole line.
const OperationRow* WayChoosingOperation(const CommandRow& row, std::string_view line) {
    switch (row.Words) {
        case WordTable::Random:
            return OperationRowOf(WordTable::Random,
                                  static_cast<std::uint8_t>(ClassifyRandomOperation(line)));
        case WordTable::None:
        case WordTable::Execute:
        case WordTable::Ram: return nullptr;
    }
    return nullptr;
}

// RANDOMEXECUTE's ID: a box of the page, or none for -1; the page a random script's NEXT
// opens is chosen without it, and its CHECK asks the script's own box, if it asks any.
IdNames RandomBoxIdNames(RandomOperation operation, int id, ScriptKind kind) {
    const IdNames byId = id == kOwnBoxId ? IdNames::Nothing : IdNames::PageElement;
    switch (operation) {
        case RandomOperation::Next:
            return WhatNextDoes(kind) == NextDoes::PlaysExample ? byId : IdNames::NotUsed;
        case RandomOperation::Check:
            switch (kind) {
                case ScriptKind::Normal: return byId;
                case ScriptKind::RandomPicture: return IdNames::OwnBox;
                case ScriptKind::RandomPage: return IdNames::NotUsed;
            }
            return byId;
        case RandomOperation::Execute: return byId;
        case RandomOperation::None: return IdNames::NotUsed;
    }
    return byId;
}

}  // namespace

// The word may stand anywhere in the value and in any case. Text with neither word, an empty value
// included, gives a normal script.
ScriptKind ScriptKindOf(std::string_view typeValue) {
    const std::string type = UpperCase(typeValue);
    if (type.find("RANDOMPICTURE") != std::string::npos) return ScriptKind::RandomPicture;
    if (type.find("RANDOMPAGE") != std::string::npos) return ScriptKind::RandomPage;
    return ScriptKind::Normal;
}

// Compares the whole text, so a 1 with a blank beside it is already a normal script.
ScriptKind ScriptBoxKindOf(std::string_view typeNumber) {
    if (typeNumber == "1") return ScriptKind::RandomPage;
    if (typeNumber == "2") return ScriptKind::RandomPicture;
    return ScriptKind::Normal;
}

// Lines, Numbers and PageCount start afresh, but Kind keeps what the caller put there until a
// SCRIPTINFO line replaces it. Pages are counted only while Kind is a random one, so its value on
// entry matters for lines above the definition block.
void ReadScript(ScriptFileReader& file, const KeptScript& into, const DefinitionLine& definition) {
    into.Lines.clear();
    into.Numbers.clear();
    into.PageCount = 0;
    std::string line;
    while (file.Next(line)) {
        if (ScriptFileReader::OpensDefinition(line)) {
            while (file.NextDefinitionLine(line)) {
                const DefinitionTag tag = ClassifyDefinitionLine(line);
                if (tag == DefinitionTag::ScriptInfo) {
                    // Reading an attribute changes the line, so it is done on a copy and the
                    // callback below still gets the full text.
                    std::string copy = line;
                    into.Kind =
                        ScriptKindOf(RowReader(DefinitionRowOf(tag).Reads, copy).Str("TYPE"));
                }
                // Called before the test for the end, so the callback sees the closing line of the
                // block too.
                definition(line, file.LineNumber());
                if (tag == DefinitionTag::End) break;
            }
            continue;
        }
        // Before the definition block the type is not yet known.
        if (into.Kind != ScriptKind::Normal && StartsWithIgnoringCase(line, kCountedPage))
            ++into.PageCount;
        // Both lists grow together: Numbers[i] is the file's line number for Lines[i]. The two
        // differ as soon as a definition block has been left out. The moved-from string is filled
        // again by the next read.
        into.Lines.push_back(std::move(line));
        into.Numbers.push_back(file.LineNumber());
    }
}

ScriptText ReadScriptText(const std::string& path) {
    ScriptText text;
    ScriptFileReader file(path);
    // KeptScript refers to the fields of text, so the result is filled in place.
    ReadScript(file, {text.Lines, text.Numbers, text.Kind, text.PageCount},
               [&text](std::string& line, int number) {
                   text.Definition.push_back({line, number});
               });
    return text;
}

std::string_view TagText(BlockTag tag) {
    switch (tag) {
        case BlockTag::Page: return "<PAGE";
        case BlockTag::Sub: return "<SUB";
    }
    return "<PAGE";
}

// The closing quote is part of the key; without it a search for block 1 would also stop at block
// 12.
std::string BlockKey(int id) {
    return std::string(kKeyStart) + IntToText(id) + "\"";
}

int FindLine(const ScriptLines& lines, std::string_view text, int from) {
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
        if (ContainsIgnoringCase(lines[static_cast<std::size_t>(i)], text)) return i;
    return -1;
}

// Tag and key may stand anywhere in the line, but both must be there. The ID is compared as text,
// so a block written with ID 01 is not found as 1.
int FindBlockLine(const ScriptLines& lines, std::string_view tag, int id, int from) {
    const std::string key = BlockKey(id);
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (ContainsIgnoringCase(line, tag) && ContainsIgnoringCase(line, key)) return i;
    }
    return -1;
}

BlockTag TagOf(BlockPart part) {
    switch (part) {
        case BlockPart::BuildPage:
        case BlockPart::RunPage: return BlockTag::Page;
        case BlockPart::RunSub: return BlockTag::Sub;
    }
    return BlockTag::Page;
}

std::string_view SectionMark(BlockPart part) {
    switch (part) {
        case BlockPart::BuildPage: return "<FIRST>";
        case BlockPart::RunPage:
        case BlockPart::RunSub: return "<RUN>";
    }
    return "<RUN>";
}

// Gives the line after the mark: with the block opening at 10 and its mark at 14 the result is 15.
// That can equal the number of lines when the mark comes last, which the walks take as an empty
// section. The search for the mark is not stopped by the end of the block.
int SectionStart(const ScriptLines& lines, BlockPart part, int id) {
    const int block = FindBlockLine(lines, TagText(TagOf(part)), id, 0);
    if (block < 0) return -1;
    const int mark = FindLine(lines, SectionMark(part), block + 1);
    return mark < 0 ? -1 : mark + 1;
}

// Two passes, because a block ends where the next one opens and that is known only when all
// openings are collected. With openings at 3 and 20 in 50 lines, the ends are 20 and 50.
ScriptBlocks::ScriptBlocks(const ScriptLines& lines) {
    index_.Build(lines);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string& text = lines[static_cast<std::size_t>(i)];
        if (!ContainsIgnoringCase(text, kKeyStart)) continue;
        const bool page = ContainsIgnoringCase(text, TagText(BlockTag::Page));
        if (!page && !ContainsIgnoringCase(text, TagText(BlockTag::Sub))) continue;
        Block block;
        block.Tag = page ? BlockTag::Page : BlockTag::Sub;
        block.Open = i;
        std::string copy = text;
        block.IdText = ReadStrAttr(std::string(kKeyStart), copy, "");
        // The first read worked on the copy and may have changed it, so the number is read from a
        // fresh one.
        copy = text;
        // An ID that is no number must not stop the indexing of the other blocks; the block stays
        // in the list, marked, with IdText as it was written.
        try {
            block.Id = ReadIntAttr(std::string(kKeyStart), copy, 0);
        } catch (const Error&) {
            block.IdReadable = false;
        }
        blocks_.push_back(std::move(block));
    }
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        Block& block = blocks_[b];
        block.End = b + 1 < blocks_.size() ? blocks_[b + 1].Open : static_cast<int>(lines.size());
        const std::string_view close = block.Tag == BlockTag::Page ? "</PAGE" : "</SUB";
        // Relies on Close being negative until found. It stays so when the closing tag is missing
        // before the next block opens.
        for (int i = block.Open + 1; i < block.End && block.Close < 0; ++i)
            if (ContainsIgnoringCase(lines[static_cast<std::size_t>(i)], close)) block.Close = i;
        if (block.Tag == BlockTag::Page)
            block.First = FindLine(lines, SectionMark(BlockPart::BuildPage), block.Open + 1);
        // Searched to the end of the script and not just to End, so that it agrees with
        // SectionStart. One mark serves pages and subs, since SectionMark gives the same text for
        // both.
        block.Run = FindLine(lines, SectionMark(BlockPart::RunPage), block.Open + 1);
    }
}

// The index yields a line, and the binary search works because the blocks were collected in rising
// order of Open. The final comparison is needed since lower_bound gives the next block when none
// opens at that line. The pointer leads into this object's own list.
const Block* ScriptBlocks::Find(BlockTag tag, int id) const {
    const int line = index_.Find(TagText(tag), IntToText(id), 0);
    const auto at =
        std::lower_bound(blocks_.begin(), blocks_.end(), line,
                         [](const Block& block, int open) { return block.Open < open; });
    return line >= 0 && at != blocks_.end() && at->Open == line ? &*at : nullptr;
}

// A negative start is raised to 0, so the -1 of SectionStart must be caught by the caller or the
// walk begins at the top of the script.
std::vector<int> BuiltElementLines(const ScriptLines& lines, int from) {
    std::vector<int> built;
    for (int cursor = std::max(from, 0); cursor < static_cast<int>(lines.size());) {
        const int at = cursor++;
        const ElementKind kind = ClassifyElementLine(lines[static_cast<std::size_t>(at)]);
        if (kind == ElementKind::None) continue;
        const ElementRow* row = ElementRowOf(kind);
        if (row == nullptr || row->Effect == SectionEffect::EndsSection) break;
        built.push_back(at);
        if (row->ContinuedText) {
            // Only the move of cursor is wanted here: it passes the lines the text runs on over,
            // which would otherwise be classified as elements themselves. The kept lines are
            // const, hence the copy.
            std::string first = lines[static_cast<std::size_t>(at)];
            ReadContinuedText(first, lines, cursor);
        }
    }
    return built;
}

NextDoes WhatNextDoes(ScriptKind kind) {
    switch (kind) {
        case ScriptKind::Normal: return NextDoes::PlaysExample;
        case ScriptKind::RandomPage:
        case ScriptKind::RandomPicture: return NextDoes::OpensChosenPage;
    }
    return NextDoes::PlaysExample;
}

// Only a RANDOMEXECUTE line needs its text and the script kind: with NEXT it leads to a chosen
// page in a random script and simply goes on in a normal one. A code without a row ends the run.
RunGoes WhereRunGoes(CommandCode code, std::string_view line, ScriptKind kind) {
    const CommandRow* row = CommandRowOf(code);
    if (row == nullptr) return RunGoes::Ends;
    switch (row->Run) {
        case RunEffect::GoesOn: return RunGoes::On;
        case RunEffect::Waits: return RunGoes::OnAfterWait;
        case RunEffect::Ends: return RunGoes::Ends;
        case RunEffect::OpensPage: return RunGoes::ToPage;
        case RunEffect::Stops: return RunGoes::Stops;
        case RunEffect::ByOperation: break;
    }
    const OperationRow* operation = WayChoosingOperation(*row, line);
    if (operation == nullptr) return RunGoes::On;
    switch (operation->Reach) {
        case OperationReach::ChoosesPage:
            return WhatNextDoes(kind) == NextDoes::OpensChosenPage ? RunGoes::ToChosenPage
                                                                   : RunGoes::On;
        case OperationReach::Nothing:
        case OperationReach::RunsSub:
        case OperationReach::OpensScriptBox:
        case OperationReach::ClosesScriptBox: return RunGoes::On;
    }
    return RunGoes::On;
}

// The command that takes the run away is itself the last step, so its RunGoes tells how the walk
// ended; if the last step goes on, the lines ran out. As in BuiltElementLines, a negative start
// means the first line.
std::vector<RunStep> WalkRun(const ScriptLines& lines, int from, ScriptKind kind) {
    std::vector<RunStep> steps;
    for (int at = std::max(from, 0); at < static_cast<int>(lines.size()); ++at) {
        const std::string& line = lines[static_cast<std::size_t>(at)];
        const CommandCode code = ClassifyCommandLine(line);
        if (code == CommandCode::None) continue;
        const RunGoes goes = WhereRunGoes(code, line, kind);
        steps.push_back({at, code, goes});
        switch (goes) {
            case RunGoes::On:
            case RunGoes::OnAfterWait: break;
            case RunGoes::Ends:
            case RunGoes::ToPage:
            case RunGoes::ToChosenPage:
            case RunGoes::Stops: return steps;
        }
    }
    return steps;
}

// Mirrors ChosenPage and PickEntry without drawing. A random page script always has at least page
// 1, because DrawPage gives 1 for a count of 0. For pictures there is one choice for each pickable
// entry, so pages can repeat; an entry without a page, or a box with nothing to pick, leads to
// kPageWithoutPicture.
std::vector<PageChoice> ChoicesOf(const ScriptChance& script) {
    std::vector<PageChoice> choices;
    switch (script.Kind) {
        case ScriptKind::Normal: return choices;
        case ScriptKind::RandomPage:
            for (int page = 1; page <= std::max(script.PageCount, 1); ++page)
                choices.push_back({page, kNoEntry});
            return choices;
        case ScriptKind::RandomPicture: break;
    }
    const PictureEntries* box = script.OwnBox ? &*script.OwnBox : nullptr;
    const int entries = box != nullptr ? static_cast<int>(box->Pages.size()) : 0;
    if (box == nullptr || !PicksAnEntry(box->Mode, entries))
        return {{kPageWithoutPicture, kNoEntry}};
    for (int i = 0; i < PickableEntries(entries); ++i) {
        const std::optional<int>& page = box->Pages[static_cast<std::size_t>(i)];
        choices.push_back(page ? PageChoice{*page, i} : PageChoice{kPageWithoutPicture, kNoEntry});
    }
    return choices;
}

// Drops repeated pages but keeps the order in which they first appear.
std::vector<int> PagesAChoiceCanOpen(const ScriptChance& script) {
    std::vector<int> pages;
    for (const PageChoice& choice : ChoicesOf(script))
        if (std::find(pages.begin(), pages.end(), choice.Page) == pages.end())
            pages.push_back(choice.Page);
    return pages;
}

// The counterpart of FirstPage: it lists the pages that function may return, and the two have to
// change together.
std::vector<int> StartPages(const ScriptChance& script, bool startPageOn) {
    if (script.Kind == ScriptKind::Normal) return {startPageOn ? kTitlePage : kPageAfterTitle};
    return PagesAChoiceCanOpen(script);
}

// Draws again only once, so the current page becomes less likely but stays possible. With 4 pages
// its chance is 1/4 times 1/4, or 1/16, and each other page has 5/16.
int DrawPage(int pageCount, int currentPage) {
    int page = Random(pageCount) + 1;
    if (page == currentPage) page = Random(pageCount) + 1;
    return page;
}

// Five entries give 4, the indexes 0 to 3; one entry gives 1 and an empty list 0. ChoicesOf loops
// over this range, and it must match what PickEntry draws from.
int PickableEntries(int entryCount) {
    return entryCount > 1 ? entryCount - 1 : entryCount;
}

bool PicksAnEntry(RandomBoxMode mode, int entryCount) {
    return mode == RandomBoxMode::Pictures && entryCount > 0;
}

int PickEntry(RandomBoxMode mode, int entryCount) {
    if (!PicksAnEntry(mode, entryCount)) return kNoEntry;
    // The last entry is never picked; the one entry of a list of one is taken without a draw
    // (Random(0) draws none).
    return Random(entryCount - 1);
}

// A normal script makes no draw at all. PickPicture may be left empty, and the page without a
// picture is then the answer.
int ChosenPage(const ChoiceNow& now) {
    switch (now.Kind) {
        case ScriptKind::Normal: return kNoPageChange;
        case ScriptKind::RandomPage: return DrawPage(now.PageCount, now.CurrentPage);
        case ScriptKind::RandomPicture:
            return now.PickPicture ? now.PickPicture() : kPageWithoutPicture;
    }
    return kNoPageChange;
}

int FirstPage(const ChoiceNow& now, bool startPageOn) {
    if (now.Kind == ScriptKind::Normal) return startPageOn ? kTitlePage : kPageAfterTitle;
    return ChosenPage(now);
}

// The operation number is looked at only for the Random table, as the same number means something
// else in the other tables. Special IDs are sorted out before the ID is taken for an element: for
// an exercise source, kNoElementId names nothing and kOwnBoxId the script's own box.
IdNames WhatIdNames(WordTable table, std::uint8_t operation, ElementTarget target, int id,
                    ScriptKind kind) {
    switch (target) {
        case ElementTarget::ExerciseSource:
            if (id == kNoElementId) return IdNames::Nothing;
            return id == kOwnBoxId ? IdNames::OwnBox : IdNames::PageElement;
        case ElementTarget::TextElement:
            return id == kNoElementId ? IdNames::Nothing : IdNames::PageElement;
        case ElementTarget::RandomExerciseBox:
            if (table == WordTable::Random)
                return RandomBoxIdNames(static_cast<RandomOperation>(operation), id, kind);
            return IdNames::PageElement;
        case ElementTarget::None:
        case ElementTarget::AnyElement:
        case ElementTarget::ScriptBox:
        case ElementTarget::VariableBox: return IdNames::PageElement;
    }
    return IdNames::PageElement;
}

// Script boxes are left out although their row lists an ID; they can be named only where the
// target asks for a script box. Kinds without an ID attribute, such as a background, fail the
// FindAttribute test.
bool FoundById(ElementKind kind) {
    const ElementRow* row = ElementRowOf(kind);
    return row != nullptr && row->Effect == SectionEffect::Builds &&
           FindAttribute(row->Reads, "ID") != nullptr && kind != ElementKind::ScriptBox;
}

// Tells which kinds fit a target, not whether such an element exists. A target of None sets no
// condition, so it accepts every kind.
bool IdMayName(ElementKind kind, ElementTarget target) {
    switch (target) {
        case ElementTarget::None: return true;
        case ElementTarget::AnyElement: return FoundById(kind);
        case ElementTarget::ScriptBox: return kind == ElementKind::ScriptBox;
        case ElementTarget::VariableBox: return kind == ElementKind::VariableBox;
        case ElementTarget::RandomExerciseBox: return kind == ElementKind::RandomExerciseBox;
        case ElementTarget::TextElement:
            return kind == ElementKind::Text || kind == ElementKind::TextButton;
        case ElementTarget::ExerciseSource:
            return kind == ElementKind::RandomExerciseBox || kind == ElementKind::VariableBox;
    }
    return false;
}

}  // namespace kinetra
