// Where a run goes: the script as the walk keeps it, its blocks, where runs end, which pages
// a random choice can open and how the player makes one, and what an element ID names.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "script/random_source.h"
#include "script/run_walk.h"
#include "script/script_file.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;

TEST(RunWalk, OnlyPagesThatBeginALineAfterTheDefinitionCountForADraw) {
    TempDir dir;
    const std::string path =
        dir.Write("a.txt",
                  "<PAGE ID=\"1\">\n"  // before the type is known
                  "<DEFINITION>\n<SCRIPTINFO TYPE=\"randompage\">\n</DEFINITION>\n"
                  "<PAGE ID=\"2\">\n"
                  "   <PAGE ID=\"3\">\n"  // blanks go before the test
                  "\t<PAGE ID=\"4\">\n"   // a tab does not
                  "<PAGESETTING ID=\"5\">\n"
                  "<SUB ID=\"6\"><PAGE \n");
    const ScriptText text = ReadScriptText(path);
    EXPECT_EQ(text.Kind, ScriptKind::RandomPage);
    EXPECT_EQ(text.PageCount, 2);
    // All six lines outside the definition are kept, also those that do not count as pages.
    EXPECT_EQ(text.Lines.size(), 6u);
    EXPECT_EQ(text.Numbers, (std::vector<int>{1, 5, 6, 7, 8, 9}));
    // The line that opens the definition is not part of it, but the one that closes it is. The
    // size is asserted first because the next checks use index 1.
    ASSERT_EQ(text.Definition.size(), 2u);
    EXPECT_EQ(text.Definition[1].Text, "</DEFINITION>");
    EXPECT_EQ(text.Definition[1].Number, 4);
}

TEST(RunWalk, TheTypeComesFromScriptInfoAndADefinitionWithoutEndTakesTheRest) {
    const struct {
        const char* Type;
        ScriptKind Kind;
    } cases[] = {{"RandomPicture", ScriptKind::RandomPicture},
                 {"RANDOMPAGE", ScriptKind::RandomPage},
                 {"Normal", ScriptKind::Normal},
                 {"", ScriptKind::Normal}};
    // With no end tag the page line falls into the definition too, which gives two definition
    // lines and no script lines. The type is compared without regard to case, and an empty one
    // counts as Normal.
    for (const auto& c : cases) {
        TempDir dir;
        const ScriptText text =
            ReadScriptText(dir.Write("a.txt", std::string("<DEFINITION>\n<SCRIPTINFO TYPE=\"") +
                                                  c.Type + "\">\n<PAGE ID=\"1\">\n"));
        EXPECT_EQ(text.Kind, c.Kind) << c.Type;
        EXPECT_TRUE(text.Lines.empty()) << c.Type;
        EXPECT_EQ(text.Definition.size(), 2u) << c.Type;
    }
}

TEST(RunWalk, AScriptBoxsTypeIsTheNumberOfItsScriptsType) {
    // Here the type is a digit compared as text: "01" is not taken for 1, and the type's name,
    // valid in SCRIPTINFO, is not accepted. Whatever is not recognised becomes Normal.
    const struct {
        const char* Type;
        ScriptKind Kind;
    } cases[] = {{"0", ScriptKind::Normal},        {"1", ScriptKind::RandomPage},
                 {"2", ScriptKind::RandomPicture}, {"3", ScriptKind::Normal},
                 {"01", ScriptKind::Normal},       {"RandomPage", ScriptKind::Normal},
                 {"", ScriptKind::Normal}};
    for (const auto& c : cases)
        EXPECT_EQ(ScriptBoxKindOf(c.Type), c.Kind) << c.Type;
}

