// One script's checks. The script is loaded as the player loads it (leading blanks dropped,
// empty lines left out, the definition block read apart), keeping each line's number in the
// file, and every line is classified by the player's own tag tables.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/block_index.h"
#include "objects/exercise_player.h"
#include "objects/random_box.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "script/attributes.h"
#include "script/language.h"
#include "script/small_functions.h"
#include "tools/kinetra-lint/lesson_context.h"
#include "tools/kinetra-lint/rdi_checks.h"
#include "tools/kinetra-lint/svg_checks.h"

namespace kinetra::lint {
namespace {

constexpr int kFirstPage = 1;
constexpr int kStartPage = 2;  // shown first when a lesson turned its title page off

// Takes note of the files an RDI file makes the player load, instead of loading them.
class RecordingPlayer : public ExercisePlayer {
  public:
    // Paths in the order the loads were asked for; CheckRandomData takes the first as the source
    // to check entries against.
    std::vector<std::string> Files;
    void LoadMidiFile(const std::string& path) override { Files.push_back(path); }
    void LoadExamples(const std::string& path) override { Files.push_back(path); }
    void SetTempo(std::int32_t) override {}
    void PlayMediaSegment(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void PlayExample(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void Beep() override {}
};

// Number counts all lines of the file, dropped ones too, so it runs ahead of the index in lines_
// and is the one to use in messages.
struct ScriptLine {
    int Number;
    std::string Text;
};

// Decides how CheckLine treats a line. A page starts in Elements and passes to Commands at its run
// section, a SUB block starts in Commands, and a closing tag leads to Outside, where lines are
// skipped until the next block opens.
enum class Section { Outside, Elements, Commands };

// The text between ID=" and the next quote, as the block search compares it.
std::string IdText(const std::string& line) {
    std::string copy = line;
    return ReadStrAttr("ID=\"", copy, "");
}

// Where the player's reader of name would take its value from: the first occurrence of name
// in what is left of the line. Found at the end of a longer attribute name (X=" inside
// INDEX=") or inside another attribute's value, it is not the attribute the author meant,
// and that one is never read. Gives the reason, or "" when the occurrence is a plain one.
std::string MisreadAttribute(const std::string& name, const std::string& line) {
    const std::size_t at = UpperCase(line).find(name);
    if (at == std::string::npos) return "";
    if (at > 0) {
        const auto before = static_cast<unsigned char>(line[at - 1]);
        // For INDEX="3" X="10" the search for X=" stops at the last letter of INDEX. The E before
        // it shows a longer name, whose start is found after the nearest blank, angle bracket or
        // quote, so the reason names INDEX=".
        if (std::isalnum(before) || before == '_' || before == '-') {
            const std::size_t start = line.find_last_of(" <\"", at - 1);
            const std::size_t from = start == std::string::npos ? 0 : start + 1;
            return "inside the longer attribute " + line.substr(from, at + name.size() - from);
        }
    }
    // An odd number of quotes before the find means a value is still open: in TEXT="X=" one quote
    // stands before the X.
    if (std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at), '"') % 2 == 1)
        return "inside the value of an attribute before it";
    return "";
}

// True when the line's bytes above 127 all form UTF-8 sequences, and there is one: text saved
// as UTF-8, which the player reads as Windows-1252 (two odd characters for each umlaut).
bool LooksLikeUtf8(std::string_view line) {
    bool multiByte = false;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        std::size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0x80)
            return false;
        // In Windows-1252 the letters Üb are DC 62: DC passes as a two-byte lead, but 62 is no
        // continuation byte, so the line is refused. In UTF-8 the Ü is C3 9C and passes.
        if (length > 1) {
            if (i + length > line.size()) return false;
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
            multiByte = true;
        }
        i += length;
    }
    return multiByte;
}

// The line with every quoted value emptied: what the tag search would see if no value held
// tag text.
std::string WithoutValues(const std::string& line) {
    std::string bare;
    bool inValue = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Drops characters up to the closing quote. CheckElement and CheckCommand classify the
        // bare line a second time and compare the results.
        if (inValue) {
            if (c == '"') {
                inValue = false;
                bare += c;
            }
            continue;
        }
        bare += c;
        if (c == '"' && i > 0 && line[i - 1] == '=') inValue = true;
    }
    return bare;
}

