/*
 * Checks how a random box turns its .rdi lines into a mode, picture pages, calls on the player and
 * answer flags. A test hands the text of such a file to Make, which writes it into a temporary
 * directory and builds a box from it. The box plays through a RecordingPlayer, and the tests
 * compare the strings that player recorded, often just the last one. Where chance or repetition
 * matters, they seed the random source or set RepeatIndex by hand to get a fixed result.
 */
#include "objects/random_box.h"

#include <gtest/gtest.h>

#include <set>

#include "script/random_source.h"
#include "tests/support/recording_player.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::RecordingPlayer;
using testing::TempDir;

struct RandomBoxFixture : ::testing::Test {
    // Builds a new box from the given text. The reference it returns, like anything taken from the
    // old box, is dead after the next Make, because box owns the object and is reassigned.
    TRandomDataObject& Make(const std::string& rdi) {
        dir.Write("uebung.rdi", rdi);
        // The path names the .txt, yet only the .rdi beside it was written: the settings come from
        // the file with the swapped extension.
        box = TRandomDataObject::CreateFromFile(1, 2, 3, 4, dir.Path() + "\\uebung.txt", dir.Path(),
                                                5, player);
        return *box;
    }
    std::string Last() const { return player.calls.empty() ? "" : player.calls.back(); }

    TempDir dir;
    RecordingPlayer player;
    // Declared after player, so it is destroyed first and the player it was given outlives it.
    std::unique_ptr<TRandomDataObject> box;
};

TEST_F(RandomBoxFixture, TheSettingsLineChoosesTheMode) {
    struct Case {
        std::string settings;
        RandomBoxMode mode;
    } cases[] = {
        {"<RANDOM TYPE=\"MIDI\" FILE=\"a.mid\">", RandomBoxMode::MidiFile},
        {"<random type=\"mex\">", RandomBoxMode::Examples},
        {"<RANDOM TYPE=\"M\">", RandomBoxMode::Examples},
        {"<RANDOM TYPE=\"PIC\">", RandomBoxMode::Pictures},
        {"<RANDOM TYPE=\"\">", RandomBoxMode::Pictures},
        {"  <RANDOM NREPEAT=\"2\">", RandomBoxMode::Pictures},  // no TYPE at all
        {"<RANDOMX TYPE=\"MIDI\">", RandomBoxMode::None},       // no blank after the tag
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Make(c.settings + "\n").BoxMode, c.mode) << c.settings;
    }
}

TEST_F(RandomBoxFixture, MidiModesLoadThePlayerWithTheirUpperCasedFile) {
    Make("<RANDOM TYPE=\"midi\" FILE=\"Lieder\\a.mid\" TEMPO=\"90\" NREPEAT=\"3\">\n");
    // Comparing the whole list also fixes the order, the file before the tempo, and rules out
    // further calls.
    EXPECT_EQ(player.calls,
              (std::vector<std::string>{"midi " + dir.Path() + "\\LIEDER\\A.MID", "tempo 90"}));
    EXPECT_EQ(box->RepeatCount, 3);
    // No BARLENGTH is given, so this is the value a MIDI box falls back to.
    EXPECT_EQ(box->BarOrKey, 8);
}

TEST_F(RandomBoxFixture, PicturePickingNeverTakesTheLastEntry) {
    Make(
        "<RANDOM TYPE=\"PIC\">\n"
        "<ADDPICTURE ANSWER=\"1\" PICTURE=\"1\" PAGE=\"11\">\n"
        "<ADDPICTURE ANSWER=\"2\" PICTURE=\"2\" PAGE=\"12\">\n"
        "<ADDPICTURE ANSWER=\"3\" PICTURE=\"3\" PAGE=\"13\">\n");
    std::set<int> pages;
    // Many seeds make it practically certain that each page which can be picked turns up, so page
    // 13 is missing by rule and not by luck.
    for (int seed = 0; seed < 200; ++seed) {
        Randomize(seed);
        pages.insert(box->PickPicture());
    }
    EXPECT_EQ(pages, (std::set<int>{11, 12}));
    // Uses the answer of whichever entry the last seed picked, so the check holds for either page.
    box->CheckAnswer(box->CurrentPicture->Answer);
    EXPECT_EQ(box->ResultText("true"), "1");
    box->CheckAnswer(99);
    EXPECT_EQ(box->ResultText("TRUE"), "0");
    EXPECT_EQ(box->ResultText("FALSE"), "1") << "the wrong flag, not the negated right flag";

    // A single entry is still picked, although it is also the last one; with no entry at all the
    // page is 1.
    Make("<RANDOM TYPE=\"PIC\">\n<ADDPICTURE PAGE=\"7\">\n");
    EXPECT_EQ(box->PickPicture(), 7);
    Make("<RANDOM TYPE=\"PIC\">\n");
    EXPECT_EQ(box->PickPicture(), 1);
    EXPECT_EQ(box->CurrentPicture, nullptr);
}