TEST(RunWalk, BlocksAreFoundByTheTextOfTheirKey) {
    const ScriptLines lines = {
        "<PAGE ID=\"10\">",  // 0
        "<page id=\"07\">",  // 1
        "<FIRST>",           // 2
        "<Page Id=\"1\">",   // 3
        "<RUN>",             // 4
        "</RUN>",            // 5
        "<SUB ID=\"1\">",    // 6
        "<PAGE ID=\"1\">",   // 7
    };
    // The last argument is the index where the search starts, so page 1 is found at 3 from the top
    // and at 7 from index 4 on. Page 7 is not found because the ID text "07" differs from "7".
    EXPECT_EQ(FindBlockLine(lines, "<PAGE", 1, 0), 3);
    EXPECT_EQ(FindBlockLine(lines, "<PAGE", 1, 4), 7);
    EXPECT_EQ(FindBlockLine(lines, "<PAGE", 7, 0), -1);
    EXPECT_EQ(FindBlockLine(lines, "<SUB", 1, 0), 6);
    // A section starts on the line after its tag, and the search for the tag does not stop at the
    // next page. Page 10 has no <FIRST> of its own, so the one at index 2 serves and the section
    // starts at 3.
    EXPECT_EQ(SectionStart(lines, BlockPart::BuildPage, 10), 3);
    EXPECT_EQ(SectionStart(lines, BlockPart::BuildPage, 1), -1);  // no <FIRST> after line 3
    EXPECT_EQ(SectionStart(lines, BlockPart::RunPage, 10), 5);    // page 1's <RUN> serves
    EXPECT_EQ(SectionStart(lines, BlockPart::RunSub, 1), -1);

    // The index holds one block for each opening tag, in script order. With two pages of ID 1,
    // Find gives the earlier one. Its End is 6, the line where the next block opens, and its Run
    // is 4, the <RUN> line itself and not the line after it as with SectionStart. A part that is
    // missing is -1.
    const ScriptBlocks blocks(lines);
    ASSERT_EQ(blocks.All().size(), 5u);
    const Block* page1 = blocks.Find(BlockTag::Page, 1);
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(page1->Open, 3);
    EXPECT_EQ(page1->End, 6);
    EXPECT_EQ(page1->Run, 4);
    EXPECT_EQ(page1->First, -1);
    EXPECT_EQ(blocks.Find(BlockTag::Page, 7), nullptr);
    EXPECT_EQ(blocks.All()[1].IdText, "07");
    // Page and sub IDs are separate: ID 1 exists as both, and the tag decides which block is
    // found.
    EXPECT_EQ(blocks.Find(BlockTag::Sub, 1)->Tag, BlockTag::Sub);

    // The indexed search lands where the search line by line does, keys inside other
    // attributes, two keys on a line and negative IDs included.
    const ScriptLines more = {"<PAGE GRID=\"3\" ID=\"4\">", "<SUB ID=\"-1\"><PAGE ID=\"5\">",
                              "<page id=\"3\">", "<SUB ID=\"4\" ID=\"5\">"};
    // FindBlockLine serves as the yardstick here. If the rule for matching a key changes, both
    // searches must change together or this loop fails.
    const ScriptBlocks indexed(more);
    for (const BlockTag tag : {BlockTag::Page, BlockTag::Sub}) {
        // The range takes in the IDs on the lines, -1, 3, 4 and 5, as well as some that are on
        // none of them. A null block is turned into -1, the value FindBlockLine gives when it
        // finds nothing.
        for (int id = -2; id <= 6; ++id) {
            const Block* found = indexed.Find(tag, id);
            EXPECT_EQ(found == nullptr ? -1 : found->Open, FindBlockLine(more, TagText(tag), id, 0))
                << TagText(tag) << " " << id;
        }
    }
}

TEST(RunWalk, ARunGoesWhereItsRowOrItsOperationSays) {
    // Most lines go where their command's row says, whatever the script type. NEXT depends on the
    // type: it goes on in a Normal script and opens a chosen page in the two random ones. CHECK on
    // the same line takes precedence over NEXT, and a RANDOMEXECUTE inside the value of an EXECUTE
    // line does not choose a page.
    const struct {
        const char* Line;
        ScriptKind Kind;
        RunGoes Goes;
    } cases[] = {
        {"<OPEN PAGE=\"2\">", ScriptKind::Normal, RunGoes::ToPage},
        {"<DELAY WAIT=\"5\">", ScriptKind::Normal, RunGoes::OnAfterWait},
        {"<ZERODELAY>", ScriptKind::RandomPage, RunGoes::OnAfterWait},
        {"</SUB>", ScriptKind::Normal, RunGoes::Ends},
        {"<CLOSEALL>", ScriptKind::Normal, RunGoes::Ends},
        {"<STOPAPP>", ScriptKind::Normal, RunGoes::Stops},
        {"<MOVIEGO>", ScriptKind::Normal, RunGoes::On},
        {"<RANDOMEXECUTE NEXT ID=\"4\">", ScriptKind::Normal, RunGoes::On},
        {"<RANDOMEXECUTE NEXT>", ScriptKind::RandomPage, RunGoes::ToChosenPage},
        {"<randomexecute next>", ScriptKind::RandomPicture, RunGoes::ToChosenPage},
        {"<RANDOMEXECUTE NEXT CHECK>", ScriptKind::RandomPicture, RunGoes::On},  // CHECK first
        {"<RANDOMEXECUTE COMMAND=\"AGAIN\">", ScriptKind::RandomPage, RunGoes::On},
        {"<EXECUTE DO=\"<RANDOMEXECUTE NEXT\">", ScriptKind::RandomPage, RunGoes::On},
    };
    for (const auto& c : cases) {
        // The line is passed along with its code because the code alone doesn't tell which
        // operation a RANDOMEXECUTE line asks for.
        EXPECT_EQ(WhereRunGoes(ClassifyCommandLine(c.Line), c.Line, c.Kind), c.Goes)
            << c.Line << " on type " << static_cast<int>(c.Kind);
    }
}

