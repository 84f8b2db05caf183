/*
 * Takes one script line apart as the player would and reports what the author probably did not
 * intend. LineCheck holds two copies of the line: one stays as written, for counting quotes and
 * listing the attributes, while the other shrinks as the player's readers take attributes off it.
 * Callers test the quotes first, then Read in row order, which fills the value map that Value and
 * Int answer from. ReportUnknown works from the untouched copy, so it does not depend on what Read
 * removed.
 */
#include "tools/kinetra-lint/line_checks.h"

#include <algorithm>
#include <cctype>

#include "platform/error.h"
#include "script/attributes.h"
#include "script/small_functions.h"
#include "tools/kinetra-lint/nearest.h"

namespace kinetra::lint {
namespace {

// The cast is needed because isalnum is undefined for negative char values. A hyphen is no name
// character here, so WarnMisread tests for it separately.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Accepts "-12" but refuses "", "-" and "+5". The range is not looked at, so callers convert the
// number separately.
bool PlainInteger(std::string_view text) {
    std::size_t at = text.starts_with('-') ? 1 : 0;
    if (at == text.size()) return false;
    for (; at < text.size(); ++at)
        if (text[at] < '0' || text[at] > '9') return false;
    return true;
}

// What LeadingIntegerValue reads: blanks, a sign, then decimal digits or $ or 0x and hex.
bool ReadableColour(std::string_view text) {
    // Only blanks are skipped, not tabs. For "-$FF" the sign moves at to 1, the $ sets hex and
    // moves it to 2, and F is a hexadecimal digit, so the text is readable.
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    if (text[at] == '-' || text[at] == '+') ++at;
    bool hex = false;
    if (at < text.size() && text[at] == '$') {
        hex = true;
        ++at;
    } else if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] | 0x20) == 'x') {
        hex = true;
        at += 2;
    }
    // A prefix with nothing after it, such as "$" or "0x", ends here as unreadable. Past this
    // point only the first digit is tested, so "12abc" passes.
    if (at == text.size()) return false;
    const auto c = static_cast<unsigned char>(text[at]);
    return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
}

}  // namespace

std::vector<std::string> WrittenAttributes(std::string_view line) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '=' && line[i + 1] == '"') {
            std::size_t start = i;
            // Walks back from the equals sign over name characters. DATA-ID=" therefore gives ID,
            // and a blank before the equals sign gives no name at all.
            while (start > 0 && IsNameChar(line[start - 1]))
                --start;
            if (start < i) names.push_back(UpperCase(line.substr(start, i - start)));
            const std::size_t close = line.find('"', i + 2);
            if (close == std::string_view::npos) break;
            // Resuming at the closing quote keeps the end of a value such as "A=" from being taken
            // for the start of another attribute. A value without a closing quote ends the scan,
            // though its name is already listed.
            i = close;
        }
    }
    return names;
}

// Members are initialised in the order the class declares them, so original_ must stay declared
// before line_; otherwise it would copy a string already moved from.
LineCheck::LineCheck(std::string_view tag, std::string line, LineSay say)
    : tag_(tag), original_(line), line_(std::move(line)), say_(std::move(say)) {}

bool LineCheck::QuotesPair(bool continuedText) {
    const auto quotes = std::count(original_.begin(), original_.end(), '"');
    if (quotes % 2 == 0) return true;
    // The first line of a text going on below holds the opening quote alone.
    if (continuedText && ContainsIgnoringCase(original_, "\\N")) return true;
    say_(Severity::Error,
         "a closing quote is missing on this line, so the player pairs its quotes otherwise "
         "than they look and reads other values; close every value with \"");
    return false;
}

