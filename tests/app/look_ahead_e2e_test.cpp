// The look-ahead: while a page is shown, the pictures of the pages it leads to are decoded
// into the picture cache, so that changing to one of them decodes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/look_ahead.h"
#include "engine/screen.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "tests/support/bmp_file.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;

// Page 1 leads to page 3 through its own run (after a delay), to page 2 through button 10's
// SUB and to the first page of script box 30 through button 11's SUB. Page 4 is never one
// step away. Page 2 halves its page units, so Klavier.jpg (280 x 100) is drawn at 140 x 50:
// half its size, decoded at half.
constexpr const char* kScript = R"(<PAGE ID="1">
<FIRST>
  <PAGESETTING WIDTH="800" HEIGHT="600" COLOR="16777215" WINSTYLE="fm_window" FULLSIZE="F">
  <BTTN ID="10" X="10" Y="10" WIDTH="100" HEIGHT="40" NAME="knopf.bmp">
  <BTTN ID="11" X="10" Y="100" WIDTH="100" HEIGHT="40" NAME="knopf.bmp">
  <SCRIPTBOX ID="30" X="400" Y="300" WIDTH="200" HEIGHT="150" FILE="box.txt">
<RUN>
  <DELAY WAIT="50">
  <OPEN PAGE="3">
</RUN>
</PAGE>
<SUB ID="10">
<RUN>
  <OPEN PAGE="2">
</RUN>
</SUB>
<SUB ID="11">
<RUN>
  <EXECUTE ID="30" DO="ExecuteScriptBox">
</RUN>
</SUB>
<PAGE ID="2">
<FIRST>
  <PAGESETTING WIDTH="400" HEIGHT="300" COLOR="16777215" WINSTYLE="fm_window" FULLSIZE="F">
  <BACKGROUND FILE="wall.bmp">
  <PICTURE ID="1" X="10" Y="10" WIDTH="70" HEIGHT="25" NAME="Klavier.jpg">
  <BTTN ID="20" X="10" Y="100" WIDTH="50" HEIGHT="20" NAME="knopf.bmp">
<RUN>
</RUN>
</PAGE>
<PAGE ID="3">
<FIRST>
  <PICTURE ID="1" X="10" Y="10" WIDTH="50" HEIGHT="50" NAME="three.bmp">
<RUN>
</RUN>
</PAGE>
<PAGE ID="4">
<FIRST>
  <PICTURE ID="1" X="10" Y="10" WIDTH="50" HEIGHT="50" NAME="four.bmp">
<RUN>
</RUN>
</PAGE>
)";

constexpr const char* kBoxScript = R"(<PAGE ID="1">
<FIRST>
  <BACKGROUND FILE="boxwall.bmp">
<RUN>
</RUN>
</PAGE>
)";

gfx::Bitmap Plain(int width, int height, gfx::Color color) {
    gfx::Bitmap picture(width, height);
    picture.Fill(color);
    return picture;
}

class LookAhead : public ::testing::Test {
  protected:
    void SetUp() override {
        gfx::ClearPictureCache();
        lesson_.dir.Write("Start.ini", "lesson.txt\r\n");
        lesson_.dir.Write("lesson.txt", kScript);
        lesson_.dir.Write("box.txt", kBoxScript);
        std::filesystem::copy_file(HeadlessLesson::FixturePath("lessons/demo/Klavier.jpg"),
                                   lesson_.dir / "Klavier.jpg");
        testing::WriteBmp(lesson_.dir / "knopf.bmp",
                          testing::Columns(50, 20, {gfx::RGB(0, 0, 200), gfx::RGB(200, 0, 0)}));
        testing::WriteBmp(lesson_.dir / "wall.bmp", Plain(40, 30, gfx::RGB(0, 160, 0)));
        for (const char* name : {"three.bmp", "four.bmp", "boxwall.bmp"})
            testing::WriteBmp(lesson_.dir / name, Plain(8, 8, gfx::RGB(90, 90, 90)));
    }
    void TearDown() override {
        lesson_.End();
        gfx::ClearPictureCache();
    }

    TScreen& Screen() { return *lesson_.form->MainScreen; }
    bool Cached(const std::string& name, gfx::DrawnSize drawn = {}) {
        return gfx::IsPictureCached(lesson_.dir / name, gfx::PictureFormatOf(name), drawn);
    }
    // Button 10 lies at (10, 10) on the 800 x 600 page 1.
    void ClickButton10() { lesson_.Click(20, 20); }

    HeadlessLesson lesson_;
};

