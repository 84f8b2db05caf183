/*
 * Checks how text and text button objects keep their state and how they look on screen and in
 * print. Pointer events go to a button on a window canvas, and the tests then read either its
 * flags and current text colour or the pixels and font left on a canvas. Pixel checks compare
 * exact colours, so the colours used are well apart and the font is large. Scales passed to one
 * draw are kept by the object and used by later pointer events, which carry only an offset.
 */
#include "objects/text_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/text_layout.h"
#include "platform/gfx/bitmap.h"
#include "tests/objects/calibration.h"

namespace kinetra {
namespace {

// The two colours have to differ, because Shows tells by equality alone which one was drawn.
constexpr gfx::Color kTextColor = gfx::RGB(0, 0, 200);
constexpr gfx::Color kHighlightColor = gfx::RGB(200, 0, 0);

TFontSetting ButtonFont() {
    TFontSetting font;
    font.FontSize = 24;  // large enough for strokes of pure colour among the anti-aliasing
    font.TextColor = kTextColor;
    font.HighlightColor = kHighlightColor;
    return font;
}

// Whether some pixel in area has exactly color.
bool Shows(const gfx::Bitmap& bitmap, gfx::Color color, const gfx::Rect& area) {
    // Right and Bottom are exclusive, so an area of {0, 0, 300, 200} covers a 300 by 200 bitmap
    // without reading a pixel past its edge. An area with no width or height gives false.
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x) {
            if (bitmap.GetPixel(x, y) == color) return true;
        }
    }
    return false;
}

class TextButtonTest : public test_support::CalibratedTest {
  protected:
    // Goes through SetFontSetting and not through the FontSetting field, because the call also
    // fills HoverColor and NormalColor, which the pointer events switch between.
    TextButtonTest() { button.SetFontSetting(ButtonFont()); }

    TTextBttnObject button{10, 10, 100, 20, "Go on", 7};
    gfx::Bitmap window{300, 200};
    const std::string dir = "lesson";
};

TEST(TextObjects, CreateSetsKindAndStartState) {
    TTextObject text(1, 2, 3, 4, "Hello", 5);
    EXPECT_EQ(text.Kind, ElementKind::Text);
    EXPECT_EQ(text.Name, "Hello");
    EXPECT_EQ(text.ID, 5);
    TTextBttnObject button(1, 2, 3, 4, "Go", 6);
    EXPECT_EQ(button.Kind, ElementKind::TextButton);
    EXPECT_EQ(button.Width, 3);
    EXPECT_EQ(button.Height, 4);
    EXPECT_FALSE(button.Pressed || button.Highlighted || button.Hover);

    TFontSetting font = ButtonFont();
    button.SetFontSetting(font);
    EXPECT_EQ(button.HoverColor, kHighlightColor);
    EXPECT_EQ(button.NormalColor, kTextColor);
    // Changes the caller's setting after it was handed over; the button must keep the colour it
    // got.
    font.TextColor = 0;
    EXPECT_EQ(button.FontSetting.TextColor, kTextColor);  // a copy, not the page's setting
}

// One value for each pairing of an action with a mouse button, so that a case can be written as a
// plain list of steps.
enum class Event { Move, Leave, DownLeft, UpLeft, DownRight, UpRight, DownMiddle, UpMiddle };

// Turns an event into the matching call with a page offset of 0, 0. The state tests need no
// position: the button takes a move as being over it, whatever the offset.
void Send(TTextBttnObject& button, Event event, gfx::Canvas& canvas) {
    const std::string dir;
    switch (event) {
        case Event::Move: return button.MouseMove(canvas, 0, 0, dir);
        case Event::Leave: return button.MouseLeave(canvas, 0, 0, dir);
        case Event::DownLeft: return button.MouseDown(MouseButton::Left, canvas, 0, 0, dir);
        case Event::UpLeft: return button.MouseUp(MouseButton::Left, canvas, 0, 0, dir);
        case Event::DownRight: return button.MouseDown(MouseButton::Right, canvas, 0, 0, dir);
        case Event::UpRight: return button.MouseUp(MouseButton::Right, canvas, 0, 0, dir);
        case Event::DownMiddle: return button.MouseDown(MouseButton::Middle, canvas, 0, 0, dir);
        case Event::UpMiddle: return button.MouseUp(MouseButton::Middle, canvas, 0, 0, dir);
    }
}

