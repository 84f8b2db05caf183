// The checker on small broken lessons, each expecting its exact report, and on the demo
// lessons, which must come out clean.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/lint/lesson_files.h"
#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {
namespace {

namespace fs = std::filesystem;

// One row of a table that BrokenLesson runs: the files go to WriteLesson, the folder it returns
// goes to ReportOf, and the lines that come back are compared with the expected ones. The three
// tables of these rows share a single test body, so a new row needs no code of its own.
struct LessonCase {
    // Ends the folder name: WriteLesson puts kinetra_lint_ in front of it and creates the folder
    // under the test temp directory. That folder is deleted before it is filled, so two rows with
    // one name would destroy each other's files when tests run side by side. Keep it unique across
    // the tables and fit for a file name.
    const char* Name;
    // Written in binary mode, so line ends and bytes outside ASCII reach the checker just as the
    // row spells them; the byte 0xFC in text_without_end_marker stays a single byte. To test for
    // an absent file, a row names it in a script and leaves it out here.
    Files LessonFiles;
    std::vector<std::string> Expected;
};

// A page that any case can start from: page 1 opens nothing and needs nothing.
const std::string kPlainPage = "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n";

// Holds no state of its own, so rows cannot influence one another through it. The Chance,
// DataFiles and Lessons suites all instantiate this one fixture, which is why their prefixes have
// to differ.
class BrokenLesson : public testing::TestWithParam<LessonCase> {};

TEST_P(BrokenLesson, ReportsEachProblemAtItsLine) {
    const LessonCase& c = GetParam();
    // Comparing the two vectors in one go makes gtest print both the report and the expectation
    // when they differ, so an extra finding is as visible as an absent one.
    EXPECT_EQ(ReportOf(WriteLesson(c.Name, c.LessonFiles)), c.Expected);
}

const LessonCase kCases[] = {
    {"no_start_file",
     {{"a.txt", kPlainPage}},
     {"Start.ini: error: the lesson folder has no Start.ini; create it with the name of the "
      "lesson's script on its first line"}},
    {"missing_script",
     {{"Start.ini", "Kurs.txt\n"}},
     {"Start.ini:1: error: script file Kurs.txt does not exist; put it in the lesson folder or "
      "correct the name"}},
    {"names_found_without_case",
     {{"Start.ini", "KURS.TXT\n"},
      {"kurs.txt", "<PAGE ID=\"1\">\n<FIRST>\n<PICTURE ID=\"2\" NAME=\"BILD.BMP\">\n</PAGE>\n"},
      {"Bild.bmp", TinyBmp()}},
     {}},
    {"missing_files",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n"
       "<FIRST>\n"
       "   <PICTURE ID=\"2\" X=\"1\" NAME=\"Klavier.jpg\">\n"
       "   <BACKGROUND FILE=\"Wand.bmp\">\n"
       "   <SCRIPTBOX ID=\"3\" FILE=\"Box.txt\">\n"
       "   <RANDOMBOX ID=\"4\" FILE=\"Terzen.rdi\">\n"
       "   <RAMBOX ID=\"5\" FILE=\"Neu.txt\">\n"
       "<RUN>\n"
       "   <MIDILOAD FILE=\"Terz.mid\">\n"
       "   <PLAYWAVE FILE=\"Ton.wav\">\n"
       "</RUN>\n"
       "</PAGE>\n"}},
     {"a.txt:3: error: picture file Klavier.jpg does not exist; put it beside a.txt or correct "
      "the name",
      "a.txt:4: error: background picture file Wand.bmp does not exist; put it beside a.txt or "
      "correct the name",
      "a.txt:5: error: script-box script file Box.txt does not exist; put it beside a.txt or "
      "correct the name",
      "a.txt:6: error: random data file Terzen.rdi named by <RANDOMBOX> does not exist; put it "
      "beside a.txt or correct the name",
      "a.txt:9: error: MIDI file Terz.mid does not exist; put it beside a.txt or correct the "
      "name",
      "a.txt:10: error: audio file Ton.wav does not exist; put it beside a.txt or correct the "
      "name"}},
    {"script_box_script_checked",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", "<PAGE ID=\"1\">\n<FIRST>\n<SCRIPTBOX ID=\"3\" FILE=\"box.txt\">\n</PAGE>\n"},
      {"box.txt", "<PAGE ID=\"1\">\n<RUN>\n<OPEN PAGE=\"4\">\n</RUN>\n</PAGE>\n"}},
     {"box.txt:3: error: <OPEN> names page 4, which the script does not have; add the page or "
      "correct the number"}},
    {"missing_blocks",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n"
       "<FIRST>\n"
       "<TXTBTTN ID=\"10\" TEXT=\"Weiter\\0\">\n"
       "<BTTN ID=\"11\" NAME=\"k.bmp\">\n"
       "<EVENTBOX ID=\"80\">\n"
       "<RUN>\n"
       "<EXECUTE ID=\"80\" DO=\"ExecuteEventBox\">\n"
       "<OPEN PAGE=\"2\">\n"
       "</RUN>\n"
       "</PAGE>\n"
       "<SUB ID=\"11\">\n<RUN>\n</RUN>\n</SUB>\n"},
      {"k.bmp", TinyBmp()}},
     {"a.txt:3: error: the clickable element with ID 10 has no <SUB ID=\"10\"> block; add the "
      "block that runs when it is clicked",
      "a.txt:7: error: <EXECUTE> runs the event box 80, but there is no <SUB ID=\"80\"> block; "
      "add the block or correct the ID",
      "a.txt:8: error: <OPEN> names page 2, which the script does not have; add the page or "
      "correct the number"}},
    {"unreached_page_and_leading_zeros",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n<TEXT ID=\"07\" TEXT=\"a\\0\">\n<RUN>\n<OPEN PAGE=\"2\">\n"
       "</RUN>\n</PAGE>\n"
       "<PAGE ID=\"2\">\n<RUN>\n</RUN>\n</PAGE>\n"
       "<PAGE ID=\"03\">\n<RUN>\n</RUN>\n</PAGE>\n"}},
     {"a.txt:3: warning: element ID \"07\" has a leading zero, so its SUB block and commands are "
      "looked up without it; write it without leading zeros",
      "a.txt:12: warning: page ID \"03\" has a leading zero, so OPEN and buttons never find it; "
      "write it as 3"}},
    {"text_without_end_marker",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n"
       "<TEXT ID=\"1\" TEXT=\"eins \\n\n"
       ",\"zwei\">\n"
       "<TEXT ID=\"2\" TEXT=\"drei\\n\n"
       ",\"vier\\0\">\n"
       "<TEXT ID=\"3\" TEXT=\"f\xfcnf\">\n"
       "</PAGE>\n"}},
     {"a.txt:3: warning: the text has no \\0 at its end; end it with \\0 before the closing "
      "quote",
      "a.txt:7: warning: the text has no \\0 at its end; end it with \\0 before the closing "
      "quote"}},
    {"value_holds_another_tag",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n<TEXT ID=\"1\" TEXT=\"Das <PICTURE-Element\\0\">\n"
       "<TEXT ID=\"2\" TEXT=\"Tipp: <TEXT\\0\">\n<RUN>\n"
       "<EXECUTE ID=\"1\" DO=\"SetText\" COMMAND=\"<OPEN wird nicht gebraucht\">\n"
       "</RUN>\n</PAGE>\n"}},
     {"a.txt:3: warning: a value on this line holds the text of another tag, so the player reads "
      "the line as that tag; change the value's words",
      "a.txt:6: warning: a value on this line holds the text of another command, so the player "
      "runs that command; change the value's words"}},
    {"attributes_the_reading_order_hides",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n<TEXT INDEX=\"4\" X=\"40\" ID=\"1\" TEXT=\"a\\0\">\n"
       "<RUN>\n<OPEN TEXT=\"PAGE=\" PAGE=\"1\">\n</RUN>\n</PAGE>\n"}},
     {"a.txt:3: warning: the player reads X from inside the longer attribute INDEX=\", so this "
      "line's own X is never read; rename the other attribute or put X before it",
      "a.txt:3: warning: <TEXT has no attribute INDEX; the player does not read it",
      "a.txt:5: warning: the player reads PAGE from inside the value of an attribute before it, "
      "so this line's own PAGE is never read; rename the other attribute or put PAGE before it",
      "a.txt:5: error: PAGE=\" PAGE=\" is no whole number; the player reads it as 0; write the "
      "number in digits",
      "a.txt:5: warning: <OPEN has no attribute TEXT; the player does not read it",
      "a.txt:5: error: <OPEN> names page 0, which the script does not have; add the page or "
      "correct the number"}},
    {"utf8_script",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n<TEXT ID=\"1\" TEXT=\"gro\xc3\x9f\\0\">\n"
       "<TEXT ID=\"2\" TEXT=\"gr\xfcn \xc3\\0\">\n</PAGE>\n"}},
     {"a.txt:3: warning: the script holds UTF-8 text, which the player reads as Windows-1252, so "
      "umlauts show as two odd characters; save the script as Windows-1252"}},
    {"element_before_first_is_passed_over",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<TEXT ID=\"2\" TEXT=\"nie\\0\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n"}},
     {"a.txt:2: warning: this element stands before <FIRST>, so the player passes over it; move "
      "it below <FIRST>"}},
    {"close_all_ends_the_run",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n<CLOSEALL>\n<OPEN PAGE=\"2\">\n</RUN>\n</PAGE>\n"
       "<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n"}},
     {"a.txt:8: warning: page 2 is never shown: no <OPEN>, button or random choice leads to it; "
      "add an <OPEN PAGE=\"2\"> or remove the page"}},
    {"start_page_off_is_no_part_of_the_name",
     {{"Start.ini", "a.txt (StartPage=off)\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n"
       "<PAGE ID=\"2\">\n<FIRST>\n<RUN>\n</RUN>\n</PAGE>\n"}},
     {}},
    {"unreadable_number",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", "<PAGE ID=\"1\">\n<RUN>\n<OPEN PAGE=\"99999999999\">\n</RUN>\n</PAGE>\n"}},
     {"a.txt:3: error: PAGE=\"99999999999\" is no whole number; the player stops at this line "
      "with the conversion error \"'99999999999' ist kein g\u00fcltiger Integerwert\"; write a "
      "whole number"}},
};

