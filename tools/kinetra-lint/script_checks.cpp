// One script's checks: every line read as its row lists it, then the checks of the whole
// script (blocks, IDs, reachability, geometry) on what the lines were found to do.
#include "tools/kinetra-lint/script_checks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/screen.h"
#include "objects/exercise_player.h"
#include "objects/random_box.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "script/attributes.h"
#include "script/language.h"
#include "script/row_reader.h"
#include "script/run_walk.h"
#include "script/small_functions.h"
#include "tools/kinetra-lint/file_checks.h"
#include "tools/kinetra-lint/lesson_context.h"
#include "tools/kinetra-lint/line_checks.h"
#include "tools/kinetra-lint/nearest.h"
#include "tools/kinetra-lint/rdi_checks.h"
#include "tools/kinetra-lint/script_rules.h"

namespace kinetra::lint {
namespace {

// Takes note of the files an RDI file makes the player load, instead of loading them.
class RecordingPlayer : public ExercisePlayer {
  public:
    std::vector<std::string> Files;
    void LoadMidiFile(const std::string& path) override { Files.push_back(path); }
    void LoadExamples(const std::string& path) override { Files.push_back(path); }
    void SetTempo(std::int32_t) override {}
    void PlayMediaSegment(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void PlayExample(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void Beep() override {}
};

struct PageSize {
    int Width;
    int Height;
    friend auto operator<=>(const PageSize&, const PageSize&) = default;
};
// The page setting of a screen before any page setting line.
PageSize DefaultPage() {
    const TPageSetting setting;
    return {setting.PageWidth, setting.PageHeight};
}

std::string IdList(const std::set<int>& ids) {
    std::string text;
    for (const int id : ids)
        text += (text.empty() ? "" : ", ") + IntToText(id);
    return text;
}

class ScriptChecker {
  public:
    ScriptChecker(LessonContext& lesson, const ScriptRef& ref, bool mainScript)
        : lesson_(lesson),
          ref_(ref),
          path_(ref.Path()),
          mainScript_(mainScript),
          shown_(lesson.Shown(ref.Path())),
          script_(ReadScriptText(ref.Path())),
          blocks_(script_.Lines) {
        scriptDir_ = path_;
        SplitPath(scriptDir_);
    }

    void Run() {
        ReportUtf8();
        CheckDefinition();
        FindRunLines();
        CheckLines();
        WalkBlocks();
        FindRunners();
        CheckAims();
        Reach();
        CheckGeometry();
        ReportAnswersNeverGiven();
        lesson_.Maps.push_back(Map());
    }

  private:
    // ---- the script's lines ----
    const std::string& Line(int line) const {
        return script_.Lines[static_cast<std::size_t>(line)];
    }
    int NumberOf(int line) const { return script_.Numbers[static_cast<std::size_t>(line)]; }

    // The element lines a build of the page makes.
    std::vector<int> BuiltElements(const Block& page) const {
        if (page.First < 0) return {};
        return BuiltElementLines(script_.Lines, page.First + 1);
    }

    // The commands a run of the block reads, and whether it reads past the block's end.
    struct BlockRun {
        std::vector<RunStep> Steps;
        bool LeavesBlock = false;
    };
    BlockRun WalkOf(const Block& block) const {
        BlockRun run;
        if (block.Run < 0) return run;
        run.Steps = WalkRun(script_.Lines, block.Run + 1, script_.Kind);
        for (const RunStep& step : run.Steps)
            run.LeavesBlock = run.LeavesBlock || step.Line >= block.End;
        return run;
    }

    // The lines some block's run reads: what a line does when it runs matters only there.
    void FindRunLines() {
        for (const Block& block : blocks_.All())
            for (const RunStep& step : WalkOf(block).Steps)
                runLines_.insert(step.Line);
    }

    // ---- reporting ----
    void Report(int line, Severity level, const std::string& message) {
        lesson_.Report(shown_, line, level, message);
    }
    LineSay SayAt(int number) {
        return [this, number](Severity level, const std::string& message) {
            Report(number, level, message);
        };
    }

    void ReportUtf8() {
        auto check = [this](const std::string& text, int number) {
            if (utf8Reported_ || !LooksLikeUtf8(text)) return;
            utf8Reported_ = true;
            Report(number, Severity::Warning,
                   "the script holds UTF-8 text, which the player reads as Windows-1252, so "
                   "umlauts show as two odd characters; save the script as Windows-1252");
        };
        for (const NumberedLine& line : script_.Definition)
            check(line.Text, line.Number);
        for (std::size_t i = 0; i < script_.Lines.size(); ++i)
            check(script_.Lines[i], script_.Numbers[i]);
    }

    // ---- the definition block ----
    void CheckDefinition() {
        for (const NumberedLine& at : script_.Definition) {
            const DefinitionTag tag = ClassifyDefinitionLine(at.Text);
            const DefinitionRow& row = DefinitionRowOf(tag);
            if (tag == DefinitionTag::None) {
                ReportUnknownTag(at.Text, at.Number, DefinitionTags());
                continue;
            }
            // The player makes the box, and takes the type, whatever the line's values hold.
            if (tag == DefinitionTag::ScriptInfo) typeLine_ = at.Number;
            if (tag == DefinitionTag::RandomBox) ownBox_ = OwnBox{};
            if (row.Reads.empty()) continue;
            LineCheck check(row.Tag, at.Text, SayAt(at.Number));
            if (!check.QuotesPair(false)) continue;
            check.Read(row.Reads);
            check.ReportUnknown({row.Reads});
            switch (tag) {
                case DefinitionTag::RandomBox:
                    CheckRandomData(check.Value("FILE").value_or(""), at.Number, true);
                    break;
                case DefinitionTag::ScriptInfo:
                case DefinitionTag::None:
                case DefinitionTag::PageSetting:
                case DefinitionTag::FontSetting:
                case DefinitionTag::End: break;
            }
        }
    }

    // ---- the lines ----
    // A line starting with < that no row of its place knows.
    void ReportUnknownTag(const std::string& text, int number,
                          const std::vector<std::string_view>& known) {
        const std::size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] != '<') return;
        const std::size_t end = text.find_first_of(" >\t", start);
        const std::string tag = text.substr(start, end == std::string::npos ? end : end - start);
        for (std::string_view structure : StructureTags())
            if (ContainsIgnoringCase(text, structure)) return;
        Report(
            number, Severity::Error,
            "unknown tag " + tag + DidYouMean(tag, known) + "; the player passes over this line");
    }