TEST_F(RandomBoxFixture, RepeatedSegmentsLandInTheirBlock) {
    std::string rdi = "<RANDOM TYPE=\"MIDI\" FILE=\"a.mid\" NREPEAT=\"3\" BARLENGTH=\"8\">\n";
    for (int i = 0; i < 10; ++i) {
        rdi +=
            "<ADDMIDI NAME=\"q\" ANSWER=\"4\" BAR=\"2\" BEAT=\"1\" NBEAT=\"4\" "
            "NBEATFOREASY=\"4\">\n";
    }
    Make(rdi);
    EXPECT_EQ(box->BlockBars, 10);
    box->NextExample();
    EXPECT_EQ(Last(), "segment 1 0 4 8") << "the first hearing plays block 0: 16 sixteenths";
    // Each repetition lies BlockBars further on: BAR 2 counts from 1 and is sent as 1, so
    // repetition 2 gives 1 + 2 x 10 = 21.
    box->RepeatIndex = 2;
    box->PlayAgain();
    EXPECT_EQ(Last(), "segment 21 0 4 8") << "(21 x 8 + 0) x 2 = 336";
    // The easy version goes on where the normal one stops: from beat 4 to 4 + 4 = 8.
    box->PlayEasy();
    EXPECT_EQ(Last(), "segment 21 4 8 8") << "(21 x 8 + 4) x 2 = 344";
}

TEST_F(RandomBoxFixture, AnAttributeFoundInsideALongerNameTakesItsValue) {
    Make(
        "<RANDOM TYPE=\"MIDI\" BARLENGTH=\"0\">\n"
        "<ADDMIDI BAR=\"3\" NBEAT=\"6\" BEAT=\"2\" NBEATFOREASY=\"1\">\n");
    // BAR 3 and beat 6 count from 1 and are sent as 2 and 5; the third number is 5 + 1 = 6.
    box->NextExample();
    // BEAT=" is found inside NBEAT=" first: the beat is 6 and NBEAT falls back to 1.
    EXPECT_EQ(Last(), "segment 2 5 6 2");
    EXPECT_EQ(box->BlockBars, 1) << "a bar length of 0 or less gives blocks of one bar";
}

TEST_F(RandomBoxFixture, ExamplesAreTransposedByRepetition) {
    Make(
        "<RANDOM TYPE=\"MEX\" FILE=\"ex.txt\" LOWESTKEY=\"55\" NREPEAT=\"3\">\n"
        "<ADDMIDI NAME=\"Terz\" ANSWER=\"3\" EXAMPLE=\"2\" START=\"3\" NMSG=\"4\" "
        "NMSGFOREASY=\"2\">\n");
    box->NextExample();
    // NextExample sets the repetition itself, so the expected key is worked out from the index it
    // left.
    const int key = 55 + box->RepeatIndex;
    EXPECT_EQ(Last(), "example 1 2 3 " + std::to_string(key));
    box->RepeatIndex = 2;  // key 64 of the file then sounds as 64 - 60 + 57 = 61
    box->PlayAgain();
    EXPECT_EQ(Last(), "example 1 2 3 57");
    box->PlayEasy();
    EXPECT_EQ(Last(), "example 1 4 3 57");
}

TEST_F(RandomBoxFixture, AnExampleWaitsForItsRightAnswer) {
    Make("<RANDOM TYPE=\"M\">\n<ADDMIDI ANSWER=\"5\">\n");
    box->PlayAgain();
    EXPECT_EQ(Last(), "beep") << "nothing to hear again yet";
    box->CheckAnswer(5);
    EXPECT_EQ(box->LastRight + box->LastWrong, 0) << "no example is waiting";

    box->NextExample();
    EXPECT_TRUE(box->Pending);
    const auto heard = player.calls.size();
    // While an answer is due, asking for another example adds one beep to the list and nothing
    // else.
    box->NextExample();
    EXPECT_EQ(Last(), "beep");
    EXPECT_EQ(player.calls.size(), heard + 1);
    box->CheckAnswer(4);
    EXPECT_EQ(box->LastWrong, 1);
    // A wrong answer is counted but leaves the example waiting; only the right one frees the box
    // for the next.
    EXPECT_TRUE(box->Pending);
    box->CheckAnswer(5);
    EXPECT_EQ(box->LastRight, 1);
    EXPECT_FALSE(box->Pending);
    EXPECT_EQ(box->ResultText("True"), "1");
}

TEST_F(RandomBoxFixture, EntriesOfAnEarlierModeStayButAreNeverPlayed) {
    Make(
        "<RANDOM TYPE=\"PIC\">\n<ADDPICTURE PAGE=\"3\">\n"
        "<RANDOM TYPE=\"M\" FILE=\"ex.txt\">\n");
    // The later settings line decides the mode, but the picture entry read before it stays in the
    // list.
    EXPECT_EQ(box->BoxMode, RandomBoxMode::Examples);
    EXPECT_EQ(box->Entries.Count(), 1);
    box->NextExample();  // the only entry is a picture entry
    EXPECT_EQ(box->CurrentExample, nullptr);
    EXPECT_FALSE(box->Pending);
}

TEST_F(RandomBoxFixture, WithoutItsFileTheBoxIsEmpty) {
    box = TRandomDataObject::CreateFromFile(0, 0, 0, 0, dir.Path() + "\\none.txt", dir.Path(), -1,
                                            player);
    EXPECT_EQ(box->BoxMode, RandomBoxMode::None);
    EXPECT_EQ(box->PickPicture(), 1);
    box->NextExample();
    EXPECT_EQ(box->ResultText("TRUE"), "0");
    // Without a mode NextExample does nothing on the player, not even the beep.
    EXPECT_TRUE(player.calls.empty());
}

}  // namespace
}  // namespace kinetra
