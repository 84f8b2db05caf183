// The checker's main test: a clean lesson that uses every part of the language, and a table
// of the mistakes authors make in it, one mutation each, with the problem the checker must
// report and the file and line it must report it at.
#include <gtest/gtest.h>

#include <cstdint>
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

// Line numbers matter: the table names them.
const char* const kScript =
    "<DEFINITION>\r\n"                     // 1
    "   <SCRIPTINFO TYPE=\"Normal\">\r\n"  // 2
    "</DEFINITION>\r\n"                    // 3
    "<PAGE ID=\"1\">\r\n"                  // 4
    "<FIRST>\r\n"                          // 5
    "   <PAGESETTING WIDTH=\"800\" HEIGHT=\"600\" COLOR=\"16777215\" WINSTYLE=\"fm_frame\" "
    "FULLSIZE=\"F\">\r\n"  // 6
    "   <FONTSETTING FONT=\"Arial\" SIZE=\"14\" COLOR=\"0\" HIGHLIGHT=\"255\" "
    "STYLE=\"fsBold\">\r\n"  // 7
    "   <TEXT ID=\"1\" X=\"50\" Y=\"60\" WIDTH=\"700\" HEIGHT=\"60\" TEXT=\"Willkommen\\0\">\r\n"  // 8
    "   <PICTURE ID=\"2\" X=\"50\" Y=\"150\" WIDTH=\"100\" HEIGHT=\"100\" NAME=\"Bild.bmp\">\r\n"  // 9
    "   <TXTBTTN ID=\"10\" X=\"600\" Y=\"500\" WIDTH=\"150\" HEIGHT=\"40\" TEXT=\"Weiter\\0\">\r\n"  // 10
    "   <BTTN ID=\"11\" X=\"50\" Y=\"500\" WIDTH=\"60\" HEIGHT=\"40\" NAME=\"Knopf.bmp\">\r\n"  // 11
    "   <PAINTBOX ID=\"3\" X=\"300\" Y=\"150\" WIDTH=\"50\" HEIGHT=\"50\" COLOR=\"255\">\r\n"  // 12
    "<RUN>\r\n"                                                                                // 13
    "   <DELAY WAIT=\"10\">\r\n"                                                               // 14
    "</RUN>\r\n"                                                                               // 15
    "</PAGE>\r\n"                                                                              // 16
    "<SUB ID=\"10\">\r\n"                                                                      // 17
    "<RUN>\r\n"                                                                                // 18
    "   <OPEN PAGE=\"2\">\r\n"                                                                 // 19
    "</RUN>\r\n"                                                                               // 20
    "</SUB>\r\n"                                                                               // 21
    "<SUB ID=\"11\">\r\n"                                                                      // 22
    "<RUN>\r\n"                                                                                // 23
    "   <EXECUTE ID=\"2\" DO=\"SetVisible\" COMMAND=\"F\">\r\n"                                // 24
    "</RUN>\r\n"                                                                               // 25
    "</SUB>\r\n"                                                                               // 26
    "<PAGE ID=\"2\">\r\n"                                                                      // 27
    "<FIRST>\r\n"                                                                              // 28
    "   <TEXT ID=\"1\" X=\"50\" Y=\"60\" WIDTH=\"700\" HEIGHT=\"60\" TEXT=\"Quiz\\0\">\r\n"    // 29
    "   <RANDOMBOX ID=\"40\" FILE=\"Quiz.rdi\">\r\n"                                           // 30
    "   <RAMBOX ID=\"41\" FILE=\"Punkte.txt\">\r\n"                                            // 31
    "   <EVENTBOX ID=\"80\">\r\n"                                                              // 32
    "   <TEXT ID=\"71\" X=\"200\" Y=\"420\" WIDTH=\"100\" HEIGHT=\"30\" TEXT=\"0\\0\">\r\n"    // 33
    "   <TXTBTTN ID=\"51\" X=\"50\" Y=\"170\" WIDTH=\"250\" HEIGHT=\"40\" TEXT=\"Terz\\0\">\r\n"  // 34
    "   <TXTBTTN ID=\"62\" X=\"450\" Y=\"270\" WIDTH=\"300\" HEIGHT=\"40\" TEXT=\"Neu\\0\">\r\n"  // 35
    "   <TXTBTTN ID=\"63\" X=\"600\" Y=\"520\" WIDTH=\"150\" HEIGHT=\"40\" TEXT=\"Fertig\\0\">\r\n"  // 36
    "<RUN>\r\n"                                                                              // 37
    "   <RANDOMEXECUTE NEXT ID=\"40\">\r\n"                                                  // 38
    "</RUN>\r\n"                                                                             // 39
    "</PAGE>\r\n"                                                                            // 40
    "<SUB ID=\"51\">\r\n"                                                                    // 41
    "<RUN>\r\n"                                                                              // 42
    "   <RANDOMEXECUTE CHECK VALUE=\"3\" ID=\"40\">\r\n"                                     // 43
    "   <EXECUTE ID=\"80\" DO=\"ExecuteEventBox\">\r\n"                                      // 44
    "</RUN>\r\n"                                                                             // 45
    "</SUB>\r\n"                                                                             // 46
    "<SUB ID=\"80\">\r\n"                                                                    // 47
    "<RUN>\r\n"                                                                              // 48
    "   <RAMEXECUTE ID=\"41\" RAM=\"Richtig\" ADDFROM FROM=\"40\" SOURCE=\"TRUE\">\r\n"      // 49
    "   <RAMEXECUTE ID=\"41\" RAM=\"Richtig\" WRITETO TO=\"71\">\r\n"                        // 50
    "</RUN>\r\n"                                                                             // 51
    "</SUB>\r\n"                                                                             // 52
    "<SUB ID=\"62\">\r\n"                                                                    // 53
    "<RUN>\r\n"                                                                              // 54
    "   <RANDOMEXECUTE NEXT ID=\"40\">\r\n"                                                  // 55
    "</RUN>\r\n"                                                                             // 56
    "</SUB>\r\n"                                                                             // 57
    "<SUB ID=\"63\">\r\n"                                                                    // 58
    "<RUN>\r\n"                                                                              // 59
    "   <OPEN PAGE=\"3\">\r\n"                                                               // 60
    "</RUN>\r\n"                                                                             // 61
    "</SUB>\r\n"                                                                             // 62
    "<PAGE ID=\"3\">\r\n"                                                                    // 63
    "<FIRST>\r\n"                                                                            // 64
    "   <TEXT ID=\"1\" X=\"50\" Y=\"60\" WIDTH=\"700\" HEIGHT=\"60\" TEXT=\"Ende\\0\">\r\n"  // 65
    "   <SCRIPTBOX ID=\"30\" X=\"50\" Y=\"200\" WIDTH=\"400\" HEIGHT=\"300\" "
    "FILE=\"Kasten\\Box.txt\">\r\n"                       // 66
    "<RUN>\r\n"                                           // 67
    "   <EXECUTE ID=\"30\" DO=\"ExecuteScriptBox\">\r\n"  // 68
    "   <MIDILOAD FILE=\"Lied.mid\">\r\n"                 // 69
    "</RUN>\r\n"                                          // 70
    "</PAGE>\r\n";                                        // 71