    void CheckLines() {
        std::size_t next = 0;
        const std::vector<Block>& blocks = blocks_.All();
        for (int i = 0; i < static_cast<int>(script_.Lines.size()); ++i) {
            while (next < blocks.size() && blocks[next].End <= i)
                ++next;
            const Block* block =
                next < blocks.size() && blocks[next].Open <= i ? &blocks[next] : nullptr;
            if (block == nullptr) {
                ReportUnknownTag(Line(i), NumberOf(i), AllTags());
            } else if (i == block->Open) {
                OpenBlock(*block);
            } else {
                i = CheckBlockLine(*block, i);
            }
        }
    }

    void OpenBlock(const Block& block) {
        const int number = NumberOf(block.Open);
        const bool page = block.Tag == BlockTag::Page;
        const std::string what = page ? "page" : "SUB block";
        if (!block.IdReadable) {
            Report(number, Severity::Error,
                   what + " ID \"" + block.IdText + "\" is no whole number; give it a number");
            return;
        }
        if (block.IdText != IntToText(block.Id)) {
            // The block search compares the text of the ID, not its number.
            const bool zeros = block.IdText.size() > 1 && block.IdText[0] == '0';
            Report(number, Severity::Warning,
                   what + " ID \"" + block.IdText + "\" " +
                       (zeros ? "has a leading zero" : "is no plain number") +
                       ", so OPEN and buttons never find it; write it as " + IntToText(block.Id));
        }
        CheckStructure(block, number);
        if (page && blocks_.Find(BlockTag::Page, block.Id) == &block) {
            PageFacts& facts = pages_[block.Id];
            facts.Line = number;
            facts.Built = BuiltElements(block);
        }
    }

    void CheckStructure(const Block& block, int number) {
        const bool page = block.Tag == BlockTag::Page;
        const std::string what = page ? "page " + block.IdText : "SUB block " + block.IdText;
        if (page && !(block.First >= 0 && block.Holds(block.First))) {
            bool hasElements = false;
            const int end = block.Run >= 0 && block.Holds(block.Run) ? block.Run : block.End;
            for (int i = block.Open + 1; i < end; ++i)
                hasElements = hasElements || ClassifyElementLine(Line(i)) != ElementKind::None;
            if (block.First >= 0)
                Report(number, Severity::Error,
                       what +
                           " has no <FIRST>, so the player builds the elements after the "
                           "<FIRST> of line " +
                           IntToText(NumberOf(block.First)) + " instead; add <FIRST>");
            else if (hasElements)
                Report(number, Severity::Error,
                       what +
                           " has no <FIRST>, so the player builds none of its elements; add "
                           "<FIRST> before them");
        }
        if (block.Run >= 0 && !block.Holds(block.Run)) {
            Report(number, Severity::Error,
                   what +
                       " has no <RUN>, so the player runs the commands after the <RUN> of "
                       "line " +
                       IntToText(NumberOf(block.Run)) + " instead; add <RUN>");
        } else if (block.Run >= 0) {
            const BlockRun run = WalkOf(block);
            bool endsRun = false;
            for (int i = block.Run + 1; i < block.End && !endsRun; ++i)
                endsRun = ContainsIgnoringCase(Line(i), "</RUN");
            if (run.LeavesBlock) {
                Report(number, Severity::Error,
                       what +
                           " has no </RUN>, so its run goes on into the next block's "
                           "commands; end the commands with </RUN>");
            } else if (!endsRun && block.Close >= 0) {
                Report(number, Severity::Warning,
                       what + " has no </RUN>; its run ends at " + (page ? "</PAGE>" : "</SUB>") +
                           " instead; end the commands with </RUN>");
            }
        }
        if (block.Close < 0) {
            Report(number, Severity::Warning,
                   what + " has no " + (page ? "</PAGE>" : "</SUB>") + "; end the block with it");
        }
    }

    // Checks the line at i of the block; gives the last line it took (texts go on).
    int CheckBlockLine(const Block& block, int i) {
        const std::string& text = Line(i);
        const int number = NumberOf(i);
        const bool page = block.Tag == BlockTag::Page;
        const bool firstHere = page && block.First >= 0 && block.Holds(block.First);
        const bool runHere = block.Run >= 0 && block.Holds(block.Run);
        if (runHere && i > block.Run) {
            if (ClassifyCommandLine(text) == CommandCode::None) {
                if (ClassifyElementLine(text) != ElementKind::None && text.starts_with('<'))
                    Report(number, Severity::Error,
                           "this element stands among the commands after <RUN>, so the player "
                           "passes over it; move it above <RUN>");
                else
                    ReportUnknownTag(text, number, CommandTags());
                return i;
            }
            CheckCommand(i);
            return i;
        }
        if (runHere && i == block.Run) return i;
        const ElementKind kind = ClassifyElementLine(text);
        if (kind == ElementKind::None) {
            ReportUnknownTag(text, number, ElementTags());
            return i;
        }
        if (!page) return i;
        if (firstHere && i < block.First) {
            Report(number, Severity::Warning,
                   "this element stands before <FIRST>, so the player passes over it; move it "
                   "below <FIRST>");
            return i;
        }
        if (!firstHere) return i;
        return CheckElement(i, kind);
    }

