/*
 * Reads an SVG file line by line into shapes, style classes and a view box. ClassifySvgLine gives
 * each line one class, whose number picks the action in ReadLine. Shapes take their colours,
 * widths and fonts from the style lists at the moment they are added, so a style rule affects only
 * shapes further down the file. The index maps lead from a class number to a position in the
 * matching list.
 */
#include "svg/svg_document.h"

#include <utility>

#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/language/user_language.h"
#include "script/small_functions.h"
#include "svg/line_rest.h"

namespace kinetra::svg {
namespace {

struct LineTag {
    std::string_view Text;  // in capitals
    SvgLineClass Class;
};

using C = SvgLineClass;
// A style rule counts only where its point follows a blank: an indented rule.
constexpr LineTag kLineTags[] = {
    {"<PATH", C::Path},         {"<RECT", C::Rectangle},  {"<TEXT", C::Text},
    {" .STR", C::StrokeStyle},  {" .FIL", C::FillStyle},  {" .FNT", C::FontStyle},
    {"VIEWBOX=\"", C::ViewBox}, {"<ELLIPSE", C::Ellipse},
};

// Null means that no rule has this number. The pointer is only borrowed; the list keeps the style.
template <class Style>
const Style* FirstOf(const TZubList<Style>& list,
                     const std::unordered_map<std::int32_t, int>& index, std::int32_t classNo) {
    const auto found = index.find(classNo);
    return found == index.end() ? nullptr : list.Items(found->second);
}

}  // namespace

SvgLineClass ClassifySvgLine(std::string_view line) {
    // The table's order decides, not the place in the line: a line holding both " .fil0" and "
    // .str0" is a stroke rule, and its fill part is not read.
    for (const LineTag& tag : kLineTags) {
        if (ContainsIgnoringCase(line, tag.Text)) return tag.Class;
    }
    return SvgLineClass::None;
}

TSVG_Grafik::TSVG_Grafik(std::string fileName) : FileName(std::move(fileName)) {
    // A missing file is no error: the document simply has no shapes.
    if (!FileExists(FileName)) return;
    LineReader reader(FileName, TextFile::Svg);
    std::string line;
    // An empty file still gives one (empty) line.
    do {
        reader.ReadLine(line);
        ReadLine(line);
    } while (!reader.AtEnd());
}

void TSVG_Grafik::ReadLine(const std::string& line) {
    using Action = void (*)(TSVG_Grafik&, const std::string&);
    // By line class, in the order of its numbers.
    static constexpr Action kActions[] = {
        [](TSVG_Grafik&, const std::string&) {},
        [](TSVG_Grafik& d, const std::string& l) { d.AddShape(SvgObjectKind::Path, l); },
        [](TSVG_Grafik& d, const std::string& l) { d.AddShape(SvgObjectKind::Rectangle, l); },
        [](TSVG_Grafik& d, const std::string& l) { d.AddText(l); },
        [](TSVG_Grafik& d, const std::string& l) { d.AddStrokeStyle(l); },
        [](TSVG_Grafik& d, const std::string& l) { d.AddFillStyle(l); },
        [](TSVG_Grafik& d, const std::string& l) { d.AddFontStyle(l); },
        [](TSVG_Grafik& d, const std::string& l) { d.ReadViewBox(l); },
        [](TSVG_Grafik& d, const std::string& l) { d.AddShape(SvgObjectKind::Ellipse, l); },
    };
    // The class number is used as an unchecked index, so a new SvgLineClass needs its action at
    // the same position in kActions.
    kActions[static_cast<int>(ClassifySvgLine(line))](*this, line);
}

// Shapes and styles share one count. The callers count before they build an item, so the one past
// the limit is never stored.
void TSVG_Grafik::CountItem() {
    if (++items_ > kMaxSvgItems) {
        throw Error(Translated("SVG-Datei mit mehr als %1 Formen und Stilen: %2",
                               {IntToText(kMaxSvgItems), FileName}));
    }
}

void TSVG_Grafik::AddStrokeStyle(const std::string& line) {
    CountItem();
    const TSVG_StrStyle& style = StrokeStyles.Add(std::make_unique<TSVG_StrStyle>(line));
    // try_emplace keeps an existing entry: of two rules with the same number the first stays in
    // force, though both are in the list. Fill and font rules work the same way.
    strokeIndex_.try_emplace(style.Number, StrokeStyles.Count() - 1);
}

void TSVG_Grafik::AddFillStyle(const std::string& line) {
    CountItem();
    const TSVG_FilStyle& style = FillStyles.Add(std::make_unique<TSVG_FilStyle>(line));
    fillIndex_.try_emplace(style.Number, FillStyles.Count() - 1);
}

void TSVG_Grafik::AddFontStyle(const std::string& line) {
    CountItem();
    const TSVG_FontStyle& style = FontStyles.Add(std::make_unique<TSVG_FontStyle>(line));
    fontIndex_.try_emplace(style.Number, FontStyles.Count() - 1);
}

void TSVG_Grafik::AddShape(SvgObjectKind kind, const std::string& line) {
    CountItem();
    auto shape = std::make_unique<TSVG_Object>(kind, line);
    // Resolved once, here: drawing reads these values and does not look up the classes again.
    shape->FillColor = FillColorOf(shape->FillClass);
    shape->PenColor = StrokeColorOf(shape->StrokeClass);
    shape->PenWidth = StrokeWidthOf(shape->StrokeClass);
    Objects.Add(std::move(shape));
}

void TSVG_Grafik::AddText(const std::string& line) {
    CountItem();
    auto text = std::make_unique<TSVG_Object>(SvgObjectKind::Text, line);
    // A text gets no pen values, since DrawText works with the font and the fill colour alone.
    GetFontStyle(text->FontClass, text->FontName, text->FontStyle, text->FontSize);
    text->FillColor = FillColorOf(text->FillClass);
    Objects.Add(std::move(text));
}

// Gives -1 both for a shape without a stroke class and for a number without a rule. DrawRectangle
// then skips the rectangle if it has no fill either.
std::int32_t TSVG_Grafik::StrokeWidthOf(std::int32_t classNo) const {
    if (classNo == -1) return -1;
    const TSVG_StrStyle* style = FirstOf(StrokeStyles, strokeIndex_, classNo);
    return style ? style->Width : -1;
}

// Without a matching rule the outline is black (0). A rule with "none" gives kNoColor instead,
// which drawing turns into black as well.
std::int32_t TSVG_Grafik::StrokeColorOf(std::int32_t classNo) const {
    if (classNo == -1) return 0;
    const TSVG_StrStyle* style = FirstOf(StrokeStyles, strokeIndex_, classNo);
    return style ? style->Color : 0;
}

// Without a matching rule the result is kNoColor: shapes get a clear brush, but a text is drawn
// black.
std::int32_t TSVG_Grafik::FillColorOf(std::int32_t classNo) const {
    const TSVG_FilStyle* style = FirstOf(FillStyles, fillIndex_, classNo);
    return style ? style->Color : kNoColor;
}

void TSVG_Grafik::GetFontStyle(std::int32_t classNo, std::string& fontName, SvgFontStyle& fontStyle,
                               std::int32_t& fontSize) const {
    const TSVG_FontStyle* style = FirstOf(FontStyles, fontIndex_, classNo);
    // The arguments stay untouched, so the text keeps the font values it already had.
    if (!style) return;
    fontName = style->Family;
    fontStyle = style->Style;
    fontSize = style->Size;
}

// A negative x moves to OffsetX; a negative y stays and shifts nothing.
void TSVG_Grafik::ReadViewBox(const std::string& line) {
    LineRest rest(line);
    if (!rest.SkipPast("VIEWBOX=\"")) return;
    ViewMinX = rest.CutNumber(' ');
    ViewMinY = rest.CutNumber(' ');
    ViewWidth = rest.CutNumber(' ');
    ViewHeight = rest.CutNumber('"');
    // With "-50 0 800 600" OffsetX becomes -50. Drawing subtracts it from each X, so a shape at
    // -50 lands on the left edge of the area.
    if (ViewMinX < 0) {
        OffsetX = ViewMinX;
        ViewMinX = 0;
    }
}

}  // namespace kinetra::svg
