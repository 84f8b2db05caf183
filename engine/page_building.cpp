// Turning a page's element section into page objects, settings and script boxes.
#include "engine/screen.h"
#include "objects/ram_box.h"
#include "objects/rounding.h"
#include "objects/text_objects.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/picture.h"
#include "script/attributes.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

struct Placement {
    int ID = 100, X = 10, Y = 10, Width = 20, Height = 20;
};

Placement ReadPlacement(std::string& line) {
    Placement p;
    p.ID = ReadIntAttr("ID=\"", line, 100);
    p.X = ReadIntAttr("X=\"", line, 10);
    p.Y = ReadIntAttr("Y=\"", line, 10);
    p.Width = ReadIntAttr("WIDTH=\"", line, 20);
    p.Height = ReadIntAttr("HEIGHT=\"", line, 20);
    return p;
}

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

TextElement ReadTextElement(std::string& line, const std::vector<std::string>& lines, int& cursor) {
    TextElement e;
    e.Place = ReadPlacement(line);
    e.Visible = ReadBoolAttr("VISIBLE=\"", line, true);
    e.Text = ReadContinuedText(line, lines, cursor);
    return e;
}

}  // namespace

void TScreen::BuildElements() {
    for (;;) {
        ClassifiedLine element = NextElementLine();
        std::string& line = element.Line;
        switch (element.Code) {
            case 3: {
                TextElement e = ReadTextElement(line, Lines, LineCursor);
                auto* button = new TTextBttnObject(e.Place.X, e.Place.Y, e.Place.Width,
                                                   e.Place.Height, e.Text, e.Place.ID);
                Objects.Add(button);
                button->SetFontSetting(FontSetting);
                button->Visible = e.Visible;
                continue;
            }
            case 5: {
                TextElement e = ReadTextElement(line, Lines, LineCursor);
                auto* text = new TTextObject(e.Place.X, e.Place.Y, e.Place.Width, e.Place.Height,
                                             e.Text, e.Place.ID);
                Objects.Add(text);
                text->FontSetting = FontSetting;
                text->Visible = e.Visible;
                continue;
            }
            case 9:
                ReadPageSetting(line);
                ApplyWindowStyle();
                Resize(true);
                continue;
            case 10: ReadFontSetting(line); continue;
            case 11: LoadBackground(line); continue;
            case 12:
            case 13: continue;
            case 16: {
                const Placement p = ReadPosition(line);
                const std::string name = ReadStrAttr("NAME=\"", line, "");
                auto* box = new TMainObject(p.X, p.Y, 0, 0, name, p.ID);
                Objects.Add(box);
                box->Kind = 16;
                box->Visible = false;
                continue;
            }
            case 17: MakeScriptBox(line); continue;
            case 18: {
                const Placement p = ReadPlacement(line);
                const std::string name = ReadStrAttr("NAME=\"", line, "");
                auto* box = new TRamBoxObject(p.X, p.Y, p.Width, p.Height, name, p.ID);
                Objects.Add(box);
                box->VarFileName = ReadStrAttr("FILE=\"", line, "");
                box->LoadVariables(ScriptDir);
                box->Visible = false;
                continue;
            }
            // Picture buttons, pictures, random pictures, paint boxes, animations, memory games
            // and random exercise boxes are built here once their page objects exist; until
            // then their lines are passed over.
            case 2:
            case 6:
            case 7:
            case 8:
            case 14:
            case 19:
            case 20: continue;
            default: break;  // 0 (no more lines), 21 and 4 end the section
        }
        break;
    }
    Draw(true);
}

void TScreen::ReadPageSetting(std::string& line) {
    PageSetting.PageWidth = ReadIntAttr("WIDTH=\"", line, 200);
    PageSetting.PageHeight = ReadIntAttr("HEIGHT=\"", line, 200);
    PageSetting.PageColor = static_cast<std::uint32_t>(ReadIntAttr("COLOR=\"", line, 0));
    const std::string style = UpperCase(ReadStrAttr("WINSTYLE=\"", line, "fm_frame"));
    if (style.find("FM_FRAME") != std::string::npos)
        PageSetting.WinStyle = 1;
    else if (style.find("FM_WINDOW") != std::string::npos)
        PageSetting.WinStyle = 2;
    else
        PageSetting.WinStyle = 0;
    PageSetting.FullSize = ReadBoolAttr("FULLSIZE=\"", line, true);
}

void TScreen::ApplyWindowStyle() {
    if (!IsMain || Shown) return;
    const BorderStyle border = PageSetting.WinStyle == 1   ? BorderStyle::Single
                               : PageSetting.WinStyle == 2 ? BorderStyle::Sizeable
                                                           : BorderStyle::None;
    window_.WindowHost().ShapeWindow(border, PageSetting.FullSize, PageSetting.PageWidth,
                                     PageSetting.PageHeight);
}

void TScreen::ReadFontSetting(std::string& line) {
    TFontSetting font;
    font.TextColor = static_cast<std::uint32_t>(ReadIntAttr("COLOR=\"", line, 0));
    font.HighlightColor = static_cast<std::uint32_t>(ReadIntAttr("HIGHLIGHT=\"", line, 0));
    font.FontName = ReadStrAttr("FONT=\"", line, "");
    font.FontSize = ReadIntAttr("SIZE=\"", line, 10);
    const std::string style = UpperCase(ReadStrAttr("STYLE=\"", line, ""));
    font.Bold = style.find("FSBOLD") != std::string::npos;
    font.Italic = style.find("FSITALIC") != std::string::npos;
    font.Underline = style.find("FSUNDERLINE") != std::string::npos;
    FontSetting = font;
}

void TScreen::LoadBackground(std::string& line) {
    const std::string file = ReadStrAttr("FILE=\"", line, "");
    const std::string path = ScriptDir + "\\" + file;
    if (!FileExists(path)) return;
    const auto format = UpperCase(FileExtension(file)) == ".JPG"
                            ? gfx::PictureFormat::Jpeg
                            : gfx::PictureFormat::WindowsBitmap;
    BackgroundBitmap = gfx::LoadPicture(ResolvePath(path), format);
    HasBackground = true;
}

void TScreen::MakeScriptBox(std::string& line) {
    const Placement p = ReadPlacement(line);
    const std::string file = ReadStrAttr("FILE=\"", line, "");
    const std::string type = ReadStrAttr("TYPE=\"", line, "0");

    auto* box = new TScreen(window_);
    ScriptBoxes.Add(box);
    box->ScriptFileName = file;
    box->ScriptType = type == "1"   ? ScriptKind::RandomPage
                      : type == "2" ? ScriptKind::RandomPicture
                                    : ScriptKind::Normal;
    box->Serial = window_.NextBoxSerial();
    box->IsMain = false;
    box->ParentBitmap = &PageBitmap;
    box->ElementID = p.ID;
    box->TargetCanvas = TargetCanvas;
    box->ParentScreen = this;
    box->BoxX = p.X;
    box->BoxY = p.Y;
    box->BoxWidth = p.Width;
    box->BoxHeight = p.Height;
    box->PixelLeft = Round(p.X * XScale);
    box->PixelTop = Round(p.Y * YScale);
    box->PixelWidth = Round(p.Width * XScale);
    box->PixelHeight = Round(p.Height * YScale);
    box->Resize(false);
    box->Shown = false;
}

}  // namespace kinetra