// Scripts whose pages a random choice opens: the checker follows the player's choices.
const std::string kRandomPageDefinition =
    "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPage\">\n</DEFINITION>\n";
const std::string kRandomPictureDefinition =
    "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPicture\">\n<RANDOMBOX FILE=\"b.rdi\">\n"
    "</DEFINITION>\n";
// A page whose button 3 runs SUB 3.
std::string ButtonPage(int id) {
    // Each page made here is six lines long, and the expected line numbers rest on that. A line
    // added to this text moves the findings of the rows that put a page in front of the reported
    // line. The number is written without leading zeros, so it does not set off the leading-zero
    // warning.
    return "<PAGE ID=\"" + std::to_string(id) +
           "\">\n<FIRST>\n<TXTBTTN ID=\"3\" TEXT=\"weiter\\0\">\n<RUN>\n</RUN>\n</PAGE>\n";
}
const std::string kNextSub = "<SUB ID=\"3\">\n<RUN>\n<RANDOMEXECUTE NEXT>\n</RUN>\n</SUB>\n";
// Builds a random data file of type PICTURE whose entries keep the order of the list, duplicates
// included. Order matters because the last entry is never picked: {1, 2, 4} leaves page 4 unshown,
// while {1, 6, 1} puts 6 in the middle so that a pick can reach it.
std::string PictureEntries(std::initializer_list<int> pages) {
    std::string rdi = "<RANDOM TYPE=\"PICTURE\">\n";
    for (const int page : pages)
        rdi += "<ADDPICTURE ANSWER=\"1\" PICTURE=\"1\" PAGE=\"" + std::to_string(page) + "\">\n";
    return rdi;
}

