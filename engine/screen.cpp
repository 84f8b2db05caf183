#include "engine/screen.h"

#include <algorithm>

#include "engine/look_ahead.h"
#include "objects/ram_box.h"
#include "platform/files/file_layer.h"
#include "script/attributes.h"
#include "script/language.h"
#include "script/random_source.h"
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
    Lines.clear();
    LineNumbers.clear();
    ++linesGeneration_;
    PageCount = 0;
    std::string line;
    while (file.Next(line)) {
        if (ScriptFileReader::OpensDefinition(line)) {
            ReadDefinition(file);
            continue;
        }
        // Only pages after the definition block count: before it the type is not yet known.
        if (ScriptType != ScriptKind::Normal && StartsWithIgnoringCase(line, "<PAGE ")) {
            ++PageCount;
        }
        Lines.push_back(std::move(line));
        LineNumbers.push_back(file.LineNumber());
    }
    IsOpen = true;
    LineCursor = 0;
}

int TScreen::FirstPage(bool startPageOn) {
    switch (ScriptType) {
        case ScriptKind::RandomPage: return RandomPage();
        case ScriptKind::RandomPicture: return RandomBox ? RandomBox->PickPicture() : 1;
        case ScriptKind::Normal: break;
    }
    return startPageOn ? 1 : 2;
}

bool TScreen::HasPage(int id) {
    return LocateBlock("<PAGE", id, true);
}

void TScreen::ShowPage(int id) {
    ExecuteBlock(BlockPart::BuildPage, id);
    ExecuteBlock(BlockPart::RunPage, id);
}

void TScreen::ReadDefinition(ScriptFileReader& file) {
    std::string line;
    while (file.NextDefinitionLine(line)) {
        const DefinitionTag tag = ClassifyDefinitionLine(line);
        RowReader read(DefinitionRowOf(tag).Reads, line);
        switch (tag) {
            case DefinitionTag::ScriptInfo: {
                const std::string type = UpperCase(read.Str("TYPE"));
                if (type.find("RANDOMPICTURE") != std::string::npos) {
                    ScriptType = ScriptKind::RandomPicture;
                } else if (type.find("RANDOMPAGE") != std::string::npos) {
                    ScriptType = ScriptKind::RandomPage;
                } else {
                    ScriptType = ScriptKind::Normal;
                }
                break;
            }
            case DefinitionTag::RandomBox: {
                RandomBox.reset();
                const std::string file = read.Str("FILE");
                RandomBox = TRandomDataObject::CreateFromFile(0, 0, 0, 0, ScriptDir + "\\" + file,
                                                              ScriptDir, -1, window_.Exercises());
                break;
            }
            case DefinitionTag::End: return;
            case DefinitionTag::None:
            case DefinitionTag::PageSetting:
            case DefinitionTag::FontSetting: break;
        }
    }
}

bool TScreen::LocateBlock(const std::string& tag, int id, bool fromStart, std::string* found) {
    if (fromStart) LineCursor = 0;
    if (BlockIndex::Covers(tag)) {
        // Lines only change as a whole (Load) or by being added to; either shows in the
        // count or the generation, and the index is then made again.
        if (indexedLines_ != Lines.size() || indexedGeneration_ != linesGeneration_) {
            blockIndex_.Build(Lines);
            indexedLines_ = Lines.size();
            indexedGeneration_ = linesGeneration_;
        }
        const int at = blockIndex_.Find(tag, IntToText(id), std::max(LineCursor, 0));
        if (at < 0) {
            LineCursor = static_cast<int>(Lines.size());
            return false;
        }
        LineCursor = at + 1;
        if (found != nullptr) *found = Lines[static_cast<std::size_t>(at)];
        return true;
    }
    const std::string key = "ID=\"" + IntToText(id) + "\"";
    while (LineCursor < static_cast<int>(Lines.size())) {
        const std::string& line = Lines[static_cast<std::size_t>(LineCursor++)];
        if (ContainsIgnoringCase(line, tag) && ContainsIgnoringCase(line, key)) {
            if (found != nullptr) *found = line;
            return true;
        }
    }
    return false;
}

bool TScreen::FindNext(const std::string& tag, bool fromStart, std::string* found) {
    if (fromStart) LineCursor = 0;
    while (LineCursor < static_cast<int>(Lines.size())) {
        const std::string& line = Lines[static_cast<std::size_t>(LineCursor++)];
        if (ContainsIgnoringCase(line, tag)) {
            if (found != nullptr) *found = line;
            return true;
        }
    }
    return false;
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
    switch (part) {
        case BlockPart::BuildPage:
            if (IsMain) host.PageChanging();
            if (LocateBlock("<PAGE", id, true)) {
                host.PageBuilt(Serial, id);
                window_.Exercises().Practice().PageShown(Serial, id);
                if (FindNext("<FIRST>", false)) BuildElements();
                if (IsMain) host.LookAhead(LookAheadFrom(*this, id));
            }
            break;
        case BlockPart::RunPage:
            if (LocateBlock("<PAGE", id, true) && FindNext("<RUN>", false)) {
                CurrentPage = id;
                RunCommands();
            }
            break;
        case BlockPart::RunSub:
            if (LocateBlock("<SUB", id, true) && FindNext("<RUN>", false)) RunCommands();
            break;
    }
    host.SetCursor(Cursor::Arrow);
}

int TScreen::RandomPage() {
    int page = Random(PageCount) + 1;
    if (page == CurrentPage) page = Random(PageCount) + 1;
    return page;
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