// Checks one script in a single pass over its lines. Load keeps the lines and evaluates the
// definition block, CheckLine reports what a line shows by itself and gathers pages, openings,
// answers and checked values, and the two reports at the end compare what was gathered. One object
// serves one Run, since nothing is reset.
class ScriptChecker {
  public:
    ScriptChecker(LessonContext& lesson, const std::string& file)
        : lesson_(lesson), file_(file), shown_(lesson.Shown(file)) {}

    void Run() {
        Load();
        std::vector<std::string> texts;
        texts.reserve(lines_.size());
        for (const ScriptLine& line : lines_)
            texts.push_back(line.Text);
        // Built before any line is checked, so a button can find a SUB block that stands further
        // down.
        index_.Build(texts);
        for (cursor_ = 0; cursor_ < static_cast<int>(lines_.size()); ++cursor_) {
            try {
                CheckLine(texts);
            } catch (const Error& e) {
                // An Error ends the checks of its own line only; the loop goes on with the next.
                // The line named is the one where cursor_ stands, and CheckText moves cursor_
                // last, so a failing text is reported at its first line.
                Report(lines_[cursor_].Number, Severity::Error,
                       std::string("the player cannot read this line: ") + e.what() +
                           "; correct the value");
            }
        }
        // With random pages NEXT can show a page that no command names, so the report would be
        // wrong there.
        if (!randomPages_) ReportUnreachedPages();
        ReportAnswersNeverGiven();
    }

  private:
    void Load() {
        LineReader reader(ResolvePath(lesson_.PathOf(file_)), TextFile::Script);
        std::string text;
        int number = 0;
        bool inDefinition = false;
        while (reader.ReadLine(text)) {
            // Counted before anything is dropped, to keep the numbers those of the file.
            ++number;
            if (!utf8Reported_ && LooksLikeUtf8(text)) {
                utf8Reported_ = true;
                Report(number, Severity::Warning,
                       "the script holds UTF-8 text, which the player reads as Windows-1252, so "
                       "umlauts show as two odd characters; save the script as Windows-1252");
            }
            TrimLeadingBlanks(text);
            if (text.empty()) continue;
            // Lines of the definition block are checked at once and never reach lines_; the line
            // that opens the block is dropped as well.
            if (inDefinition) {
                CheckDefinitionLine(text, number, inDefinition);
                continue;
            }
            if (StartsWithIgnoringCase(text, "<DEFINITION")) {
                inDefinition = true;
                continue;
            }
            lines_.push_back(ScriptLine{number, text});
        }
    }

    void CheckDefinitionLine(const std::string& text, int number, bool& inDefinition) {
        std::string line = text;
        switch (ClassifyDefinitionLine(line)) {
            case DefinitionTag::ScriptInfo: {
                // Upper case makes the test blind to case, and find accepts the word anywhere in
                // the value. The default Normal holds neither word, so randomPages_ becomes false.
                const std::string type = UpperCase(ReadStrAttr("TYPE=\"", line, "Normal"));
                randomPages_ = type.find("RANDOMPAGE") != std::string::npos ||
                               type.find("RANDOMPICTURE") != std::string::npos;
                break;
            }
            case DefinitionTag::RandomBox:
                CheckRandomData(ReadStrAttr("FILE=\"", line, ""), number, "<RANDOMBOX>");
                break;
            case DefinitionTag::End: inDefinition = false; break;
            default: break;
        }
    }

    void Report(int line, Severity level, const std::string& message) {
        lesson_.Report(shown_, line, level, message);
    }

    // A file named by the script must be there; the player finds names without regard to case.
    bool RequireFile(const std::string& name, int line, const std::string& what) {
        if (FileExists(lesson_.PathOf(name))) return true;
        Report(line, Severity::Error,
               what + " file " + (name.empty() ? std::string("(no name)") : name) + " " +
                   NoFileText(lesson_.PathOf(name)));
        return false;
    }

