/*
 * Turns one line of an SVG file into a shape with class numbers, position, size, text or points.
 * The constructor picks a reader by kind, and that reader takes attributes off a shared LineRest
 * one after another, so its calls follow the order in which the attributes stand in the line. A
 * missing attribute leaves the member at its default. Path data goes through PathData, which cuts
 * coordinate pairs off its front until too little is left.
 */
#include "svg/svg_object.h"

#include "platform/error.h"
#include "platform/language/user_language.h"
#include "script/small_functions.h"

namespace kinetra::svg {
namespace {

constexpr char kNoCommand = ' ';

// The number that follows name in the class list, up to a blank; absent: false.
bool ClassNumber(const std::string& list, std::string_view name, std::int32_t& number) {
    // The first match anywhere in the list counts. In "fil3 str12", "STR" is found at 5 and leaves
    // "12"; "FIL" leaves "3 str12", which is cut at the blank to "3".
    const std::size_t at = FindIgnoringCase(list, name);
    if (at == std::string::npos) return false;
    std::string after = list.substr(at + name.size());
    const std::size_t blank = after.find(' ');
    if (blank != std::string::npos) after.resize(blank);
    number = NumberOf(after);
    return true;
}

}  // namespace

// The kinds start at 1, hence the minus 1 below. A new kind needs its reader at the matching place
// in the table, or the index picks the wrong one or runs past the end.
TSVG_Object::TSVG_Object(SvgObjectKind kind, const std::string& line) : Kind(kind), Source(line) {
    using Reader = void (TSVG_Object::*)(LineRest&);
    // By kind, in the order of its numbers.
    static constexpr Reader kReaders[] = {&TSVG_Object::ReadRectangle, &TSVG_Object::ReadPath,
                                          &TSVG_Object::ReadText, &TSVG_Object::ReadEllipse};
    LineRest rest(line);
    (this->*kReaders[static_cast<int>(kind) - 1])(rest);
}

void TSVG_Object::ReadClassRef(LineRest& rest) {
    if (!rest.SkipPast("CLASS=\"")) return;
    const std::string list = rest.Cut('"');
    // A name that is absent leaves its member alone, so StrokeClass stays -1 while the other two
    // stay 0.
    ClassNumber(list, "FIL", FillClass);
    ClassNumber(list, "STR", StrokeClass);
    ClassNumber(list, "FNT", FontClass);
}

void TSVG_Object::ReadRectangle(LineRest& rest) {
    ReadClassRef(rest);
    if (rest.SkipPast("X=\"")) X = rest.CutNumber('"');
    if (rest.SkipPast("Y=\"")) Y = rest.CutNumber('"');
    if (rest.SkipPast("WIDTH=\"")) Width = rest.CutNumber('"');
    if (rest.SkipPast("HEIGHT=\"")) Height = rest.CutNumber('"');
}

void TSVG_Object::ReadEllipse(LineRest& rest) {
    ReadClassRef(rest);
    if (rest.SkipPast("CX=\"")) X = rest.CutNumber('"');
    if (rest.SkipPast("CY=\"")) Y = rest.CutNumber('"');
    if (rest.SkipPast("RX=\"")) Width = rest.CutNumber('"');
    if (rest.SkipPast("RY=\"")) Height = rest.CutNumber('"');
}

// Unlike the other shapes, a text has its position read before its class.
void TSVG_Object::ReadText(LineRest& rest) {
    if (rest.SkipPast("X=\"")) X = rest.CutNumber('"');
    if (rest.SkipPast("Y=\"")) Y = rest.CutNumber('"');
    ReadClassRef(rest);
    if (rest.SkipPast(">")) Text = rest.Cut('<');
}

void TSVG_Object::ReadPath(LineRest& rest) {
    ReadClassRef(rest);
    if (!rest.SkipPast("D=\"")) return;
    const std::string data = rest.Cut('"');
    if (data.empty() || UpperCase(data.substr(0, 1)) != "M") return;
    // The path only views data, so data must outlive it.
    PathData path(std::string_view(data).substr(1));
    // "M10,20l5,6z" gives the pairs 10,20 and 5,6, then nothing is left. A single leftover
    // character cannot hold another pair and ends the loop.
    do {
        const PointPair pair = path.ReadPointPair(Curved);
        AddPoint(pair);
    } while (path.Left() >= 2);
}

void TSVG_Object::AddPoint(PointPair pair) {
    if (PointCount >= kMaxPathPoints) {
        throw Error(Translated("SVG-Pfad mit mehr als %1 Punkten", {IntToText(kMaxPathPoints)}));
    }
    // The first pair is absolute and so also serves as the position of the shape.
    if (PointCount == 0) {
        X = pair.X;
        Y = pair.Y;
    }
    Points.push_back(pair);
    ++PointCount;
}

PointPair PathData::ReadPointPair(bool& curved) {
    // A later move-to goes on with the same figure, as a line-to.
    if (command_ != kNoCommand && !rest_.empty() && rest_.front() == 'm') {
        // 'm' is no separator, so left in place it would become part of the next number's text.
        rest_.remove_prefix(1);
        command_ = 'l';
    }
    char separator = kNoCommand;
    PointPair pair;
    pair.X = CutNumber(curved, separator);
    pair.Y = CutNumber(curved, separator);
    // Only the separator after the second number counts here, as the second cut overwrites the
    // first one's.
    if (separator == 'c' || separator == 'l' || separator == 'z') command_ = separator;
    return pair;
}

// Besides finding the end of the number, the scan sets curved on 'l' or 'c'; the other separators
// leave it as it was.
std::size_t PathData::ScanSeparator(bool& curved) const {
    for (std::size_t at = 0; at < rest_.size(); ++at) {
        switch (rest_[at]) {
            case 'l': curved = false; return at;
            case 'c': curved = true; return at;
            case '"':
            case ' ':
            case ',':
            case 'z': return at;
            default: break;
        }
    }
    return rest_.size();
}

std::int32_t PathData::CutNumber(bool& curved, char& separator) {
    const std::size_t at = ScanSeparator(curved);
    const std::string token(rest_.substr(0, at));
    separator = at < rest_.size() ? rest_[at] : ' ';
    // Takes the separator along with the number. When the number runs to the end there is none,
    // and the minimum keeps remove_prefix within the length.
    rest_.remove_prefix(std::min(at + 1, rest_.size()));
    return NumberOf(token);
}

}  // namespace kinetra::svg
