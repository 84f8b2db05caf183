// Page building, scaling and pointer input of a screen.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <tuple>

#include "engine/screen.h"
#include "midi/zub_player.h"
#include "objects/memory_game.h"
#include "objects/picture_objects.h"
#include "objects/text_objects.h"
#include "platform/gfx/canvas.h"
#include "platform/host/headless_host.h"
#include "script/language.h"
#include "tests/support/bmp_file.h"
#include "tests/support/recording_player.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"

namespace kinetra {
namespace {

using testing::TempDir;
using testing::TestWindow;

// Runs a real TScreen against a headless 1600 x 1200 host, so a test can load a script and then
// read what it did from the object list, the host's log or the pixels of the client area. The log
// outlives the host, the host the window and the window the screen, because members are destroyed
// in reverse order of declaration and each is handed a reference to the one before. Keep that
// order when adding members.
struct PageFixture : ::testing::Test {
    PageFixture() {
        HeadlessOptions options;
        options.ScreenWidth = 1600;
        options.ScreenHeight = 1200;
        host = std::make_unique<HeadlessHost>(options, log);
        window = std::make_unique<TestWindow>(*host);
        NewScreen();
    }
    // Replaces only the screen; host, window and log carry on, so window pixels and log text from
    // an earlier page are still there afterwards. Serial 1 marks the main page, and script boxes
    // get higher numbers.
    void NewScreen() {
        screen = std::make_unique<TScreen>(*window);
        screen->Serial = 1;
        screen->TargetCanvas = &host->WindowCanvas();
    }
    // Loads the script; the page is shown as the main window shows its first page.
    void Load(const std::string& script) {
        // The order matters: Load builds the page while Shown is still false, which is when a page
        // setting may shape the window. Resize then settles the scale, and the draw comes last so
        // that pixels can be read as soon as this returns.
        dir.Write("script.txt", script);
        screen->Load(dir.Path(), "script.txt", true);
        screen->Resize(false);
        screen->Shown = true;
        screen->Draw(false);
    }
    template <class T>
    T& Object(int index) {
        // Index counts from 0 in element order, not by script ID, and T must fit the object's real
        // type, since the cast result is dereferenced at once.
        return *dynamic_cast<T*>(screen->Objects.Items(index));
    }
    // Gives kind number, colon, name and semicolon for each object, for example "3:btn;". An empty
    // page gives an empty string. The numbers are the values of ElementKind, so reordering that
    // enum changes the expected strings.
    std::string Texts() {
        std::string texts;
        for (TMainObject* o : screen->Objects)
            texts += std::to_string(static_cast<int>(o->Kind)) + ":" + o->Name + ";";
        return texts;
    }

    TempDir dir;
    std::ostringstream log;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<TScreen> screen;
};

// Covers joined text lines, a missing end mark, an unknown tag and an element that closes the
// section early, all in one section.
TEST_F(PageFixture, ElementsBecomeObjectsInElementOrder) {
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<TEXT ID=\"1\" TEXT=\"one \\n\n"
        ",\"two \\n\n"
        "  ,\"three\\0\">\n"  // joined without separators
        "<TXTBTTN ID=\"2\" VISIBLE=\"f\" TEXT=\"btn\\0\">\n"
        "<TEXT ID=\"3\" TEXT=\"no end marker\">\n"  // shows as empty text
        "<RAMBOX>\n"                                // no blank: passed over
        "<EVENTBOX ID=\"4\" X=\"1\" Y=\"2\" NAME=\"ev\">\n"
        "<COUNTER ID=\"5\">\n"
        "<TXTFIELD>\n"  // ends the section
        "<TEXT ID=\"6\" TEXT=\"never\\0\">\n"
        "<RUN>\n");
    // Eight element lines leave four objects. The blanks in "one two three" are the ones written
    // before each \n mark, while the indentation before the third line's comma is dropped. The
    // counter adds no object, and the text with ID 6 comes after the end of the section.
    EXPECT_EQ(Texts(), "5:one two three;3:btn;5:;16:ev;");
    EXPECT_FALSE(screen->Objects.Items(1)->Visible);
    // The event box is invisible although its line has no VISIBLE attribute, unlike the button
    // above, which asks for it.
    EXPECT_FALSE(screen->Objects.Items(3)->Visible);
    EXPECT_EQ(screen->Objects.Items(0)->ID, 1);
}

// None of the picture files is written here, so everything checked comes from the attributes
// alone.
TEST_F(PageFixture, PictureElementsReadTheirAttributesInOrder) {
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PICTURE ID=\"1\" NAME=\"a.jpg\" VISIBLE=\"F\" NPIC=\"3\" NLINE=\"2\">\n"
        "<RANDOMPICTURE ID=\"2\" NAME=\"b.bmp\" NPIC=\"4\">\n"  // no random box: a picture
        "<BTTN ID=\"3\" NAME=\"c.bmp\" VISIBLE=\"f\">\n"
        "<PAINTBOX ID=\"4\" NAME=\"x\" COLOR=\"$FF0000\" FRAME=\"T\">\n"
        "<ANIMATION ID=\"5\" NAME=\"film.bmp\" WIDTH=\"40\" HEIGHT=\"30\">\n"
        "<MEMORYBOX ID=\"6\" NAME=\"karten.bmp\" NPIC=\"7\" NLINE=\"2\">\n"
        "<RUN>\n");
    // The paint box is listed under its COLOR text, not under its NAME "x".
    EXPECT_EQ(Texts(), "6:a.jpg;6:b.bmp;2:c.bmp;8:$FF0000;14:film.bmp;19:karten.bmp;");
    auto& picture = Object<TPictureObject>(0);
    EXPECT_FALSE(picture.Visible);
    EXPECT_EQ(picture.NPic, 1) << "a plain picture keeps one frame";
    // NPIC="4" is dropped here just as NPIC="3" is above, because without a random box the element
    // is built as a plain picture.
    EXPECT_EQ(Object<TPictureObject>(1).NPic, 1);
    EXPECT_FALSE(Object<TBitmapObject>(2).Visible);
    auto& paint = Object<TPaintBoxObject>(3);
    EXPECT_EQ(paint.Color, 0xFF0000u);
    EXPECT_TRUE(paint.Frame);
    auto& memory = Object<TMemoryObject>(5);
    EXPECT_EQ(memory.NPic, 7);
    // One of the 7 frames is the card back, which leaves 6 faces. Each face is dealt twice, so 12
    // cards on 2 lines give 6 columns.
    EXPECT_EQ(memory.Columns, 6) << "dealt at the first draw";
}

