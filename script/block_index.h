#pragma once
// Where the blocks of a script are: for the walk's block tags "<PAGE" and "<SUB", the lines
// that hold the tag together with a key ID="…", by the key's text. A block search then jumps
// to its candidates instead of reading the whole script again, and finds exactly the line the
// walk's search line by line finds (FindBlockLine): the first from the cursor holding tag
// and key.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kinetra {

class BlockIndex {
  public:
    void Build(const std::vector<std::string>& lines);
    // Whether the index answers searches for this tag.
    static bool Covers(std::string_view tag);
    // The first line at or after from holding tag and ID="idText"; -1 when there is none.
    int Find(std::string_view tag, const std::string& idText, int from) const;

  private:
    using Lines = std::vector<int>;
    std::map<std::string, Lines, std::less<>> pages_;
    std::map<std::string, Lines, std::less<>> subs_;
};

}  // namespace kinetra
