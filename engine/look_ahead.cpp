#include "engine/look_ahead.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "engine/element_builders.h"
#include "engine/screen.h"
#include "objects/object_picture.h"
#include "objects/picture_objects.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "script/language.h"
#include "script/row_reader.h"

namespace kinetra {
namespace {

// EXECUTEEVENTBOX runs a SUB from inside a run; followed this many SUBs deep.
constexpr int kDeepestEventBoxes = 4;
// A RandomPage script may open any of its pages; beyond this many the cache would hold no
// more of them anyway.
constexpr std::size_t kMostPages = kLookAheadMostPages;

// Every reader of a screen moves its one line cursor; the look-ahead puts it back.
class CursorKept {
  public:
    explicit CursorKept(TScreen& screen) : screen_(screen), saved_(screen.LineCursor) {}
    ~CursorKept() { screen_.LineCursor = saved_; }
    CursorKept(const CursorKept&) = delete;
    CursorKept& operator=(const CursorKept&) = delete;

  private:
    TScreen& screen_;
    int saved_;
};

// The scale and page size a page is drawn at; its own page setting changes the scale.
struct PageFrame {
    double XScale = 1.0, YScale = 1.0;
    int PixelWidth = 0, PixelHeight = 0;
};

PageFrame FrameOf(const TScreen& screen) {
    return {screen.XScale, screen.YScale, screen.PixelWidth, screen.PixelHeight};
}

class Requests {
  public:
    void Add(const gfx::PictureRequest& request) {
        if (seen_.insert({request.Path, request.Format, request.Drawn}).second)
            list_.push_back(request);
    }
    void AddObjectPicture(const std::string& scriptDir, const std::string& name,
                          const gfx::DrawnSize& drawn) {
        gfx::PictureRequest request;
        if (ObjectPictureRequest(scriptDir, name, drawn, request)) Add(request);
    }
    std::vector<gfx::PictureRequest> Take() { return std::exchange(list_, {}); }

  private:
    std::vector<gfx::PictureRequest> list_;
    std::set<std::tuple<std::string, gfx::PictureFormat, gfx::DrawnSize>> seen_;
};

// The picture an element line would decode, at the size it is drawn; nothing for elements
// that draw no picture file.
void AddElementPicture(TScreen& screen, const ElementRow& row, std::string& line,
                       const PageFrame& frame, Requests& out) {
    RowReader read(row.Reads, line);
    switch (row.Picture) {
        case PictureUse::None: return;
        case PictureUse::WholePage: {
            const std::string file = read.Str("FILE");
            if (auto path = ResolveExistingFile(screen.ScriptDir + "\\" + file)) {
                out.Add({std::move(*path),
                         BackgroundFormatOf(file),
                         {frame.PixelWidth, frame.PixelHeight}});
            }
            return;
        }
        case PictureUse::Picture:
        case PictureUse::RandomFrame: {
            const NamedElement e = ReadNamedElement(read);
            const int npic = read.Int("NPIC");
            const Placement& p = e.Place;
            TPictureObject picture(p.X, p.Y, p.Width, p.Height, e.Name, p.ID);
            if (row.Picture == PictureUse::RandomFrame && screen.RandomBox) picture.NPic = npic;
            out.AddObjectPicture(screen.ScriptDir, e.Name,
                                 picture.DrawnFileSize(frame.XScale, frame.YScale));
            return;
        }
        case PictureUse::ButtonHalves: {
            const NamedElement e = ReadNamedElement(read);
            const Placement& p = e.Place;
            const TBitmapObject button(p.X, p.Y, p.Width, p.Height, e.Name, p.ID);
            out.AddObjectPicture(screen.ScriptDir, e.Name,
                                 button.DrawnFileSize(frame.XScale, frame.YScale));
            return;
        }
        case PictureUse::WholeStrip:
            out.AddObjectPicture(screen.ScriptDir, ReadNamedElement(read).Name, {});
            return;
    }
}

// What building the page would decode, read off its element section as its rows describe
// it. A value the player would refuse is the page's own build to report: the look-ahead
// passes over that element and never raises.
void AddPagePictures(TScreen& screen, int pageId, PageFrame frame, Requests& out) {
    if (!screen.LocateBlock(TagText(BlockTag::Page), pageId, true) ||
        !screen.FindNext(SectionMark(BlockPart::BuildPage), false))
        return;
    for (const int at : BuiltElementLines(screen.Lines, screen.LineCursor)) {
        std::string line = screen.Lines[static_cast<std::size_t>(at)];
        const ElementRow& row = RowOf(ClassifyElementLine(line));
        try {
            switch (row.Effect) {
                case SectionEffect::EndsSection:
                case SectionEffect::PassedOver: break;
                case SectionEffect::SetsPage: {
                    const TPageSetting setting = ReadPageSetting(line);
                    frame.XScale = AxisScale(frame.PixelWidth, setting.PageWidth);
                    frame.YScale = AxisScale(frame.PixelHeight, setting.PageHeight);
                    break;
                }
                case SectionEffect::Builds:
                    // A text draws no picture file.
                    if (!row.ContinuedText) AddElementPicture(screen, row, line, frame, out);
                    break;
            }
        } catch (const Error&) {
        }
    }
}

// The pages and script boxes a page's runs may open.
class Destinations {
  public:
    Destinations(TScreen& screen, int pageId, std::set<int> objectIds)
        : screen_(screen), page_(pageId), objectIds_(std::move(objectIds)) {}