// The script box's script names its picture beside itself, in Kasten/.
const char* const kBoxScript =
    "<PAGE ID=\"1\">\r\n"
    "<FIRST>\r\n"
    "   <PICTURE ID=\"1\" X=\"0\" Y=\"0\" WIDTH=\"100\" HEIGHT=\"100\" NAME=\"Note.bmp\">\r\n"  // 3
    "<RUN>\r\n"
    "</RUN>\r\n"
    "</PAGE>\r\n";

const char* const kQuiz =
    "<RANDOM TYPE=\"MEX\" FILE=\"Quiz.bsp\" NREPEAT=\"1\" LOWESTKEY=\"60\">\r\n"
    "<ADDMIDI NAME=\"a\" ANSWER=\"3\" EXAMPLE=\"1\" START=\"1\" NMSG=\"2\" NMSGFOREASY=\"2\">\r\n";

// NBEAT before BEAT: the reader takes BEAT from inside NBEAT.
const char* const kHiddenBeat =
    "<RANDOM TYPE=\"MIDI\" FILE=\"Lied.mid\" NREPEAT=\"1\" BARLENGTH=\"4\">\r\n"
    "<ADDMIDI NAME=\"a\" ANSWER=\"3\" BAR=\"1\" NBEAT=\"4\" BEAT=\"1\" NBEATFOREASY=\"1\">\r\n";

