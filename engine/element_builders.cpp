#include "engine/element_builders.h"

#include <memory>

#include "engine/screen.h"
#include "objects/animation.h"
#include "objects/memory_game.h"
#include "objects/picture_objects.h"
#include "objects/ram_box.h"
#include "objects/text_objects.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/picture.h"
#include "script/attributes.h"
#include "script/small_functions.h"

namespace kinetra {

Placement ReadPlacement(std::string& line) {
    Placement p;
    p.ID = ReadIntAttr("ID=\"", line, 100);
    p.X = ReadIntAttr("X=\"", line, 10);
    p.Y = ReadIntAttr("Y=\"", line, 10);
    p.Width = ReadIntAttr("WIDTH=\"", line, 20);
    p.Height = ReadIntAttr("HEIGHT=\"", line, 20);
    return p;
}

namespace {

Placement ReadPosition(std::string& line) {
    Placement p;
    p.ID = ReadIntAttr("ID=\"", line, 100);
    p.X = ReadIntAttr("X=\"", line, 10);
    p.Y = ReadIntAttr("Y=\"", line, 10);
    return p;
}

struct TextElement {
    Placement Place;
    bool Visible = true;
    std::string Text;
};

// The text may go on over the following lines, which the screen's cursor then passes.
TextElement ReadTextElement(std::string& line, TScreen& screen) {
    TextElement e;
    e.Place = ReadPlacement(line);
    e.Visible = ReadBoolAttr("VISIBLE=\"", line, true);
    e.Text = ReadContinuedText(line, screen.Lines, screen.LineCursor);
    return e;
}

struct ElementRule {
    ElementKind Kind;
    ElementBuilder Build;
};

using K = ElementKind;
constexpr ElementRule kElementRules[] = {
    {K::PictureButton, BuildPictureButton},
    {K::TextButton, BuildTextButton},
    {K::Text, BuildText},
    {K::Picture, BuildPicture},
    {K::RandomPicture, BuildRandomPicture},
    {K::PaintBox, BuildPaintBox},
    {K::PageSetting, ApplyPageSetting},
    {K::FontSetting, ApplyFontSetting},
    {K::Background, LoadBackground},
    {K::Movie, PassOver},
    {K::Counter, PassOver},
    {K::Animation, BuildAnimation},
    {K::EventBox, BuildEventBox},
    {K::ScriptBox, BuildScriptBox},
    {K::VariableBox, BuildVariableBox},
    {K::MemoryGame, BuildMemoryGame},
    {K::RandomExerciseBox, BuildRandomExerciseBox},
};

}  // namespace

ElementBuilder BuilderFor(ElementKind kind) {
    for (const ElementRule& rule : kElementRules) {
        if (rule.Kind == kind) return rule.Build;
    }
    return nullptr;
}

void BuildTextButton(TScreen& screen, std::string& line) {
    const TextElement e = ReadTextElement(line, screen);
    auto& button = screen.Objects.Add(std::make_unique<TTextBttnObject>(
        e.Place.X, e.Place.Y, e.Place.Width, e.Place.Height, e.Text, e.Place.ID));
    button.SetFontSetting(screen.FontSetting);
    button.Visible = e.Visible;
}

void BuildText(TScreen& screen, std::string& line) {
    const TextElement e = ReadTextElement(line, screen);
    auto& text = screen.Objects.Add(std::make_unique<TTextObject>(
        e.Place.X, e.Place.Y, e.Place.Width, e.Place.Height, e.Text, e.Place.ID));
    text.FontSetting = screen.FontSetting;
    text.Visible = e.Visible;
}

// An event box only carries an ID for EXECUTEEVENTBOX: it has no size, draws nothing and is
// never hit.
void BuildEventBox(TScreen& screen, std::string& line) {
    const Placement p = ReadPosition(line);
    const std::string name = ReadStrAttr("NAME=\"", line, "");
    auto& box = screen.Objects.Add(std::make_unique<TMainObject>(p.X, p.Y, 0, 0, name, p.ID));
    box.Kind = ElementKind::EventBox;
    box.Visible = false;
}

void BuildScriptBox(TScreen& screen, std::string& line) {
    const Placement p = ReadPlacement(line);
    const std::string file = ReadStrAttr("FILE=\"", line, "");
    const std::string type = ReadStrAttr("TYPE=\"", line, "0");

    auto& box = screen.ScriptBoxes.Add(std::make_unique<TScreen>(screen.Window()));
    box.ScriptFileName = file;
    box.ScriptType = type == "1"   ? ScriptKind::RandomPage
                     : type == "2" ? ScriptKind::RandomPicture
                                   : ScriptKind::Normal;
    box.Serial = screen.Window().NextBoxSerial();
    box.IsMain = false;
    box.ParentBitmap = &screen.PageBitmap;
    box.ElementID = p.ID;
    box.TargetCanvas = screen.TargetCanvas;
    box.ParentScreen = &screen;
    box.BoxX = p.X;
    box.BoxY = p.Y;
    box.BoxWidth = p.Width;
    box.BoxHeight = p.Height;
    screen.PlaceBox(box);
    box.Resize(false);
    box.Shown = false;
}

void BuildVariableBox(TScreen& screen, std::string& line) {
    const Placement p = ReadPlacement(line);
    const std::string name = ReadStrAttr("NAME=\"", line, "");
    auto& box = screen.Objects.Add(
        std::make_unique<TRamBoxObject>(p.X, p.Y, p.Width, p.Height, name, p.ID));
    box.VarFileName = ReadStrAttr("FILE=\"", line, "");
    box.LoadVariables(screen.ScriptDir);
    box.Visible = false;
}

void BuildRandomExerciseBox(TScreen& screen, std::string& line) {
    const Placement p = ReadPlacement(line);
    const std::string file = ReadStrAttr("FILE=\"", line, "");
    auto& box = screen.Objects.Add(TRandomDataObject::CreateFromFile(
        p.X, p.Y, p.Width, p.Height, screen.ScriptDir + "\\" + file, screen.ScriptDir, p.ID,
        screen.Window().Exercises()));
    box.Visible = false;
}

TPageSetting ReadPageSetting(std::string& line) {
    TPageSetting setting;
    setting.PageWidth = ReadIntAttr("WIDTH=\"", line, 200);
    setting.PageHeight = ReadIntAttr("HEIGHT=\"", line, 200);
    setting.PageColor = static_cast<std::uint32_t>(ReadIntAttr("COLOR=\"", line, 0));
    const std::string style = UpperCase(ReadStrAttr("WINSTYLE=\"", line, "fm_frame"));
    if (style.find("FM_FRAME") != std::string::npos)
        setting.WinStyle = BorderStyle::Single;
    else if (style.find("FM_WINDOW") != std::string::npos)
        setting.WinStyle = BorderStyle::Sizeable;
    else
        setting.WinStyle = BorderStyle::None;
    setting.FullSize = ReadBoolAttr("FULLSIZE=\"", line, true);
    return setting;
}

void ApplyPageSetting(TScreen& screen, std::string& line) {
    screen.PageSetting = ReadPageSetting(line);
    screen.ApplyWindowStyle();
    screen.Resize(true);
}

// Objects already made keep the copy they took.
void ApplyFontSetting(TScreen& screen, std::string& line) {
    TFontSetting font;
    font.TextColor = static_cast<std::uint32_t>(ReadIntAttr("COLOR=\"", line, 0));
    font.HighlightColor = static_cast<std::uint32_t>(ReadIntAttr("HIGHLIGHT=\"", line, 0));
    font.FontName = ReadStrAttr("FONT=\"", line, "");
    font.FontSize = ReadIntAttr("SIZE=\"", line, 10);
    const std::string style = UpperCase(ReadStrAttr("STYLE=\"", line, ""));
    font.Bold = style.find("FSBOLD") != std::string::npos;
    font.Italic = style.find("FSITALIC") != std::string::npos;
    font.Underline = style.find("FSUNDERLINE") != std::string::npos;
    screen.FontSetting = font;
}

gfx::PictureFormat BackgroundFormatOf(const std::string& file) {
    return UpperCase(FileExtension(file)) == ".JPG" ? gfx::PictureFormat::Jpeg
                                                    : gfx::PictureFormat::WindowsBitmap;
}

// A missing or damaged picture leaves the background as it was.
void LoadBackground(TScreen& screen, std::string& line) {
    const std::string file = ReadStrAttr("FILE=\"", line, "");
    const std::string path = screen.ScriptDir + "\\" + file;
    if (!FileExists(path)) return;
    const gfx::PictureFormat format = BackgroundFormatOf(file);
    const gfx::DrawnSize drawn{screen.PixelWidth, screen.PixelHeight};
    try {
        screen.BackgroundBitmap = gfx::LoadPicture(ResolvePath(path), format, drawn);
    } catch (const Error& error) {
        // A damaged picture is the background's error, not the page's: the page is built
        // and shown without it.
        screen.ReportElementError(error.what());
        return;
    }
    screen.BackgroundFile = ResolvePath(path);
    screen.BackgroundFormat = format;
    screen.BackgroundDrawnAt = drawn;
    screen.HasBackground = true;
}

NamedElement ReadNamedElement(std::string& line) {
    NamedElement e;
    e.Place = ReadPlacement(line);
    e.Name = ReadStrAttr("NAME=\"", line, "");
    e.Visible = ReadBoolAttr("VISIBLE=\"", line, true);
    return e;
}

namespace {

template <class Object>
Object& AddNamed(TScreen& screen, const NamedElement& e, std::unique_ptr<Object> made = nullptr) {
    const Placement& p = e.Place;
    if (!made) made = std::make_unique<Object>(p.X, p.Y, p.Width, p.Height, e.Name, p.ID);
    Object& object = screen.Objects.Add(std::move(made));
    object.Visible = e.Visible;
    return object;
}

void AddPicture(TScreen& screen, std::string& line, bool random) {
    const NamedElement e = ReadNamedElement(line);
    const std::int32_t npic = ReadIntAttr("NPIC=\"", line, 1);
    const std::int32_t nline = ReadIntAttr("NLINE=\"", line, 1);
    const Placement& p = e.Place;
    AddNamed<TPictureObject>(
        screen, e,
        random && screen.RandomBox
            ? TPictureObject::CreateRandom(p.X, p.Y, p.Width, p.Height, e.Name, p.ID, npic, nline)
            : nullptr);
}

}  // namespace

void BuildPictureButton(TScreen& screen, std::string& line) {
    AddNamed<TBitmapObject>(screen, ReadNamedElement(line));
}

void BuildPicture(TScreen& screen, std::string& line) {
    AddPicture(screen, line, false);
}

void BuildRandomPicture(TScreen& screen, std::string& line) {
    AddPicture(screen, line, true);
}

// The COLOR text travels in the name and is the box's colour; NAME is read and not used.
void BuildPaintBox(TScreen& screen, std::string& line) {
    const Placement p = ReadPlacement(line);
    ReadStrAttr("NAME=\"", line, "");
    const std::string color = ReadStrAttr("COLOR=\"", line, "0");
    const bool visible = ReadBoolAttr("VISIBLE=\"", line, true);
    const bool frame = ReadBoolAttr("FRAME=\"", line, false);
    auto& box = screen.Objects.Add(
        std::make_unique<TPaintBoxObject>(p.X, p.Y, p.Width, p.Height, color, p.ID));
    box.Visible = visible;
    box.Frame = frame;
}

void BuildAnimation(TScreen& screen, std::string& line) {
    AddNamed<TAVIObject>(screen, ReadNamedElement(line));
}

// NPIC and NLINE come after the game is made.
void BuildMemoryGame(TScreen& screen, std::string& line) {
    TMemoryObject& game = AddNamed<TMemoryObject>(screen, ReadNamedElement(line));
    game.NPic = ReadIntAttr("NPIC=\"", line, 1);
    game.NLine = ReadIntAttr("NLINE=\"", line, 1);
}

void PassOver(TScreen&, std::string&) {}

}  // namespace kinetra