    // The readers of the player, each warning first when the occurrence it will take is not
    // the attribute it is meant for.
    std::int32_t IntAttr(const std::string& name, std::string& line, std::int32_t def, int number) {
        // The warning comes first because the read may take text off line, and the test must see
        // what the reader will see.
        WarnMisread(name, line, number);
        return ReadIntAttr(name, line, def);
    }
    std::string StrAttr(const std::string& name, std::string& line, const std::string& def,
                        int number) {
        WarnMisread(name, line, number);
        return ReadStrAttr(name, line, def);
    }
    void WarnMisread(const std::string& name, const std::string& line, int number) {
        const std::string where = MisreadAttribute(name, line);
        if (where.empty()) return;
        // Cuts the =" that each name passed here ends with, so WIDTH=" is shown as WIDTH; a name
        // under two characters would make the length wrap.
        const std::string plain = name.substr(0, name.size() - 2);
        Report(number, Severity::Warning,
               "the player reads " + plain + " from " + where + ", so this line's own " + plain +
                   " is never read; rename the other attribute or put " + plain + " before it");
    }

    void CheckPicture(const std::string& name, int line) {
        if (!RequireFile(name, line, "picture")) return;
        if (UpperCase(FileExtension(name)) != ".SVG") return;
        const std::string path = lesson_.PathOf(name);
        // insert gives false when the path is in the set already. The set belongs to the lesson,
        // so a picture used on five pages or by two scripts is checked and reported once.
        if (!lesson_.DataFilesChecked.insert(ResolvePath(path)).second) return;
        const std::string shown = lesson_.Shown(name);
        CheckSvgFile(path, shown, [&](int svgLine, bool error, const std::string& message) {
            lesson_.Report(shown, svgLine, error ? Severity::Error : Severity::Warning, message);
        });
    }

    void CheckRandomData(const std::string& name, int line, const std::string& tag) {
        // The extension written in the script makes no difference: tones.txt and tones.rdi both
        // lead to tones.RDI.
        const std::string rdi = RemoveFileExt(lesson_.PathOf(name)) + ".RDI";
        if (!FileExists(rdi)) {
            Report(line, Severity::Error,
                   "random data file " + RemoveFileExt(name) + ".rdi named by " + tag + " " +
                       NoFileText(rdi));
            return;
        }
        if (!lesson_.DataFilesChecked.insert(ResolvePath(rdi)).second) return;
        // Building the box with the recording player parses the data file and leaves in Files the
        // paths it would have loaded.
        RecordingPlayer player;
        std::unique_ptr<TRandomDataObject> box;
        try {
            box = TRandomDataObject::CreateFromFile(0, 0, 0, 0, lesson_.PathOf(name), lesson_.Dir,
                                                    -1, player);
        } catch (const Error& e) {
            Report(
                line, Severity::Error,
                "random data file " + name + " cannot be read: " + e.what() + "; correct the file");
            return;
        }
        bool sourcesThere = true;
        for (const std::string& path : player.Files) {
            if (FileExists(path)) continue;
            sourcesThere = false;
            Report(line, Severity::Error,
                   "file " + box->SourceFile + " named by random data file " + name +
                       " does not exist; put it in the lesson folder or correct the name");
        }
        // The test for an empty list keeps front() valid, since a box may have asked for no file
        // at all.
        if ((box->BoxMode == RandomBoxMode::MidiFile || box->BoxMode == RandomBoxMode::Examples) &&
            sourcesThere && !player.Files.empty()) {
            const std::string rdiShown = lesson_.Shown(RemoveFileExt(name) + ".RDI");
            CheckMidiEntries(*box, rdi, player.Files.front(), lesson_.Shown(box->SourceFile),
                             [&](int entryLine, const std::string& message) {
                                 lesson_.Report(rdiShown, entryLine, Severity::Error, message);
                             });
        }
        const std::vector<int> entryLines = EntryLineNumbers(rdi, box->BoxMode);
        const std::string rdiShown = lesson_.Shown(RemoveFileExt(name) + ".RDI");
        std::size_t at = 0;
        for (const TRandomEntry* entry : box->Entries) {
            // The counter moves on for each entry, whatever its type, to stay in step with
            // entryLines; an entry with no known line gets 0.
            const int entryLine = at < entryLines.size() ? entryLines[at] : 0;
            ++at;
            if (const auto* picture = dynamic_cast<const TPictData*>(entry)) {
                // A page the box can pick counts as reached in ReportUnreachedPages.
                randomChoices_.insert(picture->Page);
                answers_.push_back(Answer{rdiShown, entryLine, picture->Answer});
            } else if (const auto* midi = dynamic_cast<const TMidiData*>(entry)) {
                answers_.push_back(Answer{rdiShown, entryLine, midi->Answer});
            }
        }
    }