    void FromRun(int pageId) {
        if (Locate(BlockPart::RunPage, pageId)) FromCommands(0);
    }
    void FromSub(int id, int depth) {
        if (depth > kDeepestEventBoxes || !subsSeen_.insert(id).second) return;
        const int saved = screen_.LineCursor;
        if (Locate(BlockPart::RunSub, id)) FromCommands(depth);
        screen_.LineCursor = saved;
    }

    std::vector<int> Pages;
    std::vector<int> ScriptBoxes;

  private:
    void AddPage(int id) {
        if (id != page_ && Pages.size() < kMostPages &&
            std::find(Pages.begin(), Pages.end(), id) == Pages.end()) {
            Pages.push_back(id);
        }
    }

    void AddScriptBox(int id) {
        if (ScriptBoxes.size() < kLookAheadMostScriptBoxes &&
            std::find(ScriptBoxes.begin(), ScriptBoxes.end(), id) == ScriptBoxes.end()) {
            ScriptBoxes.push_back(id);
        }
    }

    void AddRandomPages() {
        for (int id : PagesAChoiceCanOpen(screen_.Chance()))
            AddPage(id);
    }

    // The block's section as the screen's own search finds it, the cursor at its start.
    bool Locate(BlockPart part, int id) {
        return screen_.LocateBlock(TagText(TagOf(part)), id, true) &&
               screen_.FindNext(SectionMark(part), false);
    }

    // Follows a command section as the walk takes a run through it, past its delays, to
    // where it ends.
    void FromCommands(int depth) {
        for (const RunStep& step : WalkRun(screen_.Lines, screen_.LineCursor, screen_.ScriptType)) {
            std::string line = screen_.Lines[static_cast<std::size_t>(step.Line)];
            try {
                FollowCommand(step, RowOf(step.Code), line, depth);
            } catch (const Error&) {
                // A value the run would refuse ends the run there.
                return;
            }
        }
    }

    // Takes note of where the command leads.
    void FollowCommand(const RunStep& step, const CommandRow& row, std::string& line, int depth) {
        RowReader read(row.Reads, line);
        switch (step.Goes) {
            case RunGoes::ToPage: AddPage(read.Int("PAGE")); return;
            case RunGoes::ToChosenPage: AddRandomPages(); return;
            case RunGoes::Ends:
            case RunGoes::Stops:
            case RunGoes::OnAfterWait: return;
            case RunGoes::On: break;
        }
        switch (row.Words) {
            case WordTable::None:
            case WordTable::Ram:
            case WordTable::Random: return;
            case WordTable::Execute: {
                const int id = read.Int("ID");
                const OperationRow* op = OperationRowOf(
                    WordTable::Execute,
                    static_cast<std::uint8_t>(ClassifyExecuteOperation(read.Str("DO"))));
                if (op != nullptr) FollowOperation(op->Reach, id, depth);
                return;
            }
        }
    }

    void FollowOperation(OperationReach reach, int id, int depth) {
        switch (reach) {
            case OperationReach::OpensScriptBox: AddScriptBox(id); return;
            case OperationReach::RunsSub:
                if (objectIds_.contains(id)) FromSub(id, depth + 1);
                return;
            case OperationReach::Nothing:
            case OperationReach::ClosesScriptBox:
            case OperationReach::ChoosesPage: return;
        }
    }