    // ---- elements ----
    int CheckElement(int i, ElementKind kind) {
        const std::string& text = Line(i);
        const int number = NumberOf(i);
        const ElementRow& row = *ElementRowOf(kind);
        int last = i;
        if (row.ContinuedText) last = CheckText(i);
        if (ClassifyElementLine(WithoutValues(text)) != kind) {
            Report(number, Severity::Warning,
                   "a value on this line holds the text of another tag, so the player reads the "
                   "line as that tag; change the value's words");
            return last;
        }
        LineCheck check(TagName(row.Tag), text, SayAt(number));
        if (!check.QuotesPair(row.ContinuedText)) return last;
        check.Read(row.Reads);
        if (!row.Reads.empty()) check.ReportUnknown({row.Reads});
        ElementFacts facts;
        facts.Line = i;
        facts.Kind = kind;
        if (const AttributeRule* id = FindAttribute(row.Reads, "ID")) {
            facts.IdWritten = check.Has("ID");
            facts.Id = check.Int("ID", IntDefault(*id));
            const std::string written = check.Value("ID").value_or("");
            if (written.size() > 1 && written[0] == '0')
                Report(number, Severity::Warning,
                       "element ID \"" + written +
                           "\" has a leading zero, so its SUB block and commands are looked up "
                           "without it; write it without leading zeros");
            // A memory game plays on its own; only buttons do nothing without their block.
            if (row.Clickable && row.Picture != PictureUse::WholeStrip &&
                blocks_.Find(BlockTag::Sub, facts.Id) == nullptr)
                Report(number, Severity::Error,
                       "the clickable element with ID " + IntToText(facts.Id) +
                           " has no <SUB ID=\"" + IntToText(facts.Id) +
                           "\"> block; add the block that runs when it is clicked");
        }
        auto place = [&](std::string_view name, std::optional<int>& into) {
            if (const AttributeRule* rule = FindAttribute(row.Reads, name))
                into = check.Int(name, IntDefault(*rule));
        };
        if (row.Effect == SectionEffect::Builds) {
            place("X", facts.X);
            place("Y", facts.Y);
            place("WIDTH", facts.Width);
            place("HEIGHT", facts.Height);
        } else if (row.Effect == SectionEffect::SetsPage) {
            place("WIDTH", facts.Width);
            place("HEIGHT", facts.Height);
        }
        for (const AttributeRule& rule : row.Reads) {
            if (rule.File == FileRole::None) continue;
            facts.File = check.Value(rule.Name()).value_or(std::string(rule.Default));
            CheckNamedFile(rule, facts.File, number);
        }
        elements_[i] = facts;
        return last;
    }

    // A text's last piece must end in \0: without it the player's text reader has no end.
    int CheckText(int i) {
        std::string first = Line(i);
        int cursor = i + 1;
        ReadContinuedText(first, script_.Lines, cursor);
        const int last = std::min(cursor, static_cast<int>(script_.Lines.size())) - 1;
        if (Line(std::max(last, i)).find("\\0") == std::string::npos) {
            Report(NumberOf(i), Severity::Warning,
                   "the text has no \\0 at its end; end it with \\0 before the closing quote");
        }
        return std::max(last, i);
    }

