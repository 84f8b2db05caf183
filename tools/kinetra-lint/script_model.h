#pragma once
// A script as the player reads and walks it: its kept lines with their numbers in the file,
// its definition block, and for every page and SUB block where the player's searches for
// <FIRST> and <RUN> land, which element lines a page build makes and where each run ends.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/language.h"

namespace kinetra::lint {

struct NumberedLine {
    std::string Text;
    int Number;  // in the file, from 1
};

enum class BlockKind : std::uint8_t { Page, Sub };

struct Block {
    BlockKind Kind = BlockKind::Page;
    int Id = 0;
    std::string IdText;  // as written
    bool IdReadable = true;
    int Open = 0;    // the line that opens it
    int End = 0;     // the next block's opening line, or the end of the script
    int Close = -1;  // its </PAGE or </SUB line, -1 when it has none
    int First = -1;  // where the build's search for <FIRST> lands, -1 nowhere
    int Run = -1;    // where the run's search for <RUN> lands, -1 nowhere
    bool FirstFound() const { return First >= 0; }
    bool Holds(int line) const { return line > Open && line < End; }
};

// A command a run reaches, and where the run goes from it.
struct RunStep {
    int Line;
    CommandCode Code;
};

struct Run {
    std::vector<RunStep> Steps;
    bool LeavesBlock = false;  // it reads commands past its block's end
};

class ScriptModel {
  public:
    // Reads the script through the player's script reader.
    explicit ScriptModel(const std::string& path);

    std::vector<std::string> Lines;
    std::vector<int> Numbers;
    std::vector<NumberedLine> Definition;
    std::vector<Block> Blocks;

    int NumberOf(int line) const { return Numbers[static_cast<std::size_t>(line)]; }
    const std::string& Line(int line) const { return Lines[static_cast<std::size_t>(line)]; }
    // The block the player finds for tag and ID, as its block search does; null when none.
    const Block* Find(BlockKind kind, int id) const;
    // The element lines a build of the page turns into objects, in order (continuation lines
    // of texts passed over as the builder passes them).
    std::vector<int> BuiltElements(const Block& page) const;
    // The commands a run of the block reads until its end; randomPages: NEXT changes the page.
    Run Walk(const Block& block, bool randomPages) const;

  private:
    void FindBlocks();
    // The first block of each ID text, as the block search from the top finds it.
    std::map<std::string, int, std::less<>> pageIndex_, subIndex_;
    int Search(int from, std::string_view text) const;
};

}  // namespace kinetra::lint
