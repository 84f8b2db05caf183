/*
 * Loads a script and works out which of its lines take part in building and running each block.
 * The constructor splits the file into kept lines and definition lines, then FindBlocks records
 * each block's bounds and search results. BuiltElements and Walk start from the First and Run
 * indexes stored there, and Find turns a numeric ID into a block. Positions in blocks and results
 * are indexes into Lines; Numbers leads from them back to lines of the file.
 */
#include "tools/kinetra-lint/script_model.h"

#include "platform/error.h"
#include "script/attributes.h"
#include "script/script_file.h"
#include "script/small_functions.h"

namespace kinetra::lint {
namespace {

// The searches of a page build and run, and the key the block search asks for.
constexpr std::string_view kFirstSearch = "<FIRST>";
constexpr std::string_view kRunSearch = "<RUN>";
constexpr std::string_view kKey = "ID=\"";

}  // namespace

ScriptModel::ScriptModel(const std::string& path) {
    ScriptFileReader file(path);
    std::string line;
    while (file.Next(line)) {
        if (ScriptFileReader::OpensDefinition(line)) {
            while (file.NextDefinitionLine(line)) {
                Definition.push_back({line, file.LineNumber()});
                if (ClassifyDefinitionLine(line) == DefinitionTag::End) break;
            }
            continue;
        }
        // Lines and Numbers grow together, so one index serves both.
        Lines.push_back(line);
        Numbers.push_back(file.LineNumber());
    }
    FindBlocks();
}

int ScriptModel::Search(int from, std::string_view text) const {
    for (int i = from; i < static_cast<int>(Lines.size()); ++i)
        if (ContainsIgnoringCase(Line(i), text)) return i;
    return -1;
}

void ScriptModel::FindBlocks() {
    for (int i = 0; i < static_cast<int>(Lines.size()); ++i) {
        const std::string& text = Line(i);
        if (!ContainsIgnoringCase(text, kKey)) continue;
        const bool page = ContainsIgnoringCase(text, "<PAGE");
        if (!page && !ContainsIgnoringCase(text, "<SUB")) continue;
        Block block;
        block.Kind = page ? BlockKind::Page : BlockKind::Sub;
        block.Open = i;
        std::string copy = text;
        block.IdText = ReadStrAttr(std::string(kKey), copy, "");
        copy = text;
        // An ID the integer reader rejects leaves Id at 0 and IdReadable false; the block is still
        // listed.
        try {
            block.Id = ReadIntAttr(std::string(kKey), copy, 0);
        } catch (const Error&) {
            block.IdReadable = false;
        }
        auto& index = page ? pageIndex_ : subIndex_;
        // emplace leaves an earlier entry alone, so of two pages with ID 3 both are in Blocks but
        // Find gives the first.
        index.emplace(block.IdText, static_cast<int>(Blocks.size()));
        Blocks.push_back(block);
    }
    // A second pass, because End needs the next block's opening line. The search for the closing
    // tag stops at End; the searches for FIRST and RUN do not, so a page without its own RUN line
    // gets that of a later block.
    for (std::size_t b = 0; b < Blocks.size(); ++b) {
        Block& block = Blocks[b];
        block.End = b + 1 < Blocks.size() ? Blocks[b + 1].Open : static_cast<int>(Lines.size());
        const std::string_view close = block.Kind == BlockKind::Page ? "</PAGE" : "</SUB";
        for (int i = block.Open + 1; i < block.End && block.Close < 0; ++i)
            if (ContainsIgnoringCase(Line(i), close)) block.Close = i;
        if (block.Kind == BlockKind::Page) block.First = Search(block.Open + 1, kFirstSearch);
        block.Run = Search(block.Open + 1, kRunSearch);
    }
}

const Block* ScriptModel::Find(BlockKind kind, int id) const {
    const auto& index = kind == BlockKind::Page ? pageIndex_ : subIndex_;
    // Compares text, so a block written as 07 is not found for 7.
    const auto found = index.find(IntToText(id));
    return found == index.end() ? nullptr : &Blocks[static_cast<std::size_t>(found->second)];
}

std::vector<int> ScriptModel::BuiltElements(const Block& page) const {
    std::vector<int> built;
    if (page.First < 0) return built;
    for (int cursor = page.First + 1; cursor < static_cast<int>(Lines.size());) {
        const int at = cursor++;
        const ElementKind kind = ClassifyElementLine(Line(at));
        if (kind == ElementKind::None) continue;
        const ElementRow* row = ElementRowOf(kind);
        if (row == nullptr || row->Effect == SectionEffect::EndsSection) break;
        built.push_back(at);
        if (row->ContinuedText) {
            std::string first = Line(at);
            // Moves cursor past the continuation lines, so none of them is taken for an element.
            ReadContinuedText(first, Lines, cursor);
        }
    }
    return built;
}

Run ScriptModel::Walk(const Block& block, bool randomPages) const {
    Run run;
    if (block.Run < 0) return run;
    for (int at = block.Run + 1; at < static_cast<int>(Lines.size()); ++at) {
        const CommandCode code = ClassifyCommandLine(Line(at));
        if (code == CommandCode::None) continue;
        if (at >= block.End) run.LeavesBlock = true;
        // Recorded before its effect is looked at, so the command that ends the run is the last
        // step. With Run at 10 and End at 14, commands at 11 and 15 give two steps and set
        // LeavesBlock, provided the first lets the run go on.
        run.Steps.push_back({at, code});
        const CommandRow* row = CommandRowOf(code);
        RunEffect effect = row == nullptr ? RunEffect::Ends : row->Run;
        if (effect == RunEffect::ByOperation) {
            const bool next = ClassifyRandomOperation(Line(at)) == RandomOperation::Next;
            effect = next && randomPages ? RunEffect::OpensPage : RunEffect::GoesOn;
        }
        switch (effect) {
            case RunEffect::GoesOn:
            case RunEffect::Waits:  // resumed where it stopped
            case RunEffect::ByOperation: break;
            case RunEffect::Ends:
            case RunEffect::OpensPage:
            case RunEffect::Stops: return run;
        }
    }
    return run;
}

}  // namespace kinetra::lint