// An entry on line 3 before the settings line that gives it its mode.
const char* const kPictureEntryFirst =
    "; Bilder\r\n"
    "\r\n"
    "<ADDPICTURE ANSWER=\"3\" PAGE=\"2\">\r\n"
    "<RANDOM TYPE=\"PICTURE\">\r\n"
    "<ADDPICTURE ANSWER=\"3\" PAGE=\"2\">\r\n";

// Returns a new map on each call, so a test can change its copy without touching what the next one
// gets. The files hang together: Start.ini names Kurs.txt, whose lines name the pictures, the
// boxes' data files, the MIDI file and the box script, and Quiz.rdi in turn names Quiz.bsp. A file
// renamed here has to be renamed where it is used as well, or the clean lesson gets a finding.
Files CleanLesson() {
    // Box.txt is keyed with a slash, from which WriteLesson makes the sub-folder, while the script
    // names it with a backslash, so the clean lesson also covers that spelling. The \\0 in the
    // scripts is a backslash and a zero, two characters, so it does not cut the C strings short
    // when they become std::string.
    return {
        {"Start.ini", "Kurs.txt\r\n"},
        {"Kurs.txt", kScript},
        {"Kasten/Box.txt", kBoxScript},
        {"Kasten/Note.bmp", TinyBmp()},
        {"Bild.bmp", TinyBmp()},
        {"Knopf.bmp", TinyBmp()},
        {"Quiz.rdi", kQuiz},
        {"Quiz.bsp", kExamples},
        {"Lied.mid", kOneBarMidi},
        {"Punkte.txt", "<VAR NAME=\"Richtig\" TYPE=\"I\" VALUE=\"0\" TEXT=\"\">\r\n"},
    };
}

// One row is one edit of the clean lesson and the one finding it must bring about. File, Find and
// Replace steer Mutated; At, Level and Says are put together by the test to recognise the finding
// in the report.
struct Mistake {
    // Serves three purposes: gtest uses it as the test's name, WriteLesson as the end of the
    // folder name, and Mutated to pick out the row that needs an extra file. gtest accepts
    // letters, digits and underscores here and refuses duplicates, so a new row needs a name of
    // its own in that form.
    const char* Name;
    // Has to be a key of CleanLesson, spelt the same, with a slash for the sub-folder. An unknown
    // name would add an empty file to the lesson instead of changing one.
    const char* File;     // the file the mutation changes
    const char* Find;     // the text it replaces (the first occurrence); "" replaces the file
    // Held as a C string, so what gets written ends before the first zero byte; png_under_bmp_name
    // writes the eight bytes up to and including the \n after 0x1A. An empty text deletes what
    // Find matched, as picture_name_missing does.
    const char* Replace;  // the text written instead
    const char* At;       // "FILE:LINE" of the expected finding
    const char* Level;    // "error" or "warning"
    // Searched for as a plain substring with its case, so the advice at the end of a message can
    // be reworded without touching the rows that do not quote it. It should hold what sets this
    // finding apart from others of the same level on the same line, such as the wrong word or the
    // ID.
    const char* Says;     // a piece of its message
};