// In a script with a random exercise box of its own, a random picture shows the frame of
// the picture the box has chosen.
TEST_F(PageFixture, RandomPicturesShowTheChosenFrame) {
    testing::WriteBmp(dir / "noten.bmp", testing::Columns(10, 10, {0x0000FF, 0x00FF00, 0xFF0000}));
    // The script names noten.txt, but the entries are read from the .rdi file of the same base
    // name.
    dir.Write("noten.rdi",
              "<RANDOM TYPE=\"PIC\">\n<ADDPICTURE ANSWER=\"1\" PICTURE=\"3\" PAGE=\"1\">\n"
              "<ADDPICTURE ANSWER=\"2\" PICTURE=\"2\" PAGE=\"1\">\n");
    Load(
        "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPicture\">\n<RANDOMBOX FILE=\"noten.txt\">\n"
        "</DEFINITION>\n<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
        "<RANDOMPICT ID=\"1\" X=\"0\" Y=\"0\" WIDTH=\"100\" HEIGHT=\"100\" NAME=\"noten.bmp\" "
        "NPIC=\"3\">\n<RUN>\n");
    // The assertions here stop the test before the lines below use the random box's current
    // picture.
    ASSERT_EQ(Object<TPictureObject>(0).Kind, ElementKind::RandomPicture);
    ASSERT_NE(screen->RandomBox->CurrentPicture, nullptr);
    // Either entry may have been drawn, so the expected colour follows the choice. Frames count
    // from 1: picture 3 is the third column of the bitmap, picture 2 the second.
    const gfx::Color expected =
        screen->RandomBox->CurrentPicture->Picture == 3 ? 0xFF0000 : 0x00FF00;
    EXPECT_EQ(host->ClientArea().GetPixel(50, 50), expected);

    // A picture number that is no frame shows nothing, however far off it is.
    screen->RandomBox->CurrentPicture->Picture = std::numeric_limits<std::int32_t>::min();
    // The smallest 32-bit value is the hard case: subtracting even 1 from it overflows, so a frame
    // number has to be checked against its range before any arithmetic. The page colour showing
    // through proves that nothing was painted.
    screen->Draw(true);
    EXPECT_EQ(host->ClientArea().GetPixel(50, 50), screen->PageSetting.PageColor);
}

