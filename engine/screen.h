#pragma once
// TScreen: the engine of one script. The main window owns the screen of the main script;
// every script box on a page is a child screen with a script of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/main_window.h"
#include "objects/font_setting.h"
#include "objects/main_object.h"
#include "objects/page_memory.h"
#include "objects/random_box.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/host/window_events.h"
#include "script/block_index.h"
#include "script/language.h"
#include "script/run_walk.h"
#include "script/zub_list.h"

namespace kinetra {

class TMemoryObject;
class TPictureObject;

struct TPageSetting {
    std::int32_t PageWidth = 800;
    std::int32_t PageHeight = 600;
    std::uint32_t PageColor = 0xFFFFFF;
    BorderStyle WinStyle = BorderStyle::Sizeable;
    bool FullSize = false;
};

// The scale of one axis of a page drawn at pixels. A size equal to the page gives exactly 1.0;
// a page size that is not positive cannot be scaled to and keeps the scale at 1.0.
double AxisScale(int pixels, int pageUnits);

// The own exercise box's entries as the walk's random choices see them.
PictureEntries EntriesOf(const TRandomDataObject& box);

// A classified script line: its element kind or command code, and the line itself.
template <class CodeType>
struct Classified {
    CodeType Code{};
    std::string Line;
};

class TScreen {
  public:
    explicit TScreen(MainWindow& window);
    virtual ~TScreen();
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    // Reads the script directory\fileName, then builds and runs its first page.
    void Load(const std::string& directory, const std::string& fileName, bool startPageOn);
    // The reading half of Load: the script's lines and its definition block, no page yet.
    void Read(const std::string& directory, const std::string& fileName);
    // The page Load starts with.
    int FirstPage(bool startPageOn);
    bool HasPage(int id);
    // Builds the page, then runs its commands.
    void ShowPage(int id);
    // A line of the definition block; the walk's reading takes the script's type from it.
    void ReadDefinitionLine(std::string& line);
    // Searches from LineCursor (or from the top) for a line holding tag and ID="id".
    bool LocateBlock(std::string_view tag, int id, bool fromStart, std::string* found = nullptr);
    bool FindNext(std::string_view tag, bool fromStart, std::string* found = nullptr);
    Classified<ElementKind> NextElementLine();
    Classified<CommandCode> NextCommandLine();
    void ExecuteBlock(BlockPart part, int id);
    int RandomPage();
    // The page NEXT opens on a random script.
    int ChosenPage();
    // What the walk needs to tell which pages this script's random choices can open.
    ScriptChance Chance() const;
    void ClearPage();

    // Turns the element section at LineCursor into page objects.
    void BuildElements();
    // Runs the command section at LineCursor.
    void RunCommands();
    // Resumes a run suspended by a delay whose time has come, here and in the script boxes.
    void DelayTick();
    TMainObject* FindObject(int id);
    // True when the page must be redrawn.
    bool ExecuteCommand(int id, const std::string& doText, const std::string& commandText);
    // Opens (ExecuteScriptBox) or closes (CloseScriptBox) the first box of the element.
    void ScriptBoxCommand(int elementId, ExecuteOperation operation);
    // The variable operations of a <RAMEXECUTE line.
    void RamExecute(std::string& line);
    // The random exercise operations of a <RANDOMEXECUTE line: true when the line asks for a
    // page change (page -1: none).
    bool RandomExecute(std::string& line, int& page);
    void PrintPage();
    void ApplyWindowStyle();
    // Sets a script box's pixel rectangle from its place in page units at this screen's scale.
    void PlaceBox(TScreen& box) const;

    MainWindow& Window() const { return window_; }

    // Scale and page buffer; with recompute a script box fits its page setting into its box.
    void Resize(bool recompute);
    // Composes the page and shows it on the window or, for a script box, in its parent.
    void Draw(bool toWindow);
    TMainObject* HitTest(int x, int y);
    void UnhighlightOutside(int x, int y);
    TScreen* FindBoxAt(int x, int y);
    void PointerDown(MouseButton button, ShiftState shift, int x, int y);
    void PointerUp(MouseButton button, ShiftState shift, int x, int y);
    void PointerMove(ShiftState shift, int x, int y);
    void CloseBox(int serial);
    // The pause of an unequal pair of memory cards is over, here or in a script box below:
    // the cards turn back and the SUB of the click runs. False when no pair was showing.
    bool EndMemoryLook();
    // An element that cannot be shown (a damaged picture, one over a size limit) is reported
    // once the page that holds it is shown, and the rest of the page goes on without it.
    void ReportElementError(const std::string& text);
    // Takes the buffer of a script box about to open, before its page is built: a box the
    // page's memory cannot hold stays closed, its page unopened, and its error is reported
    // with its parent's page (false).
    bool OpenBuffer();
    // The memory budget of the page: the main screen's, shared by every script box in it.
    PageMemory Memory() const;