TEST_F(TextButtonTest, PointerEventsDriveTheState) {
    using enum Event;
    struct Case {
        const char* what;
        std::vector<Event> events;
        // The state expected after the last event of the list, not after each step.
        bool pressed, highlighted, hover;
        gfx::Color textColor;
    };
    // While the button is pressed, each move flips Highlighted. For a left press: DownLeft makes
    // it true, the first Move false, the second Move true again. Releasing keeps whatever value
    // the moves left, so Move, DownLeft, Move, UpLeft ends at false. Once the button is released,
    // moves no longer flip it, as the last case shows with its final Move.
    const Case cases[] = {
        {"untouched", {}, false, false, false, kTextColor},
        {"pointer over it", {Move}, false, false, true, kHighlightColor},
        {"pointer moving on", {Move, Move}, false, false, true, kHighlightColor},
        {"pointer gone", {Move, Leave}, false, false, false, kTextColor},
        {"held down", {Move, DownLeft}, true, true, true, kHighlightColor},
        {"clicked", {Move, DownLeft, UpLeft}, false, true, true, kHighlightColor},
        {"clicked, pointer gone", {Move, DownLeft, UpLeft, Leave}, false, true, false, kTextColor},
        {"right click", {Move, DownRight, UpRight}, false, true, true, kHighlightColor},
        {"middle button only presses", {Move, DownMiddle}, true, false, true, kHighlightColor},
        {"middle click", {Move, DownMiddle, UpMiddle}, false, false, true, kHighlightColor},
        {"held down, one move", {Move, DownLeft, Move}, true, false, true, kHighlightColor},
        {"held down, two moves", {Move, DownLeft, Move, Move}, true, true, true, kHighlightColor},
        {"released after a move",
         {Move, DownLeft, Move, UpLeft},
         false,
         false,
         true,
         kHighlightColor},
        // Released elsewhere: the button never hears of it and stays pressed.
        {"released elsewhere, back",
         {Move, DownLeft, Leave, Move},
         true,
         false,
         true,
         kHighlightColor},
        {"released elsewhere, moves",
         {Move, DownLeft, Leave, Move, Move},
         true,
         true,
         true,
         kHighlightColor},
        {"released elsewhere, clicked again",
         {Move, DownLeft, Leave, Move, DownLeft, UpLeft, Move},
         false,
         true,
         true,
         kHighlightColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new button for each case, since flags left by one list of events would change the
        // outcome of the next. The window can be shared because this test reads no pixels.
        TTextBttnObject fresh(10, 10, 100, 20, "Go on", 7);
        fresh.SetFontSetting(ButtonFont());
        for (Event event : c.events)
            Send(fresh, event, window.Canvas());
        EXPECT_EQ(fresh.Pressed, c.pressed);
        EXPECT_EQ(fresh.Highlighted, c.highlighted);
        EXPECT_EQ(fresh.Hover, c.hover);
        // The current text colour follows Hover and not Highlighted: after a click and a Leave the
        // button is still highlighted, yet the colour is back to kTextColor.
        EXPECT_EQ(fresh.FontSetting.TextColor, c.textColor);
    }
}

TEST_F(TextButtonTest, MouseMoveDrawsInHoverColorAtThePageOffset) {
    // SetFontSetting takes the hover colour from HighlightColor, so green becomes the hover colour
    // here. Setting the field to red further down leaves that hover colour as it is, and the two
    // can be told apart in the pixels.
    button.SetFontSetting([] {
        TFontSetting font = ButtonFont();
        font.HighlightColor = gfx::RGB(0, 160, 0);  // hover colour
        return font;
    }());
    gfx::Bitmap page(300, 200);
    // Draws on a separate page so that the window holds only what MouseMove draws. The draw is
    // still needed first: it sets the scales 2.0 and 1.5, which MouseMove has no parameters for.
    button.Draw(page.Canvas(), dir, 2.0, 1.5);
    button.FontSetting.HighlightColor = kHighlightColor;

    button.MouseMove(window.Canvas(), 50, 40, dir);
    // The box of the last draw, (20, 15) in pixels, moved by the page offset.
    const gfx::Rect box{70, 55, 70 + 200, 55 + 30};
    EXPECT_TRUE(Shows(window, gfx::RGB(0, 160, 0), box));
    // The strips above and to the left of the box must stay free of the colour. A draw that left
    // out the offset would start at 20, 15 and show up in them.
    EXPECT_FALSE(Shows(window, gfx::RGB(0, 160, 0), {0, 0, 300, box.Top}));
    EXPECT_FALSE(Shows(window, gfx::RGB(0, 160, 0), {0, 0, box.Left, 200}));
    // Red anywhere would mean the move drew with the highlight colour in place of the hover
    // colour.
    EXPECT_FALSE(Shows(window, kHighlightColor, window.Bounds()));
}

TEST_F(TextButtonTest, FullDrawShowsTheStateColor) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        gfx::Color shown;
    };
    // Each case leaves the button in a state with a colour of its own: normal, hovered, or
    // highlighted without the pointer over it.
    const Case cases[] = {
        {"untouched", {}, kTextColor},
        {"pointer over it", {Event::Move}, gfx::RGB(0, 160, 0)},
        {"clicked, pointer gone",
         {Event::Move, Event::DownLeft, Event::UpLeft, Event::Leave},
         kHighlightColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTextBttnObject fresh(10, 10, 100, 20, "Go on", 7);
        TFontSetting font = ButtonFont();
        font.HighlightColor = gfx::RGB(0, 160, 0);
        fresh.SetFontSetting(font);
        // The highlight differs from the hover colour once the button is built.
        fresh.FontSetting.HighlightColor = kHighlightColor;
        for (Event event : c.events)
            Send(fresh, event, window.Canvas());
        // The events have already drawn on the window, so the full draw gets an empty page and
        // only its own colours are counted.
        gfx::Bitmap page(300, 200);
        fresh.Draw(page.Canvas(), dir, 1.0, 1.0);
        // All three colours are looked for each time, so the test also fails when a second state
        // colour appears beside the expected one.
        for (gfx::Color color : {kTextColor, gfx::RGB(0, 160, 0), kHighlightColor})
            EXPECT_EQ(Shows(page, color, page.Bounds()), color == c.shown) << std::hex << color;
    }
}