// The page has the same size as the window, so page units equal pixels. The button bitmap holds
// the released look in its first half and the pressed look in its second.
TEST_F(PageFixture, PictureButtonsPressAndMemoryMismatchesShowForOneSecond) {
    testing::WriteBmp(dir / "knopf.bmp", testing::Columns(10, 10, {0x0000FF, 0x00FF00}));
    testing::WriteBmp(dir / "karten.bmp", testing::Columns(10, 10, {0x808080, 0x0000FF, 0xFF0000}));
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
        "<BTTN ID=\"3\" X=\"0\" Y=\"0\" WIDTH=\"100\" HEIGHT=\"100\" NAME=\"knopf.bmp\">\n"
        "<MEMORYBOX ID=\"6\" X=\"200\" Y=\"0\" WIDTH=\"400\" HEIGHT=\"100\" "
        "NAME=\"karten.bmp\" NPIC=\"3\" NLINE=\"1\">\n<RUN>\n");
    const gfx::Bitmap& window = host->ClientArea();
    // The first half of the bitmap shows while the button is at rest.
    EXPECT_EQ(window.GetPixel(50, 50), 0x0000FFu);
    screen->PointerDown(MouseButton::Left, {}, 50, 50);
    EXPECT_EQ(window.GetPixel(50, 50), 0x00FF00u) << "the pressed half while held";
    screen->PointerUp(MouseButton::Left, {}, 50, 50);
    EXPECT_EQ(window.GetPixel(50, 50), 0x0000FFu);

    // Four cards of 100 x 100: turn two unequal ones.
    auto& game = Object<TMemoryObject>(1);
    // Three frames are a back and two faces, so four cards lie in one row. Only one of cards 1 to
    // 3 can match card 0, and the loop therefore stops at 2 at the latest. The first Grid index is
    // the column, which is why card n has its centre at x = 250 + n * 100.
    int other = 1;
    while (game.Grid[other][0] == game.Grid[0][0])
        ++other;
    // The host's clock moves on when something waits, so an unchanged time shows that the click
    // returned at once.
    const std::uint64_t before = host->Now();
    screen->PointerUp(MouseButton::Left, {}, 250, 50);
    EXPECT_EQ(host->Now(), before) << "one card: no wait";
    screen->PointerUp(MouseButton::Left, {}, 250 + other * 100, 50);
    EXPECT_EQ(host->Now(), before) << "the window thread does not wait for the look";
    EXPECT_TRUE(game.Mismatch);
    // Which faces were dealt is random, so the check only rules out the grey of the card back.
    EXPECT_NE(window.GetPixel(250, 50), 0x808080u) << "both cards face up";
    EXPECT_NE(window.GetPixel(250 + other * 100, 50), 0x808080u);
    // The host's pause ends the look (no main window here to hear of it).
    EXPECT_TRUE(screen->EndMemoryLook());
    // Ending the look clears the flag and redraws, so both cards show the back again without a
    // further Draw call from the test.
    EXPECT_FALSE(game.Mismatch);
    EXPECT_EQ(window.GetPixel(250, 50), 0x808080u) << "then turned back";
    EXPECT_EQ(window.GetPixel(250 + other * 100, 50), 0x808080u);
    EXPECT_FALSE(screen->EndMemoryLook()) << "a look ends once";
}

// The marker counts even inside a quoted attribute, so the line that holds it is not built and the
// section is over before the second text.
TEST_F(PageFixture, ATextHoldingRunEndsTheSection) {
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n<TEXT ID=\"1\" TEXT=\"<RUN\\0\">\n<TEXT ID=\"2\" "
        "TEXT=\"b\\0\">\n");
    EXPECT_EQ(Texts(), "");
}

// What an element line did to its section, read off the screen built from a text, the line
// and another text: the second text missing (the section ended there), the page's size changed
// (a page setting), something made (an object, a script box, the background, or a font the
// second text took and the first did not), or nothing at all (passed over).
SectionEffect EffectOnItsSection(TScreen& screen) {
    // This check has to come first: the font comparison below dereferences object 2, which does
    // not exist when the line has ended the section.
    if (screen.FindObject(2) == nullptr) return SectionEffect::EndsSection;
    // A default page setting serves as the yardstick, so a page setting line shows up only if it
    // leaves a width or height other than the default.
    const TPageSetting unset;
    if (screen.PageSetting.PageWidth != unset.PageWidth ||
        screen.PageSetting.PageHeight != unset.PageHeight)
        return SectionEffect::SetsPage;
    // The tuple holds references into the object's own FontSetting, not copies, so it can be
    // compared only while the screen still has both texts.
    const auto font = [&screen](int id) {
        const TFontSetting& f = dynamic_cast<TTextObject&>(*screen.FindObject(id)).FontSetting;
        return std::tie(f.FontName, f.FontSize, f.TextColor, f.HighlightColor);
    };
    // The two texts account for two objects, so a third must come from the line between them.
    // Fonts differ when the line changed the current font after text 1 had taken its copy.
    const bool made = screen.Objects.Count() > 2 || screen.ScriptBoxes.Count() > 0 ||
                      screen.HasBackground || font(1) != font(2);
    return made ? SectionEffect::Builds : SectionEffect::PassedOver;
}