TEST_F(LookAhead, AsksForThePicturesOfEveryPageOneStepAwayNearestFirst) {
    lesson_.Start();
    TScreen& screen = Screen();
    ASSERT_EQ(screen.CurrentPage, 1);
    ASSERT_TRUE(screen.DelayPending);
    ASSERT_EQ(screen.PixelWidth, 800);
    ASSERT_EQ(screen.PixelHeight, 600);
    const int cursor = screen.LineCursor;

    const std::vector<gfx::PictureRequest> pictures = PicturesOneStepAway(screen, 1);
    EXPECT_EQ(screen.LineCursor, cursor) << "the look-ahead moved the run's cursor";
    std::vector<std::string> names;
    for (const gfx::PictureRequest& picture : pictures)
        names.push_back(std::filesystem::path(picture.Path).filename().string());
    // The page's own run, then the buttons' pages, then the script box's first page.
    const std::vector<std::string> expected = {"three.bmp", "wall.bmp", "Klavier.jpg", "knopf.bmp",
                                               "boxwall.bmp"};
    ASSERT_EQ(names, expected);

    EXPECT_EQ(pictures[1].Drawn, (gfx::DrawnSize{800, 600})) << "a background fills the page";
    EXPECT_EQ(pictures[2].Format, gfx::PictureFormat::Jpeg);
    EXPECT_EQ(pictures[2].Drawn, (gfx::DrawnSize{140, 50}))
        << "the picture's size at page 2's own scale";
    EXPECT_EQ(pictures[4].Drawn, (gfx::DrawnSize{200, 150}))
        << "a script box's background fills the box";
}

TEST_F(LookAhead, TheNextPageDrawsOnlyWhatWasDecodedBeforeAndExactlyAsAFreshDecode) {
    lesson_.Start();
    lesson_.host->Wait(1);
    ASSERT_TRUE(Cached("Klavier.jpg", {140, 50}));
    ASSERT_TRUE(Cached("wall.bmp") && Cached("three.bmp") && Cached("boxwall.bmp"));
    EXPECT_FALSE(Cached("four.bmp")) << "page 4 is not one step away";
    const std::size_t before = gfx::PictureCacheBytes();

    ClickButton10();
    ASSERT_EQ(Screen().CurrentPage, 2);
    EXPECT_EQ(gfx::PictureCacheBytes(), before) << "showing page 2 decoded a picture again";

    const gfx::Bitmap shown = lesson_.host->ClientArea().Clone();
    gfx::ClearPictureCache();
    Screen().Draw(true);
    const gfx::Bitmap& fresh = lesson_.host->ClientArea();
    ASSERT_EQ(shown.Width(), fresh.Width());
    for (int y = 0; y < shown.Height(); ++y) {
        for (int x = 0; x < shown.Width(); ++x)
            ASSERT_EQ(shown.GetPixel(x, y), fresh.GetPixel(x, y)) << x << ", " << y;
    }
}

TEST_F(LookAhead, AFileChangedAfterItsLookAheadIsSeenOnItsPage) {
    lesson_.Start();
    lesson_.host->Wait(1);
    ASSERT_TRUE(Cached("wall.bmp"));
    testing::WriteBmp(lesson_.dir / "wall.bmp", Plain(41, 30, gfx::RGB(200, 0, 200)));

    ClickButton10();
    ASSERT_EQ(Screen().CurrentPage, 2);
    const gfx::Bitmap& client = lesson_.host->ClientArea();
    EXPECT_EQ(client.GetPixel(client.Width() - 5, client.Height() - 5), gfx::RGB(200, 0, 200));
}

TEST_F(LookAhead, APageChangeDropsWhatWasLeftToDecodeForThePageBefore) {
    lesson_.Start();
    // Page 1's pictures are still to decode when the student leaves it for page 2, which
    // leads nowhere.
    ClickButton10();
    ASSERT_EQ(Screen().CurrentPage, 2);
    lesson_.host->Wait(1);
    for (const char* name : {"three.bmp", "boxwall.bmp"})
        EXPECT_FALSE(Cached(name)) << name;
}

TEST_F(LookAhead, ARandomPageScriptLooksAheadToEveryOtherPage) {
    std::string script = "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPage\">\n</DEFINITION>\n";
    for (int page = 1; page <= 3; ++page) {
        const std::string n = std::to_string(page);
        script += "<PAGE ID=\"" + n + "\">\n<FIRST>\n<PICTURE ID=\"1\" X=\"10\" Y=\"10\" " +
                  "WIDTH=\"50\" HEIGHT=\"50\" NAME=\"p" + n + ".bmp\">\n<BTTN ID=\"10\" " +
                  "X=\"10\" Y=\"100\" WIDTH=\"100\" HEIGHT=\"40\" NAME=\"knopf.bmp\">\n" +
                  "<RUN>\n</RUN>\n</PAGE>\n";
        testing::WriteBmp(lesson_.dir / ("p" + n + ".bmp"), Plain(8, 8, gfx::RGB(1, 2, 3)));
    }
    script += "<SUB ID=\"10\">\n<RUN>\n<RANDOMEXECUTE DO=\"NEXT\">\n</RUN>\n</SUB>\n";
    lesson_.dir.Write("lesson.txt", script);
    lesson_.Start();
    TScreen& screen = Screen();
    const int shown = screen.CurrentPage;

    std::vector<std::string> names;
    for (const gfx::PictureRequest& picture : PicturesOneStepAway(screen, shown))
        names.push_back(std::filesystem::path(picture.Path).filename().string());
    std::vector<std::string> expected;
    for (int page = 1; page <= 3; ++page) {
        if (page == shown) continue;
        expected.push_back("p" + std::to_string(page) + ".bmp");
        expected.push_back("knopf.bmp");
    }
    // knopf.bmp is drawn at the same size on every page: asked for once.
    expected.erase(std::find(expected.begin() + 2, expected.end(), "knopf.bmp"));
    EXPECT_EQ(names, expected) << "shown: page " << shown;
}

