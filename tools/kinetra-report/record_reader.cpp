/*
 * Turns the text of practice records, one flat JSON object per line, into RecordEvents.
 * ReadRecordText cuts the text into lines and passes each to ParseRecordLine, which parses the
 * whole line with FlatObject before it takes the fields by name and type. A line that does not fit
 * raises an Error, which ReadRecordText turns into a note, so a bad line costs only itself.
 * RecordFiles gives the order in which a record's files are to be read.
 */
#include "tools/kinetra-report/record_reader.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <variant>

#include "platform/error.h"
#include "platform/files/append_file.h"
#include "platform/files/encoding.h"
#include "platform/language/user_language.h"
#include "platform/record/practice_file.h"
#include "tools/kinetra-report/report_texts.h"

namespace kinetra::report {
namespace {

// The schema versions this reader knows.
constexpr std::int64_t kKnownSchema = 1;
// How many kept files a record may have beside it.
constexpr int kMostKeptFiles = kPracticeFilesKept - 1;
// A line of the record is short; anything far longer is not one of ours.
constexpr std::size_t kLongestLine = 64 * 1024;

// A kind of its own, so a field that is present but null is told apart from a missing one.
struct Null {};
using Value = std::variant<Null, bool, std::int64_t, std::string>;

// A flat JSON object: string keys, values that are strings, whole numbers, booleans or null.
class FlatObject {
  public:
    // Parses everything at once, so a constructed object is known to be well formed to its end.
    // Arrays and nested objects are refused by ReadValue, and a comma before the closing brace
    // fails because a key must follow it.
    explicit FlatObject(const std::string& text) : text_(text) {
        SkipBlanks();
        Expect('{');
        SkipBlanks();
        if (Peek() == '}') {
            ++pos_;
        } else {
            for (;;) {
                SkipBlanks();
                std::string key = ReadString();
                SkipBlanks();
                Expect(':');
                SkipBlanks();
                // A key that appears twice keeps its last value.
                fields_[key] = ReadValue();
                SkipBlanks();
                if (Peek() == ',') {
                    ++pos_;
                    continue;
                }
                Expect('}');
                break;
            }
        }
        SkipBlanks();
        if (pos_ != text_.size()) Fail(Translated("text after the object"));
    }

    // True for a null field too; Get for another type then fails with the wrong type.
    bool Has(const std::string& key) const { return fields_.contains(key); }

    // The stored kind must be exactly T, with no conversion between numbers, booleans and strings.
    // The reference returned lives as long as this object.
    template <typename T>
    const T& Get(const std::string& key) const {
        const auto found = fields_.find(key);
        if (found == fields_.end()) Fail(Translated("no \"%1\"", {key}));
        const T* value = std::get_if<T>(&found->second);
        if (value == nullptr) Fail(Translated("\"%1\" has the wrong type", {key}));
        return *value;
    }

    // Narrows with a check: 3000000000 is a valid number for Get but is refused here.
    int Int(const std::string& key) const {
        const std::int64_t value = Get<std::int64_t>(key);
        if (value < INT32_MIN || value > INT32_MAX)
            Fail(Translated("\"%1\" is out of range", {key}));
        return static_cast<int>(value);
    }

  private:
    [[noreturn]] static void Fail(const std::string& why) { throw Error(why); }

    // The '\0' at the end of the text matches none of the characters the parser looks for, so
    // callers can compare without a bounds check of their own.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    void Expect(char c) {
        if (Peek() != c || pos_ >= text_.size())
            Fail(Translated("'%1' expected", {std::string(1, c)}));
        ++pos_;
    }

    // Line ends do not count as blanks, since the text is a single line whose end was already
    // removed.
    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }

    unsigned ReadHex4() {
        // pos_ never passes the size of the text, so the subtraction cannot wrap around.
        if (text_.size() - pos_ < 4) Fail(Translated("a cut \\u escape"));
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned>(c - 'A' + 10);
            else
                Fail(Translated("a bad \\u escape"));
        }
        return value;
    }

    // Packs the code point into one to four bytes, six bits to each byte after the first: 0xE9
    // becomes C3 A9. ReadString has replaced lone surrogates before calling, so none is encoded
    // here.
    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::string ReadString() {
        Expect('"');
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) Fail(Translated("a string without its end"));
            const char c = text_[pos_++];
            if (c == '"') return out;
            // The cast matters where char is signed: the bytes of UTF-8 letters would be negative
            // there and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                Fail(Translated("a control character in a string"));
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) Fail(Translated("a string without its end"));
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = ReadHex4();
                    // Characters above 0xFFFF come as two escapes. D83D and DE00 give 0x10000 +
                    // (0x3D << 10) + 0x200 = 0x1F600.
                    if (cp >= 0xD800 && cp < 0xDC00 && text_.compare(pos_, 2, "\\u") == 0) {
                        pos_ += 2;
                        const unsigned low = ReadHex4();
                        if (low < 0xDC00 || low > 0xDFFF) Fail(Translated("a bad surrogate pair"));
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                        // A half without a partner escape becomes the replacement character, so
                        // the rest of the line can still be used.
                        cp = 0xFFFD;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default: Fail(Translated("a bad escape in a string"));
            }
        }
    }

    Value ReadValue() {
        const char c = Peek();
        if (c == '"') return ReadString();
        if (ReadWord("true")) return true;
        if (ReadWord("false")) return false;
        if (ReadWord("null")) return Null{};
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::int64_t number = 0;
            const char* first = text_.data() + pos_;
            const char* last = text_.data() + text_.size();
            // Takes the minus sign as well and stops at the first character that is not a digit. A
            // lone "-" is an error too and ends in the same message.
            const auto [end, error] = std::from_chars(first, last, number);
            if (error != std::errc()) Fail(Translated("a number out of range"));
            pos_ += static_cast<std::size_t>(end - first);
            // For 12.5 the call above reads 12 and stops at the point; this test names the reason
            // instead of leaving it to a later complaint about a missing brace.
            if (Peek() == '.' || Peek() == 'e' || Peek() == 'E')
                Fail(Translated("a number with a fraction"));
            return number;
        }
        Fail(Translated("a value of a kind a record does not hold"));
    }

    // Moves on only after a match and does not check what follows. "truex" is read as true here
    // and then fails in the constructor, which wants a comma or a brace.
    bool ReadWord(std::string_view word) {
        if (text_.compare(pos_, word.size(), word) != 0) return false;
        pos_ += word.size();
        return true;
    }

    // Only a reference, so the parsed line must outlive the object, as it does in ParseRecordLine.
    const std::string& text_;
    std::size_t pos_ = 0;
    std::map<std::string, Value> fields_;
};