// Every element row's line, with its attributes' defaults, is built through the builder its
// acting row gives and does to the section what its row declares.
TEST_F(PageFixture, EveryElementRowDoesToItsSectionWhatItsRowSays) {
    testing::WriteBmp(dir / "grund.bmp", testing::Columns(10, 10, {0x0000FF}));
    // Walks the table itself, so a new row is tested without any change here, provided its bare
    // tag is enough to show its effect.
    for (const ElementRow& row : ElementRows()) {
        // A background is read only when its file is there.
        const std::string file = row.Kind == ElementKind::Background ? " FILE=\"grund.bmp\"" : "";
        // The tag is closed straight away, which leaves the attributes at their defaults. For a
        // background the file name is added first.
        const std::string line = std::string(row.Tag) + file + ">";
        // A line classified as some other kind would make the effect check below speak about the
        // wrong row, so the test stops here.
        ASSERT_EQ(ClassifyElementLine(line), row.Kind) << line;
        // A fresh screen for each row, since objects or script boxes left by the row before would
        // be counted as made by this one.
        NewScreen();
        // The log keeps growing from row to row. Remembering its length limits the error search to
        // what this row wrote.
        const std::size_t logged = log.str().size();
        Load("<PAGE ID=\"1\">\n<FIRST>\n<TEXT ID=\"1\" TEXT=\"vor\\0\">\n" + line +
             "\n<TEXT ID=\"2\" TEXT=\"nach\\0\">\n<RUN>\n</RUN>\n");
        EXPECT_EQ(EffectOnItsSection(*screen), row.Effect) << line;
        EXPECT_EQ(log.str().find(" error ", logged), std::string::npos)
            << line << log.str().substr(logged);
    }
}

// The button is created between two font settings and the text after the second, so each shows
// which setting was current when it was built.
TEST_F(PageFixture, FontSettingReplacesEveryFieldAndObjectsKeepTheirCopy) {
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<FONTSETTING COLOR=\"255\" HIGHLIGHT=\"65280\" FONT=\"Arial\" SIZE=\"14\" "
        "STYLE=\"fsBold,fsItalic\">\n"
        "<TXTBTTN ID=\"1\" TEXT=\"a\\0\">\n"
        "<FONTSETTING SIZE=\"20\">\n"
        "<TEXT ID=\"2\" TEXT=\"b\\0\">\n<RUN>\n");
    const auto& button = Object<TTextBttnObject>(0);
    EXPECT_EQ(button.FontSetting.FontSize, 14);
    // A text button takes COLOR as its resting colour and HIGHLIGHT as its colour under the
    // pointer.
    EXPECT_EQ(button.NormalColor, 255u);
    EXPECT_EQ(button.HoverColor, 65280u);
    EXPECT_TRUE(button.FontSetting.Bold && button.FontSetting.Italic);
    EXPECT_FALSE(button.FontSetting.Underline);
    const auto& text = Object<TTextObject>(1);
    EXPECT_EQ(text.FontSetting.FontSize, 20);
    EXPECT_EQ(text.FontSetting.HighlightColor, 0u) << "no HIGHLIGHT means black";
    // The second setting names no font, and the name becomes empty instead of staying "Arial": a
    // setting starts afresh and does not build on the one before.
    EXPECT_EQ(text.FontSetting.FontName, "");
}

// Page 1 is built before the screen is shown and sets the window to 400 x 300. Page 2 asks for 800
// x 600 when the window is already visible.
TEST_F(PageFixture, PageSettingShapesTheWindowOnlyBeforeItIsShown) {
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"400\" HEIGHT=\"300\" COLOR=\"255\" WINSTYLE=\"fm_window\" "
        "FULLSIZE=\"F\">\n<RUN>\n"
        "<PAGE ID=\"2\">\n<FIRST>\n<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n");
    EXPECT_NE(log.str().find("0 window style=2 width=400 height=300 maximized=0"),
              std::string::npos);
    EXPECT_EQ(screen->XScale, 1.0);
    EXPECT_EQ(host->ClientArea().GetPixel(200, 150), 255u);
    EXPECT_EQ(host->ClientArea().GetPixel(0, 0), 0u) << "the page's outline";

    // The old page has to be cleared before the next is built. Shown stays true in between, and
    // that is what keeps page 2 from changing the window.
    screen->ClearPage();
    screen->ExecuteBlock(BlockPart::BuildPage, 2);
    EXPECT_EQ(log.str().find("window style=1"), std::string::npos);
    EXPECT_EQ(host->OuterWidth(), 400);
    // The window stays 400 wide and the page is 800 wide, so it is scaled by 400 / 800 = 0.5.
    EXPECT_EQ(screen->XScale, 0.5);
    // The setting is still read and stored, with Single as the style when WINSTYLE is missing;
    // only the window is left alone.
    EXPECT_EQ(screen->PageSetting.WinStyle, BorderStyle::Single);
}