    // ---- commands ----
    void CheckCommand(int i) {
        const std::string& text = Line(i);
        const int number = NumberOf(i);
        const CommandCode code = ClassifyCommandLine(text);
        if (ClassifyCommandLine(WithoutValues(text)) != code) {
            Report(number, Severity::Warning,
                   "a value on this line holds the text of another command, so the player runs "
                   "that command; change the value's words");
            return;
        }
        const CommandRow& row = *CommandRowOf(code);
        LineCheck check(TagName(row.Tag), text, SayAt(number));
        if (!check.QuotesPair(false)) return;
        check.Read(row.Reads);
        CommandFacts facts;
        facts.Line = i;
        facts.Code = code;
        facts.Goes = WhereRunGoes(code, text, script_.Kind);
        // What the line would do matters only where a run reads it.
        const bool runs = runLines_.contains(i);
        facts.Operation = ChooseOperation(row, check, text, number);
        AttributeList opReads =
            facts.Operation != nullptr ? facts.Operation->Reads : AttributeList{};
        check.Read(opReads);
        // Without a known operation word every operation's attributes may be meant.
        std::vector<AttributeRule> anyOperation;
        if (facts.Operation == nullptr)
            for (const OperationRow& op : OperationRows(row.Words))
                anyOperation.insert(anyOperation.end(), op.Reads.begin(), op.Reads.end());
        if (!row.Reads.empty() || row.Words != WordTable::None)
            check.ReportUnknown({row.Reads, opReads}, anyOperation);
        for (const AttributeRule& rule : row.Reads) {
            if (rule.File != FileRole::None)
                CheckNamedFile(rule, check.Value(rule.Name()).value_or(std::string(rule.Default)),
                               number);
        }
        auto aims = [&](AttributeList reads, bool own) {
            for (const AttributeRule& rule : reads) {
                if (rule.Kind != ValueKind::ElementId) continue;
                Aim aim;
                aim.Attribute = std::string(rule.Name());
                aim.Id = check.Int(rule.Name(), IntDefault(rule));
                aim.Target = own && facts.Operation != nullptr &&
                                     facts.Operation->Target != ElementTarget::None
                                 ? facts.Operation->Target
                                 : rule.Target;
                if (own && rule.Target == ElementTarget::VariableBox)
                    aim.Variable = check.Value("RAM").value_or("");
                if (rule.Target == ElementTarget::ExerciseSource)
                    aim.Variable = check.Value("SOURCE").value_or("");
                facts.Aims.push_back(aim);
            }
        };
        aims(row.Reads, true);
        aims(opReads, facts.Operation != nullptr && row.Reads.empty());
        if (const AttributeRule* page = FindAttribute(row.Reads, "PAGE")) {
            facts.Page = check.Int("PAGE", IntDefault(*page));
            if (runs && blocks_.Find(BlockTag::Page, *facts.Page) == nullptr)
                Report(number, Severity::Error,
                       "<OPEN> names page " + IntToText(*facts.Page) +
                           ", which the script does not have; add the page or correct the "
                           "number");
        }
        if (runs && facts.Operation != nullptr &&
            facts.Operation->Reach == OperationReach::RunsSub) {
            const int id = facts.Aims.empty() ? 0 : facts.Aims.front().Id;
            if (blocks_.Find(BlockTag::Sub, id) == nullptr)
                Report(number, Severity::Error,
                       "<EXECUTE> runs the event box " + IntToText(id) +
                           ", but there is no <SUB ID=\"" + IntToText(id) +
                           "\"> block; add the block or correct the ID");
        }
        if (row.Words == WordTable::Random && facts.Operation != nullptr &&
            FindAttribute(facts.Operation->Reads, "VALUE") != nullptr)
            checkValues_.insert(check.Int("VALUE", 0));
        if (code == CommandCode::WriteIni) startPageSwitch_ = true;
        commands_[i] = facts;
    }

    // The operation word a command line chooses, as the player's classifier chooses it; words
    // of the line that choose nothing are reported with the nearest known word.
    const OperationRow* ChooseOperation(const CommandRow& row, const LineCheck& check,
                                        const std::string& text, int number) {
        std::uint8_t value = 0;
        switch (row.Words) {
            case WordTable::None: return nullptr;
            case WordTable::Execute:
                value =
                    static_cast<std::uint8_t>(ClassifyExecuteOperation(check.Value("DO").value_or(
                        std::string(FindAttribute(row.Reads, "DO")->Default))));
                break;
            case WordTable::Ram:
                value = static_cast<std::uint8_t>(ClassifyRamOperation(check.Rest()));
                break;
            case WordTable::Random:
                value = static_cast<std::uint8_t>(ClassifyRandomOperation(text));
                break;
        }
        if (row.Words != WordTable::Execute) ReportUnknownWords(row, text, number);
        const OperationRow* operation = OperationRowOf(row.Words, value);
        if (operation == nullptr && row.Words == WordTable::Ram && !HasBareWord(row, text))
            Report(number, Severity::Error,
                   TagName(row.Tag) +
                       " names no operation (ADDENTER, SETENTER, ADDFROM, SUBFROM, SETFROM, "
                       "WRITETO), so the player does nothing; add the operation word");
        return operation;
    }

    // Words outside the values that are no attribute and no word of the command's table.
    std::vector<std::string> BareWords(const CommandRow& row, const std::string& text) const {
        std::vector<std::string> words;
        std::string word;
        bool inValue = false;
        const std::string tag = TagName(row.Tag);
        auto flush = [&](char after) {
            if (!word.empty() && after != '=' && UpperCase(word) != tag.substr(1))
                words.push_back(word);
            word.clear();
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inValue) {
                if (c == '"') inValue = false;
                continue;
            }
            if (c == '"') {
                inValue = true;
                flush(' ');
                continue;
            }
            if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') {
                word += c;
                continue;
            }
            flush(c);
        }
        flush(' ');
        return words;
    }

    bool HasBareWord(const CommandRow& row, const std::string& text) const {
        return !BareWords(row, text).empty();
    }

    void ReportUnknownWords(const CommandRow& row, const std::string& text, int number) {
        std::vector<std::string_view> known;
        for (const OperationRow& op : OperationRows(row.Words))
            known.push_back(op.Word);
        for (const std::string& word : BareWords(row, text)) {
            if (std::find(known.begin(), known.end(), UpperCase(word)) != known.end()) continue;
            Report(number, Severity::Error,
                   TagName(row.Tag) + " has no word " + word + DidYouMean(word, known) +
                       "; the player does not know it");
        }
    }