    void CheckLine(const std::vector<std::string>& texts) {
        const ScriptLine& at = lines_[cursor_];
        const std::string& text = at.Text;
        if (ContainsIgnoringCase(text, "</PAGE") || ContainsIgnoringCase(text, "</SUB")) {
            section_ = Section::Outside;
            return;
        }
        // As for the block search, an opening tag counts only on a line with an ID key, so
        // "<PAGESETTING" is no page.
        const bool keyed = ContainsIgnoringCase(text, "ID=\"");
        if (keyed && ContainsIgnoringCase(text, "<PAGE")) {
            // The section is set after OpenBlock returns. OpenBlock catches an unreadable page ID
            // itself, so the elements of such a page are still checked.
            OpenBlock(at, true);
            section_ = Section::Elements;
            return;
        }
        if (keyed && ContainsIgnoringCase(text, "<SUB")) {
            OpenBlock(at, false);
            section_ = Section::Commands;
            return;
        }
        if (section_ == Section::Elements) {
            CheckElement(texts);
        } else if (section_ == Section::Commands) {
            CheckCommand(at);
        }
    }

    void OpenBlock(const ScriptLine& at, bool page) {
        const std::string id = IdText(at.Text);
        // Blocks are looked up by the text of a number: a button asking for 7 searches "7" and
        // misses "07". A single 0 is left alone.
        if (id.size() > 1 && id[0] == '0') {
            Report(at.Number, Severity::Warning,
                   std::string(page ? "page" : "SUB block") + " ID \"" + id +
                       "\" has a leading zero, so OPEN and buttons never find it; write it "
                       "without leading zeros");
        }
        if (page) {
            std::string copy = at.Text;
            try {
                // emplace keeps the first line number when a page ID occurs twice.
                pages_.emplace(ReadIntAttr("ID=\"", copy, 0), at.Number);
            } catch (const Error&) {
                Report(at.Number, Severity::Error,
                       "page ID \"" + id + "\" is no whole number; give the page a number");
            }
        }
    }

    bool HasSub(int id) const { return index_.Find("<SUB", IntToText(id), 0) >= 0; }
    bool HasPage(int id) const { return index_.Find("<PAGE", IntToText(id), 0) >= 0; }

    void CheckElement(const std::vector<std::string>& texts) {
        const ScriptLine& at = lines_[cursor_];
        std::string line = at.Text;
        const ElementKind kind = ClassifyElementLine(line);
        // Either kind ends the element part; the lines after it are checked as commands until the
        // block closes.
        if (kind == ElementKind::RunSection || kind == ElementKind::TextField) {
            section_ = Section::Commands;
            return;
        }
        if (kind == ElementKind::None) return;
        // The kind found on the full line must stay the same with the values emptied. If it
        // changes, it came from text inside a value, and the checks below would judge the wrong
        // element.
        if (ClassifyElementLine(WithoutValues(line)) != kind) {
            Report(at.Number, Severity::Warning,
                   "a value on this line holds the text of another tag, so the player reads the "
                   "line as that tag; change the value's words");
            return;
        }
        const std::string idText = IdText(line);
        if (idText.size() > 1 && idText[0] == '0') {
            Report(at.Number, Severity::Warning,
                   "element ID \"" + idText +
                       "\" has a leading zero, so its SUB block and commands are looked up "
                       "without it; write it without leading zeros");
        }
        // The reads follow one another on the same string, each working on what the earlier ones
        // left. A missing ID becomes 100, and the SUB block looked for is then 100.
        const int id = IntAttr("ID=\"", line, 100, at.Number);
        // A memory game plays on its own; only buttons do nothing without their block.
        if (IsClickableKind(kind) && kind != ElementKind::MemoryGame && !HasSub(id)) {
            Report(at.Number, Severity::Error,
                   "the clickable element with ID " + IntToText(id) + " has no <SUB ID=\"" +
                       IntToText(id) + "\"> block; add the block that runs when it is clicked");
        }
        // The values are not used; the reads are made for the misread warning and for the Error an
        // unreadable number raises, which Run reports.
        IntAttr("X=\"", line, 10, at.Number);
        IntAttr("Y=\"", line, 10, at.Number);
        IntAttr("WIDTH=\"", line, 20, at.Number);
        IntAttr("HEIGHT=\"", line, 20, at.Number);
        CheckElementData(kind, line, at.Number, texts);
    }

