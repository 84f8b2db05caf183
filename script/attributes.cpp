#include "script/attributes.h"

#include "script/small_functions.h"

namespace kinetra {
namespace {

constexpr std::size_t kNone = std::string::npos;

const std::string kEndMarker = "\\0";
const std::string kContMarker = "\\n";

// Where the first occurrence of an attribute name stands on a line. The value runs from
// `value` up to the closing quote at `close`; close is kNone when the line holds none.
struct AttrSpot {
    std::size_t name = kNone;
    std::size_t value = kNone;
    std::size_t close = kNone;
};

AttrSpot Locate(const std::string& name, const std::string& line) {
    AttrSpot spot;
    // The upper-case copy has the line's length, so its positions are valid on the line.
    spot.name = UpperCase(line).find(name);
    if (spot.name == kNone) return spot;
    spot.value = spot.name + name.size();
    spot.close = line.find('"', spot.value);
    return spot;
}

// Cuts name, value and closing quote off the line; blanks around the attribute stay.
std::string TakeValue(const AttrSpot& spot, std::string& line) {
    std::string value = line.substr(spot.value, spot.close - spot.value);
    line.erase(spot.name, spot.close + 1 - spot.name);
    return value;
}

bool ReadRawAttr(const std::string& name, std::string& line, std::string& value) {
    const AttrSpot spot = Locate(name, line);
    if (spot.close == kNone) return false;
    value = TakeValue(spot, line);
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::int32_t ReadIntAttr(const std::string& name, std::string& line, std::int32_t def) {
    std::string value;
    if (!ReadRawAttr(name, line, value)) return def;
    return TextToInt(CleanNumberText(value));
}

bool ReadBoolAttr(const std::string& name, std::string& line, bool def) {
    std::string value;
    if (!ReadRawAttr(name, line, value)) return def;
    return UpperCase(value) == "T";
}

std::string ReadStrAttr(const std::string& name, std::string& line, const std::string& def) {
    std::string value;
    if (!ReadRawAttr(name, line, value)) return def;
    return value;
}

std::string ReadTextAttr(const std::string& name, std::string& line, const std::string& def) {
    const AttrSpot spot = Locate(name, line);
    if (spot.name == kNone) return def;
    if (spot.close != kNone) return TakeValue(spot, line);
    // An open quote is allowed on a line whose text goes on below; the line stays as it is.
    std::string rest = line.substr(spot.value);
    if (UpperCase(rest).find("\\N") == kNone) return def;
    return rest;
}

std::string ReadContinuedText(std::string& firstLine, const std::vector<std::string>& lines,
                              int& cursor) {
    std::string value = ReadTextAttr("TEXT=\"", firstLine, kEndMarker);
    bool done = true;
    std::string text = SplitTextPiece(value, kEndMarker, kContMarker, done);
    while (!done) {
        if (cursor >= 0 && static_cast<std::size_t>(cursor) < lines.size()) {
            std::string line = lines[static_cast<std::size_t>(cursor)];
            value = ReadTextAttr(",\"", line, kEndMarker);
            text += SplitTextPiece(value, kEndMarker, kContMarker, done);
        } else {
            done = true;
        }
        ++cursor;
    }
    return text;
}

std::string CleanNumberText(const std::string& text) {
    if (text.empty()) return "0";
    // Deleting characters only ever shifts the ones behind, so "first position" is the first
    // character of the text as given and a single forward pass keeps the same characters.
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] == ',' ? '.' : text[i];
        if (IsDigit(c) || c == '.' || (i == 0 && c == '-')) result += c;
    }
    return result.empty() ? "0" : result;
}

std::string SplitTextPiece(std::string& text, const std::string& endMarker,
                           const std::string& contMarker, bool& done) {
    const auto cutBefore = [&text](std::size_t at, std::size_t markerLength) {
        std::string piece = text.substr(0, at);
        text.erase(0, at + markerLength);
        return piece;
    };
    if (const std::size_t at = text.find(endMarker); at != kNone) {
        done = true;
        return cutBefore(at, endMarker.size());
    }
    if (const std::size_t at = text.find(contMarker); at != kNone) {
        done = false;
        return cutBefore(at, contMarker.size());
    }
    done = true;
    return {};
}

void TrimLeadingBlanks(std::string& line) {
    line.erase(0, line.find_first_not_of(' '));
}

std::string RemoveFileExt(const std::string& fileName) {
    const std::size_t at = fileName.find_last_of(".\\:");
    if (at == kNone || fileName[at] != '.') return fileName;
    return fileName.substr(0, at);
}

std::string CutToken(std::string& text, char separator) {
    const std::size_t at = text.find(separator);
    if (at == kNone) return {};
    std::string token = text.substr(0, at);
    text.erase(0, at + 1);
    return token;
}

}  // namespace kinetra
