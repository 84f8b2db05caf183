/*
 * Draws a page's word-wrapped text, either plain or as a button whose colour answers the pointer.
 * Both kinds hand their text, box and scales to DrawWrappedText, which wraps the text afresh at
 * each call, so no layout is kept between draws. The button's pointer handlers settle its colours
 * first and then repaint through Redraw, which relies on the scales an earlier draw stored.
 */
#include "objects/text_objects.h"

#include <utility>

#include "objects/text_layout.h"

namespace kinetra {

namespace {

constexpr double kScreenFont = 0.0;
// Not zero, so it selects print spacing and takes the place of yScale in the font size: with a
// calibration of at least 1, a 10-point font at yScale 2 gets size 20 on screen but 10 in print.
constexpr double kPrintFont = 1.0;

}  // namespace

TTextObject::TTextObject(int x, int y, int width, int height, std::string text, int id)
    : TMainObject(x, y, width, height, std::move(text), id) {
    Kind = ElementKind::Text;
}

void TTextObject::Draw(gfx::Canvas& canvas, const std::string&, double xScale, double yScale) {
    XScale = xScale;
    YScale = yScale;
    DrawWrappedText(canvas, Name, X, Y, Width, Height, xScale, yScale, 0, 0, false, FontSetting,
                    kScreenFont);
}

void TTextObject::PrintDraw(gfx::Canvas& canvas, const std::string&, double xScale, double yScale) {
    XScale = xScale;
    YScale = yScale;
    DrawWrappedText(canvas, Name, X, Y, Width, Height, xScale, yScale, 0, 0, false, FontSetting,
                    kPrintFont);
}

TTextBttnObject::TTextBttnObject(int x, int y, int width, int height, std::string text, int id)
    : TMainObject(x, y, width, height, std::move(text), id) {
    Kind = ElementKind::TextButton;
}

void TTextBttnObject::SetFontSetting(const TFontSetting& font) {
    FontSetting = font;
    // Both colours are kept apart because hovering overwrites FontSetting.TextColor; without
    // NormalColor, MouseLeave could not restore it.
    HoverColor = font.HighlightColor;
    NormalColor = font.TextColor;
}

void TTextBttnObject::Draw(gfx::Canvas& canvas, const std::string&, double xScale, double yScale) {
    // Kept for Redraw, as the pointer handlers are given only a pixel offset.
    XScale = xScale;
    YScale = yScale;
    DrawWrappedText(canvas, Name, X, Y, Width, Height, xScale, yScale, 0, 0, Highlighted,
                    FontSetting, kScreenFont);
}

void TTextBttnObject::PrintDraw(gfx::Canvas& canvas, const std::string&, double xScale,
                                double yScale) {
    XScale = xScale;
    YScale = yScale;
    DrawWrappedText(canvas, Name, X, Y, Width, Height, xScale, yScale, 0, 0, false, FontSetting,
                    kPrintFont);
}

void TTextBttnObject::MouseDown(MouseButton button, gfx::Canvas& canvas, int pixelLeft,
                                int pixelTop, const std::string&) {
    // The middle button only presses.
    if (ActsLikeLeftButton(button)) {
        Highlighted = true;
        Redraw(canvas, pixelLeft, pixelTop, true);
    }
    Pressed = true;
}

void TTextBttnObject::MouseUp(MouseButton button, gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                              const std::string&) {
    if (ActsLikeLeftButton(button)) Redraw(canvas, pixelLeft, pixelTop, Highlighted);
    Pressed = false;
}

void TTextBttnObject::MouseMove(gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                                const std::string&) {
    // Only the move that enters the button recolours it; later ones find Hover set until
    // MouseLeave clears it.
    if (!Hover) {
        FontSetting.TextColor = HoverColor;
        Redraw(canvas, pixelLeft, pixelTop, Highlighted);
    }
    Hover = true;
    // After a left press set Highlighted, the first move turns it off and the second on again.
    if (Pressed) {
        Highlighted = !Highlighted;
        Redraw(canvas, pixelLeft, pixelTop, Highlighted);
    }
}

void TTextBttnObject::MouseLeave(gfx::Canvas& canvas, int pixelLeft, int pixelTop,
                                 const std::string&) {
    Hover = false;
    FontSetting.TextColor = NormalColor;
    Redraw(canvas, pixelLeft, pixelTop, Highlighted);
}

// The offset is added after scaling: X 30 at XScale 2 with pixelLeft 100 starts at pixel 160.
void TTextBttnObject::Redraw(gfx::Canvas& canvas, int pixelLeft, int pixelTop, bool highlight) {
    DrawWrappedText(canvas, Name, X, Y, Width, Height, XScale, YScale, pixelLeft, pixelTop,
                    highlight, FontSetting, kScreenFont);
}

}  // namespace kinetra