const LessonCase kChanceCases[] = {
    // NEXT on a random script opens a drawn page; its ID names nothing there.
    {"random_page_next_without_id",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", kRandomPageDefinition + ButtonPage(1) + kNextSub + ButtonPage(2)}},
     {}},
    // The lines after NEXT never run; the last entry is never picked, so page 4 never comes.
    {"random_picture_lines_after_next_never_run",
     {{"Start.ini", "b.txt\n"},
      {"b.txt", kRandomPictureDefinition + ButtonPage(1) +
                    "<SUB ID=\"3\">\n<RUN>\n<RANDOMEXECUTE NEXT>\n<OPEN PAGE=\"7\">\n"
                    "<EXECUTE ID=\"9\" DO=\"SetVisible\" COMMAND=\"F\">\n</RUN>\n</SUB>\n" +
                    ButtonPage(2) + ButtonPage(4)},
      {"b.rdi", PictureEntries({1, 2, 4})}},
     {"b.txt:24: warning: page 4 is never shown: no <OPEN>, button or random choice leads to it; "
      "add an <OPEN PAGE=\"4\"> or remove the page"}},
    // The draw chooses among 1..3, as many as there are pages: 3 is missing, 5 never comes.
    {"random_page_ids_with_a_gap",
     {{"Start.ini", "c.txt\n"},
      {"c.txt", kRandomPageDefinition + ButtonPage(1) + kNextSub + ButtonPage(2) + ButtonPage(5)}},
     {"c.txt:2: error: random page 3 does not exist: a draw can open it, and the student is then "
      "stuck on a blank page; add page 3 or number the pages from 1 without gaps",
      "c.txt:21: warning: page 5 is never drawn: the draw chooses among pages 1 to 3 (one for each "
      "<PAGE line after the definition block), and no <OPEN> or button leads to it; number the "
      "pages from 1 without gaps"}},
    {"random_picture_entry_names_a_missing_page",
     {{"Start.ini", "b.txt\n"},
      {"b.txt", kRandomPictureDefinition + ButtonPage(1) + kNextSub},
      {"b.rdi", PictureEntries({1, 6, 1})}},
     {"b.rdi:3: error: random page 6 does not exist: a pick of this entry can open it, and the "
      "student is then stuck on a blank page; add page 6 or correct PAGE"}},
    // On a Normal script NEXT and CHECK act on a box of the page only: without an ID, on none.
    {"normal_next_without_id_names_no_box",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<DEFINITION>\n<RANDOMBOX FILE=\"b.rdi\">\n</DEFINITION>\n" + ButtonPage(1) + kNextSub},
      {"b.rdi", PictureEntries({1, 1})}},
     {"a.txt:12: error: ID -1 names no exercise box, so the command does nothing; give the ID of "
      "the page's random exercise box"}},
    {"random_picture_check_without_own_box",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", "<DEFINITION>\n<SCRIPTINFO TYPE=\"RandomPicture\">\n</DEFINITION>\n" +
                    ButtonPage(1) +
                    "<SUB ID=\"3\">\n<RUN>\n<RANDOMEXECUTE CHECK VALUE=\"2\" ID=\"3\">\n"
                    "</RUN>\n</SUB>\n"}},
     {"a.txt:12: error: <RANDOMEXECUTE CHECK> on a random-picture script checks the script's own "
      "exercise box, but its definition block has no <RANDOMBOX>; add it"}},
};

