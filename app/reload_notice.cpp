/*
 * Paints a strip across the full width of the window's top edge and writes the text over it. The
 * canvas settings it changes are read first and put back at the end.
 */
#include "app/reload_notice.h"

#include "platform/gfx/bitmap.h"

namespace kinetra {
namespace {

constexpr gfx::Color kNoticeBackground = gfx::RGB(160, 0, 0);
constexpr int kNoticeFontPoints = 10;
constexpr int kNoticePadding = 4;

}  // namespace

void DrawReloadNotice(gfx::Canvas& window, const std::string& text) {
    // The engine keeps pen, brush and font on the window canvas between its drawings.
    const gfx::Font font = window.GetFont();
    const gfx::BrushStyle brushStyle = window.GetBrushStyle();
    const gfx::Color brushColor = window.BrushColor();
    const gfx::TextAlign align = window.GetTextAlign();
    const bool transparent = window.TransparentText();

    window.SetFont(gfx::Font{"Arial", kNoticeFontPoints, {}, gfx::kWhite});
    window.SetTextAlign(gfx::TextAlign::TopLeft);
    window.SetTransparentText(true);
    window.SetBrushStyle(gfx::BrushStyle::Solid);
    window.SetBrushColor(kNoticeBackground);
    // Measured after SetFont, since the height depends on the font: a text 16 high gives a band of
    // 24.
    const int height = window.TextHeight(text) + 2 * kNoticePadding;
    window.FillRect({0, 0, window.Target().Width(), height});
    window.TextOut(kNoticePadding, kNoticePadding, text);

    // A setting changed above needs its counterpart here, or the engine's next drawing would
    // inherit the band's look.
    window.SetFont(font);
    window.SetBrushStyle(brushStyle);
    window.SetBrushColor(brushColor);
    window.SetTextAlign(align);
    window.SetTransparentText(transparent);
}

}  // namespace kinetra