// Looks for the first place the key occurs, which is where Read looks too, so it has to run before
// the reader takes the attribute off line_. Positions found in the upper-cased copy are used on
// line_ itself, which needs UpperCase to keep the length.
void LineCheck::WarnMisread(const AttributeRule& rule) {
    const std::string name(rule.Key);
    const std::size_t at = UpperCase(line_).find(name);
    if (at == std::string::npos) return;
    std::string where;
    if (at > 0 && (IsNameChar(line_[at - 1]) || line_[at - 1] == '-')) {
        // With the key ID=" and the line GRID="3", at is 2 and the character before it is R. No
        // blank, < or quote precedes it, so from is 0 and the message shows GRID=".
        const std::size_t start = line_.find_last_of(" <\"", at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        where = "inside the longer attribute " + line_.substr(from, at + name.size() - from);
    } else if (std::count(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>(at), '"') %
                   2 ==
               1) {
        where = "inside the value of an attribute before it";
    }
    if (where.empty()) return;
    const std::string plain(rule.Name());
    say_(Severity::Warning,
         "the player reads " + plain + " from " + where + ", so this line's own " + plain +
             " is never read; rename the other attribute or put " + plain + " before it");
}

// The list's order matters, because each reader changes line_ and the next key is searched in what
// remains. Only attributes that are not Text and have a closing quote reach values_, so Has is
// false for the others and Int returns its default.
void LineCheck::Read(AttributeList reads) {
    for (const AttributeRule& rule : reads) {
        WarnMisread(rule);
        const std::string key(rule.Key);
        if (rule.Kind == ValueKind::Text) {
            // The text's own checks follow its lines; here it only leaves the line as the
            // player's reader leaves it.
            ReadTextAttr(key, line_, "");
            continue;
        }
        const std::size_t at = UpperCase(line_).find(key);
        if (at == std::string::npos) continue;
        // The key is taken to run through the opening quote, so the next quote after it closes the
        // value.
        if (line_.find('"', at + key.size()) == std::string::npos) {
            say_(Severity::Error, std::string(rule.Name()) +
                                      " has no closing quote, so the player does not read it "
                                      "and uses \"" +
                                      std::string(rule.Default) + "\"; close the value with \"");
            continue;
        }
        const std::string value = ReadStrAttr(key, line_, "");
        values_[std::string(rule.Name())] = value;
        Check(rule, value);
    }
}

void LineCheck::Check(const AttributeRule& rule, const std::string& value) {
    const std::string name(rule.Name());
    const std::string written = name + "=\"" + value + "\"";
    switch (rule.Kind) {
        case ValueKind::Integer:
        case ValueKind::Colour:
        case ValueKind::PageId:
        case ValueKind::ElementId: {
            const char* what =
                rule.Kind == ValueKind::Colour ? "no colour number" : "no whole number";
            std::int32_t read = 0;
            try {
                // Conversion comes first, to tell a value that stops the player from one it reads
                // as some number. The second kind still fails PlainInteger, which sees the value
                // uncleaned, and its message quotes the number actually read.
                read = TextToInt(CleanNumberText(value));
            } catch (const Error& e) {
                say_(Severity::Error, written + " is " + what +
                                          "; the player stops at this line with the "
                                          "conversion error \"" +
                                          e.what() + "\"; write a whole number");
                return;
            }
            if (PlainInteger(value)) return;
            say_(Severity::Error, written + " is " + what + "; the player reads it as " +
                                      IntToText(read) + "; write the number in digits");
            return;
        }
        case ValueKind::PaintColour:
            if (ReadableColour(value)) return;
            say_(Severity::Error, written +
                                      " is no colour number; the player reads it as 0 (black); "
                                      "write a number, or $ and hexadecimal digits");
            return;
        case ValueKind::Flag: {
            const std::string upper = UpperCase(value);
            // Even "true" is reported: in capitals it is TRUE, not T, so it counts as false.
            if (upper == "T" || upper == "F") return;
            say_(Severity::Error, written + " is read as false (only T is true); write T or F");
            return;
        }
        case ValueKind::Word: {
            // The exemption compares addresses, so it holds only for the very object
            // RdiTypeAttribute returns. A copy of that rule would have its words checked.
            if (value.empty() || &rule == &RdiTypeAttribute()) return;
            for (std::string_view word : rule.Words)
                if (ContainsIgnoringCase(value, word)) return;
            std::string known;
            for (std::string_view word : rule.Words)
                known += (known.empty() ? "" : ", ") + std::string(word);
            say_(Severity::Error, written + " is no word the player knows (" + known + ")" +
                                      DidYouMean(value, rule.Words) +
                                      ", so it does what no word does");
            return;
        }
        case ValueKind::Text:
        case ValueKind::String:
        case ValueKind::File:
        case ValueKind::VariableName: return;
    }
}

void LineCheck::ReportUnknown(std::initializer_list<AttributeList> lists, AttributeList given) {
    std::vector<std::string_view> known;
    for (AttributeList list : lists)
        for (const AttributeRule& rule : list)
            known.push_back(rule.Name());
    for (const AttributeRule& rule : given)
        known.push_back(rule.Name());
    const std::vector<std::string> written = WrittenAttributes(original_);
    for (const std::string& name : written) {
        // Written names arrive in capitals and are compared exactly, so rule names have to be in
        // capitals too.
        if (std::find(known.begin(), known.end(), name) != known.end()) continue;
        const std::string nearest = NearestWord(name, known);
        // An error is due only when the intended attribute is missing from the line. If
        // NearestWord gives WIDTH for WIDHT, the author's setting is lost unless WIDTH is also
        // written, in which case a warning will do.
        const bool lost =
            !nearest.empty() && std::find(written.begin(), written.end(), nearest) == written.end();
        std::string message = tag_ + " has no attribute " + name;
        if (!nearest.empty()) message += " (did you mean " + nearest + "?)";
        message += lost ? "; the player does not read it and " + nearest + " keeps its default"
                        : "; the player does not read it";
        say_(lost ? Severity::Error : Severity::Warning, message);
    }
}

std::optional<std::string> LineCheck::Value(std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

// Converts the same way as Check, so a value reported there for not being plain digits still gives
// the number the player reads.
std::int32_t LineCheck::Int(std::string_view name, std::int32_t def) const {
    const auto value = Value(name);
    if (!value) return def;
    try {
        return TextToInt(CleanNumberText(*value));
    } catch (const Error&) {
        return def;
    }
}

}  // namespace kinetra::lint