    // ---- files ----
    void CheckNamedFile(const AttributeRule& rule, const std::string& name, int number) {
        const std::string attribute(rule.Name());
        if (name.empty() || name == " ") {
            if (rule.File == FileRole::Variables) return;
            Report(number, Severity::Error,
                   attribute + " is missing, so the player has no " + RoleName(rule.File) +
                       " to use; add " + attribute + "=\"...\"");
            return;
        }
        // Script boxes name their scripts from the main script's folder; every other file
        // lies beside the script that names it.
        const std::string dir = rule.File == FileRole::Script ? lesson_.MainScriptDir : scriptDir_;
        const std::string path = dir + "\\" + name;
        switch (rule.File) {
            case FileRole::RandomData: CheckRandomData(name, number, false); return;
            case FileRole::Variables:
                if (!FileExists(path)) return;
                files_[number].insert(ResolvePath(path));
                VariablesOf(path);
                return;
            case FileRole::None:
            case FileRole::Picture:
            case FileRole::Background:
            case FileRole::Script:
            case FileRole::MidiFile:
            case FileRole::ExampleFile:
            case FileRole::AudioFile: break;
        }
        if (!FileExists(path)) {
            const std::string special = SpecialFileText(path);
            Report(number, Severity::Error,
                   RoleName(rule.File) + " " + name + " " +
                       (special.empty()
                            ? "does not exist; put it beside " + ref_.Name + " or correct the name"
                            : special));
            return;
        }
        files_[number].insert(ResolvePath(path));
        if (rule.File == FileRole::Script) {
            ScriptRef box{dir, name};
            lesson_.AddScript(box);
            return;
        }
        if (rule.File != FileRole::Picture && rule.File != FileRole::Background) return;
        if (!lesson_.DataFilesChecked.insert(ResolvePath(path)).second) return;
        const std::string fileShown = lesson_.Shown(path);
        CheckPictureFile(path, name, rule.File,
                         [&](int line, Severity level, const std::string& message) {
                             if (line > 0)
                                 lesson_.Report(fileShown, line, level, message);
                             else
                                 Report(number, level, message);
                         });
    }

    const std::set<std::string>& VariablesOf(const std::string& path) {
        const std::string resolved = ResolvePath(path);
        auto found = variables_.find(resolved);
        if (found != variables_.end()) return found->second;
        const std::string fileShown = lesson_.Shown(path);
        std::set<std::string> names;
        const bool first = lesson_.DataFilesChecked.insert(resolved).second;
        names = ReadVariableFile(path, [&](int line, Severity level, const std::string& message) {
            if (first) lesson_.Report(fileShown, line, level, message);
        });
        return variables_.emplace(resolved, std::move(names)).first->second;
    }

    void CheckRandomData(const std::string& name, int line, bool own) {
        const std::string rdi = RemoveFileExt(scriptDir_ + "\\" + name) + ".RDI";
        if (!FileExists(rdi)) {
            Report(line, Severity::Error,
                   "random data file " + RemoveFileExt(name) +
                       ".rdi named by <RANDOMBOX> does "
                       "not exist; put it beside " +
                       ref_.Name + " or correct the name");
            return;
        }
        files_[line].insert(ResolvePath(scriptDir_ + "\\" + name));
        RecordingPlayer player;
        std::unique_ptr<TRandomDataObject> box;
        try {
            box = TRandomDataObject::CreateFromFile(0, 0, 0, 0, scriptDir_ + "\\" + name,
                                                    scriptDir_, -1, player);
        } catch (const Error& e) {
            Report(
                line, Severity::Error,
                "random data file " + name + " cannot be read: " + e.what() + "; correct the file");
            return;
        }
        const std::string rdiShown = lesson_.Shown(rdi);
        const bool firstTime = lesson_.DataFilesChecked.insert(ResolvePath(rdi)).second;
        if (own) {
            ownBox_->Entries = EntriesOf(*box);
            ownBox_->RdiShown = rdiShown;
            for (const TRandomEntry* entry : box->Entries)
                ownBox_->Lines.push_back(entry->Line);
        }
        for (const TRandomEntry* entry : box->Entries) {
            if (const auto* picture = dynamic_cast<const TPictData*>(entry))
                answers_.push_back(Answer{rdiShown, entry->Line, picture->Answer});
            else if (const auto* midi = dynamic_cast<const TMidiData*>(entry))
                answers_.push_back(Answer{rdiShown, entry->Line, midi->Answer});
        }
        if (!firstTime) return;
        CheckRdiLines(rdi, [&](int rdiLine, Severity level, const std::string& message) {
            lesson_.Report(rdiShown, rdiLine, level, message);
        });
        bool sourcesThere = true;
        const std::string source = WrittenSourceName(rdi);
        for (const std::string& path : player.Files) {
            if (FileExists(path)) continue;
            sourcesThere = false;
            Report(line, Severity::Error,
                   "file " + source + " named by random data file " + name +
                       " does not exist; put it beside " + ref_.Name + " or correct the name");
        }
        if ((box->BoxMode == RandomBoxMode::MidiFile || box->BoxMode == RandomBoxMode::Examples) &&
            sourcesThere && !player.Files.empty()) {
            const std::string sourceShown = lesson_.Shown(player.Files.front());
            CheckMidiEntries(
                *box, player.Files.front(), source,
                [&](int entryLine, int sourceLine, const std::string& message) {
                    if (entryLine == 0 || sourceLine > 0) {
                        lesson_.Report(sourceShown, sourceLine, Severity::Error, message);
                    } else {
                        lesson_.Report(rdiShown, entryLine, Severity::Error, message);
                    }
                    if (entryLine > 0 && sourceLine > 0)
                        lesson_.Report(rdiShown, entryLine, Severity::Warning,
                                       "this entry plays the event of " + sourceShown + ":" +
                                           IntToText(sourceLine) + " named above");
                });
        }
    }

    // ---- the whole script ----
    struct PageFacts {
        int Line = 0;
        std::vector<int> Built;  // element lines the build makes
    };

    std::vector<const ElementFacts*> ElementsOf(int page) const {
        std::vector<const ElementFacts*> list;
        const auto found = pages_.find(page);
        if (found == pages_.end()) return list;
        for (const int line : found->second.Built) {
            const auto element = elements_.find(line);
            if (element != elements_.end()) list.push_back(&element->second);
        }
        return list;
    }