TEST(RunWalk, ARunReadsOnThroughItsWaitsToTheLineThatEndsIt) {
    // Starting at 1 in a Normal script, the walk skips the two lines that are no commands, goes on
    // through the wait and NEXT, and ends with OPEN at 5, so </RUN> at 6 is never reached. In a
    // RandomPicture script it already ends at 4, because NEXT opens a page there.
    const ScriptLines lines = {
        "<RUN>",                 // 0
        "noise",                 // 1
        "<DELAY WAIT=\"1\">",    // 2
        "<TEXT ID=\"1\">",       // 3: no command
        "<RANDOMEXECUTE NEXT>",  // 4
        "<OPEN PAGE=\"3\">",     // 5
        "</RUN>",                // 6
    };
    // Reduces the steps to their line indexes so that a whole walk can be compared at once.
    const auto lineOf = [](const std::vector<RunStep>& steps) {
        std::vector<int> at;
        for (const RunStep& step : steps)
            at.push_back(step.Line);
        return at;
    };
    EXPECT_EQ(lineOf(WalkRun(lines, 1, ScriptKind::Normal)), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(lineOf(WalkRun(lines, 1, ScriptKind::RandomPicture)), (std::vector<int>{2, 4}));
    // The line that ends the run is included as the last step, and its Goes tells how the run
    // ended.
    EXPECT_EQ(WalkRun(lines, 1, ScriptKind::RandomPicture).back().Goes, RunGoes::ToChosenPage);
    // A walk that starts on the end tag still reports it as a step, while a start just past the
    // last line gives no steps.
    EXPECT_EQ(lineOf(WalkRun(lines, 6, ScriptKind::Normal)), (std::vector<int>{6}));
    EXPECT_TRUE(WalkRun(lines, 7, ScriptKind::Normal).empty());
}

TEST(RunWalk, TheLinesABuildMakesEndWithTheSectionAndTakeContinuedTexts) {
    const ScriptLines lines = {
        "<TEXT ID=\"1\" TEXT=\"a\\n\">",  // 0
        ",\"<PICTURE b\\0\"",             // 1: goes on the text
        "<COUNTER>",                      // 2
        "x",                              // 3
        "<PICTURE ID=\"2\">",             // 4
        "<TXTFIELD>",                     // 5: ends the section
        "<PICTURE ID=\"3\">",             // 6
    };
    EXPECT_EQ(BuiltElementLines(lines, 0), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(BuiltElementLines(lines, 6), (std::vector<int>{6}));
}

// Builds the entries of a random box from their pages. An entry with std::nullopt is one that has
// no page of its own.
PictureEntries Pictures(std::vector<std::optional<int>> pages,
                        RandomBoxMode mode = RandomBoxMode::Pictures) {
    return PictureEntries{mode, std::move(pages)};
}

// Leaving out the box differs from passing an empty one, even though both lead to page 1 in the
// table below.
ScriptChance Chance(ScriptKind kind, int pageCount, std::optional<PictureEntries> box = {}) {
    return ScriptChance{kind, pageCount, std::move(box)};
}

TEST(RunWalk, ARandomChoiceOpensTheDrawnPagesOrThePickableEntriesPages) {
    using K = ScriptKind;
    // RandomPage draws from 1 up to the page count. RandomPicture goes by the box: with 5, 2, 5, 9
    // the last entry is left out and the repeated 5 is listed once, which gives 5 and 2 in order
    // of first appearance. An entry without a page stands for page 1, as does a box that is
    // missing, empty or of another mode.
    const std::vector<std::pair<ScriptChance, std::vector<int>>> cases = {
        {Chance(K::Normal, 3), {}},
        {Chance(K::RandomPage, 0), {1}},                       // no page counted
        {Chance(K::RandomPage, 3, Pictures({9})), {1, 2, 3}},  // the box plays no part
        {Chance(K::RandomPicture, 4), {1}},                    // no box
        {Chance(K::RandomPicture, 0, Pictures({})), {1}},      // an empty box
        {Chance(K::RandomPicture, 0, Pictures({5, 6}, RandomBoxMode::MidiFile)), {1}},
        {Chance(K::RandomPicture, 0, Pictures({5})), {5}},              // the only entry
        {Chance(K::RandomPicture, 0, Pictures({5, 2, 5, 9})), {5, 2}},  // never the last
        {Chance(K::RandomPicture, 0, Pictures({std::nullopt, 3, 4})), {1, 3}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [script, pages] = cases[i];
        EXPECT_EQ(PagesAChoiceCanOpen(script), pages) << "case " << i;
        // Scripts of the random types start with a random choice, so their start pages are the
        // same list. Normal scripts have fixed start pages, checked after the loop.
        if (script.Kind != K::Normal) {
            EXPECT_EQ(StartPages(script, false), pages) << "case " << i;
        }
    }
    const ScriptChance normal = Chance(K::Normal, 0);
    EXPECT_EQ(StartPages(normal, true), std::vector<int>{kTitlePage});
    EXPECT_EQ(StartPages(normal, false), std::vector<int>{kPageAfterTitle});
    // The entry without a page is reported as kNoEntry and the 7 as entry 1. The 8 is the last of
    // three entries and is therefore no choice.
    const std::vector<PageChoice> choices =
        ChoicesOf(Chance(K::RandomPicture, 0, Pictures({std::nullopt, 7, 8})));
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].Entry, kNoEntry);
    EXPECT_EQ(choices[1].Entry, 1);
}

// What the player draws stays within what the walk says a choice can open, and comes to all
// of it.
TEST(RunWalk, ThePlayersChoicesComeToExactlyThePagesTheWalkNames) {
    // Of these four entries the first three can be picked, so the pages are 4, the page without a
    // picture and 6, while 7 must never turn up.
    const ScriptChance pictures =
        Chance(ScriptKind::RandomPicture, 0, Pictures({4, std::nullopt, 6, 7}));
    const ScriptChance pages = Chance(ScriptKind::RandomPage, 4);
    for (const ScriptChance& script : {pictures, pages}) {
        std::set<int> drawn;
        // The sets must be equal, so every possible page has to be drawn at least once. Two
        // hundred seeds are plenty for three or four pages, and as the seeds are fixed the outcome
        // doesn't vary between runs.
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            Randomize(seed);
            ChoiceNow now{script.Kind, script.PageCount, 2, {}};
            if (script.OwnBox) {
                // Set only for the script with a box. PickEntry can't return kNoEntry here,
                // because the mode is Pictures and the box has entries, so its result can be used
                // as an index.
                now.PickPicture = [&script] {
                    const int entry = PickEntry(script.OwnBox->Mode,
                                                static_cast<int>(script.OwnBox->Pages.size()));
                    return script.OwnBox->Pages[static_cast<std::size_t>(entry)].value_or(
                        kPageWithoutPicture);
                };
            }
            drawn.insert(ChosenPage(now));
            drawn.insert(FirstPage(now, false));
        }
        const std::vector<int> named = PagesAChoiceCanOpen(script);
        EXPECT_EQ(drawn, std::set<int>(named.begin(), named.end()));
    }
    // A Normal script makes no random choice and keeps its page. A RandomPicture script without a
    // PickPicture function falls back to the page without a picture.
    EXPECT_EQ(ChosenPage({ScriptKind::Normal, 3, 1, {}}), kNoPageChange);
    EXPECT_EQ(ChosenPage({ScriptKind::RandomPicture, 3, 1, {}}), kPageWithoutPicture);
    EXPECT_EQ(FirstPage({ScriptKind::Normal, 3, 1, {}}, true), kTitlePage);
    EXPECT_EQ(FirstPage({ScriptKind::Normal, 3, 1, {}}, false), kPageAfterTitle);
}