TEST_F(LookAhead, AScriptBoxOfRandomPagesLooksAheadToEachOfThem) {
    lesson_.dir.Write("lesson.txt", R"(<PAGE ID="1">
<FIRST>
  <BTTN ID="11" X="10" Y="100" WIDTH="100" HEIGHT="40" NAME="knopf.bmp">
  <SCRIPTBOX ID="30" X="400" Y="300" WIDTH="200" HEIGHT="150" TYPE="1" FILE="rbox.txt">
<RUN>
</RUN>
</PAGE>
<SUB ID="11">
<RUN>
  <EXECUTE ID="30" DO="ExecuteScriptBox">
</RUN>
</SUB>
)");
    std::string script = "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPage\">\n</DEFINITION>\n";
    for (const char* n : {"1", "2"}) {
        script += std::string("<PAGE ID=\"") + n + "\">\n<FIRST>\n<BACKGROUND FILE=\"wall" + n +
                  ".bmp\">\n<RUN>\n</RUN>\n</PAGE>\n";
        testing::WriteBmp(lesson_.dir / (std::string("wall") + n + ".bmp"),
                          Plain(8, 8, gfx::RGB(1, 2, 3)));
    }
    lesson_.dir.Write("rbox.txt", script);
    lesson_.Start();
    lesson_.host->Wait(1);
    // Its first page will be chosen by chance: the look-ahead asked for both.
    EXPECT_TRUE(Cached("wall1.bmp"));
    EXPECT_TRUE(Cached("wall2.bmp"));
}

// Klavier.jpg (280 x 100) as the background of a 140 x 50 page is decoded at half its size;
// when the window grows, the page is drawn from a decode at the new size, never from the
// small one stretched.
TEST_F(LookAhead, ABackgroundDecodedSmallerIsDecodedAgainWhenTheWindowGrows) {
    lesson_.dir.Write("lesson.txt", R"(<PAGE ID="1">
<FIRST>
  <PAGESETTING WIDTH="140" HEIGHT="50" COLOR="16777215" WINSTYLE="fm_window" FULLSIZE="F">
  <BACKGROUND FILE="Klavier.jpg">
<RUN>
</RUN>
</PAGE>
)");
    lesson_.Start();
    const TScreen& screen = Screen();
    ASSERT_EQ(screen.PixelWidth, 140);
    ASSERT_EQ(screen.BackgroundBitmap->Width(), 140) << "not decoded at its drawn size";

    lesson_.host->UserResize(280, 100);
    ASSERT_EQ(screen.PixelWidth, 280);
    const auto full = gfx::LoadPicture(lesson_.dir / "Klavier.jpg");
    const gfx::Bitmap& client = lesson_.host->ClientArea();
    for (int y = 0; y < 100; y += 7) {
        for (int x = 0; x < 280; x += 7)
            ASSERT_EQ(client.GetPixel(x, y), full->GetPixel(x, y)) << x << ", " << y;
    }
}

}  // namespace
}  // namespace kinetra

