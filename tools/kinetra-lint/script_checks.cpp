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
#include "script/small_functions.h"
#include "tools/kinetra-lint/file_checks.h"
#include "tools/kinetra-lint/lesson_context.h"
#include "tools/kinetra-lint/line_checks.h"
#include "tools/kinetra-lint/nearest.h"
#include "tools/kinetra-lint/rdi_checks.h"
#include "tools/kinetra-lint/script_model.h"
#include "tools/kinetra-lint/script_rules.h"

namespace kinetra::lint {
namespace {

constexpr int kFirstPage = 1;
constexpr int kStartPageOff = 2;  // shown first when a lesson turned its title page off
// The IDs the player reads as "no element" and as "the script's own exercise box".
constexpr int kNoElement = -2;
constexpr int kOwnBox = -1;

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
          model_(ref.Path()) {
        scriptDir_ = path_;
        SplitPath(scriptDir_);
    }

    void Run() {
        ReportUtf8();
        CheckDefinition();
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
        for (const NumberedLine& line : model_.Definition)
            check(line.Text, line.Number);
        for (std::size_t i = 0; i < model_.Lines.size(); ++i)
            check(model_.Lines[i], model_.Numbers[i]);
    }

    // ---- the definition block ----
    void CheckDefinition() {
        for (const NumberedLine& at : model_.Definition) {
            const DefinitionTag tag = ClassifyDefinitionLine(at.Text);
            const DefinitionRow& row = DefinitionRowOf(tag);
            if (tag == DefinitionTag::None) {
                ReportUnknownTag(at.Text, at.Number, DefinitionTags());
                continue;
            }
            if (row.Reads.empty()) continue;
            LineCheck check(row.Tag, at.Text, SayAt(at.Number));
            if (!check.QuotesPair(false)) continue;
            check.Read(row.Reads);
            check.ReportUnknown({row.Reads});
            switch (tag) {
                case DefinitionTag::ScriptInfo: {
                    const std::string type =
                        UpperCase(check.Value("TYPE").value_or(std::string(row.Reads[0].Default)));
                    randomPages_ = type.find("RANDOMPAGE") != std::string::npos;
                    randomPicture_ = type.find("RANDOMPICTURE") != std::string::npos;
                    break;
                }
                case DefinitionTag::RandomBox:
                    hasOwnBox_ = true;
                    CheckRandomData(check.Value("FILE").value_or(""), at.Number, true);
                    break;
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
        for (int i = 0; i < static_cast<int>(model_.Lines.size()); ++i) {
            while (next < model_.Blocks.size() && model_.Blocks[next].End <= i)
                ++next;
            const Block* block = next < model_.Blocks.size() && model_.Blocks[next].Open <= i
                                     ? &model_.Blocks[next]
                                     : nullptr;
            if (block == nullptr) {
                ReportUnknownTag(model_.Line(i), model_.NumberOf(i), AllTags());
            } else if (i == block->Open) {
                OpenBlock(*block);
            } else {
                i = CheckBlockLine(*block, i);
            }
        }
    }

    void OpenBlock(const Block& block) {
        const int number = model_.NumberOf(block.Open);
        const bool page = block.Kind == BlockKind::Page;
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
        if (page && model_.Find(BlockKind::Page, block.Id) == &block) {
            PageFacts& facts = pages_[block.Id];
            facts.Line = number;
            facts.Built = model_.BuiltElements(block);
        }
    }

    void CheckStructure(const Block& block, int number) {
        const bool page = block.Kind == BlockKind::Page;
        const std::string what = page ? "page " + block.IdText : "SUB block " + block.IdText;
        if (page && !(block.FirstFound() && block.Holds(block.First))) {
            bool hasElements = false;
            const int end = block.Run >= 0 && block.Holds(block.Run) ? block.Run : block.End;
            for (int i = block.Open + 1; i < end; ++i)
                hasElements =
                    hasElements || ClassifyElementLine(model_.Line(i)) != ElementKind::None;
            if (block.FirstFound())
                Report(number, Severity::Error,
                       what +
                           " has no <FIRST>, so the player builds the elements after the "
                           "<FIRST> of line " +
                           IntToText(model_.NumberOf(block.First)) + " instead; add <FIRST>");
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
                       IntToText(model_.NumberOf(block.Run)) + " instead; add <RUN>");
        } else if (block.Run >= 0) {
            const lint::Run run = model_.Walk(block, randomPages_);
            bool endsRun = false;
            for (int i = block.Run + 1; i < block.End && !endsRun; ++i)
                endsRun = ContainsIgnoringCase(model_.Line(i), "</RUN");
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
        const std::string& text = model_.Line(i);
        const int number = model_.NumberOf(i);
        const bool page = block.Kind == BlockKind::Page;
        const bool firstHere = page && block.FirstFound() && block.Holds(block.First);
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
        const std::string& text = model_.Line(i);
        const int number = model_.NumberOf(i);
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
                model_.Find(BlockKind::Sub, facts.Id) == nullptr)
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
        std::string first = model_.Line(i);
        int cursor = i + 1;
        ReadContinuedText(first, model_.Lines, cursor);
        const int last = std::min(cursor, static_cast<int>(model_.Lines.size())) - 1;
        if (model_.Line(std::max(last, i)).find("\\0") == std::string::npos) {
            Report(model_.NumberOf(i), Severity::Warning,
                   "the text has no \\0 at its end; end it with \\0 before the closing quote");
        }
        return std::max(last, i);
    }

    // ---- commands ----
    void CheckCommand(int i) {
        const std::string& text = model_.Line(i);
        const int number = model_.NumberOf(i);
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
            if (model_.Find(BlockKind::Page, *facts.Page) == nullptr)
                Report(number, Severity::Error,
                       "<OPEN> names page " + IntToText(*facts.Page) +
                           ", which the script does not have; add the page or correct the "
                           "number");
        }
        if (facts.Operation != nullptr && facts.Operation->Reach == OperationReach::RunsSub) {
            const int id = facts.Aims.empty() ? 0 : facts.Aims.front().Id;
            if (model_.Find(BlockKind::Sub, id) == nullptr)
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
            // The player picks among every entry but the last.
            const int picked = std::max(1, box->Entries.Count() - 1);
            for (int k = 0; k < box->Entries.Count() && k < picked; ++k)
                if (const auto* picture = dynamic_cast<const TPictData*>(box->Entries.Items(k)))
                    randomChoices_.insert(picture->Page);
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
            if (element->Id == id && Fits(*element, target)) return element;
        return nullptr;
    }

    // The commands a block's run reaches.
    const std::vector<const CommandFacts*>& CommandsOf(const Block& block) const {
        return blockCommands_[static_cast<std::size_t>(&block - model_.Blocks.data())];
    }

    void WalkBlocks() {
        blockCommands_.resize(model_.Blocks.size());
        for (std::size_t b = 0; b < model_.Blocks.size(); ++b) {
            for (const RunStep& step : model_.Walk(model_.Blocks[b], randomPages_).Steps) {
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
        if (const Block* block = model_.Find(BlockKind::Page, page)) list = CommandsOf(*block);
        const auto subs = subsOf_.find(page);
        if (subs == subsOf_.end()) return list;
        for (const int sub : subs->second) {
            if (const Block* block = model_.Find(BlockKind::Sub, sub)) {
                const auto& more = CommandsOf(*block);
                list.insert(list.end(), more.begin(), more.end());
            }
        }
        return list;
    }

    void CheckAims() {
        for (const Block& block : model_.Blocks) {
            if (!block.IdReadable) continue;
            std::set<int> pages;
            if (block.Kind == BlockKind::Page) {
                if (model_.Find(BlockKind::Page, block.Id) != &block) continue;
                pages.insert(block.Id);
            } else {
                if (model_.Find(BlockKind::Sub, block.Id) != &block) continue;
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
        const int number = model_.NumberOf(command.Line);
        if (aim.Id == kNoElement && aim.Target != ElementTarget::ScriptBox) return;
        if (aim.Id == kOwnBox && (aim.Target == ElementTarget::RandomExerciseBox ||
                                  aim.Target == ElementTarget::ExerciseSource)) {
            if (!hasOwnBox_)
                Report(number, Severity::Error,
                       aim.Attribute +
                           " -1 names the script's own exercise box, but its "
                           "definition block has no <RANDOMBOX>; add it or give the ID "
                           "of the page's box");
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
        if (block.Kind == BlockKind::Page) {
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
                if (!element->IdWritten || !MakesObject(element->Kind)) continue;
                const auto [at, fresh] = seen.emplace(element->Id, element->Line);
                if (fresh) continue;
                Report(model_.NumberOf(element->Line), Severity::Warning,
                       "page " + IntToText(page) + " has a second element with ID " +
                           IntToText(element->Id) + " (the first on line " +
                           IntToText(model_.NumberOf(at->second)) +
                           "); commands find only the first; give each element its own ID");
            }
        }
    }

    // ---- reachability ----
    std::set<int> PagesOpenedFrom(int page) const {
        std::set<int> opened;
        for (const CommandFacts* command : CommandsOn(page)) {
            if (command->Page) opened.insert(*command->Page);
            if (command->Operation != nullptr &&
                command->Operation->Reach == OperationReach::ChoosesPage &&
                (randomPages_ || randomPicture_))
                for (const auto& [id, facts] : pages_)
                    opened.insert(id);
        }
        return opened;
    }

    void Reach() {
        if (randomPages_) {
            for (const auto& [id, facts] : pages_)
                start_.insert(id);
        } else if (randomPicture_) {
            start_ = randomChoices_;
        } else {
            start_.insert(kFirstPage);
            if (mainScript_ && (lesson_.StartPageOff || startPageSwitch_))
                start_.insert(kStartPageOff);
        }
        std::vector<int> todo(start_.begin(), start_.end());
        reached_ = start_;
        while (!todo.empty()) {
            const int page = todo.back();
            todo.pop_back();
            for (const int next : PagesOpenedFrom(page)) {
                opens_[page].insert(next);
                if (reached_.insert(next).second) todo.push_back(next);
            }
        }
        for (const auto& [page, facts] : pages_) {
            if (reached_.contains(page)) continue;
            Report(facts.Line, Severity::Warning,
                   "page " + IntToText(page) +
                       " is never shown: no <OPEN>, button or random choice leads to it; add "
                       "an <OPEN PAGE=\"" +
                       IntToText(page) + "\"> or remove the page");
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
                Report(model_.NumberOf(element->Line), Severity::Warning,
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
        return kind == ElementKind::RandomPicture && !hasOwnBox_ ? ElementKind::Picture : kind;
    }

    ScriptMap Map() const {
        ScriptMap map;
        map.Dir = ref_.Dir;
        map.Name = ref_.Name;
        map.StartPages = start_;
        map.Reachable = reached_;
        for (const auto& [page, facts] : pages_) {
            PageMap& out = map.Pages[page];
            for (const ElementFacts* element : ElementsOf(page)) {
                if (MakesObject(element->Kind))
                    out.Objects.push_back(
                        {static_cast<int>(BuiltKind(element->Kind)), element->Id});
                if (Fits(element->Kind, ElementTarget::ScriptBox))
                    out.ScriptBoxes.push_back(element->Id);
                const auto files = files_.find(model_.NumberOf(element->Line));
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
    ScriptModel model_;
    bool randomPages_ = false;
    bool randomPicture_ = false;
    bool hasOwnBox_ = false;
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
    std::set<int> randomChoices_;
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
