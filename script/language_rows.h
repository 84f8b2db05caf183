/*
 * Constant tables that tie the opening tag of a line to its code, the attributes read from it and
 * its effect on a section, a run or a page. The attribute lists come first and the rows point into
 * them, so a list has to stand above its row. An operation is reached in two steps: the command
 * row names a word table, the word found picks a row there, and that row's list carries the
 * reading on. Defaults are kept as text, numbers included, and become values only when a reader
 * asks for them.
 */
#pragma once
// The rows of the lesson language (script/language.h describes what a row holds). They are
// data the compiler can see, so that the engine's table of builders and handlers is checked
// against them row by row when it is compiled: a kind or a command code without its function
// does not build. Everyone else asks for them through the functions of script/language.h.
#include <cstdint>
#include <string_view>

#include "script/language.h"

namespace kinetra::language_rows {

using V = ValueKind;
using F = FileRole;
using T = ElementTarget;
using A = AttributeRule;

// Attribute lists, each in the order its line is read.
#define KINETRA_PLACEMENT                                                                    \
    A{"ID=\"", V::Integer, "100"}, A{"X=\"", V::Integer, "10"}, A{"Y=\"", V::Integer, "10"}, \
        A{"WIDTH=\"", V::Integer, "20"}, A {                                                 \
        "HEIGHT=\"", V::Integer, "20"                                                        \
    }

// The rules from here to NLINE are shared. Each list holds its own copy, so a new default here
// reaches every list that names the rule: a missing VISIBLE counts as true for a button, a text
// and a paint box alike.
inline constexpr A kVisible{"VISIBLE=\"", V::Flag, "T"};
inline constexpr A kPictureName{"NAME=\"", V::File, "", F::Picture};
inline constexpr A kNPic{"NPIC=\"", V::Integer, "1"};
inline constexpr A kNLine{"NLINE=\"", V::Integer, "1"};

inline constexpr A kPictureButton[] = {KINETRA_PLACEMENT, kPictureName, kVisible};
// TEXT stands last because its value can run on over the following lines; VISIBLE is taken before
// that starts. The default is two characters, a backslash and a 0, not a null character.
inline constexpr A kTextElement[] = {KINETRA_PLACEMENT, kVisible, A{"TEXT=\"", V::Text, "\\0"}};
inline constexpr A kPicture[] = {KINETRA_PLACEMENT, kPictureName, kVisible, kNPic, kNLine};
inline constexpr A kPaintBox[] = {KINETRA_PLACEMENT, A{"NAME=\"", V::String, ""},
                                  A{"COLOR=\"", V::PaintColour, "0"}, kVisible,
                                  A{"FRAME=\"", V::Flag, "F"}};
inline constexpr std::string_view kWinStyles[] = {"FM_FRAME", "FM_WINDOW", "FM_NONE"};
// A page setting lists no ID. Its tag also begins with <PAGE, and the missing ID key is what tells
// it from the opening line of a page block when lines are searched by tag and key.
inline constexpr A kPageSetting[] = {
    A{"WIDTH=\"", V::Integer, "200"}, A{"HEIGHT=\"", V::Integer, "200"},
    A{"COLOR=\"", V::Colour, "0"},
    A{"WINSTYLE=\"", V::Word, "fm_frame", F::None, T::None, kWinStyles},
    A{"FULLSIZE=\"", V::Flag, "T"}};
inline constexpr std::string_view kFontStyles[] = {"FSBOLD", "FSITALIC", "FSUNDERLINE"};
inline constexpr A kFontSetting[] = {
    A{"COLOR=\"", V::Colour, "0"}, A{"HIGHLIGHT=\"", V::Colour, "0"}, A{"FONT=\"", V::String, ""},
    A{"SIZE=\"", V::Integer, "10"}, A{"STYLE=\"", V::Word, "", F::None, T::None, kFontStyles}};
inline constexpr A kBackground[] = {A{"FILE=\"", V::File, "", F::Background}};
inline constexpr A kAnimation[] = {KINETRA_PLACEMENT, kPictureName, kVisible};
// An event box has a position but no size, so its rules are written out; KINETRA_PLACEMENT would
// add WIDTH and HEIGHT.
inline constexpr A kEventBox[] = {A{"ID=\"", V::Integer, "100"}, A{"X=\"", V::Integer, "10"},
                                  A{"Y=\"", V::Integer, "10"}, A{"NAME=\"", V::String, ""}};
// TYPE is a string here, the form ScriptBoxKindOf takes: it knows 1 and 2, so the default 0 stands
// for a normal script.
inline constexpr A kScriptBox[] = {KINETRA_PLACEMENT, A{"FILE=\"", V::File, "", F::Script},
                                   A{"TYPE=\"", V::String, "0"}};
inline constexpr A kVariableBox[] = {KINETRA_PLACEMENT, A{"NAME=\"", V::String, ""},
                                     A{"FILE=\"", V::File, "", F::Variables}};
inline constexpr A kMemoryGame[] = {KINETRA_PLACEMENT, kPictureName, kVisible, kNPic, kNLine};
inline constexpr A kRandomBox[] = {KINETRA_PLACEMENT, A{"FILE=\"", V::File, "", F::RandomData}};

#undef KINETRA_PLACEMENT

using E = ElementKind;
using S = SectionEffect;
using P = PictureUse;
// A row that stops after its attribute list leaves the rest to the defaults of ElementRow. The two
// rows that read kTextElement also set the flag for text that runs on, which BuiltElementLines
// needs to step over the extra lines. <RUN and <TXTFIELD read nothing and end the section, so a
// walk does not reach elements written after them.
inline constexpr ElementRow kElementRows[] = {
    {"<RAMBOX ", E::VariableBox, kVariableBox},
    {"<RANDOMPICT", E::RandomPicture, kPicture, S::Builds, false, false, P::RandomFrame},
    {"<RANDOMBOX", E::RandomExerciseBox, kRandomBox},
    {"<ANIMATION", E::Animation, kAnimation, S::Builds, false, false, P::WholeStrip},
    {"<BTTN", E::PictureButton, kPictureButton, S::Builds, true, false, P::ButtonHalves},
    {"<COUNTER", E::Counter, {}, S::PassedOver},
    {"<FONTSETTING", E::FontSetting, kFontSetting},
    {"<BACKGROUND", E::Background, kBackground, S::Builds, false, false, P::WholePage},
    {"<MOVIE", E::Movie, {}, S::PassedOver},
    {"<PICTURE", E::Picture, kPicture, S::Builds, false, false, P::Picture},
    {"<PAGESETTING", E::PageSetting, kPageSetting, S::SetsPage},
    {"<PAINTBOX", E::PaintBox, kPaintBox},
    {"<RUN", E::RunSection, {}, S::EndsSection},
    {"<TEXT", E::Text, kTextElement, S::Builds, false, true},
    {"<TXTFIELD", E::TextField, {}, S::EndsSection},
    {"<TXTBTTN", E::TextButton, kTextElement, S::Builds, true, true},
    {"<EVENTBOX", E::EventBox, kEventBox},
    {"<SCRIPTBOX", E::ScriptBox, kScriptBox},
    {"<MEMORYBOX", E::MemoryGame, kMemoryGame, S::Builds, true, false, P::WholeStrip},
};

inline constexpr A kWait[] = {A{"WAIT=\"", V::Integer, "1"}};
inline constexpr A kOpen[] = {A{"PAGE=\"", V::PageId, "1"}};
// These are the words of kExecuteRows once more, in the same order; a new operation has to be
// entered in both places and in ExecuteOperation.
inline constexpr std::string_view kExecuteWords[] = {"SETVISIBLE", "SETTEXT", "EXECUTEEVENTBOX",
                                                     "EXECUTESCRIPTBOX", "CLOSESCRIPTBOX"};
// The default ID 100 is also what KINETRA_PLACEMENT gives an element without an ID, so the two
// meet when both leave it out. The default of DO contains none of the listed words, so a missing
// DO chooses no operation.
inline constexpr A kExecute[] = {A{"ID=\"", V::ElementId, "100", F::None, T::AnyElement},
                                 A{"DO=\"", V::Word, "exe_Null", F::None, T::None, kExecuteWords},
                                 A{"COMMAND=\"", V::String, "T"}};
// Only what is read before the operation is known stands here; VALUE, FROM or TO follow from the
// list of the chosen row in kRamRows, through RowReader::Continue. Taking RAM off first also keeps
// a variable's name from being mistaken for an operation word.
inline constexpr A kRamExecute[] = {A{"ID=\"", V::ElementId, "0", F::None, T::VariableBox},
                                    A{"RAM=\"", V::VariableName, ""}};
inline constexpr A kWriteIni[] = {A{"NAME=\"", V::String, "ON"}};
inline constexpr A kMidiLoad[] = {A{"FILE=\"", V::File, "", F::MidiFile}};
inline constexpr A kPlayWave[] = {A{"FILE=\"", V::File, "", F::AudioFile}};

using C = CommandCode;
using R = RunEffect;
using W = WordTable;
// The bracket belongs to the tag: it keeps <EXECUTE from being found inside <RANDOMEXECUTE, and
// <DELAY inside <RESETZERODELAY. Three closing tags share EndRun, and their rows agree in all but
// the tag, so a lookup by code may return whichever it likes. The run effect decides whether
// WalkRun looks beyond the line.
inline constexpr CommandRow kCommandRows[] = {
    {"<PRINT", C::Print, {}},
    {"<CLOSEALL", C::CloseAll, {}, R::Ends},
    {"<DELAY", C::Delay, kWait, R::Waits},
    {"<RESETZERODELAY", C::ResetZeroDelay, {}},
    {"<ZERODELAY", C::ZeroDelay, kWait, R::Waits},
    {"</RUN", C::EndRun, {}, R::Ends},
    {"</SUB", C::EndRun, {}, R::Ends},
    {"</PAGE", C::EndRun, {}, R::Ends},
    {"<OPEN", C::Open, kOpen, R::OpensPage},
    {"<INCCOUNTER", C::IncCounter, {}},
    {"<MOVIEGO", C::MovieGo, {}},
    {"<MOVECURSOR", C::MoveCursor, {}},
    {"<EXECUTE", C::Execute, kExecute, R::GoesOn, W::Execute},
    {"<SETCURSOR", C::SetCursor, {}, R::Ends},
    {"<STOPAPP", C::StopApp, {}, R::Stops},
    {"<RANDOMEXECUTE", C::RandomExecute, {}, R::ByOperation, W::Random},
    {"<RAMEXECUTE", C::RamExecute, kRamExecute, R::GoesOn, W::Ram},
    {"<WRITEINI", C::WriteIni, kWriteIni},
    {"<MIDILOAD", C::MidiLoad, kMidiLoad},
    {"<MIDIPLAY", C::MidiPlay, {}},
    {"<MIDIRANDOM", C::MidiRandom, {}, R::Ends},
    {"<MIDIAGAIN", C::MidiAgain, {}, R::Ends},
    {"<MIDIEASY", C::MidiEasy, {}, R::Ends},
    {"<MIDICHECKEXAMPLE", C::MidiCheckExample, {}, R::Ends},
    {"<PLAYWAVE", C::PlayWave, kPlayWave},
};

using O = OperationReach;
// Lets one OperationRow type serve three enums. The number means something only together with its
// word table: 1 is SetVisible, AddEnter or Next.
template <class Op>
constexpr std::uint8_t N(Op op) {
    return static_cast<std::uint8_t>(op);
}

using X = ExecuteOperation;
inline constexpr OperationRow kExecuteRows[] = {
    {"SETVISIBLE", N(X::SetVisible), {}, O::Nothing, T::AnyElement},
    {"SETTEXT", N(X::SetText), {}, O::Nothing, T::AnyElement},
    {"EXECUTEEVENTBOX", N(X::ExecuteEventBox), {}, O::RunsSub, T::AnyElement},
    {"EXECUTESCRIPTBOX", N(X::ExecuteScriptBox), {}, O::OpensScriptBox, T::ScriptBox},
    {"CLOSESCRIPTBOX", N(X::CloseScriptBox), {}, O::ClosesScriptBox, T::ScriptBox},
};

inline constexpr A kEnter[] = {A{"VALUE=\"", V::String, ""}};
// A missing FROM reads as -2 and not as -1, because -1 already means the script's own exercise
// box.
inline constexpr A kFrom[] = {A{"FROM=\"", V::ElementId, "-2", F::None, T::ExerciseSource},
                              A{"SOURCE=\"", V::String, ""}};
inline constexpr A kWriteTo[] = {A{"TO=\"", V::ElementId, "-2", F::None, T::TextElement}};
using M = RamOperation;
inline constexpr OperationRow kRamRows[] = {
    {"ADDENTER", N(M::AddEnter), kEnter, O::Nothing, T::VariableBox},
    {"SETENTER", N(M::SetEnter), kEnter, O::Nothing, T::VariableBox},
    {"ADDFROM", N(M::AddFrom), kFrom, O::Nothing, T::VariableBox},
    {"SUBFROM", N(M::SubFrom), kFrom, O::Nothing, T::VariableBox},
    {"SETFROM", N(M::SetFrom), kFrom, O::Nothing, T::VariableBox},
    {"WRITETO", N(M::WriteTo), kWriteTo, O::Nothing, T::VariableBox},
};

// A missing ID reads as -1, which names no box on the page.
inline constexpr A kBoxId{"ID=\"", V::ElementId, "-1", F::None, T::RandomExerciseBox};
inline constexpr A kNext[] = {kBoxId};
// VALUE is listed before ID, so it must be asked for first. Asking a RowReader for ID moves it
// past both rules, and a later request for VALUE throws.
inline constexpr A kCheck[] = {A{"VALUE=\"", V::Integer, "0"}, kBoxId};
inline constexpr std::string_view kPlayWords[] = {"AGAIN", "EASY"};
inline constexpr A kPlay[] = {A{"COMMAND=\"", V::Word, "", F::None, T::None, kPlayWords}, kBoxId};
using Q = RandomOperation;
// EXECUTE has to stay last. The tag <RANDOMEXECUTE contains that word, so a search going down the
// rows would otherwise take each CHECK or NEXT line for Execute.
inline constexpr OperationRow kRandomRows[] = {
    {"CHECK", N(Q::Check), kCheck, O::Nothing, T::RandomExerciseBox},
    {"NEXT", N(Q::Next), kNext, O::ChoosesPage, T::RandomExerciseBox},
    {"EXECUTE", N(Q::Execute), kPlay, O::Nothing, T::RandomExerciseBox},
};

inline constexpr std::string_view kScriptTypes[] = {"RANDOMPICTURE", "RANDOMPAGE", "NORMAL"};
inline constexpr A kScriptInfo[] = {
    A{"TYPE=\"", V::Word, "Normal", F::None, T::None, kScriptTypes}};
// The same tag as the element <RANDOMBOX, but a box in the definition block has no place on a
// page, so only its file is read.
inline constexpr A kDefinitionRandomBox[] = {A{"FILE=\"", V::File, "", F::RandomData}};
using D = DefinitionTag;
inline constexpr DefinitionRow kDefinitionRows[] = {
    {"<SCRIPTINFO", D::ScriptInfo, kScriptInfo},
    {"<RANDOMBOX", D::RandomBox, kDefinitionRandomBox},
    {"<PAGESETTING", D::PageSetting, {}},
    {"<FONTSETTING", D::FontSetting, {}},
    {"</DEFINITION", D::End, {}},
};

// TYPE starts with MI for MIDI files, with M for examples; anything else is pictures.
inline constexpr std::string_view kBoxTypes[] = {"MI", "M", "PICTURE"};
// Read on its own before the settings lists below, because its value gives the mode that chooses
// between them. The blank default matches no word and so means pictures.
inline constexpr A kRdiType{"TYPE=\"", V::Word, " ", F::None, T::None, kBoxTypes};
inline constexpr A kMidiFileSettings[] = {
    A{"FILE=\"", V::File, " ", F::MidiFile}, A{"NREPEAT=\"", V::Integer, "1"},
    A{"TEMPO=\"", V::Integer, "60"}, A{"BARLENGTH=\"", V::Integer, "8"}};
inline constexpr A kExampleSettings[] = {
    A{"FILE=\"", V::File, " ", F::ExampleFile}, A{"NREPEAT=\"", V::Integer, "1"},
    A{"TEMPO=\"", V::Integer, "60"}, A{"LOWESTKEY=\"", V::Integer, "8"}};
inline constexpr A kPictureEntry[] = {A{"ANSWER=\"", V::Integer, "1"},
                                      A{"PICTURE=\"", V::Integer, "1"},
                                      A{"PAGE=\"", V::PageId, "1"}};
inline constexpr A kMidiFileEntry[] = {
    A{"NAME=\"", V::String, ""},    A{"ANSWER=\"", V::Integer, "1"},
    A{"BAR=\"", V::Integer, "1"},   A{"BEAT=\"", V::Integer, "1"},
    A{"NBEAT=\"", V::Integer, "1"}, A{"NBEATFOREASY=\"", V::Integer, "1"}};
inline constexpr A kExampleEntry[] = {
    A{"NAME=\"", V::String, ""},      A{"ANSWER=\"", V::Integer, "1"},
    A{"EXAMPLE=\"", V::Integer, "1"}, A{"START=\"", V::Integer, "1"},
    A{"NMSG=\"", V::Integer, "1"},    A{"NMSGFOREASY=\"", V::Integer, "1"}};
using B = RandomBoxMode;
// A tag alone does not identify a row: <RANDOM has three and <ADDMIDI two, told apart by the mode,
// so the settings line must be understood before any entry. For an <ADDMIDI line the mode decides
// whether BAR and BEAT or EXAMPLE and START are read. The blank after <RANDOM keeps <RANDOMBOX
// out.
inline constexpr RdiRow kRdiRows[] = {
    {"<RANDOM ", RdiLine::Settings, B::Pictures, {}},
    {"<RANDOM ", RdiLine::Settings, B::MidiFile, kMidiFileSettings},
    {"<RANDOM ", RdiLine::Settings, B::Examples, kExampleSettings},
    {"<ADDPICTURE", RdiLine::PictureEntry, B::Pictures, kPictureEntry},
    {"<ADDMIDI", RdiLine::MidiEntry, B::MidiFile, kMidiFileEntry},
    {"<ADDMIDI", RdiLine::MidiEntry, B::Examples, kExampleEntry},
};

inline constexpr std::string_view kVariableTypes[] = {"S", "I"};
inline constexpr A kVariableAttributes[] = {
    A{"NAME=\"", V::String, "Var"},
    A{"TYPE=\"", V::Word, "S", F::None, T::None, kVariableTypes},
    A{"VALUE=\"", V::String, "0"},
    A{"TEXT=\"", V::String, ""},
};
inline constexpr VariableLineRow kVariableLine{"<VAR ", kVariableAttributes};

// <FIRST> and <RUN> are whole marks with their closing bracket, as SectionMark gives them; the
// other tags are left open because attributes or a bracket may follow.
inline constexpr std::string_view kStructureTags[] = {
    "<PAGE", "</PAGE", "<SUB", "</SUB", "<FIRST>", "<RUN>", "</RUN", "<DEFINITION", "</DEFINITION"};

}  // namespace kinetra::language_rows