// No FULLSIZE is given, so full size is the default. The window gets the host's 1600 x 1200 and
// the scale is 1600 / 800 = 2.
TEST_F(PageFixture, FullSizeTakesTheScreen) {
    Load("<PAGE ID=\"1\">\n<FIRST>\n<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" WINSTYLE=\"x\">\n");
    EXPECT_NE(log.str().find("window style=0 width=1600 height=1200 maximized=1"),
              std::string::npos);
    EXPECT_EQ(screen->XScale, 2.0);
    EXPECT_EQ(screen->PixelWidth, 1600);
}

TEST_F(PageFixture, ScriptBoxesArePlacedClosedWithRoundedPixels) {
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"800\" FULLSIZE=\"F\">\n"
        "<SCRIPTBOX ID=\"7\" X=\"1\" Y=\"3\" WIDTH=\"5\" HEIGHT=\"7\" FILE=\"box.txt\" "
        "TYPE=\"01\">\n"
        "<SCRIPTBOX ID=\"8\" TYPE=\"1\">\n<RUN>\n");
    // 1200 / 800 gives the factor that makes odd page units land on halves.
    host->UserResize(1200, 1200);  // scale 1.5
    // Box pixels are worked out while the page is built, so the page is cleared, the new scale
    // taken over and only then the page built again.
    screen->ClearPage();
    screen->Resize(false);
    screen->ExecuteBlock(BlockPart::BuildPage, 1);
    ASSERT_EQ(screen->ScriptBoxes.Count(), 2);
    TScreen& box = *screen->ScriptBoxes.Items(0);
    // 1.5 -> 2, 4.5 -> 4, 7.5 -> 8, 10.5 -> 10: halves go to the even neighbour.
    EXPECT_EQ(box.PixelLeft, 2);
    EXPECT_EQ(box.PixelTop, 4);
    EXPECT_EQ(box.PixelWidth, 8);
    EXPECT_EQ(box.PixelHeight, 10);
    EXPECT_EQ(box.XScale, 1.5) << "the box inherits its parent's scale";
    // TYPE is compared as text and not as a number: "01" gives a normal box, while "1" on the
    // second box gives a random page box.
    EXPECT_EQ(box.ScriptType, ScriptKind::Normal);
    EXPECT_EQ(screen->ScriptBoxes.Items(1)->ScriptType, ScriptKind::RandomPage);
    EXPECT_FALSE(box.IsOpen || box.Shown || box.IsMain);
    EXPECT_EQ(box.ElementID, 7);
    EXPECT_EQ(box.ScriptFileName, "box.txt");
    EXPECT_GT(box.Serial, 1);
    // Boxes are numbered one after the other in element order, following on from the main page's
    // 1.
    EXPECT_EQ(box.Serial + 1, screen->ScriptBoxes.Items(1)->Serial);

    // A closed box holds no page buffer; opened, it draws into one of its pixel size.
    EXPECT_TRUE(box.PageBitmap.IsEmpty());
    dir.Write("box.txt", "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n</RUN>\n");
    // An opened box looks for its script in the window's directory, so this has to be set before
    // the command runs.
    window->dir = dir.Path();
    screen->ScriptBoxCommand(7, ExecuteOperation::ExecuteScriptBox);
    EXPECT_EQ(box.PageBitmap.Width(), 8);
    EXPECT_EQ(box.PageBitmap.Height(), 10);
    EXPECT_TRUE(screen->ScriptBoxes.Items(1)->PageBitmap.IsEmpty());
}

// Buttons at page units 100..200 x 100..150 on an 800 x 600 page shown at 800 x 600.
const std::string kButtons =
    "<PAGE ID=\"1\">\n<FIRST>\n"
    "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
    "<FONTSETTING HIGHLIGHT=\"255\" COLOR=\"0\" FONT=\"Arial\" SIZE=\"10\">\n"
    "<TXTBTTN ID=\"3\" X=\"100\" Y=\"100\" WIDTH=\"100\" HEIGHT=\"50\" TEXT=\"Erster\\0\">\n"
    "<TXTBTTN ID=\"4\" X=\"150\" Y=\"100\" WIDTH=\"100\" HEIGHT=\"50\" TEXT=\"Zweiter\\0\">\n"
    "<TXTBTTN ID=\"5\" X=\"300\" Y=\"100\" WIDTH=\"100\" HEIGHT=\"50\" VISIBLE=\"F\" "
    "TEXT=\"Unsichtbar\\0\">\n"
    "<TEXT ID=\"6\" X=\"400\" Y=\"100\" WIDTH=\"100\" HEIGHT=\"50\" TEXT=\"Text\\0\">\n"
    "<RUN>\n"
    "<SUB ID=\"3\">\n<RUN>\n</RUN>\n<SUB ID=\"4\">\n<RUN>\n</RUN>\n";