INSTANTIATE_TEST_SUITE_P(Chance, BrokenLesson, testing::ValuesIn(kChanceCases));

// A page with a random exercise box reading t.rdi.
const std::string kExercisePage =
    "<PAGE ID=\"1\">\n<FIRST>\n<RANDOMBOX ID=\"4\" FILE=\"t.rdi\">\n</PAGE>\n";

const LessonCase kDataFileCases[] = {
    {"examples_in_range",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", kExercisePage},
      {"t.rdi",
       "<RANDOM TYPE=\"MEX\" FILE=\"t.bsp\" NREPEAT=\"3\" LOWESTKEY=\"60\">\n"
       "<ADDMIDI NAME=\"a\" EXAMPLE=\"1\" START=\"1\" NMSG=\"2\" NMSGFOREASY=\"2\">\n"},
      {"t.bsp", kExamples}},
     {}},
    {"answer_no_button_gives",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n<RANDOMBOX ID=\"4\" FILE=\"t.rdi\">\n<RUN>\n"
       "<RANDOMEXECUTE NEXT ID=\"4\">\n</RUN>\n</PAGE>\n"
       "<SUB ID=\"5\">\n<RUN>\n<RANDOMEXECUTE CHECK VALUE=\"3\" ID=\"4\">\n</RUN>\n</SUB>\n"},
      {"t.rdi",
       "<RANDOM TYPE=\"MEX\" FILE=\"t.bsp\">\n"
       "<ADDMIDI NAME=\"a\" ANSWER=\"3\" EXAMPLE=\"1\" NMSG=\"2\" NMSGFOREASY=\"0\">\n"
       "<ADDMIDI NAME=\"b\" ANSWER=\"4\" EXAMPLE=\"1\" NMSG=\"2\" NMSGFOREASY=\"0\">\n"},
      {"t.bsp", kExamples}},
     {"t.rdi:3: warning: ANSWER=\"4\" is given by no <RANDOMEXECUTE CHECK VALUE=\"4\"> in a.txt, "
      "so this exercise cannot be answered right; add a button that checks it or correct the "
      "answer"}},
    {"example_entries_outside",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", kExercisePage},
      {"t.rdi",
       "<RANDOM TYPE=\"MEX\" FILE=\"t.bsp\" NREPEAT=\"2\" LOWESTKEY=\"60\">\n"
       "<ADDMIDI NAME=\"a\" EXAMPLE=\"2\" START=\"1\" NMSG=\"2\">\n"
       "<ADDMIDI NAME=\"b\" EXAMPLE=\"1\" START=\"2\" NMSG=\"2\" NMSGFOREASY=\"2\">\n"},
      {"t.bsp", kExamples}},
     {"t.rdi:2: error: EXAMPLE=\"2\" names an example that t.bsp does not have (it has 1); use "
      "a number from 1 to 1",
      "t.rdi:3: error: START, NMSG and NMSGFOREASY reach event 5 of example 1 in t.bsp, which "
      "has 4 events, so nothing plays; keep them within its events"}},
    {"transposed_key_outside",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", kExercisePage},
      {"t.rdi",
       "<RANDOM TYPE=\"MEX\" FILE=\"t.bsp\" NREPEAT=\"5\" LOWESTKEY=\"120\">\n"
       "<ADDMIDI NAME=\"a\" EXAMPLE=\"1\" START=\"1\" NMSG=\"2\" NMSGFOREASY=\"0\">\n"},
      {"t.bsp", kExamples}},
     {"t.bsp:3: error: key 64 of example 1 becomes 128 with LOWESTKEY and NREPEAT, outside the "
      "MIDI keys 0 to 127; lower NREPEAT or move LOWESTKEY",
      "t.rdi:2: warning: this entry plays the event of t.bsp:3 named above"}},
    {"example_file_missing",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", kExercisePage},
      {"t.rdi", "<RANDOM TYPE=\"MEX\" FILE=\"fehlt.bsp\">\n"}},
     {"a.txt:3: error: file fehlt.bsp named by random data file t.rdi does not exist; put it "
      "beside "
      "a.txt or correct the name"}},
    {"svg_refused_and_outside_the_subset",
     {{"Start.ini", "a.txt\n"},
      {"a.txt",
       "<PAGE ID=\"1\">\n<FIRST>\n<PICTURE ID=\"2\" NAME=\"zu.svg\">\n"
       "<PICTURE ID=\"3\" NAME=\"kreis.svg\">\n<PICTURE ID=\"4\" NAME=\"zu.svg\">\n</PAGE>\n"},
      {"zu.svg",
       "<svg viewBox=\"0 0 1 1\">\n"
       "<rect class=\"fil0\" x=\"2147483647\" y=\"0\" width=\"1\" height=\"1\"/>\n"},
      {"kreis.svg",
       "<svg viewBox=\"0 0 10 10\">\n<circle cx=\"5\" cy=\"5\" r=\"2\"/>\n"
       "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>\n"}},
     {"a.txt:3: error: SVG file zu.svg is refused by the reader: Fehler bei Bereichspr\u00fcfung; "
      "save it again with one shape "
      "a line (rect, path, text, ellipse)",
      "kreis.svg:2: warning: this circle shape is outside the SVG subset the player draws and is "
      "left out; convert it to a path"}},
    {"midi_bars_in_range",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", kExercisePage},
      {"t.rdi",
       "<RANDOM TYPE=\"MIDI\" FILE=\"t.mid\" NREPEAT=\"1\" BARLENGTH=\"4\">\n"
       "<ADDMIDI NAME=\"a\" BAR=\"1\" BEAT=\"1\" NBEAT=\"4\" NBEATFOREASY=\"1\">\n"},
      {"t.mid", kOneBarMidi}},
     {}},
    {"midi_repetition_outside",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", kExercisePage},
      {"t.rdi",
       "<RANDOM TYPE=\"MIDI\" FILE=\"t.mid\" NREPEAT=\"2\" BARLENGTH=\"4\">\n"
       "<ADDMIDI NAME=\"a\" BAR=\"1\" BEAT=\"1\" NBEAT=\"4\" NBEATFOREASY=\"1\">\n"},
      {"t.mid", kOneBarMidi}},
     {"t.rdi:2: error: BAR, BEAT and NBEAT with NREPEAT=\"2\" reach sixteenth 20 of t.mid, "
      "which is 16 sixteenths long; keep every repetition block within the file"}},
    {"midi_file_unreadable",
     {{"Start.ini", "a.txt\n"},
      {"a.txt", kExercisePage},
      {"t.rdi", "<RANDOM TYPE=\"MIDI\" FILE=\"t.mid\">\n"},
      {"t.mid", "MThd"}},
     {"t.mid: error: file t.mid cannot be read: Keine lesbare MIDI-Datei: der Kopf \"MThd\" "
      "fehlt; correct or replace it"}},
};