    gfx::Bitmap PageBitmap;
    std::shared_ptr<const gfx::Bitmap> BackgroundBitmap;
    // Where BackgroundBitmap came from, and the page size it was decoded for: a JPEG much
    // larger than the page is decoded smaller, and again when the page grows.
    std::string BackgroundFile;
    gfx::PictureFormat BackgroundFormat = gfx::PictureFormat::WindowsBitmap;
    gfx::DrawnSize BackgroundDrawnAt;

    double XScale = 1.0;
    double YScale = 1.0;
    bool HasBackground = false;
    TZubList<TMainObject> Objects;
    bool DelayPending = false;
    bool ZeroDelayPending = false;
    std::uint32_t ZeroDelayStart = 0;
    std::uint32_t ZeroDelayLength = 0;
    std::string ScriptFileName;
    std::string ScriptDir;
    ScriptKind ScriptType = ScriptKind::Normal;
    int PageCount = 0;
    int CurrentPage = 1;
    // The random exercise box of the definition block (ID -1).
    std::unique_ptr<TRandomDataObject> RandomBox;
    int ElementID = -1;
    std::vector<std::string> Lines;
    // The number in the script file of each of Lines, for messages about a line.
    std::vector<int> LineNumbers;
    int LineCursor = 0;
    bool IsOpen = false;
    bool InheritScale = true;
    int BoxX = 0, BoxY = 0, BoxWidth = 0, BoxHeight = 0;
    bool Shown = false;
    TFontSetting FontSetting;
    TPageSetting PageSetting;
    int PixelLeft = 0, PixelTop = 0, PixelWidth = 0, PixelHeight = 0;
    TScreen* ParentScreen = nullptr;
    gfx::Canvas* TargetCanvas = nullptr;
    gfx::Bitmap* ParentBitmap = nullptr;
    bool IsMain = true;
    int Serial = -1;
    TZubList<TScreen> ScriptBoxes;

  private:
    ChoiceNow Choice();
    void FreePageObjects();
    // Writes the variable files of this page and of every script box below it, deepest
    // last; the first write that fails raises, with nothing freed.
    void SaveVariableBoxes();
    // The same where no error may leave: each failed write is shown, the others still made.
    void SaveVariableBoxesReporting() noexcept;
    // Frees the page and the script boxes below it, whose variables are already written.
    void FreeSavedPage();
    void DrawObject(TMainObject& object, gfx::Canvas& page, const TPictData* chosen);
    // The first object drawn when it is a picture that will paint the whole page, or nothing.
    TPictureObject* PictureOverPage(const gfx::Canvas& page);
    // Runs feedback, a pointer's drawing on an element; its error is reported at once and
    // the click goes on.
    template <class Feedback>
    void GiveFeedback(const Feedback& feedback);
    // Shows what ReportElementError collected once the page is on the window; a box drawn
    // into its parent hands it to the parent.
    void ShowElementErrors(bool onWindow);
    // Sizes the page buffer to the size Resize set; false when a script box's buffer does
    // not fit into the page's memory (reported as the box's error).
    bool SizeBuffer();
    bool PlayMemoryCard(TMemoryObject& game, MouseButton button, int x, int y);
    bool Inside(const TMainObject& object, int x, int y) const;
    void Unhighlight(TMainObject& object, int x, int y);

    MainWindow& window_;
    // The page buffer's size as Resize set it; a closed box makes its buffer when first drawn.
    int bufferWidth_ = 0;
    int bufferHeight_ = 0;
    BlockIndex blockIndex_;
    std::size_t indexedLines_ = static_cast<std::size_t>(-1);
    unsigned linesGeneration_ = 0;
    unsigned indexedGeneration_ = 0;
    std::vector<std::string> elementErrors_;
    // Only the main screen's budget is used; a script box's buffer is a share of it.
    PageMemory memory_;
    PageMemory::Share bufferMemory_;
    // The page's memory refused the box its buffer: it shows nothing until it is sized anew.
    bool bufferRefused_ = false;
    // The memory game whose unequal pair shows until the host's pause ends, and the ID whose
    // SUB runs then.
    struct MemoryLook {
        TMemoryObject* Game = nullptr;
        int SubId = 0;
    };
    MemoryLook look_;
};

}  // namespace kinetra