// The scale is 1, so the points are page units. Buttons 3 and 4 overlap from x = 150 to 200.
TEST_F(PageFixture, HitTestFindsTheEarliestVisibleClickableObject) {
    Load(kButtons);
    struct Case {
        int x, y;
        int id;  // 0: nothing
    } cases[] = {
        {100, 100, 3}, {99, 100, 0},  {175, 120, 3},  // overlap: the earlier button wins
        {249, 149, 4}, {250, 120, 4},                 // right edge counts
        {200, 150, 0},                                // bottom edge does not
        {350, 120, 0},                                // invisible button
        {450, 120, 0},                                // a text is never hit
    };
    for (const Case& c : cases) {
        TMainObject* hit = screen->HitTest(c.x, c.y);
        // A miss comes back as null and is mapped to 0, an ID that no object on this page has.
        EXPECT_EQ(hit ? hit->ID : 0, c.id) << c.x << "," << c.y;
    }
}

TEST_F(PageFixture, ButtonsLightUpUnderThePointerAndClicksRunTheirSub) {
    Load(kButtons);
    auto& first = Object<TTextBttnObject>(0);
    screen->PointerMove({}, 120, 120);
    EXPECT_TRUE(first.Hover);
    // Under the pointer the button's text colour is the HIGHLIGHT value 255 from the font setting.
    EXPECT_EQ(first.FontSetting.TextColor, 255u);
    screen->PointerMove({}, 10, 10);
    EXPECT_FALSE(first.Hover);
    EXPECT_NE(log.str().find("cursor hand\n"), std::string::npos);

    screen->PointerDown(MouseButton::Middle, {}, 120, 120);
    EXPECT_FALSE(first.Pressed) << "the middle button does nothing";
    screen->PointerDown(MouseButton::Right, {}, 120, 120);
    EXPECT_TRUE(first.Pressed && first.Highlighted);
    // Putting the cursor back to the first line makes its later position proof that the release
    // ran a block.
    screen->LineCursor = 0;
    screen->PointerUp(MouseButton::Right, {}, 120, 120);
    EXPECT_FALSE(first.Pressed);
    EXPECT_TRUE(first.Highlighted);
    // The SUB block of the button's ID ran to its end.
    EXPECT_EQ(screen->Lines[screen->LineCursor - 1], "</RUN>");
    // After the run the cursor stands behind </RUN>, so one step back is </RUN>, two are <RUN> and
    // three are the SUB line with the button's own ID.
    EXPECT_EQ(screen->Lines[screen->LineCursor - 3], "<SUB ID=\"3\">");
}

TEST_F(PageFixture, AClickGivesUpAPendingDelay) {
    Load(kButtons);
    // Timer and flag are set by hand to stand for a running delay. The first release at 10, 10
    // hits no object, the second hits button 3.
    host->SetDelayTimer(2000, true);
    screen->DelayPending = true;
    screen->PointerUp(MouseButton::Left, {}, 10, 10);
    EXPECT_TRUE(screen->DelayPending) << "a release over nothing changes nothing";
    screen->PointerUp(MouseButton::Left, {}, 120, 120);
    EXPECT_FALSE(screen->DelayPending);
}