TEST(RunWalk, APickOfOneEntryDrawsNothing) {
    // Seeding again restarts the sequence, so the draw after the pick must equal the first draw of
    // seed 7. A pick made with Random(1) would fail here, since even a range of one uses up a
    // draw.
    Randomize(7);
    const std::int32_t before = Random(1000);
    Randomize(7);
    EXPECT_EQ(PickEntry(RandomBoxMode::Pictures, 1), 0);
    EXPECT_EQ(Random(1000), before);
    // There is nothing to pick in a mode other than Pictures or in an empty box.
    EXPECT_EQ(PickEntry(RandomBoxMode::Examples, 3), kNoEntry);
    EXPECT_EQ(PickEntry(RandomBoxMode::Pictures, 0), kNoEntry);
    // With more than one entry the last is left out, so 4 entries leave 3 to pick from; a single
    // entry stays pickable.
    EXPECT_EQ(PickableEntries(1), 1);
    EXPECT_EQ(PickableEntries(4), 3);
}

TEST(RunWalk, AnIdNamesByItsTargetTheOperationAndTheScriptsType) {
    using Q = RandomOperation;
    // The three tables have their own operation enums but share one number type, so the values are
    // cast before they go into the cases.
    const auto random = [](Q op) { return static_cast<std::uint8_t>(op); };
    const std::uint8_t addFrom = static_cast<std::uint8_t>(RamOperation::AddFrom);
    const std::uint8_t writeTo = static_cast<std::uint8_t>(RamOperation::WriteTo);
    // The same ID can mean different things. With NEXT, an ID of 4 names a page element in a
    // Normal script but is not used in the random types. CHECK in a RandomPicture script goes to
    // the script's own box, even with ID 4. For AddFrom -1 is the own box and -2 nothing, whereas
    // for WriteTo -1 is an ordinary element ID. In the Execute case even -2 names an element.
    const struct {
        WordTable Table;
        std::uint8_t Operation;
        ElementTarget Target;
        int Id;
        ScriptKind Kind;
        IdNames Names;
    } cases[] = {
        {WordTable::Random, random(Q::Next), ElementTarget::RandomExerciseBox, -1,
         ScriptKind::Normal, IdNames::Nothing},
        {WordTable::Random, random(Q::Next), ElementTarget::RandomExerciseBox, 4,
         ScriptKind::Normal, IdNames::PageElement},
        {WordTable::Random, random(Q::Next), ElementTarget::RandomExerciseBox, -1,
         ScriptKind::RandomPage, IdNames::NotUsed},
        {WordTable::Random, random(Q::Next), ElementTarget::RandomExerciseBox, 4,
         ScriptKind::RandomPicture, IdNames::NotUsed},
        {WordTable::Random, random(Q::Check), ElementTarget::RandomExerciseBox, 4,
         ScriptKind::RandomPicture, IdNames::OwnBox},
        {WordTable::Random, random(Q::Check), ElementTarget::RandomExerciseBox, -1,
         ScriptKind::RandomPage, IdNames::NotUsed},
        {WordTable::Random, random(Q::Execute), ElementTarget::RandomExerciseBox, -1,
         ScriptKind::RandomPicture, IdNames::Nothing},
        {WordTable::Ram, addFrom, ElementTarget::ExerciseSource, -1, ScriptKind::Normal,
         IdNames::OwnBox},
        {WordTable::Ram, addFrom, ElementTarget::ExerciseSource, -2, ScriptKind::Normal,
         IdNames::Nothing},
        {WordTable::Ram, writeTo, ElementTarget::TextElement, -2, ScriptKind::Normal,
         IdNames::Nothing},
        {WordTable::Ram, writeTo, ElementTarget::TextElement, -1, ScriptKind::Normal,
         IdNames::PageElement},
        {WordTable::Execute, 1, ElementTarget::AnyElement, -2, ScriptKind::Normal,
         IdNames::PageElement},
    };
    for (const auto& c : cases) {
        // The message converts the operation to int because a std::uint8_t would be printed as a
        // character.
        EXPECT_EQ(WhatIdNames(c.Table, c.Operation, c.Target, c.Id, c.Kind), c.Names)
            << "table " << static_cast<int>(c.Table) << " operation " << int{c.Operation} << " ID "
            << c.Id << " type " << static_cast<int>(c.Kind);
    }
}

TEST(RunWalk, AnIdMayNameOnlyTheKindsItsTargetActsOn) {
    // A text target accepts a text button but not a picture.
    EXPECT_TRUE(IdMayName(ElementKind::TextButton, ElementTarget::TextElement));
    EXPECT_FALSE(IdMayName(ElementKind::Picture, ElementTarget::TextElement));
    EXPECT_TRUE(IdMayName(ElementKind::VariableBox, ElementTarget::ExerciseSource));
    // AnyElement has exceptions: it accepts an event box, but neither a script box nor a
    // background. A script box can be named through the target made for it.
    EXPECT_TRUE(IdMayName(ElementKind::EventBox, ElementTarget::AnyElement));
    EXPECT_FALSE(IdMayName(ElementKind::ScriptBox, ElementTarget::AnyElement));
    EXPECT_FALSE(IdMayName(ElementKind::Background, ElementTarget::AnyElement));
    EXPECT_TRUE(IdMayName(ElementKind::ScriptBox, ElementTarget::ScriptBox));
}

}  // namespace
}  // namespace kinetra