    void CheckElementData(ElementKind kind, std::string& line, int number,
                          const std::vector<std::string>& texts) {
        switch (kind) {
            case ElementKind::Text:
            case ElementKind::TextButton: CheckText(line, number, texts); break;
            case ElementKind::PictureButton:
            case ElementKind::Picture:
            case ElementKind::RandomPicture:
            case ElementKind::Animation:
            case ElementKind::MemoryGame:
                CheckPicture(StrAttr("NAME=\"", line, "", number), number);
                break;
            case ElementKind::Background:
                RequireFile(StrAttr("FILE=\"", line, "", number), number, "background picture");
                break;
            case ElementKind::ScriptBox: {
                const std::string file = StrAttr("FILE=\"", line, "", number);
                if (RequireFile(file, number, "script-box script")) lesson_.AddScript(file);
                break;
            }
            case ElementKind::RandomExerciseBox:
                CheckRandomData(ReadStrAttr("FILE=\"", line, ""), number, "<RANDOMBOX>");
                break;
            default: break;
        }
    }

    // A text's last piece must end in \0: without it the player's text reader has no end.
    void CheckText(std::string& line, int number, const std::vector<std::string>& texts) {
        ReadBoolAttr("VISIBLE=\"", line, true);
        int next = cursor_ + 1;
        // Kept because ReadContinuedText may change line; this is the text to test when no further
        // line belongs to it.
        const std::string firstLine = line;
        ReadContinuedText(line, texts, next);
        // The call leaves next on the line after the text. With cursor_ at 4 and two further lines
        // it is 7, so last is 6 and texts[6] is tested; with none it is 5, last equals cursor_ and
        // firstLine is tested. The min keeps last inside texts when the text runs to the end of
        // the script.
        const int last = std::min(next, static_cast<int>(texts.size())) - 1;
        const std::string& lastText = last > cursor_ ? texts[last] : firstLine;
        if (lastText.find("\\0") == std::string::npos) {
            Report(number, Severity::Warning,
                   "the text has no \\0 at its end; end it with \\0 before the closing quote");
        }
        // Run adds one to cursor_ next, so checking resumes behind the text and its further lines
        // are not judged as elements.
        cursor_ = std::max(cursor_, last);
    }