TEST_F(TextButtonTest, PrintingIgnoresHighlightAndWindowScale) {
    // Set directly, without a click, so that only the highlight could change the printed colour.
    button.Highlighted = true;
    // A tiny sheet is enough, because the checks read the font left on the canvas and no pixels.
    gfx::Bitmap sheet(10, 10);
    gfx::Canvas printer(sheet, gfx::Canvas::kPrinterDpi);
    button.PrintDraw(printer, dir, 3.0, 3.0);
    EXPECT_EQ(printer.GetFont().Color, kTextColor);
    // The size stays 24 although the scale is 3.0; the scale is stored in the button all the same.
    EXPECT_EQ(printer.GetFont().Size, 24);
    EXPECT_EQ(button.YScale, 3.0);
}

using TextObjectTest = test_support::CalibratedTest;

TEST_F(TextObjectTest, PrintsAtItsPointSize) {
    gfx::Bitmap window(300, 200);
    const std::string dir = "lesson";
    TTextObject text(0, 0, 100, 20, "Hello", 1);
    text.FontSetting = ButtonFont();
    gfx::Bitmap sheet(10, 10);
    gfx::Canvas printer(sheet, gfx::Canvas::kPrinterDpi);
    text.PrintDraw(printer, dir, 3.0, 2.5);
    EXPECT_EQ(printer.GetFont().Size, 24);
    EXPECT_EQ(text.XScale, 3.0);
    EXPECT_EQ(text.YScale, 2.5);
    // The same object drawn on screen does scale its font: 24 times the vertical scale 2.5 is 60.
    // The horizontal scale is 1.0 here, so a size taken from it would be 24 and fail.
    text.Draw(window.Canvas(), dir, 1.0, 2.5);
    EXPECT_EQ(window.Canvas().GetFont().Size, 60);
    EXPECT_TRUE(Shows(window, kTextColor, window.Bounds()));
}

}  // namespace
}  // namespace kinetra
