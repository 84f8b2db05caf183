/*
 * Turns one line of script text into an enum value that tells the engine what the line is. Each
 * public function hands its line and its own constant table to Classify, which walks the rows from
 * the top and returns the value of the first one found in the line. Nothing is kept between calls,
 * so a result depends only on the text and the order of the rows. A line without a match gives
 * None, which the engine's search for the next element or command steps over.
 */
#include "engine/tags.h"

#include "script/small_functions.h"

namespace kinetra {
namespace {

template <class Code>
struct Tag {
    std::string_view Text;
    Code Value;
};

using D = DefinitionTag;
constexpr Tag<D> kDefinitionTags[] = {
    {"<SCRIPTINFO", D::ScriptInfo},   {"<RANDOMBOX", D::RandomBox},
    {"<PAGESETTING", D::PageSetting}, {"<FONTSETTING", D::FontSetting},
    {"</DEFINITION", D::End},
};

using E = ElementKind;
// The opening bracket keeps short tags out of longer ones: <TXTBTTN does not contain <BTTN. The
// blank ending the RAMBOX row is part of the match, so <RAMBOX> is not taken for a variable box.
constexpr Tag<E> kElementTags[] = {
    {"<RAMBOX ", E::VariableBox},
    {"<RANDOMPICT", E::RandomPicture},
    {"<RANDOMBOX", E::RandomExerciseBox},
    {"<ANIMATION", E::Animation},
    {"<BTTN", E::PictureButton},
    {"<COUNTER", E::Counter},
    {"<FONTSETTING", E::FontSetting},
    {"<BACKGROUND", E::Background},
    {"<MOVIE", E::Movie},
    {"<PICTURE", E::Picture},
    {"<PAGESETTING", E::PageSetting},
    {"<PAINTBOX", E::PaintBox},
    {"<RUN", E::RunSection},
    {"<TEXT", E::Text},
    {"<TXTFIELD", E::TextField},
    {"<TXTBTTN", E::TextButton},
    {"<EVENTBOX", E::EventBox},
    {"<SCRIPTBOX", E::ScriptBox},
    {"<MEMORYBOX", E::MemoryGame},
};

using C = CommandCode;
// Order decides when a line holds two tags: an <OPEN with </SUB behind it gives EndRun, whereas a
// <DELAY with </SUB gives Delay, because its row comes first.
constexpr Tag<C> kCommandTags[] = {
    {"<PRINT", C::Print},
    {"<CLOSEALL", C::CloseAll},
    {"<DELAY", C::Delay},
    {"<RESETZERODELAY", C::ResetZeroDelay},
    {"<ZERODELAY", C::ZeroDelay},
    {"</RUN", C::EndRun},
    {"</SUB", C::EndRun},
    {"</PAGE", C::EndRun},
    {"<OPEN", C::Open},
    {"<INCCOUNTER", C::IncCounter},
    {"<MOVIEGO", C::MovieGo},
    {"<MOVECURSOR", C::MoveCursor},
    {"<EXECUTE", C::Execute},
    {"<SETCURSOR", C::SetCursor},
    {"<STOPAPP", C::StopApp},
    {"<RANDOMEXECUTE", C::RandomExecute},
    {"<RAMEXECUTE", C::RamExecute},
    {"<WRITEINI", C::WriteIni},
    {"<MIDILOAD", C::MidiLoad},
    {"<MIDIPLAY", C::MidiPlay},
    {"<MIDIRANDOM", C::MidiRandom},
    {"<MIDIAGAIN", C::MidiAgain},
    {"<MIDIEASY", C::MidiEasy},
    {"<MIDICHECKEXAMPLE", C::MidiCheckExample},
    {"<PLAYWAVE", C::PlayWave},
};

using X = ExecuteOperation;
constexpr Tag<X> kExecuteWords[] = {
    {"SETVISIBLE", X::SetVisible},           {"SETTEXT", X::SetText},
    {"EXECUTEEVENTBOX", X::ExecuteEventBox}, {"EXECUTESCRIPTBOX", X::ExecuteScriptBox},
    {"CLOSESCRIPTBOX", X::CloseScriptBox},
};

using R = RamOperation;
constexpr Tag<R> kRamWords[] = {
    {"ADDENTER", R::AddEnter}, {"SETENTER", R::SetEnter}, {"ADDFROM", R::AddFrom},
    {"SUBFROM", R::SubFrom},   {"SETFROM", R::SetFrom},   {"WRITETO", R::WriteTo},
};

using Q = RandomOperation;
// EXECUTE has to stay last: <RANDOMEXECUTE contains it, so placed higher it would hide the rows
// below it.
constexpr Tag<Q> kRandomWords[] = {
    {"CHECK", Q::Check},
    {"NEXT", Q::Next},
    {"EXECUTE", Q::Execute},
};

// N is deduced from the table, so a new row needs no count changed; Code must have a None.
template <class Code, std::size_t N>
Code Classify(const Tag<Code> (&table)[N], std::string_view line) {
    for (const Tag<Code>& tag : table) {
        if (ContainsIgnoringCase(line, tag.Text)) return tag.Value;
    }
    return Code::None;
}

}  // namespace

DefinitionTag ClassifyDefinitionLine(std::string_view line) {
    return Classify(kDefinitionTags, line);
}
// NextClassified receives this function as a pointer, so its signature must match that of a
// classifier taking one string_view.
ElementKind ClassifyElementLine(std::string_view line) {
    return Classify(kElementTags, line);
}
CommandCode ClassifyCommandLine(std::string_view line) {
    return Classify(kCommandTags, line);
}
ExecuteOperation ClassifyExecuteOperation(std::string_view doText) {
    return Classify(kExecuteWords, doText);
}
RamOperation ClassifyRamOperation(std::string_view rest) {
    return Classify(kRamWords, rest);
}
RandomOperation ClassifyRandomOperation(std::string_view line) {
    return Classify(kRandomWords, line);
}

}  // namespace kinetra
