/*
 * Turns the element lines of a script into objects, script boxes and settings of a screen.
 * BuilderFor finds a kind's function in kElementActs; that function reads the line through a
 * RowReader set to the kind's row and stores the result in the screen, which then owns it. The
 * builders share the screen's state, so the order of calls matters: texts take the font setting in
 * force when they are built, and a random picture needs the screen's RandomBox to be there
 * already. The acting table is compared with the language's rows at compile time.
 */
#include "engine/element_builders.h"

#include <cstddef>
#include <iterator>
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
#include "script/language_rows.h"
#include "script/row_reader.h"
#include "script/small_functions.h"

namespace kinetra {

namespace {

// Each attribute is read in a statement of its own, which fixes the order ID, X, Y, WIDTH, HEIGHT.
// Written as arguments of one function call, the reads could happen in another order.
Placement ReadPlacement(RowReader& read) {
    Placement p;
    p.ID = read.Int("ID");
    p.X = read.Int("X");
    p.Y = read.Int("Y");
    p.Width = read.Int("WIDTH");
    p.Height = read.Int("HEIGHT");
    return p;
}

// Width and Height keep Placement's default of 20, so a caller must not take them for values from
// the line.
Placement ReadPosition(RowReader& read) {
    Placement p;
    p.ID = read.Int("ID");
    p.X = read.Int("X");
    p.Y = read.Int("Y");
    return p;
}

struct TextElement {
    Placement Place;
    bool Visible = true;
    std::string Text;
};

// The text may go on over the following lines, which the screen's cursor then passes.
TextElement ReadTextElement(ElementKind kind, std::string& line, TScreen& screen) {
    RowReader read(RowOf(kind).Reads, line);
    TextElement e;
    e.Place = ReadPlacement(read);
    e.Visible = read.Flag("VISIBLE");
    e.Text = read.ContinuedText("TEXT", screen.Lines, screen.LineCursor);
    return e;
}

}  // namespace

void BuildTextButton(TScreen& screen, std::string& line) {
    const TextElement e = ReadTextElement(ElementKind::TextButton, line, screen);
    auto& button = screen.Objects.Add(std::make_unique<TTextBttnObject>(
        e.Place.X, e.Place.Y, e.Place.Width, e.Place.Height, e.Text, e.Place.ID));
    button.SetFontSetting(screen.FontSetting);
    button.Visible = e.Visible;
}

void BuildText(TScreen& screen, std::string& line) {
    const TextElement e = ReadTextElement(ElementKind::Text, line, screen);
    auto& text = screen.Objects.Add(std::make_unique<TTextObject>(
        e.Place.X, e.Place.Y, e.Place.Width, e.Place.Height, e.Text, e.Place.ID));
    text.FontSetting = screen.FontSetting;
    text.Visible = e.Visible;
}

// An event box only carries an ID for EXECUTEEVENTBOX: it has no size, draws nothing and is
// never hit.
void BuildEventBox(TScreen& screen, std::string& line) {
    RowReader read(RowOf(ElementKind::EventBox).Reads, line);
    const Placement p = ReadPosition(read);
    const std::string name = read.Str("NAME");
    auto& box = screen.Objects.Add(std::make_unique<TMainObject>(p.X, p.Y, 0, 0, name, p.ID));
    // A plain object stands for the box, so its kind is set by hand. FindObject can then find it
    // by ID, and ExecuteCommand runs the SUB of that ID.
    box.Kind = ElementKind::EventBox;
    box.Visible = false;
}

// Makes a child screen inside the given one but does not load its script: the file name is only
// noted here, and ScriptBoxCommand loads it when the box is opened.
void BuildScriptBox(TScreen& screen, std::string& line) {
    RowReader read(RowOf(ElementKind::ScriptBox).Reads, line);
    const Placement p = ReadPlacement(read);
    const std::string file = read.Str("FILE");
    const std::string type = read.Str("TYPE");

    auto& box = screen.ScriptBoxes.Add(std::make_unique<TScreen>(screen.Window()));
    box.ScriptFileName = file;
    box.ScriptType = ScriptBoxKindOf(type);
    // Element IDs may repeat from one screen to another; the keyboard focus tells such objects
    // apart by the serial together with the ID.
    box.Serial = screen.Window().NextBoxSerial();
    box.IsMain = false;
    // The box points into its parent here and at ParentScreen. The parent owns the box through
    // ScriptBoxes, so the box must not be moved to a longer-lived owner.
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
    RowReader read(RowOf(ElementKind::VariableBox).Reads, line);
    const Placement p = ReadPlacement(read);
    const std::string name = read.Str("NAME");
    auto& box = screen.Objects.Add(
        std::make_unique<TRamBoxObject>(p.X, p.Y, p.Width, p.Height, name, p.ID));
    // The file name is stored before the load, because LoadVariables is handed only the folder.
    box.VarFileName = read.Str("FILE");
    box.LoadVariables(screen.ScriptDir);
    box.Visible = false;
}

void BuildRandomExerciseBox(TScreen& screen, std::string& line) {
    RowReader read(RowOf(ElementKind::RandomExerciseBox).Reads, line);
    const Placement p = ReadPlacement(read);
    const std::string file = read.Str("FILE");
    auto& box = screen.Objects.Add(TRandomDataObject::CreateFromFile(
        p.X, p.Y, p.Width, p.Height, screen.ScriptDir + "\\" + file, screen.ScriptDir, p.ID,
        screen.Window().Exercises()));
    box.Visible = false;
}

TPageSetting ReadPageSetting(std::string& line) {
    RowReader read(RowOf(ElementKind::PageSetting).Reads, line);
    TPageSetting setting;
    setting.PageWidth = read.Int("WIDTH");
    setting.PageHeight = read.Int("HEIGHT");
    // The cast keeps the bits of a negative number: -1 becomes 0xFFFFFFFF.
    setting.PageColor = static_cast<std::uint32_t>(read.Int("COLOR"));
    const std::string style = UpperCase(read.Str("WINSTYLE"));
    // FM_FRAME is looked for first, so a style with both words gives Single; one with neither, or
    // an empty one, gives None.
    if (style.find("FM_FRAME") != std::string::npos)
        setting.WinStyle = BorderStyle::Single;
    else if (style.find("FM_WINDOW") != std::string::npos)
        setting.WinStyle = BorderStyle::Sizeable;
    else
        setting.WinStyle = BorderStyle::None;
    setting.FullSize = read.Flag("FULLSIZE");
    return setting;
}

void ApplyPageSetting(TScreen& screen, std::string& line) {
    screen.PageSetting = ReadPageSetting(line);
    screen.ApplyWindowStyle();
    screen.Resize(true);
}

// Objects already made keep the copy they took.
void ApplyFontSetting(TScreen& screen, std::string& line) {
    RowReader read(RowOf(ElementKind::FontSetting).Reads, line);
    // Filled apart and assigned whole, so nothing of the earlier setting carries over into the new
    // one.
    TFontSetting font;
    font.TextColor = static_cast<std::uint32_t>(read.Int("COLOR"));
    font.HighlightColor = static_cast<std::uint32_t>(read.Int("HIGHLIGHT"));
    font.FontName = read.Str("FONT");
    font.FontSize = read.Int("SIZE");
    const std::string style = UpperCase(read.Str("STYLE"));
    // The three styles are tested independently and in any letter case: "fsBold,fsItalic" sets the
    // first two and clears Underline.
    font.Bold = style.find("FSBOLD") != std::string::npos;
    font.Italic = style.find("FSITALIC") != std::string::npos;
    font.Underline = style.find("FSUNDERLINE") != std::string::npos;
    screen.FontSetting = font;
}

gfx::PictureFormat BackgroundFormatOf(const std::string& file) {
    // Only the exact extension counts, in any letter case: "a.jpg" is read as a JPEG, "a.jpeg" as
    // a Windows bitmap.
    return UpperCase(FileExtension(file)) == ".JPG" ? gfx::PictureFormat::Jpeg
                                                    : gfx::PictureFormat::WindowsBitmap;
}

// A missing or damaged picture leaves the background as it was.
void LoadBackground(TScreen& screen, std::string& line) {
    const std::string file = RowReader(RowOf(ElementKind::Background).Reads, line).Str("FILE");
    const auto path = ResolveExistingFile(screen.ScriptDir + "\\" + file);
    if (!path) return;
    const gfx::PictureFormat format = BackgroundFormatOf(file);
    const gfx::DrawnSize drawn{screen.PixelWidth, screen.PixelHeight};
    try {
        // The assignment happens only once LoadPicture has returned, so an Error thrown there
        // leaves the old bitmap in place. Exceptions of other types pass on to the caller.
        screen.BackgroundBitmap = gfx::LoadPicture(*path, format, drawn);
    } catch (const Error& error) {
        // A damaged picture is the background's error, not the page's: the page is built
        // and shown without it.
        screen.ReportElementError(error.what());
        return;
    }
    // These fields describe the bitmap just stored, so they change only after a successful load;
    // set earlier, they could name a picture that is not the one held.
    screen.BackgroundFile = *path;
    screen.BackgroundFormat = format;
    screen.BackgroundDrawnAt = drawn;
    screen.HasBackground = true;
}

// Leaves the reader just after VISIBLE, so a caller can go on with the kind's further attributes,
// as NPIC and NLINE are read for pictures.
NamedElement ReadNamedElement(RowReader& read) {
    NamedElement e;
    e.Place = ReadPlacement(read);
    e.Name = read.Str("NAME");
    e.Visible = read.Flag("VISIBLE");
    return e;
}

namespace {

// Adds the object handed in, or makes a plain one from the element when given none. Ownership
// moves to the screen's Objects; the returned reference is to the stored object.
template <class Object>
Object& AddNamed(TScreen& screen, const NamedElement& e, std::unique_ptr<Object> made = nullptr) {
    const Placement& p = e.Place;
    if (!made) made = std::make_unique<Object>(p.X, p.Y, p.Width, p.Height, e.Name, p.ID);
    Object& object = screen.Objects.Add(std::move(made));
    object.Visible = e.Visible;
    return object;
}

// The flag chooses the row to read by, and with a RandomBox on the screen also the way the picture
// is made. Without one, a null pointer goes to AddNamed, which makes a plain picture, and NPIC and
// NLINE are read but have no effect.
void AddPicture(TScreen& screen, std::string& line, bool random) {
    RowReader read(RowOf(random ? ElementKind::RandomPicture : ElementKind::Picture).Reads, line);
    const NamedElement e = ReadNamedElement(read);
    const std::int32_t npic = read.Int("NPIC");
    const std::int32_t nline = read.Int("NLINE");
    const Placement& p = e.Place;
    AddNamed<TPictureObject>(
        screen, e,
        random && screen.RandomBox
            ? TPictureObject::CreateRandom(p.X, p.Y, p.Width, p.Height, e.Name, p.ID, npic, nline)
            : nullptr);
}

}  // namespace

void BuildPictureButton(TScreen& screen, std::string& line) {
    RowReader read(RowOf(ElementKind::PictureButton).Reads, line);
    AddNamed<TBitmapObject>(screen, ReadNamedElement(read));
}

void BuildPicture(TScreen& screen, std::string& line) {
    AddPicture(screen, line, false);
}

void BuildRandomPicture(TScreen& screen, std::string& line) {
    AddPicture(screen, line, true);
}

// The COLOR text travels in the name and is the box's colour; NAME is read and not used.
void BuildPaintBox(TScreen& screen, std::string& line) {
    RowReader read(RowOf(ElementKind::PaintBox).Reads, line);
    const Placement p = ReadPlacement(read);
    // Keeps the reads in the row's order, with NAME taken before COLOR.
    read.Str("NAME");
    const std::string color = read.Str("COLOR");
    const bool visible = read.Flag("VISIBLE");
    const bool frame = read.Flag("FRAME");
    auto& box = screen.Objects.Add(
        std::make_unique<TPaintBoxObject>(p.X, p.Y, p.Width, p.Height, color, p.ID));
    box.Visible = visible;
    box.Frame = frame;
}

void BuildAnimation(TScreen& screen, std::string& line) {
    RowReader read(RowOf(ElementKind::Animation).Reads, line);
    AddNamed<TAVIObject>(screen, ReadNamedElement(read));
}

// NPIC and NLINE come after the game is made.
void BuildMemoryGame(TScreen& screen, std::string& line) {
    RowReader read(RowOf(ElementKind::MemoryGame).Reads, line);
    TMemoryObject& game = AddNamed<TMemoryObject>(screen, ReadNamedElement(read));
    game.NPic = read.Int("NPIC");
    game.NLine = read.Int("NLINE");
}

// An empty function rather than a null builder, because a null one would end the element section
// at this line.
void PassOver(TScreen&, std::string&) {}

namespace {

struct ElementAct {
    ElementKind Kind;
    ElementBuilder Build;  // none: the line ends the element section
};

using E = ElementKind;
// One acting row for each row of the language's element table, in its order: the row's kind
// again, so that the compiler can hold the two tables side by side, and its builder.
constexpr ElementAct kElementActs[] = {
    {E::VariableBox, BuildVariableBox},
    {E::RandomPicture, BuildRandomPicture},
    {E::RandomExerciseBox, BuildRandomExerciseBox},
    {E::Animation, BuildAnimation},
    {E::PictureButton, BuildPictureButton},
    {E::Counter, PassOver},
    {E::FontSetting, ApplyFontSetting},
    {E::Background, LoadBackground},
    {E::Movie, PassOver},
    {E::Picture, BuildPicture},
    {E::PageSetting, ApplyPageSetting},
    {E::PaintBox, BuildPaintBox},
    {E::RunSection, nullptr},
    {E::Text, BuildText},
    {E::TextField, nullptr},
    {E::TextButton, BuildTextButton},
    {E::EventBox, BuildEventBox},
    {E::ScriptBox, BuildScriptBox},
    {E::MemoryGame, BuildMemoryGame},
};

// The first language row without its acting row, with another kind's, or whose builder
// contradicts its section effect (the section's loop ends at a row without a builder);
// the number of rows when every row has its builder.
consteval std::size_t FirstRowWithoutItsBuilder() {
    const auto& rows = language_rows::kElementRows;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // The length is tested first, so a table that is too short is reported without reading
        // past its end.
        if (i >= std::size(kElementActs) || kElementActs[i].Kind != rows[i].Kind) return i;
        const bool endsSection = rows[i].Effect == SectionEffect::EndsSection;
        // Fails both ways: for a missing builder on a row that goes on, and for a builder on a row
        // that ends the section.
        if ((kElementActs[i].Build == nullptr) != endsSection) return i;
    }
    return std::size(rows);
}
static_assert(FirstRowWithoutItsBuilder() == std::size(language_rows::kElementRows),
              "an element row without its builder, its acting row out of the rows' order, or a "
              "builder for a row that ends the section");
// The check above walks only the language's rows and would not notice surplus acting rows at the
// end.
static_assert(std::size(kElementActs) <= std::size(language_rows::kElementRows),
              "a builder without its element row");

}  // namespace

// Null has two sources, a row whose builder is null and a kind without a row; callers must test
// for it before calling.
ElementBuilder BuilderFor(ElementKind kind) {
    for (const ElementAct& act : kElementActs)
        if (act.Kind == kind) return act.Build;
    return nullptr;
}

}  // namespace kinetra