TEST_F(PageFixture, PointerEventsGoIntoOpenScriptBoxesTranslated) {
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" FULLSIZE=\"F\">\n"
        "<TXTBTTN ID=\"3\" X=\"0\" Y=\"0\" WIDTH=\"150\" HEIGHT=\"150\" TEXT=\"Unter\\0\">\n"
        "<SCRIPTBOX ID=\"9\" X=\"200\" Y=\"200\" WIDTH=\"300\" HEIGHT=\"200\">\n<RUN>\n");
    // The box's button covers 10 to 60 in the box's own units, which is 210 to 260 on the window
    // with the box at 200, 200.
    dir.Write("box.txt",
              "<PAGE ID=\"1\">\n<FIRST>\n"
              "<TXTBTTN ID=\"1\" X=\"10\" Y=\"10\" WIDTH=\"50\" HEIGHT=\"50\" TEXT=\"In\\0\">\n");
    TScreen& box = *screen->ScriptBoxes.Items(0);
    auto& under = Object<TTextBttnObject>(0);
    screen->PointerMove({}, 100, 100);
    EXPECT_TRUE(under.Hover);

    // The box is loaded directly and not by a command, so Shown must be set here as well.
    box.Load(dir.Path(), "box.txt", true);
    box.Shown = true;
    screen->Draw(false);
    // Inside the box the point becomes 20, 20, which lies on its button.
    screen->PointerMove({}, 220, 220);  // into the open box: the highlight below goes
    EXPECT_FALSE(under.Hover);
    auto& inside = *dynamic_cast<TTextBttnObject*>(box.Objects.Items(0));
    EXPECT_TRUE(inside.Hover);
    EXPECT_EQ(host->ClientArea().GetPixel(200, 200), 0u) << "the box's outline on the window";

    // Boxes are closed by serial number, not by element ID. The box itself lives on, but its
    // objects are gone, so "inside" must not be used after this.
    screen->CloseBox(box.Serial);
    EXPECT_FALSE(box.IsOpen);
    EXPECT_EQ(box.Objects.Count(), 0);
    EXPECT_EQ(screen->ScriptBoxes.Count(), 1) << "a closed box stays in its parent's list";
}

// A picture drawn first over the whole page stands in for the page's fill; whatever it leaves
// unpainted still shows the page's colour and frame, never an older page.
TEST_F(PageFixture, APictureOverThePageStandsInForItsFillOnlyWhereItPaints) {
    // Colours keep blue in the high byte, so 0xFF0000 is blue and equals the page's COLOR of
    // 16711680.
    constexpr gfx::Color kGreen = 0x00FF00;
    constexpr gfx::Color kBlue = 0xFF0000;
    testing::WriteBmp(dir / "gross.bmp", testing::Columns(10, 10, {kGreen}));
    dir.Write("kaputt.jpg", "no JPEG");
    // An SVG picture of its left half, in green.
    dir.Write("halb.svg",
              "<svg>\n <defs>\n  <style type=\"text/css\">\n   <![CDATA[\n"
              "    .fil0 {fill:#00FF00}\n   ]]>\n  </style>\n </defs>\n"
              "<svg viewBox=\"0 0 800 600\">\n"
              "<rect class=\"fil0\" x=\"0\" y=\"0\" width=\"400\" height=\"600\"/>\n");
    const std::string page =
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" COLOR=\"16711680\" FULLSIZE=\"F\">\n";
    const std::string whole = "X=\"0\" Y=\"0\" WIDTH=\"800\" HEIGHT=\"600\"";
    struct Case {
        const char* what;
        std::string elements;
        bool filled;  // the page's colour and its black frame show
        gfx::Color left;
        gfx::Color right;
        int errors;
    } cases[] = {
        {"a picture over the page", "<PICTURE ID=\"1\" " + whole + " NAME=\"gross.bmp\">\n", false,
         kGreen, kGreen, 0},
        {"over the page and beyond it",
         "<PICTURE ID=\"1\" X=\"-5\" Y=\"-5\" WIDTH=\"900\" HEIGHT=\"700\" NAME=\"gross.bmp\">\n",
         false, kGreen, kGreen, 0},
        {"its file missing", "<PICTURE ID=\"1\" " + whole + " NAME=\"fehlt.bmp\">\n", true, kBlue,
         kBlue, 0},
        {"its file damaged", "<PICTURE ID=\"1\" " + whole + " NAME=\"kaputt.jpg\">\n", true, kBlue,
         kBlue, 1},
        {"an SVG picture", "<PICTURE ID=\"1\" " + whole + " NAME=\"halb.svg\">\n", true, kGreen,
         kBlue, 0},
        {"hidden", "<PICTURE ID=\"1\" " + whole + " NAME=\"gross.bmp\" VISIBLE=\"F\">\n", true,
         kBlue, kBlue, 0},
        {"a text before it",
         "<TEXT ID=\"2\" X=\"10\" Y=\"10\" WIDTH=\"50\" HEIGHT=\"20\" TEXT=\"a\">\n<PICTURE "
         "ID=\"1\" " +
             whole + " NAME=\"gross.bmp\">\n",
         false, kGreen, kGreen, 0},
    };
    const auto show = [&](const std::string& elements) {
        // Emptying the log lets each case count only its own errors.
        log.str("");
        // What an earlier page left in the window must not show through.
        screen = std::make_unique<TScreen>(*window);
        screen->Serial = 1;
        screen->TargetCanvas = &host->WindowCanvas();
        // This must happen before Load draws. Red is neither the page's blue nor the picture's
        // green, so a leftover pixel fails the checks below.
        host->WindowCanvas().Target().Fill(0x0000FF);
        Load(page + elements + "<RUN>\n");
    };
    const gfx::Bitmap& shown = host->ClientArea();
    for (const Case& c : cases) {
        show(c.elements);
        // The corners tell whether the page was filled: black is the outline drawn with the fill,
        // green means that the picture covers it.
        const gfx::Color frame = c.filled ? gfx::kBlack : kGreen;
        EXPECT_EQ(shown.GetPixel(0, 0), frame) << c.what;
        EXPECT_EQ(shown.GetPixel(799, 599), frame) << c.what;
        EXPECT_EQ(shown.GetPixel(300, 300), c.left) << c.what;
        EXPECT_EQ(shown.GetPixel(700, 300), c.right) << c.what;
        std::size_t errors = 0;
        // Each search starts one character behind the last hit, so every error entry is counted
        // once. A damaged file logs one error, a missing file none.
        for (std::size_t at = log.str().find(" error "); at != std::string::npos;
             at = log.str().find(" error ", at + 1))
            ++errors;
        EXPECT_EQ(errors, static_cast<std::size_t>(c.errors)) << c.what << "\n" << log.str();
    }

    // Short of the page by a row, the picture is drawn over the fill.
    show("<PICTURE ID=\"1\" X=\"0\" Y=\"0\" WIDTH=\"800\" HEIGHT=\"599\" NAME=\"gross.bmp\">\n");
    // A height of 599 leaves row 599 unpainted, so the fill is still needed and its black outline
    // shows there, while the top corner is covered by the picture.
    EXPECT_EQ(shown.GetPixel(0, 0), kGreen);
    EXPECT_EQ(shown.GetPixel(400, 599), gfx::kBlack);
}

}  // namespace
}  // namespace kinetra