// Forty-three everyday mistakes first, then the drifts and the rest of the checker's kinds.
const Mistake kMistakes[] = {
    {"misspelt_command", "Kurs.txt", "<OPEN PAGE=\"2\">", "<OPN PAGE=\"2\">", "Kurs.txt:19",
     "error", "unknown tag <OPN (did you mean <OPEN?)"},
    {"misspelt_text_button", "Kurs.txt", "<TXTBTTN ID=\"10\"", "<TXTBUTTON ID=\"10\"",
     "Kurs.txt:10", "error", "unknown tag <TXTBUTTON (did you mean <TXTBTTN?)"},
    {"misspelt_picture_tag", "Kurs.txt", "<PICTURE ID=\"2\"", "<PICTUR ID=\"2\"", "Kurs.txt:9",
     "error", "(did you mean <PICTURE?)"},
    {"misspelt_random_word", "Kurs.txt", "<RANDOMEXECUTE NEXT ID=\"40\">\r\n</RUN>\r\n</SUB>",
     "<RANDOMEXECUTE NXT ID=\"40\">\r\n</RUN>\r\n</SUB>", "Kurs.txt:55", "error",
     "has no word NXT (did you mean NEXT?)"},
    {"misspelt_do_word", "Kurs.txt", "DO=\"ExecuteEventBox\"", "DO=\"ExecuteEvent\"", "Kurs.txt:44",
     "error", "(did you mean EXECUTEEVENTBOX?)"},
    {"misspelt_ram_word", "Kurs.txt", "ADDFROM FROM", "ADDFORM FROM", "Kurs.txt:49", "error",
     "has no word ADDFORM (did you mean ADDFROM?)"},
    {"misspelt_width", "Kurs.txt", "WIDTH=\"100\"", "WIDHT=\"100\"", "Kurs.txt:9", "error",
     "has no attribute WIDHT (did you mean WIDTH?)"},
    {"misspelt_page_attribute", "Kurs.txt", "<OPEN PAGE=\"2\">", "<OPEN PAGES=\"2\">",
     "Kurs.txt:19", "error", "has no attribute PAGES (did you mean PAGE?)"},
    {"misspelt_name", "Kurs.txt", "NAME=\"Bild.bmp\"", "NAM=\"Bild.bmp\"", "Kurs.txt:9", "error",
     "has no attribute NAM (did you mean NAME?)"},
    {"misspelt_rdi_answer", "Quiz.rdi", "ANSWER=", "ANSWR=", "Quiz.rdi:2", "error",
     "has no attribute ANSWR (did you mean ANSWER?)"},
    {"letter_o_in_number", "Kurs.txt", "X=\"600\" Y=\"500\"", "X=\"6O0\" Y=\"500\"", "Kurs.txt:10",
     "error", "X=\"6O0\" is no whole number; the player reads it as 60"},
    {"colour_word", "Kurs.txt", "COLOR=\"0\" HIGHLIGHT", "COLOR=\"white\" HIGHLIGHT", "Kurs.txt:7",
     "error", "COLOR=\"white\" is no colour number; the player reads it as 0"},
    {"paint_colour_word", "Kurs.txt", "COLOR=\"255\"", "COLOR=\"red\"", "Kurs.txt:12", "error",
     "COLOR=\"red\" is no colour number"},
    {"decimal_wait", "Kurs.txt", "WAIT=\"10\"", "WAIT=\"1.5\"", "Kurs.txt:14", "error",
     "conversion error"},
    {"word_for_value", "Kurs.txt", "CHECK VALUE=\"3\"", "CHECK VALUE=\"one\"", "Kurs.txt:43",
     "error", "VALUE=\"one\" is no whole number; the player reads it as 0"},
    {"letter_in_id", "Kurs.txt", "<TEXT ID=\"71\"", "<TEXT ID=\"7l\"", "Kurs.txt:33", "error",
     "ID=\"7l\" is no whole number; the player reads it as 7"},
    {"missing_closing_quote", "Kurs.txt", "HEIGHT=\"100\" NAME", "HEIGHT=\"100 NAME", "Kurs.txt:9",
     "error", "a closing quote is missing"},
    {"unknown_window_style", "Kurs.txt", "fm_frame", "frame", "Kurs.txt:6", "error",
     "WINSTYLE=\"frame\" is no word the player knows"},
    {"visible_true", "Kurs.txt", "HEIGHT=\"60\" TEXT=\"Willkommen",
     "HEIGHT=\"60\" VISIBLE=\"true\" TEXT=\"Willkommen", "Kurs.txt:8", "error",
     "VISIBLE=\"true\" is read as false"},
    {"missing_end_of_run", "Kurs.txt", "COMMAND=\"F\">\r\n</RUN>\r\n</SUB>\r\n",
     "COMMAND=\"F\">\r\n", "Kurs.txt:22", "error",
     "SUB block 11 has no </RUN>, so its run goes on into the next block's commands"},
    {"missing_end_of_run_before_end_of_block", "Kurs.txt", "COMMAND=\"F\">\r\n</RUN>\r\n",
     "COMMAND=\"F\">\r\n", "Kurs.txt:22", "warning", "its run ends at </SUB> instead"},
    {"missing_end_of_page_run", "Kurs.txt", "   <DELAY WAIT=\"10\">\r\n</RUN>\r\n</PAGE>\r\n",
     "   <DELAY WAIT=\"10\">\r\n", "Kurs.txt:4", "error",
     "its run goes on into the next block's commands"},
    {"missing_end_of_page", "Kurs.txt", "</RUN>\r\n</PAGE>\r\n<SUB ID=\"10\">",
     "</RUN>\r\n<SUB ID=\"10\">", "Kurs.txt:4", "warning", "page 1 has no </PAGE>"},
    {"missing_end_of_sub", "Kurs.txt", "</RUN>\r\n</SUB>\r\n<SUB ID=\"11\">",
     "</RUN>\r\n<SUB ID=\"11\">", "Kurs.txt:17", "warning", "SUB block 10 has no </SUB>"},
    {"missing_first", "Kurs.txt", "<PAGE ID=\"3\">\r\n<FIRST>\r\n", "<PAGE ID=\"3\">\r\n\r\n",
     "Kurs.txt:63", "error", "page 3 has no <FIRST>, so the player builds none of its elements"},
    {"ram_box_id_wrong", "Kurs.txt", "<RAMEXECUTE ID=\"41\" RAM=\"Richtig\" WRITETO",
     "<RAMEXECUTE ID=\"42\" RAM=\"Richtig\" WRITETO", "Kurs.txt:50", "error",
     "ID=\"42\" of <RAMEXECUTE aims at no variable box"},
    {"random_box_id_wrong", "Kurs.txt", "CHECK VALUE=\"3\" ID=\"40\"", "CHECK VALUE=\"3\" ID=\"4\"",
     "Kurs.txt:43", "error", "ID=\"4\" of <RANDOMEXECUTE aims at no random exercise box"},
    {"random_next_id_wrong", "Kurs.txt", "<RUN>\r\n   <RANDOMEXECUTE NEXT ID=\"40\">",
     "<RUN>\r\n   <RANDOMEXECUTE NEXT ID=\"41\">", "Kurs.txt:38", "error",
     "page 2 has none with ID 41"},
    {"write_to_nowhere", "Kurs.txt", "WRITETO TO=\"71\"", "WRITETO TO=\"72\"", "Kurs.txt:50",
     "error", "TO=\"72\" of <RAMEXECUTE aims at no text or text button"},
    {"add_from_nowhere", "Kurs.txt", "FROM=\"40\"", "FROM=\"45\"", "Kurs.txt:49", "error",
     "FROM=\"45\" of <RAMEXECUTE aims at no exercise box or variable box"},
    {"variable_misspelt", "Kurs.txt", "RAM=\"Richtig\" WRITETO", "RAM=\"richtig\" WRITETO",
     "Kurs.txt:50", "error", "the variable richtig is not in the variable file Punkte.txt"},
    {"set_visible_nowhere", "Kurs.txt", "<EXECUTE ID=\"2\" DO=\"SetVisible\"",
     "<EXECUTE ID=\"5\" DO=\"SetVisible\"", "Kurs.txt:24", "error",
     "ID=\"5\" of <EXECUTE aims at no element"},
    {"event_box_missing_on_page", "Kurs.txt", "   <EVENTBOX ID=\"80\">\r\n", "   \r\n",
     "Kurs.txt:44", "error", "ID=\"80\" of <EXECUTE aims at no element"},
    {"script_box_id_wrong", "Kurs.txt", "<EXECUTE ID=\"30\"", "<EXECUTE ID=\"31\"", "Kurs.txt:68",
     "error", "ID=\"31\" of <EXECUTE aims at no script box"},
    {"two_elements_one_id", "Kurs.txt", "<TEXT ID=\"71\"", "<TEXT ID=\"1\"", "Kurs.txt:33",
     "warning", "page 2 has a second element with ID 1 (the first on line 29)"},
    {"element_outside_page", "Kurs.txt", "X=\"300\" Y=\"150\"", "X=\"900\" Y=\"150\"",
     "Kurs.txt:12", "warning", "wholly outside the page (800 x 600"},
    {"picture_cut_short", "Bild.bmp", "", "BM\x36\x00\x00\x00", "Kurs.txt:9", "error",
     "picture file Bild.bmp cannot be decoded as a Windows bitmap"},
    {"text_under_jpg_name", "Kurs.txt", "NAME=\"Bild.bmp\"", "NAME=\"Liesmich.jpg\"", "Kurs.txt:9",
     "error", "the file is a text file"},
    {"png_under_bmp_name", "Knopf.bmp", "", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "Kurs.txt:11", "error",
     "the file is a PNG picture"},
    {"picture_missing", "Kurs.txt", "NAME=\"Bild.bmp\"", "NAME=\"Bld.bmp\"", "Kurs.txt:9", "error",
     "picture file Bld.bmp does not exist"},
    {"picture_name_missing", "Kurs.txt", " NAME=\"Bild.bmp\"", "", "Kurs.txt:9", "error",
     "NAME is missing"},
    {"unreached_after_close_all", "Kurs.txt", "   <OPEN PAGE=\"3\">",
     "   <CLOSEALL>\r\n   <OPEN PAGE=\"3\">", "Kurs.txt:64", "warning", "page 3 is never shown"},
    {"open_missing_page", "Kurs.txt", "<OPEN PAGE=\"3\">", "<OPEN PAGE=\"9\">", "Kurs.txt:60",
     "error", "<OPEN> names page 9, which the script does not have"},
    {"button_without_sub", "Kurs.txt", "<SUB ID=\"62\">", "<SUB ID=\"64\">", "Kurs.txt:35", "error",
     "has no <SUB ID=\"62\"> block"},
    // Drifts and the rest of the kinds.
    {"element_before_first", "Kurs.txt", "<PAGE ID=\"3\">\r\n<FIRST>\r\n",
     "<PAGE ID=\"3\">\r\n   <TEXT ID=\"9\" TEXT=\"vorher\\0\">\r\n<FIRST>\r\n", "Kurs.txt:64",
     "warning", "stands before <FIRST>, so the player passes over it"},
    {"entry_before_settings", "Quiz.rdi", "", kPictureEntryFirst, "Quiz.rdi:3", "warning",
     "comes before a <RANDOM line of its kind"},
    {"hidden_rdi_attribute", "Quiz.rdi", "", kHiddenBeat, "Quiz.rdi:2", "warning",
     "the player reads BEAT from inside the longer attribute NBEAT="},
    {"rdi_entry_after_a_tab", "Quiz.rdi", "<ADDMIDI", "\t<ADDMIDI", "Quiz.rdi:2", "error",
     "the line starts with a tab"},
    {"page_id_no_plain_number", "Kurs.txt", "<PAGE ID=\"3\">", "<PAGE ID=\"3a\">", "Kurs.txt:63",
     "warning", "page ID \"3a\" is no plain number, so OPEN and buttons never find it"},
    {"box_picture_beside_box_script", "Kasten/Box.txt", "Note.bmp", "Bild2.bmp", "Kasten/Box.txt:3",
     "error",
     "picture file Bild2.bmp does not exist; put it beside "
     "Kasten\\Box.txt"},
    {"variable_value_not_integer", "Punkte.txt", "VALUE=\"0\"", "VALUE=\"null\"", "Punkte.txt:1",
     "error", "the integer variable Richtig holds VALUE=\"null\""},
    {"midi_file_missing", "Kurs.txt", "<MIDILOAD FILE=\"Lied.mid\">", "<MIDILOAD FILE=\"Lid.mid\">",
     "Kurs.txt:69", "error", "MIDI file Lid.mid does not exist"},
    {"script_box_file_missing", "Kurs.txt", "FILE=\"Kasten\\Box.txt\"", "FILE=\"Box.txt\"",
     "Kurs.txt:66", "error", "script-box script file Box.txt does not exist"},
    {"element_among_commands", "Kurs.txt", "   <DELAY WAIT=\"10\">",
     "   <TEXT ID=\"5\" TEXT=\"Hallo\\0\">", "Kurs.txt:14", "error",
     "this element stands among the commands after <RUN>"},
    {"unknown_definition_tag", "Kurs.txt", "<SCRIPTINFO TYPE", "<SCRIPTINF TYPE", "Kurs.txt:2",
     "error", "(did you mean <SCRIPTINFO?)"},
};