namespace kinetra {
namespace {

// The look-ahead reads pages nobody opened yet: a value there that the player refuses is
// that page's error when it is built, never the shown page's. The look-ahead passes over
// that element, finds the rest of the page, and follows the run past a command it cannot
// read no further.
TEST_F(LookAhead, AValueThePlayerRefusesOnAPageNotYetOpenedRaisesNothing) {
    lesson_.dir.Write("lesson.txt", R"(<PAGE ID="1">
<FIRST>
<BTTN ID="10" X="10" Y="10" WIDTH="100" HEIGHT="40" NAME="knopf.bmp">
<RUN>
</RUN>
</PAGE>
<SUB ID="10">
<RUN>
<OPEN PAGE="2">
</RUN>
</SUB>
<PAGE ID="2">
<FIRST>
<PICTURE ID="1" X="2.5" Y="10" WIDTH="50" HEIGHT="50" NAME="three.bmp">
<PICTURE ID="2" X="10" Y="10" WIDTH="50" HEIGHT="50" NAME="four.bmp">
<RUN>
<DELAY WAIT="1.5">
<OPEN PAGE="3">
</RUN>
</PAGE>
<PAGE ID="3">
<FIRST>
<BACKGROUND FILE="wall.bmp">
<RUN>
</RUN>
</PAGE>
)");
    lesson_.Start();
    ASSERT_EQ(Screen().CurrentPage, 1);
    std::vector<std::string> names;
    for (const gfx::PictureRequest& picture : PicturesOneStepAway(Screen(), 1))
        names.push_back(std::filesystem::path(picture.Path).filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"four.bmp"}));
    for (const gfx::PictureRequest& picture : PicturesOneStepAway(Screen(), 2))
        names.push_back(std::filesystem::path(picture.Path).filename().string());
    EXPECT_EQ(lesson_.log.str().find(" error "), std::string::npos) << lesson_.log.str();
}

// A button whose SUB opens one script box 5,000 times and then 40 others: the look-ahead
// reads each box's script once (boxes 100 and 101 share one) and looks at 16 boxes at most,
// one box a step.
TEST_F(LookAhead, ReadsEachBoxScriptOnceAndLooksAtABoundedNumberOfBoxes) {
    constexpr int kBoxes = 40;
    std::string script =
        "<PAGE ID=\"1\">\n<FIRST>\n"
        "<BTTN ID=\"10\" X=\"10\" Y=\"10\" WIDTH=\"100\" HEIGHT=\"40\" NAME=\"knopf.bmp\">\n";
    for (int i = 0; i < kBoxes; ++i) {
        const std::string file = i < 2 ? "shared.txt" : "b" + std::to_string(i) + ".txt";
        script += "<SCRIPTBOX ID=\"" + std::to_string(100 + i) + "\" X=\"200\" Y=\"200\" WIDTH=\"" +
                  std::to_string(100 - i) + "\" HEIGHT=\"50\" FILE=\"" + file + "\">\n";
        // Built from a std::string: g++ 12 at -O3 takes the literal + temporary form for an
        // overlapping copy (-Wrestrict), a false alarm that fails the warning-free build.
        const std::string picture = "w" + std::to_string(i) + ".bmp";
        if (i >= 2) {
            lesson_.dir.Write(file, std::string("<PAGE ID=\"1\">\n<FIRST>\n<BACKGROUND FILE=\"") +
                                        picture + "\">\n<RUN>\n</RUN>\n</PAGE>\n");
        }
        testing::WriteBmp(lesson_.dir / picture, Plain(4, 4, gfx::RGB(0, 0, 0)));
    }
    lesson_.dir.Write("shared.txt",
                      "<PAGE ID=\"1\">\n<FIRST>\n<BACKGROUND FILE=\"w0.bmp\">\n<RUN>\n</RUN>\n");
    script += "<RUN>\n</RUN>\n</PAGE>\n<SUB ID=\"10\">\n<RUN>\n";
    for (int i = 0; i < 5000; ++i)
        script += "<EXECUTE ID=\"100\" DO=\"ExecuteScriptBox\">\n";
    for (int i = 0; i < kBoxes; ++i)
        script += "<EXECUTE ID=\"" + std::to_string(100 + i) + "\" DO=\"ExecuteScriptBox\">\n";
    script += "</RUN>\n</SUB>\n";
    lesson_.dir.Write("lesson.txt", script);
    lesson_.Start();

    const std::unique_ptr<LookAheadWork> work = LookAheadFrom(Screen(), 1);
    std::vector<gfx::PictureRequest> pictures;
    int steps = 0;
    bool more = true;
    while (more) {
        more = work->Step(pictures);
        ++steps;
        // Once box 100 has read the shared script, box 101 must not need the file again.
        if (pictures.size() == 1) std::filesystem::remove(lesson_.dir / "shared.txt");
    }
    ASSERT_EQ(pictures.size(), kLookAheadMostScriptBoxes);
    EXPECT_EQ(pictures[0].Path, lesson_.dir / "w0.bmp");
    EXPECT_EQ(pictures[0].Drawn, (gfx::DrawnSize{100, 50}));
    EXPECT_EQ(pictures[1].Path, lesson_.dir / "w0.bmp");
    EXPECT_EQ(pictures[1].Drawn, (gfx::DrawnSize{99, 50}));
    EXPECT_EQ(pictures.back().Path, lesson_.dir / "w15.bmp");
    // The run, the button's SUB, then a step for each box and the last that finds none left.
    EXPECT_EQ(steps, 2 + static_cast<int>(kLookAheadMostScriptBoxes) + 1);
}

}  // namespace
}  // namespace kinetra