// The keys are the words written in the record files; changing one makes existing records
// unreadable to this program.
const std::map<std::string, EventKind>& EventNames() {
    static const std::map<std::string, EventKind> names = {
        {"session_start", EventKind::SessionStart},
        {"session_end", EventKind::SessionEnd},
        {"page", EventKind::Page},
        {"presented", EventKind::Presented},
        {"replay", EventKind::Replay},
        {"answer", EventKind::Answer},
    };
    return names;
}

void ReadExercise(const FlatObject& object, RecordEvent& event) {
    event.Box = object.Int("box");
    event.Rdi = object.Get<std::string>("rdi");
    event.Line = object.Int("line");
}

}  // namespace

RecordEvent ParseRecordLine(const std::string& line) {
    if (line.size() > kLongestLine) throw Error(Translated("a line far too long"));
    const FlatObject object(line);
    // Checked before the other fields, so a line of another schema is reported as that and not as
    // lacking some field.
    if (object.Get<std::int64_t>("schema") != kKnownSchema)
        throw Error(Translated("an unknown schema"));
    RecordEvent event;
    const auto kind = EventNames().find(object.Get<std::string>("event"));
    if (kind == EventNames().end()) throw Error(Translated("an unknown event"));
    event.Kind = kind->second;
    const auto when = ParseWallTime(object.Get<std::string>("time"));
    if (!when) throw Error(Translated("a bad time"));
    event.When = *when;
    event.User = object.Get<std::string>("user");
    event.Lesson = object.Get<std::string>("lesson");
    switch (event.Kind) {
        case EventKind::SessionStart:
        case EventKind::SessionEnd:
        case EventKind::Page: break;
        case EventKind::Presented:
            ReadExercise(object, event);
            event.Answer = object.Int("answer");
            // The name here and "ms" of an answer are the only optional fields; any other one
            // missing raises an Error. Fields not asked for are ignored.
            if (object.Has("name")) event.Name = object.Get<std::string>("name");
            break;
        case EventKind::Replay:
            ReadExercise(object, event);
            event.Easy = object.Get<bool>("easy");
            break;
        case EventKind::Answer:
            ReadExercise(object, event);
            event.Given = object.Int("given");
            event.Expected = object.Int("expected");
            event.Right = object.Get<bool>("right");
            if (object.Has("ms")) event.Ms = object.Get<std::int64_t>("ms");
            break;
    }
    return event;
}

std::size_t ReadRecordText(const std::string& text, const std::string& name,
                           std::vector<RecordEvent>& events, std::ostream& notes) {
    std::size_t read = 0;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        // Counts empty lines as well, so the number in a note is the line's number in the file.
        ++number;
        const std::size_t end = text.find('\n', start);
        // A last line without its line end may be cut short, so it is noted and left out even if
        // it would parse.
        if (end == std::string::npos) {
            notes << name << ':' << number << ": " << report_text::SkippedCut() << '\n';
            break;
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Files with CR LF line ends are read like those with LF alone.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        try {
            // The parser throws before anything is appended, so a refused line leaves the events
            // as they were.
            events.push_back(ParseRecordLine(line));
            ++read;
        } catch (const Error& error) {
            notes << name << ':' << number << ": "
                  << report_text::SkippedForeign(Cp1252ToUtf8(error.what())) << '\n';
        }
    }
    return read;
}

std::vector<std::string> RecordFiles(const std::string& path) {
    std::vector<std::string> files;
    // Goes from the highest number down to 1 and puts the current file last; missing numbers are
    // passed over.
    for (int i = kMostKeptFiles; i >= 1; --i) {
        const std::string kept = RotatedName(path, i);
        std::error_code error;
        if (std::filesystem::is_regular_file(kept, error)) files.push_back(kept);
    }
    // Added without a check, so that a missing record is reported by whoever opens it and does not
    // vanish from the list.
    files.push_back(path);
    return files;
}

}  // namespace kinetra::report