Files Mutated(const Mistake& mistake) {
    Files files = CleanLesson();
    // The reference points into the map, so the edits below change the lesson itself. An entry of
    // a std::map stays where it is when another is inserted, so the extra file added further down
    // does not disturb it.
    std::string& content = files[mistake.File];
    // An empty Find needs its own branch: searching for an empty string succeeds at position 0,
    // and the replacement would then be put in front of the old content instead of taking its
    // place.
    if (std::string(mistake.Find).empty()) {
        content = mistake.Replace;
    } else {
        const std::size_t at = content.find(mistake.Find);
        // A row whose text no longer occurs, perhaps after a change to kScript, is named here
        // instead of failing later with a puzzling report. It is EXPECT because ASSERT returns
        // without a value, which a function that returns Files cannot do.
        EXPECT_NE(at, std::string::npos) << mistake.Name << ": the clean lesson lacks its text";
        // EXPECT does not stop the function, so the position is tested again; replace throws
        // std::out_of_range when it is given npos. The lesson then goes on unedited, and the row
        // has already been marked as failed.
        if (at != std::string::npos)
            content.replace(at, std::string(mistake.Find).size(), mistake.Replace);
    }
    // This row needs two changes, a new name in the script and a file of that name holding plain
    // text. A row describes one edit, so the file is added here. The name is wrapped in
    // std::string because comparing two char pointers would compare addresses, not letters.
    if (std::string(mistake.Name) == "text_under_jpg_name") files["Liesmich.jpg"] = "Hallo\r\n";
    return files;
}