    TScreen& screen_;
    int page_;
    std::set<int> objectIds_;
    std::set<int> subsSeen_;
};

// What the look-ahead needs of a script box of the page, copied when it starts: the box
// itself may be gone by its next step.
struct BoxInfo {
    int ElementID = 0;
    bool IsOpen = false;
    std::string ScriptFileName;
    ScriptKind ScriptType = ScriptKind::Normal;
    int PixelWidth = 0, PixelHeight = 0;
};

class LookAheadWalk final : public LookAheadWork {
  public:
    LookAheadWalk(TScreen& screen, int pageId)
        : screen_(screen),
          page_(pageId),
          frame_(FrameOf(screen)),
          next_(screen, pageId, ObjectIds(screen)) {
        for (TMainObject* object : screen.Objects) {
            if (object != nullptr && IsClickableKind(object->Kind))
                clickable_.push_back(object->ID);
        }
        for (TScreen* box : screen.ScriptBoxes) {
            boxes_.push_back({box->ElementID, box->IsOpen, box->ScriptFileName, box->ScriptType,
                              box->PixelWidth, box->PixelHeight});
        }
    }

    bool Step(std::vector<gfx::PictureRequest>& pictures) override {
        const CursorKept kept(screen_);
        switch (stage_) {
            case Stage::Run:
                next_.FromRun(page_);
                stage_ = Stage::Subs;
                break;
            case Stage::Subs:
                if (index_ < clickable_.size()) {
                    next_.FromSub(clickable_[index_++], 0);
                    break;
                }
                stage_ = Stage::Pages;
                index_ = 0;
                [[fallthrough]];
            case Stage::Pages:
                if (index_ < next_.Pages.size()) {
                    AddPagePictures(screen_, next_.Pages[index_++], frame_, out_);
                    break;
                }
                stage_ = Stage::Boxes;
                index_ = 0;
                [[fallthrough]];
            case Stage::Boxes:
                if (index_ < next_.ScriptBoxes.size()) {
                    AddBox(next_.ScriptBoxes[index_++]);
                    break;
                }
                stage_ = Stage::Done;
                break;
            case Stage::Done: break;
        }
        for (gfx::PictureRequest& request : out_.Take())
            pictures.push_back(std::move(request));
        return stage_ != Stage::Done;
    }

  private:
    enum class Stage { Run, Subs, Pages, Boxes, Done };

    static std::set<int> ObjectIds(TScreen& screen) {
        std::set<int> ids;
        for (TMainObject* object : screen.Objects) {
            if (object != nullptr) ids.insert(object->ID);
        }
        return ids;
    }

    void AddBox(int elementId) {
        for (const BoxInfo& box : boxes_) {
            if (box.ElementID == elementId) {
                AddScriptBoxPictures(box);
                return;
            }
        }
    }

    // The script as opening the box would read it, read once however many boxes show it;
    // null when it cannot be read (opening the box reports that).
    TScreen* ScriptOf(const BoxInfo& box) {
        const auto key = std::make_pair(box.ScriptFileName, box.ScriptType);
        if (auto found = scripts_.find(key); found != scripts_.end()) return found->second.get();
        std::unique_ptr<TScreen>& script = scripts_[key];
        const std::string& dir = screen_.Window().MainScriptDir();
        if (!FileExists(dir + "\\" + box.ScriptFileName)) return nullptr;
        script = std::make_unique<TScreen>(screen_.Window());
        script->IsMain = false;
        script->ScriptType = box.ScriptType;
        try {
            script->Read(dir, box.ScriptFileName);
        } catch (const Error&) {
            script.reset();
        }
        return script.get();
    }

    // The first page of a closed script box, read from its script as opening it would read it.
    void AddScriptBoxPictures(const BoxInfo& box) {
        if (box.IsOpen) return;
        TScreen* script = ScriptOf(box);
        if (script == nullptr) return;
        const PageFrame frame{frame_.XScale, frame_.YScale, box.PixelWidth, box.PixelHeight};
        // A box opens its script with the start page on; a random script's first page is drawn
        // by chance, and any of them may come.
        std::vector<int> pages = StartPages(script->Chance(), true);
        std::sort(pages.begin(), pages.end());
        if (pages.size() > kMostPages) pages.resize(kMostPages);
        for (int page : pages)
            AddPagePictures(*script, page, frame, out_);
    }

    TScreen& screen_;
    const int page_;
    const PageFrame frame_;
    Destinations next_;
    std::vector<int> clickable_;
    std::vector<BoxInfo> boxes_;
    std::map<std::pair<std::string, ScriptKind>, std::unique_ptr<TScreen>> scripts_;
    Requests out_;
    Stage stage_ = Stage::Run;
    std::size_t index_ = 0;
};

}  // namespace

std::unique_ptr<LookAheadWork> LookAheadFrom(TScreen& screen, int pageId) {
    return std::make_unique<LookAheadWalk>(screen, pageId);
}

std::vector<gfx::PictureRequest> PicturesOneStepAway(TScreen& screen, int pageId) {
    LookAheadWalk walk(screen, pageId);
    std::vector<gfx::PictureRequest> pictures;
    while (walk.Step(pictures)) {
    }
    return pictures;
}

}  // namespace kinetra