    const ElementFacts* ObjectOn(int page, int id, ElementTarget target) const {
        for (const ElementFacts* element : ElementsOf(page))
            if (element->Id == id && IdMayName(element->Kind, target)) return element;
        return nullptr;
    }

    // The commands a block's run reaches.
    const std::vector<const CommandFacts*>& CommandsOf(const Block& block) const {
        return blockCommands_[static_cast<std::size_t>(&block - blocks_.All().data())];
    }

    void WalkBlocks() {
        const std::vector<Block>& blocks = blocks_.All();
        blockCommands_.resize(blocks.size());
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            for (const RunStep& step : WalkOf(blocks[b]).Steps) {
                const auto found = commands_.find(step.Line);
                if (found != commands_.end()) blockCommands_[b].push_back(&found->second);
            }
        }
    }

    // Which pages can run each SUB block: the pages whose clickable elements have its ID, and
    // the pages that run it as an event box, also from another SUB block.
    void FindRunners() {
        for (const auto& [page, facts] : pages_) {
            for (const ElementFacts* element : ElementsOf(page))
                if (IsClickableKind(element->Kind)) AddRunner(element->Id, page);
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [page, facts] : pages_) {
                for (const CommandFacts* command : CommandsOn(page)) {
                    if (command->Operation == nullptr ||
                        command->Operation->Reach != OperationReach::RunsSub ||
                        command->Aims.empty())
                        continue;
                    const int id = command->Aims.front().Id;
                    if (ObjectOn(page, id, ElementTarget::AnyElement) == nullptr) continue;
                    grew = AddRunner(id, page) || grew;
                }
            }
        }
    }

    bool AddRunner(int sub, int page) {
        if (!runners_[sub].insert(page).second) return false;
        subsOf_[page].insert(sub);
        return true;
    }

    // Every command a page may run: its own run and the runs of the SUB blocks it can run.
    std::vector<const CommandFacts*> CommandsOn(int page) const {
        std::vector<const CommandFacts*> list;
        if (const Block* block = blocks_.Find(BlockTag::Page, page)) list = CommandsOf(*block);
        const auto subs = subsOf_.find(page);
        if (subs == subsOf_.end()) return list;
        for (const int sub : subs->second) {
            if (const Block* block = blocks_.Find(BlockTag::Sub, sub)) {
                const auto& more = CommandsOf(*block);
                list.insert(list.end(), more.begin(), more.end());
            }
        }
        return list;
    }

    void CheckAims() {
        for (const Block& block : blocks_.All()) {
            if (!block.IdReadable) continue;
            std::set<int> pages;
            if (block.Tag == BlockTag::Page) {
                if (blocks_.Find(BlockTag::Page, block.Id) != &block) continue;
                pages.insert(block.Id);
            } else {
                if (blocks_.Find(BlockTag::Sub, block.Id) != &block) continue;
                const auto found = runners_.find(block.Id);
                if (found == runners_.end()) continue;
                pages = found->second;
            }
            for (const CommandFacts* command : CommandsOf(block))
                for (const Aim& aim : command->Aims)
                    CheckAim(block, *command, aim, pages);
        }
        ReportDuplicateIds();
    }

    void CheckAim(const Block& block, const CommandFacts& command, const Aim& aim,
                  const std::set<int>& pages) {
        const int number = NumberOf(command.Line);
        const std::uint8_t operation = command.Operation != nullptr ? command.Operation->Value : 0;
        switch (WhatIdNames(CommandRowOf(command.Code)->Words, operation, aim.Target, aim.Id,
                            script_.Kind)) {
            case IdNames::PageElement: break;
            case IdNames::NotUsed: return;
            case IdNames::Nothing:
                // FROM and TO name nothing on purpose; an exercise box only by mistake.
                if (aim.Target == ElementTarget::RandomExerciseBox)
                    Report(number, Severity::Error,
                           aim.Attribute + " " + IntToText(aim.Id) +
                               " names no exercise box, so the command does nothing; give the "
                               "ID of the page's random exercise box");
                return;
            case IdNames::OwnBox:
                if (ownBox_) return;
                // Only CHECK on a random-picture script asks the own box whatever its ID.
                Report(number, Severity::Error,
                       aim.Target == ElementTarget::RandomExerciseBox
                           ? "<RANDOMEXECUTE CHECK> on a random-picture script checks the "
                             "script's own exercise box, but its definition block has no "
                             "<RANDOMBOX>; add it"
                           : aim.Attribute +
                                 " -1 names the script's own exercise box, but its definition "
                                 "block has no <RANDOMBOX>; add it or give the ID of the page's "
                                 "box");
                return;
        }
        std::set<int> lacking;
        for (const int page : pages) {
            const ElementFacts* element = ObjectOn(page, aim.Id, aim.Target);
            if (element == nullptr) {
                lacking.insert(page);
                continue;
            }
            if (!aim.Variable.empty() && element->Kind == ElementKind::VariableBox)
                CheckVariable(*element, aim, number);
        }
        if (lacking.empty()) return;
        const std::string target = aim.Attribute + "=\"" + IntToText(aim.Id) + "\" of " +
                                   TagName(CommandRowOf(command.Code)->Tag) + " aims at no " +
                                   TargetName(aim.Target);
        if (block.Tag == BlockTag::Page) {
            Report(number, Severity::Error,
                   target + ": page " + IntToText(block.Id) + " has none with ID " +
                       IntToText(aim.Id) +
                       ", so the command does nothing; correct the ID or add "
                       "the element");
        } else if (lacking.size() == pages.size()) {
            Report(number, Severity::Error,
                   target + ": no page that runs this SUB block (" + IdList(pages) +
                       ") has one with ID " + IntToText(aim.Id) +
                       ", so the command does nothing; correct the ID or add the element");
        } else if (aim.Target != ElementTarget::TextElement) {
            // A shared block that writes a score where some pages show none is how lessons
            // count on pages without a display; only the other aims are worth a warning.
            Report(number, Severity::Warning,
                   target + " on page " + IdList(lacking) +
                       ", which run this SUB block too; "
                       "there the command does nothing");
        }
    }

    void CheckVariable(const ElementFacts& box, const Aim& aim, int number) {
        const std::string path = scriptDir_ + "\\" + box.File;
        if (box.File.empty() || !FileExists(path)) return;  // the program creates the file
        if (VariablesOf(path).contains(aim.Variable)) return;
        Report(number, Severity::Error,
               "the variable " + aim.Variable + " is not in the variable file " + box.File +
                   " of box " + IntToText(box.Id) +
                   ", so the command does nothing; correct the name (letter case counts) or "
                   "add the variable to the file");
    }

    void ReportDuplicateIds() {
        for (const auto& [page, facts] : pages_) {
            std::map<int, int> seen;  // ID -> line
            for (const ElementFacts* element : ElementsOf(page)) {
                if (!element->IdWritten || !FoundById(element->Kind)) continue;
                const auto [at, fresh] = seen.emplace(element->Id, element->Line);
                if (fresh) continue;
                Report(NumberOf(element->Line), Severity::Warning,
                       "page " + IntToText(page) + " has a second element with ID " +
                           IntToText(element->Id) + " (the first on line " +
                           IntToText(NumberOf(at->second)) +
                           "); commands find only the first; give each element its own ID");
            }
        }
    }

    // ---- reachability ----
    ScriptChance Chance() const {
        ScriptChance chance{script_.Kind, script_.PageCount, std::nullopt};
        if (ownBox_) chance.OwnBox = ownBox_->Entries;
        return chance;
    }

    // chancePages: what a random choice can open, the same for every page of the script.
    std::set<int> PagesOpenedFrom(int page, const std::vector<int>& chancePages) const {
        std::set<int> opened;
        for (const CommandFacts* command : CommandsOn(page)) {
            if (command->Page) opened.insert(*command->Page);
            if (command->Goes == RunGoes::ToChosenPage)
                opened.insert(chancePages.begin(), chancePages.end());
        }
        return opened;
    }

    void Reach() {
        const ScriptChance chance = Chance();
        for (const int page : StartPages(chance, true))
            start_.insert(page);
        if (mainScript_ && (lesson_.StartPageOff || startPageSwitch_))
            for (const int page : StartPages(chance, false))
                start_.insert(page);
        const std::vector<int> chancePages = PagesAChoiceCanOpen(chance);
        std::vector<int> todo(start_.begin(), start_.end());
        reached_ = start_;
        while (!todo.empty()) {
            const int page = todo.back();
            todo.pop_back();
            for (const int next : PagesOpenedFrom(page, chancePages)) {
                opens_[page].insert(next);
                if (reached_.insert(next).second) todo.push_back(next);
            }
        }
        ReportChoicesOfMissingPages();
        for (const auto& [page, facts] : pages_) {
            if (reached_.contains(page)) continue;
            if (script_.Kind == ScriptKind::RandomPage) {
                Report(facts.Line, Severity::Warning,
                       "page " + IntToText(page) + " is never drawn: the draw chooses among " +
                           DrawnPages() +
                           " (one for each <PAGE line after the definition block), and no "
                           "<OPEN> or button leads to it; number the pages from 1 without gaps");
                continue;
            }
            Report(facts.Line, Severity::Warning,
                   "page " + IntToText(page) +
                       " is never shown: no <OPEN>, button or random choice leads to it; add "
                       "an <OPEN PAGE=\"" +
                       IntToText(page) + "\"> or remove the page");
        }
    }

    std::string DrawnPages() const {
        const int count = std::max(script_.PageCount, 1);
        return count == 1 ? "page 1 only" : "pages 1 to " + IntToText(count);
    }

    // A random choice that opens a page the script does not have builds nothing: the student
    // is left on a blank page with nothing to click. A script of chance always chooses its
    // first page, so every such page can come.
    void ReportChoicesOfMissingPages() {
        const std::string stuck = ", and the student is then stuck on a blank page; add page ";
        std::set<int> reported;
        for (const PageChoice& choice : ChoicesOf(Chance())) {
            if (pages_.contains(choice.Page)) continue;
            const std::string page = IntToText(choice.Page);
            const std::string missing = "random page " + page + " does not exist: ";
            if (script_.Kind == ScriptKind::RandomPage) {
                Report(typeLine_, Severity::Error,
                       missing + "a draw can open it" + stuck + page +
                           " or number the pages from 1 without gaps");
            } else if (choice.Entry != kNoEntry) {
                lesson_.Report(ownBox_->RdiShown,
                               ownBox_->Lines[static_cast<std::size_t>(choice.Entry)],
                               Severity::Error,
                               missing + "a pick of this entry can open it" + stuck + page +
                                   " or correct PAGE");
            } else if (reported.insert(choice.Page).second) {
                Report(typeLine_, Severity::Error,
                       missing + "a pick that finds no picture entry opens it" + stuck + page);
            }
        }
    }

    // ---- geometry ----
    std::optional<PageSize> OwnSetting(int page) const {
        std::optional<PageSize> size;
        for (const ElementFacts* element : ElementsOf(page)) {
            if (ElementRowOf(element->Kind)->Effect != SectionEffect::SetsPage) continue;
            size = PageSize{element->Width.value_or(0), element->Height.value_or(0)};
        }
        return size;
    }

    void CheckGeometry() {
        // The settings that may be in force on each page: its own, or those of the pages
        // that lead to it; a start page may find the screen's first one.
        std::map<int, std::set<PageSize>> inForce;
        for (const int page : reached_) {
            if (const auto own = OwnSetting(page))
                inForce[page].insert(*own);
            else if (start_.contains(page))
                inForce[page].insert(DefaultPage());
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [from, targets] : opens_) {
                const auto sizes = inForce[from];
                for (const int to : targets) {
                    if (OwnSetting(to)) continue;
                    for (const PageSize& size : sizes)
                        grew = inForce[to].insert(size).second || grew;
                }
            }
        }
        for (const auto& [page, sizes] : inForce) {
            if (sizes.empty()) continue;
            for (const ElementFacts* element : ElementsOf(page)) {
                if (!element->X || !element->Y || !element->Width || !element->Height) continue;
                if (ElementRowOf(element->Kind)->Effect != SectionEffect::Builds) continue;
                bool outside = true;
                for (const PageSize& size : sizes)
                    outside = outside && (*element->X >= size.Width || *element->Y >= size.Height ||
                                          *element->X + *element->Width <= 0 ||
                                          *element->Y + *element->Height <= 0);
                if (!outside) continue;
                const PageSize& size = *sizes.begin();
                Report(NumberOf(element->Line), Severity::Warning,
                       "the element lies wholly outside the page (" + IntToText(size.Width) +
                           " x " + IntToText(size.Height) +
                           " by its page setting), so it is never seen; correct X, Y, WIDTH "
                           "and HEIGHT");
            }
        }
    }

    // ---- exercises ----
    // An exercise whose right answer no CHECK button gives can never be solved. A script that
    // checks no answer at all uses its exercises for listening only.
    void ReportAnswersNeverGiven() {
        if (checkValues_.empty()) return;
        for (const Answer& answer : answers_) {
            if (checkValues_.contains(answer.Value)) continue;
            lesson_.Report(answer.RdiShown, answer.Line, Severity::Warning,
                           "ANSWER=\"" + IntToText(answer.Value) +
                               "\" is given by no <RANDOMEXECUTE CHECK VALUE=\"" +
                               IntToText(answer.Value) + "\"> in " + shown_ +
                               ", so this exercise cannot be answered right; add a button "
                               "that checks it or correct the answer");
        }
    }

    // A random picture is a plain one in a script without an exercise box of its own.
    ElementKind BuiltKind(ElementKind kind) const {
        return kind == ElementKind::RandomPicture && !ownBox_ ? ElementKind::Picture : kind;
    }

    ScriptMap Map() const {
        ScriptMap map;
        map.Dir = ref_.Dir;
        map.Name = ref_.Name;
        map.StartPages = start_;
        // A page the script does not have shows nothing.
        for (const int page : reached_)
            if (pages_.contains(page)) map.Reachable.insert(page);
        for (const auto& [page, facts] : pages_) {
            PageMap& out = map.Pages[page];
            for (const ElementFacts* element : ElementsOf(page)) {
                if (FoundById(element->Kind))
                    out.Objects.push_back(
                        {static_cast<int>(BuiltKind(element->Kind)), element->Id});
                if (IdMayName(element->Kind, ElementTarget::ScriptBox))
                    out.ScriptBoxes.push_back(element->Id);
                const auto files = files_.find(NumberOf(element->Line));
                if (files != files_.end())
                    out.Files.insert(files->second.begin(), files->second.end());
            }
        }
        return map;
    }

    LessonContext& lesson_;
    ScriptRef ref_;
    std::string path_;
    bool mainScript_;
    std::string shown_;
    std::string scriptDir_;
    ScriptText script_;
    ScriptBlocks blocks_;
    // The script's own exercise box: its entries as the walk's choices see them, and where
    // each was read.
    struct OwnBox {
        PictureEntries Entries;
        std::string RdiShown;
        std::vector<int> Lines;
    };
    std::optional<OwnBox> ownBox_;
    int typeLine_ = 0;        // the <SCRIPTINFO line that gave the script's type
    std::set<int> runLines_;  // the lines some run reads
    bool startPageSwitch_ = false;
    bool utf8Reported_ = false;
    std::map<int, PageFacts> pages_;              // by page ID: the first block the player finds
    std::map<int, ElementFacts> elements_;        // by line index
    std::map<int, CommandFacts> commands_;        // by line index
    std::map<int, std::set<std::string>> files_;  // by line number: resolved files it names
    std::map<std::string, std::set<std::string>> variables_;
    std::vector<std::vector<const CommandFacts*>> blockCommands_;  // by block: what its run reads
    std::map<int, std::set<int>> runners_;  // SUB ID -> pages that can run it
    std::map<int, std::set<int>> subsOf_;   // page -> SUB blocks it can run
    std::map<int, std::set<int>> opens_;    // page -> pages it opens
    std::set<int> start_;
    std::set<int> reached_;
    struct Answer {
        std::string RdiShown;
        int Line;
        std::int32_t Value;
    };
    std::vector<Answer> answers_;
    std::set<std::int32_t> checkValues_;
};

}  // namespace

void CheckScript(LessonContext& lesson, const ScriptRef& script, bool mainScript) {
    ScriptChecker(lesson, script, mainScript).Run();
}

}  // namespace kinetra::lint
