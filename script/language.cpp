#include "script/language.h"

#include "script/small_functions.h"

namespace kinetra {
namespace {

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

constexpr A kVisible{"VISIBLE=\"", V::Flag, "T"};
constexpr A kPictureName{"NAME=\"", V::File, "", F::Picture};
constexpr A kNPic{"NPIC=\"", V::Integer, "1"};
constexpr A kNLine{"NLINE=\"", V::Integer, "1"};

constexpr A kPictureButton[] = {KINETRA_PLACEMENT, kPictureName, kVisible};
constexpr A kTextElement[] = {KINETRA_PLACEMENT, kVisible, A{"TEXT=\"", V::Text, "\\0"}};
constexpr A kPicture[] = {KINETRA_PLACEMENT, kPictureName, kVisible, kNPic, kNLine};
constexpr A kPaintBox[] = {KINETRA_PLACEMENT, A{"NAME=\"", V::String, ""},
                           A{"COLOR=\"", V::PaintColour, "0"}, kVisible,
                           A{"FRAME=\"", V::Flag, "F"}};
constexpr std::string_view kWinStyles[] = {"FM_FRAME", "FM_WINDOW", "FM_NONE"};
constexpr A kPageSetting[] = {A{"WIDTH=\"", V::Integer, "200"}, A{"HEIGHT=\"", V::Integer, "200"},
                              A{"COLOR=\"", V::Colour, "0"},
                              A{"WINSTYLE=\"", V::Word, "fm_frame", F::None, T::None, kWinStyles},
                              A{"FULLSIZE=\"", V::Flag, "T"}};
constexpr std::string_view kFontStyles[] = {"FSBOLD", "FSITALIC", "FSUNDERLINE"};
constexpr A kFontSetting[] = {A{"COLOR=\"", V::Colour, "0"}, A{"HIGHLIGHT=\"", V::Colour, "0"},
                              A{"FONT=\"", V::String, ""}, A{"SIZE=\"", V::Integer, "10"},
                              A{"STYLE=\"", V::Word, "", F::None, T::None, kFontStyles}};
constexpr A kBackground[] = {A{"FILE=\"", V::File, "", F::Background}};
constexpr A kAnimation[] = {KINETRA_PLACEMENT, kPictureName, kVisible};
constexpr A kEventBox[] = {A{"ID=\"", V::Integer, "100"}, A{"X=\"", V::Integer, "10"},
                           A{"Y=\"", V::Integer, "10"}, A{"NAME=\"", V::String, ""}};
constexpr A kScriptBox[] = {KINETRA_PLACEMENT, A{"FILE=\"", V::File, "", F::Script},
                            A{"TYPE=\"", V::String, "0"}};
constexpr A kVariableBox[] = {KINETRA_PLACEMENT, A{"NAME=\"", V::String, ""},
                              A{"FILE=\"", V::File, "", F::Variables}};
constexpr A kMemoryGame[] = {KINETRA_PLACEMENT, kPictureName, kVisible, kNPic, kNLine};
constexpr A kRandomBox[] = {KINETRA_PLACEMENT, A{"FILE=\"", V::File, "", F::RandomData}};

#undef KINETRA_PLACEMENT

using E = ElementKind;
using S = SectionEffect;
using P = PictureUse;
constexpr ElementRow kElementRows[] = {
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

constexpr A kWait[] = {A{"WAIT=\"", V::Integer, "1"}};
constexpr A kOpen[] = {A{"PAGE=\"", V::PageId, "1"}};
constexpr std::string_view kExecuteWords[] = {"SETVISIBLE", "SETTEXT", "EXECUTEEVENTBOX",
                                              "EXECUTESCRIPTBOX", "CLOSESCRIPTBOX"};
constexpr A kExecute[] = {A{"ID=\"", V::ElementId, "100", F::None, T::AnyElement},
                          A{"DO=\"", V::Word, "exe_Null", F::None, T::None, kExecuteWords},
                          A{"COMMAND=\"", V::String, "T"}};
constexpr A kRamExecute[] = {A{"ID=\"", V::ElementId, "0", F::None, T::VariableBox},
                             A{"RAM=\"", V::VariableName, ""}};
constexpr A kWriteIni[] = {A{"NAME=\"", V::String, "ON"}};
constexpr A kMidiLoad[] = {A{"FILE=\"", V::File, "", F::MidiFile}};
constexpr A kPlayWave[] = {A{"FILE=\"", V::File, "", F::AudioFile}};

using C = CommandCode;
using R = RunEffect;
using W = WordTable;
constexpr CommandRow kCommandRows[] = {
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
template <class Op>
constexpr std::uint8_t N(Op op) {
    return static_cast<std::uint8_t>(op);
}

using X = ExecuteOperation;
constexpr OperationRow kExecuteRows[] = {
    {"SETVISIBLE", N(X::SetVisible), {}, O::Nothing, T::AnyElement},
    {"SETTEXT", N(X::SetText), {}, O::Nothing, T::AnyElement},
    {"EXECUTEEVENTBOX", N(X::ExecuteEventBox), {}, O::RunsSub, T::AnyElement},
    {"EXECUTESCRIPTBOX", N(X::ExecuteScriptBox), {}, O::OpensScriptBox, T::ScriptBox},
    {"CLOSESCRIPTBOX", N(X::CloseScriptBox), {}, O::ClosesScriptBox, T::ScriptBox},
};

constexpr A kEnter[] = {A{"VALUE=\"", V::String, ""}};
constexpr A kFrom[] = {A{"FROM=\"", V::ElementId, "-2", F::None, T::ExerciseSource},
                       A{"SOURCE=\"", V::String, ""}};
constexpr A kWriteTo[] = {A{"TO=\"", V::ElementId, "-2", F::None, T::TextElement}};
using M = RamOperation;
constexpr OperationRow kRamRows[] = {
    {"ADDENTER", N(M::AddEnter), kEnter, O::Nothing, T::VariableBox},
    {"SETENTER", N(M::SetEnter), kEnter, O::Nothing, T::VariableBox},
    {"ADDFROM", N(M::AddFrom), kFrom, O::Nothing, T::VariableBox},
    {"SUBFROM", N(M::SubFrom), kFrom, O::Nothing, T::VariableBox},
    {"SETFROM", N(M::SetFrom), kFrom, O::Nothing, T::VariableBox},
    {"WRITETO", N(M::WriteTo), kWriteTo, O::Nothing, T::VariableBox},
};

constexpr A kBoxId{"ID=\"", V::ElementId, "-1", F::None, T::RandomExerciseBox};
constexpr A kNext[] = {kBoxId};
constexpr A kCheck[] = {A{"VALUE=\"", V::Integer, "0"}, kBoxId};
constexpr std::string_view kPlayWords[] = {"AGAIN", "EASY"};
constexpr A kPlay[] = {A{"COMMAND=\"", V::Word, "", F::None, T::None, kPlayWords}, kBoxId};
using Q = RandomOperation;
constexpr OperationRow kRandomRows[] = {
    {"CHECK", N(Q::Check), kCheck, O::Nothing, T::RandomExerciseBox},
    {"NEXT", N(Q::Next), kNext, O::ChoosesPage, T::RandomExerciseBox},
    {"EXECUTE", N(Q::Execute), kPlay, O::Nothing, T::RandomExerciseBox},
};

constexpr std::string_view kScriptTypes[] = {"RANDOMPICTURE", "RANDOMPAGE", "NORMAL"};
constexpr A kScriptInfo[] = {A{"TYPE=\"", V::Word, "Normal", F::None, T::None, kScriptTypes}};
constexpr A kDefinitionRandomBox[] = {A{"FILE=\"", V::File, "", F::RandomData}};
using D = DefinitionTag;
constexpr DefinitionRow kDefinitionRows[] = {
    {"<SCRIPTINFO", D::ScriptInfo, kScriptInfo},
    {"<RANDOMBOX", D::RandomBox, kDefinitionRandomBox},
    {"<PAGESETTING", D::PageSetting, {}},
    {"<FONTSETTING", D::FontSetting, {}},
    {"</DEFINITION", D::End, {}},
};

// TYPE starts with MI for MIDI files, with M for examples; anything else is pictures.
constexpr std::string_view kBoxTypes[] = {"MI", "M", "PICTURE"};
constexpr A kRdiType{"TYPE=\"", V::Word, " ", F::None, T::None, kBoxTypes};
constexpr A kMidiFileSettings[] = {
    A{"FILE=\"", V::File, " ", F::MidiFile}, A{"NREPEAT=\"", V::Integer, "1"},
    A{"TEMPO=\"", V::Integer, "60"}, A{"BARLENGTH=\"", V::Integer, "8"}};
constexpr A kExampleSettings[] = {A{"FILE=\"", V::File, " ", F::ExampleFile},
                                  A{"NREPEAT=\"", V::Integer, "1"}, A{"TEMPO=\"", V::Integer, "60"},
                                  A{"LOWESTKEY=\"", V::Integer, "8"}};
constexpr A kPictureEntry[] = {A{"ANSWER=\"", V::Integer, "1"}, A{"PICTURE=\"", V::Integer, "1"},
                               A{"PAGE=\"", V::PageId, "1"}};
constexpr A kMidiFileEntry[] = {
    A{"NAME=\"", V::String, ""},    A{"ANSWER=\"", V::Integer, "1"},
    A{"BAR=\"", V::Integer, "1"},   A{"BEAT=\"", V::Integer, "1"},
    A{"NBEAT=\"", V::Integer, "1"}, A{"NBEATFOREASY=\"", V::Integer, "1"}};
constexpr A kExampleEntry[] = {
    A{"NAME=\"", V::String, ""},      A{"ANSWER=\"", V::Integer, "1"},
    A{"EXAMPLE=\"", V::Integer, "1"}, A{"START=\"", V::Integer, "1"},
    A{"NMSG=\"", V::Integer, "1"},    A{"NMSGFOREASY=\"", V::Integer, "1"}};
using B = RandomBoxMode;
constexpr RdiRow kRdiRows[] = {
    {"<RANDOM ", RdiLine::Settings, B::Pictures, {}},
    {"<RANDOM ", RdiLine::Settings, B::MidiFile, kMidiFileSettings},
    {"<RANDOM ", RdiLine::Settings, B::Examples, kExampleSettings},
    {"<ADDPICTURE", RdiLine::PictureEntry, B::Pictures, kPictureEntry},
    {"<ADDMIDI", RdiLine::MidiEntry, B::MidiFile, kMidiFileEntry},
    {"<ADDMIDI", RdiLine::MidiEntry, B::Examples, kExampleEntry},
};

constexpr std::string_view kVariableTypes[] = {"S", "I"};
constexpr A kVariableAttributes[] = {
    A{"NAME=\"", V::String, "Var"},
    A{"TYPE=\"", V::Word, "S", F::None, T::None, kVariableTypes},
    A{"VALUE=\"", V::String, "0"},
    A{"TEXT=\"", V::String, ""},
};
constexpr VariableLineRow kVariableLine{"<VAR ", kVariableAttributes};

constexpr std::string_view kStructureTags[] = {
    "<PAGE", "</PAGE", "<SUB", "</SUB", "<FIRST>", "<RUN>", "</RUN", "<DEFINITION", "</DEFINITION"};

template <class Op>
Op ClassifyWord(WordTable table, std::string_view text) {
    for (const OperationRow& row : OperationRows(table)) {
        if (ContainsIgnoringCase(text, row.Word)) return static_cast<Op>(row.Value);
    }
    return Op::None;
}

}  // namespace

std::span<const DefinitionRow> DefinitionRows() {
    return kDefinitionRows;
}
std::span<const ElementRow> ElementRows() {
    return kElementRows;
}
std::span<const CommandRow> CommandRows() {
    return kCommandRows;
}
std::span<const OperationRow> OperationRows(WordTable table) {
    switch (table) {
        case WordTable::Execute: return kExecuteRows;
        case WordTable::Ram: return kRamRows;
        case WordTable::Random: return kRandomRows;
        case WordTable::None: return {};
    }
    return {};
}
std::span<const std::string_view> StructureTags() {
    return kStructureTags;
}
std::span<const RdiRow> RdiRows() {
    return kRdiRows;
}
const AttributeRule& RdiTypeAttribute() {
    return kRdiType;
}
const VariableLineRow& VariableLine() {
    return kVariableLine;
}

const ElementRow* ElementRowOf(ElementKind kind) {
    for (const ElementRow& row : kElementRows)
        if (row.Kind == kind) return &row;
    return nullptr;
}
const CommandRow* CommandRowOf(CommandCode code) {
    for (const CommandRow& row : kCommandRows)
        if (row.Code == code) return &row;
    return nullptr;
}
const OperationRow* OperationRowOf(WordTable table, std::uint8_t value) {
    for (const OperationRow& row : OperationRows(table))
        if (row.Value == value) return &row;
    return nullptr;
}
const RdiRow* RdiRowOf(RdiLine line, RandomBoxMode mode) {
    for (const RdiRow& row : kRdiRows)
        if (row.Line == line && row.Mode == mode) return &row;
    return nullptr;
}
const RdiRow* RdiLineOf(std::string_view line, RandomBoxMode mode) {
    for (const RdiRow& row : kRdiRows) {
        if (!line.starts_with(row.Start)) continue;
        if (row.Line == RdiLine::Settings || row.Mode == mode) return &row;
    }
    return nullptr;
}
const AttributeRule* FindAttribute(AttributeList list, std::string_view name) {
    for (const AttributeRule& rule : list)
        if (rule.Name() == name) return &rule;
    return nullptr;
}

DefinitionTag ClassifyDefinitionLine(std::string_view line) {
    for (const DefinitionRow& row : kDefinitionRows)
        if (ContainsIgnoringCase(line, row.Tag)) return row.Code;
    return DefinitionTag::None;
}
ElementKind ClassifyElementLine(std::string_view line) {
    for (const ElementRow& row : kElementRows)
        if (ContainsIgnoringCase(line, row.Tag)) return row.Kind;
    return ElementKind::None;
}
CommandCode ClassifyCommandLine(std::string_view line) {
    for (const CommandRow& row : kCommandRows)
        if (ContainsIgnoringCase(line, row.Tag)) return row.Code;
    return CommandCode::None;
}
ExecuteOperation ClassifyExecuteOperation(std::string_view doText) {
    return ClassifyWord<ExecuteOperation>(WordTable::Execute, doText);
}
RamOperation ClassifyRamOperation(std::string_view rest) {
    return ClassifyWord<RamOperation>(WordTable::Ram, rest);
}
RandomOperation ClassifyRandomOperation(std::string_view line) {
    return ClassifyWord<RandomOperation>(WordTable::Random, line);
}

bool IsClickableKind(ElementKind kind) {
    const ElementRow* row = ElementRowOf(kind);
    return row != nullptr && row->Clickable;
}

}  // namespace kinetra