    void CheckCommand(const ScriptLine& at) {
        std::string line = at.Text;
        const CommandCode code = ClassifyCommandLine(line);
        if (code != CommandCode::None && ClassifyCommandLine(WithoutValues(line)) != code) {
            Report(at.Number, Severity::Warning,
                   "a value on this line holds the text of another command, so the player runs "
                   "that command; change the value's words");
            return;
        }
        switch (code) {
            case CommandCode::Open: {
                const int page = IntAttr("PAGE=\"", line, 1, at.Number);
                // Noted even when the page does not exist; that changes no report, as
                // ReportUnreachedPages goes through existing pages only.
                opened_.insert(page);
                if (!HasPage(page)) {
                    Report(at.Number, Severity::Error,
                           "<OPEN> names page " + IntToText(page) +
                               ", which the script does not have; add the page or correct the "
                               "number");
                }
                break;
            }
            case CommandCode::Execute: {
                const int id = IntAttr("ID=\"", line, 100, at.Number);
                const std::string doText = StrAttr("DO=\"", line, "exe_Null", at.Number);
                // A SUB block is demanded for this operation alone; a line without DO is
                // classified from exe_Null.
                if (ClassifyExecuteOperation(doText) == ExecuteOperation::ExecuteEventBox &&
                    !HasSub(id)) {
                    Report(at.Number, Severity::Error,
                           "<EXECUTE> runs the event box " + IntToText(id) +
                               ", but there is no <SUB ID=\"" + IntToText(id) +
                               "\"> block; add the block or correct the ID");
                }
                break;
            }
            // Any such command lifts the report for page 2, whatever it writes.
            case CommandCode::WriteIni: startPageSwitch_ = true; break;
            case CommandCode::RandomExecute:
                // Collects the checked values for ReportAnswersNeverGiven; a CHECK without VALUE
                // counts as 0.
                if (ClassifyRandomOperation(line) == RandomOperation::Check)
                    checkValues_.insert(ReadIntAttr("VALUE=\"", line, 0));
                break;
            case CommandCode::MidiLoad:
                RequireFile(StrAttr("FILE=\"", line, "", at.Number), at.Number, "MIDI");
                break;
            case CommandCode::PlayWave:
                RequireFile(StrAttr("FILE=\"", line, "", at.Number), at.Number, "audio");
                break;
            default: break;
        }
    }

    // An exercise whose right answer no CHECK button gives can never be solved. A script that
    // checks no answer at all uses its exercises for listening only.
    void ReportAnswersNeverGiven() {
        if (checkValues_.empty()) return;
        for (const Answer& answer : answers_) {
            // Compared by value across the whole script: with answers 1, 2 and 3 and checks for 1
            // and 2, the exercise with answer 3 is reported.
            if (checkValues_.contains(answer.Value)) continue;
            // Goes to the random data file and its line, where the answer stands, so it bypasses
            // Report; the message text names the script.
            lesson_.Report(answer.RdiShown, answer.Line, Severity::Warning,
                           "ANSWER=\"" + IntToText(answer.Value) +
                               "\" is given by no <RANDOMEXECUTE CHECK VALUE=\"" +
                               IntToText(answer.Value) + "\"> in " + shown_ +
                               ", so this exercise cannot be answered right; add a button "
                               "that checks it or correct the answer");
        }
    }

    void ReportUnreachedPages() {
        for (const auto& [page, number] : pages_) {
            if (page == kFirstPage || (page == kStartPage && startPageSwitch_)) continue;
            // An OPEN counts wherever it stands. If page 6 opens page 5 and nothing leads to 6,
            // only 6 is reported.
            if (opened_.contains(page) || randomChoices_.contains(page)) continue;
            Report(number, Severity::Warning,
                   "page " + IntToText(page) +
                       " is never shown: no <OPEN>, button or random choice leads to it; add "
                       "an <OPEN PAGE=\"" +
                       IntToText(page) + "\"> or remove the page");
        }
    }

    LessonContext& lesson_;
    std::string file_;
    std::string shown_;
    std::vector<ScriptLine> lines_;
    BlockIndex index_;
    // Index into lines_, not a file line number. It is a member because CheckText moves it over
    // the further lines of a text.
    int cursor_ = 0;
    Section section_ = Section::Outside;
    bool randomPages_ = false;
    bool startPageSwitch_ = false;
    bool utf8Reported_ = false;
    std::map<int, int> pages_;  // page ID -> line number of its first <PAGE line
    std::set<int> opened_;
    std::set<int> randomChoices_;
    // Where an exercise's right answer stands, in the random data file rather than the script;
    // Line is 0 when it is not known.
    struct Answer {
        std::string RdiShown;
        int Line;
        std::int32_t Value;
    };
    std::vector<Answer> answers_;
    std::set<std::int32_t> checkValues_;
};

}  // namespace

// The checker lives for this call alone; what outlasts it is kept in lesson, such as the set of
// data files already checked.
void CheckScript(LessonContext& lesson, const std::string& file) {
    ScriptChecker(lesson, file).Run();
}

}  // namespace kinetra::lint