// The ground the table stands on. The rows look for one finding among whatever is reported, so a
// finding that the unedited lesson already had could satisfy a row without its mistake being
// noticed. Anything added to the lesson has to keep this report empty.
TEST(MistakeTable, CleanLessonIsClean) {
    EXPECT_EQ(ReportOf(WriteLesson("clean", CleanLesson())), std::vector<std::string>());
    Files startPageOff = CleanLesson();
    // Replaces the whole start file, so the script name is now followed by the option on the same
    // line. The report must stay empty, which shows that the checker does not take the option for
    // part of the file name.
    startPageOff["Start.ini"] = "Kurs.txt (StartPage=off)\r\n";
    EXPECT_EQ(ReportOf(WriteLesson("clean_start_page_off", startPageOff)),
              std::vector<std::string>());
}

// Carries no state; it exists so that the rows of kMistakes can be handed to one test body through
// GetParam.
class MistakeRow : public testing::TestWithParam<Mistake> {};

TEST_P(MistakeRow, IsReportedAtItsLine) {
    const Mistake& mistake = GetParam();
    const auto report = ReportOf(WriteLesson(mistake.Name, Mutated(mistake)));
    const std::string start = std::string(mistake.At) + ": " + mistake.Level + ": ";
    bool found = false;
    // Place and message have to fit in the same line of the report. A finding at the right line
    // with other words, or the right words at another line, leaves found false.
    for (const std::string& line : report)
        found = found || (line.starts_with(start) && line.find(mistake.Says) != std::string::npos);
    // The report is printed in full because a bare false would not tell whether the finding is
    // absent, at another line or worded differently.
    EXPECT_TRUE(found) << "expected " << start << "..." << mistake.Says << "\ngot:\n"
                       << testing::PrintToString(report);
}

// The generator turns each row into a test of its own, such as
// Everyday/MistakeRow.IsReportedAtItsLine/misspelt_command, so one mistake can be run alone with a
// filter, and rows can be inserted or moved without renaming the others.
INSTANTIATE_TEST_SUITE_P(Everyday, MistakeRow, testing::ValuesIn(kMistakes),
                         [](const testing::TestParamInfo<Mistake>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kinetra::lint
