#include "engine/screen.h"

#include <algorithm>
#include <optional>

#include "engine/look_ahead.h"
#include "objects/ram_box.h"
#include "platform/files/file_layer.h"
#include "script/attributes.h"
#include "script/language.h"
#include "script/row_reader.h"
#include "script/script_file.h"
#include "script/small_functions.h"

namespace kinetra {

TScreen::TScreen(MainWindow& window)
    : ZeroDelayStart(window.WindowHost().TickCount()), window_(window) {}

// A destructor cannot pass an error on: a variable file that cannot be written now is
// reported here, and the page is freed all the same. A box whose parent clears its page has
// nothing left to write by then.
TScreen::~TScreen() {
    // The look-ahead reads this screen's script.
    if (IsMain) window_.WindowHost().LookAhead(nullptr);
    SaveVariableBoxesReporting();
    FreeSavedPage();
}

void TScreen::Load(const std::string& directory, const std::string& fileName, bool startPageOn) {
    Read(directory, fileName);
    ShowPage(FirstPage(startPageOn));
}

void TScreen::Read(const std::string& directory, const std::string& fileName) {
    ScriptFileName = fileName;
    std::string path = directory + "\\" + fileName;
    ScriptDir = path;
    SplitPath(ScriptDir);

    ScriptFileReader file(path);
    ++linesGeneration_;
    ReadScript(file, {Lines, LineNumbers, ScriptType, PageCount},
               [this](std::string& line, int) { ReadDefinitionLine(line); });
    IsOpen = true;
    LineCursor = 0;
}

int TScreen::FirstPage(bool startPageOn) {
    return kinetra::FirstPage(Choice(), startPageOn);
}

bool TScreen::HasPage(int id) {
    return LocateBlock(TagText(BlockTag::Page), id, true);
}

void TScreen::ShowPage(int id) {
    ExecuteBlock(BlockPart::BuildPage, id);
    ExecuteBlock(BlockPart::RunPage, id);
}

void TScreen::ReadDefinitionLine(std::string& line) {
    const DefinitionTag tag = ClassifyDefinitionLine(line);
    RowReader read(DefinitionRowOf(tag).Reads, line);
    switch (tag) {
        case DefinitionTag::RandomBox: {
            RandomBox.reset();
            const std::string file = read.Str("FILE");
            RandomBox = TRandomDataObject::CreateFromFile(
                0, 0, 0, 0, ScriptDir + "\\" + file, ScriptDir, kOwnBoxId, window_.Exercises());
            break;
        }
        case DefinitionTag::ScriptInfo:
        case DefinitionTag::End:
        case DefinitionTag::None:
        case DefinitionTag::PageSetting:
        case DefinitionTag::FontSetting: break;
    }
}

// The cursor is left where a search line by line would leave it: after the line found, or
// past the last line.
bool TScreen::LocateBlock(std::string_view tag, int id, bool fromStart, std::string* found) {
    if (fromStart) LineCursor = 0;
    int at = -1;
    if (BlockIndex::Covers(tag)) {
        // Lines only change as a whole (Load) or by being added to; either shows in the
        // count or the generation, and the index is then made again.
        if (indexedLines_ != Lines.size() || indexedGeneration_ != linesGeneration_) {
            blockIndex_.Build(Lines);
            indexedLines_ = Lines.size();
            indexedGeneration_ = linesGeneration_;
        }
        at = blockIndex_.Find(tag, IntToText(id), std::max(LineCursor, 0));
        if (at < 0) LineCursor = static_cast<int>(Lines.size());
    } else {
        at = FindBlockLine(Lines, tag, id, LineCursor);
        if (at < 0) LineCursor = std::max(LineCursor, static_cast<int>(Lines.size()));
    }
    if (at < 0) return false;
    LineCursor = at + 1;
    if (found != nullptr) *found = Lines[static_cast<std::size_t>(at)];
    return true;
}

bool TScreen::FindNext(std::string_view tag, bool fromStart, std::string* found) {
    if (fromStart) LineCursor = 0;
    const int at = FindLine(Lines, tag, LineCursor);
    if (at < 0) {
        LineCursor = std::max(LineCursor, static_cast<int>(Lines.size()));
        return false;
    }
    LineCursor = at + 1;
    if (found != nullptr) *found = Lines[static_cast<std::size_t>(at)];
    return true;
}

namespace {

template <class CodeType>
Classified<CodeType> NextClassified(const std::vector<std::string>& lines, int& cursor,
                                    CodeType (*classify)(std::string_view)) {
    Classified<CodeType> result;
    const std::string* taken = nullptr;
    while (cursor < static_cast<int>(lines.size())) {
        taken = &lines[static_cast<std::size_t>(cursor++)];
        result.Code = classify(*taken);
        if (result.Code != CodeType::None) break;
    }
    if (taken != nullptr) result.Line = *taken;
    return result;
}

}  // namespace

Classified<ElementKind> TScreen::NextElementLine() {
    return NextClassified(Lines, LineCursor, ClassifyElementLine);
}

Classified<CommandCode> TScreen::NextCommandLine() {
    return NextClassified(Lines, LineCursor, ClassifyCommandLine);
}

void TScreen::ExecuteBlock(BlockPart part, int id) {
    Host& host = window_.WindowHost();
    host.SetCursor(Cursor::Hourglass);
    const std::string_view tag = TagText(TagOf(part));
    const std::string_view mark = SectionMark(part);
    switch (part) {
        case BlockPart::BuildPage:
            if (IsMain) host.PageChanging();
            if (LocateBlock(tag, id, true)) {
                host.PageBuilt(Serial, id);
                window_.Exercises().Practice().PageShown(Serial, id);
                if (FindNext(mark, false)) BuildElements();
                if (IsMain) host.LookAhead(LookAheadFrom(*this, id));
            }
            break;
        case BlockPart::RunPage:
            if (LocateBlock(tag, id, true) && FindNext(mark, false)) {
                CurrentPage = id;
                RunCommands();
            }
            break;
        case BlockPart::RunSub:
            if (LocateBlock(tag, id, true) && FindNext(mark, false)) RunCommands();
            break;
    }
    host.SetCursor(Cursor::Arrow);
}

int TScreen::RandomPage() {
    return DrawPage(PageCount, CurrentPage);
}

int TScreen::ChosenPage() {
    return kinetra::ChosenPage(Choice());
}

ChoiceNow TScreen::Choice() {
    ChoiceNow now{ScriptType, PageCount, CurrentPage, {}};
    if (RandomBox) now.PickPicture = [this] { return RandomBox->PickPicture(); };
    return now;
}

ScriptChance TScreen::Chance() const {
    ScriptChance chance{ScriptType, PageCount, std::nullopt};
    if (RandomBox) chance.OwnBox = EntriesOf(*RandomBox);
    return chance;
}

PictureEntries EntriesOf(const TRandomDataObject& box) {
    PictureEntries entries{box.BoxMode, {}};
    for (int i = 0; i < box.Entries.Count(); ++i) {
        const auto* picture = dynamic_cast<const TPictData*>(box.Entries.Items(i));
        entries.Pages.push_back(picture != nullptr ? std::optional<int>(picture->Page)
                                                   : std::nullopt);
    }
    return entries;
}

namespace {

// The page's variable boxes that hold variables to write.
std::vector<TRamBoxObject*> VariableBoxesOf(TZubList<TMainObject>& objects) {
    std::vector<TRamBoxObject*> boxes;
    for (TMainObject* object : objects) {
        if (object == nullptr || object->Kind != ElementKind::VariableBox) continue;
        auto* variables = dynamic_cast<TRamBoxObject*>(object);
        if (variables != nullptr && variables->HasVariables()) boxes.push_back(variables);
    }
    return boxes;
}

}  // namespace

// Variable boxes write their files when their page goes. They are written before anything is
// freed: when a write fails, the error ends the operation with the page and its variables
// still in place.
void TScreen::FreePageObjects() {
    for (TRamBoxObject* variables : VariableBoxesOf(Objects))
        variables->SaveVariables();
    Objects.FreeItems();
}

void TScreen::SaveVariableBoxes() {
    for (TRamBoxObject* variables : VariableBoxesOf(Objects))
        variables->SaveVariables();
    for (TScreen* box : ScriptBoxes)
        box->SaveVariableBoxes();
}

void TScreen::SaveVariableBoxesReporting() noexcept {
    for (TRamBoxObject* variables : VariableBoxesOf(Objects)) {
        try {
            variables->SaveVariables();
        } catch (const std::exception& error) {
            window_.WindowHost().ShowError(error.what());
        }
    }
    for (TScreen* box : ScriptBoxes)
        box->SaveVariableBoxesReporting();
}

void TScreen::FreeSavedPage() {
    for (TScreen* box : ScriptBoxes)
        box->FreeSavedPage();
    Objects.FreeItems();
    HasBackground = false;
    // The picture goes back to the cache, which may then let it go.
    BackgroundBitmap.reset();
    ScriptBoxes.FreeItems();
}

// A script box's variables are written under the same rule as the page's own, however deep
// the box lies: all of them before any is freed.
void TScreen::ClearPage() {
    SaveVariableBoxes();
    FreeSavedPage();
}

}  // namespace kinetra