namespace kinetra {
namespace {

// Drawing places a nested box at its own numbers on the window, while pointer lookup subtracts
// each parent's corner on the way down. The two halves of the test hold these rules apart.
TEST_F(PageFixture, NestedScriptBoxesLandOnTheWindowAtTheirOwnNumbers) {
    window->dir = dir.Path();
    dir.Write("outer.txt",
              "<PAGE ID=\"1\">\n<FIRST>\n"
              "<SCRIPTBOX ID=\"2\" X=\"50\" Y=\"50\" WIDTH=\"100\" HEIGHT=\"100\" "
              "FILE=\"inner.txt\">\n<RUN>\n</RUN>\n");
    dir.Write("inner.txt", "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n</RUN>\n");
    Load(
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" COLOR=\"255\" FULLSIZE=\"F\">\n"
        "<SCRIPTBOX ID=\"1\" X=\"100\" Y=\"100\" WIDTH=\"400\" HEIGHT=\"300\" "
        "FILE=\"outer.txt\">\n<RUN>\n</RUN>\n");
    // The outer box must be opened first, since the inner one exists only once the outer page has
    // been built.
    screen->ScriptBoxCommand(1, ExecuteOperation::ExecuteScriptBox);
    TScreen& outer = *screen->ScriptBoxes.Items(0);
    outer.ScriptBoxCommand(2, ExecuteOperation::ExecuteScriptBox);
    TScreen& inner = *outer.ScriptBoxes.Items(0);
    EXPECT_EQ(inner.PixelLeft, 50) << "measured from its parent's corner";
    screen->Draw(true);
    const gfx::Bitmap& window = host->ClientArea();
    EXPECT_EQ(window.GetPixel(50, 50), gfx::kBlack) << "the inner box at its own numbers";
    // The box starts at 50 and is 100 wide, so its last pixel is 149. The outer box likewise ends
    // at 100 + 400 - 1 = 499 and 100 + 300 - 1 = 399.
    EXPECT_EQ(window.GetPixel(149, 149), gfx::kBlack);
    EXPECT_EQ(window.GetPixel(75, 75), gfx::kWhite);
    EXPECT_EQ(window.GetPixel(499, 399), gfx::kBlack) << "the outer box's corner";
    EXPECT_EQ(window.GetPixel(300, 50), 255u) << "the main page around them";

    // Pointer events go down the tree, translated at every step.
    EXPECT_EQ(screen->FindBoxAt(160, 160), &outer);
    // 160 on the main page is 160 - 100 = 60 inside the outer box, and there the inner box covers
    // 50 to 150.
    EXPECT_EQ(outer.FindBoxAt(60, 60), &inner);
}

}  // namespace
}  // namespace kinetra