INSTANTIATE_TEST_SUITE_P(DataFiles, BrokenLesson, testing::ValuesIn(kDataFileCases));

// Without a name generator gtest numbers the rows, so no_start_file runs as
// Lessons/BrokenLesson.ReportsEachProblemAtItsLine/0. A row inserted higher up shifts the numbers
// of those after it, which matters to a test filter that names one.
INSTANTIATE_TEST_SUITE_P(Lessons, BrokenLesson, testing::ValuesIn(kCases));

// Names that stand for something other than a file are reported as what they are.
TEST(HostileLesson, SpecialFilesAreNamedForWhatTheyAre) {
    // Each row makes one kind of special file, which the loop places first where a script box
    // looks for its script and then where Start.ini looks for the main script.
    struct Case {
        const char* Name;
        // A plain function pointer is enough because the lambdas capture nothing. They return
        // void, as ASSERT_EQ requires, and a failed assertion leaves just the lambda, so the loop
        // goes on with its checks. The symlink and folder calls throw on failure instead.
        void (*Make)(const fs::path& script);
        // The middle of the message, between the file name and the advice at its end. It is the
        // same for both uses, so one text serves both expectations.
        const char* Expected;
    } cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is a FIFO (named pipe), not a file"},
        {"zero_link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a link to a device (/dev/zero), not a file"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
    };
    // Opening a FIFO for reading blocks until something writes to it, and /dev/zero has no end. A
    // checker that read these names like ordinary files would hang here instead of failing, so it
    // has to find out what a name stands for before it reads from it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The script names box.txt while the folder does not hold it yet, because WriteLesson can
        // write only regular files. Its clean-up at the start also clears the special files of an
        // earlier run; remove_all deletes a symlink itself and does not follow it to /dev/zero.
        const fs::path dir = WriteLesson(std::string("special_") + c.Name,
                                         {{"Start.ini", "a.txt\n"},
                                          {"a.txt",
                                           "<PAGE ID=\"1\">\n<FIRST>\n<SCRIPTBOX ID=\"2\" "
                                           "FILE=\"box.txt\">\n<RUN>\n</RUN>\n</PAGE>\n"}});
        // Has to come after WriteLesson, which would otherwise delete the special file together
        // with the old folder.
        c.Make(dir / "box.txt");
        EXPECT_EQ(ReportOf(dir), std::vector<std::string>{
                                     std::string("a.txt:3: error: script-box script file "
                                                 "box.txt ") +
                                     c.Expected + "; put the file itself in the lesson folder"});
        // The second round stays in the same folder. a.txt and box.txt are still there, but
        // Start.ini no longer leads to them, so the earlier finding has to vanish and the new one
        // stands at Start.ini:1.
        c.Make(dir / "main.txt");
        // Opening the stream empties the old Start.ini, and the temporary is destroyed at the end
        // of the statement, which flushes and closes the file before ReportOf reads it.
        std::ofstream(dir / "Start.ini") << "main.txt\n";
        EXPECT_EQ(ReportOf(dir), std::vector<std::string>{std::string("Start.ini:1: error: script "
                                                                      "file main.txt ") +
                                                          c.Expected +
                                                          "; put the file itself in the lesson "
                                                          "folder"});
    }
}

TEST(HostileLesson, BinaryAndOversizedScriptsAreReportedOnce) {
    std::string garbage(1 << 20, '\0');
    // Gives the same bytes on every run, so a failure can be repeated. The cast keeps bits 13 to
    // 20 of the product, which a 32-bit and a 64-bit size_t compute alike; i = 0, 1, 2 give 0x00,
    // 0xBB and 0x77.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    const fs::path dir = WriteLesson("binary", {{"Start.ini", "a.txt\n"}, {"a.txt", garbage}});
    const std::vector<std::string> binary = ReportOf(dir);
    // ASSERT, not EXPECT, because the next check reads binary[0], which an empty report does not
    // have. One finding for a megabyte of noise also shows that the checker does not go on to
    // report single lines of it.
    ASSERT_EQ(binary.size(), 1u);
    EXPECT_TRUE(binary[0].starts_with("a.txt: error: the script is no text but binary data"))
        << binary[0];

    const fs::path huge = WriteLesson("huge", {{"Start.ini", "a.txt\n"}, {"a.txt", kPlainPage}});
    // Grows the small script to 1 GiB, 32 times the limit of 32 MB. The added part reads as zero
    // bytes, and a file system with sparse files stores hardly any of it. This must follow
    // WriteLesson, as a file has to exist before it can be resized.
    fs::resize_file(huge / "a.txt", (std::uintmax_t{1} << 30));
    const std::vector<std::string> large = ReportOf(huge);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_NE(large[0].find("the script cannot be read: Die Datei"), std::string::npos) << large[0];
    // The expected text is UTF-8, written as byte escapes. The literal is split before "er"
    // because a hex escape takes in every hex digit that follows, so the e would become part of
    // \x9F. After \xBC no split is needed, since r is no hex digit.
    EXPECT_NE(large[0].find("gr\xC3\xB6\xC3\x9F"
                            "er als 32 MB, die Grenze f\xC3\xBCr Skripte"),
              std::string::npos)
        << large[0];
}

TEST(DemoLessons, AreClean) {
    for (const char* name : {"demo", "demo-en"}) {
        const fs::path dir = fs::path(KINETRA_SOURCE_DIR) / "lessons" / name;
        // A demo folder that does not exist is passed over without a failure, and the loop goes on
        // to the next name.
        if (!fs::exists(dir)) continue;
        SCOPED_TRACE(name);
        // HasError works on the findings themselves, while ReportOf hands back formatted lines, so
        // the lesson is checked here directly and a second time in the next line.
        const auto findings = CheckLesson(dir.string());
        // An empty report is stricter than the absence of errors, since it forbids warnings too.
        // On a failure gtest prints the findings, which the check of HasError alone would not
        // show.
        EXPECT_EQ(ReportOf(dir), std::vector<std::string>());
        EXPECT_FALSE(HasError(findings));
    }
}

}  // namespace
}  // namespace kinetra::lint
