#include "engine/command_handlers.h"

#include <cstdint>

#include "engine/screen.h"
#include "midi/zub_player.h"
#include "script/attributes.h"
#include "script/checked_math.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

// A ZERODELAY looks at the clock on this tick until its time has come.
constexpr std::uint32_t kZeroDelayTickMs = 200;

// WAIT is given in tenths of a second. A negative wait cannot be an interval: it waits 0.
std::uint32_t WaitMilliseconds(std::string& line) {
    const std::int32_t wait = ReadIntAttr("WAIT=\"", line, 1);
    return wait < 0 ? 0u : static_cast<std::uint32_t>(CheckedMul(wait, 100));
}

Host& HostOf(TScreen& screen) {
    return screen.Window().WindowHost();
}

// The new page runs inside this call; the run that asked for it ends with it.
RunFlow ChangePage(TScreen& screen, int page) {
    screen.ClearPage();
    screen.ExecuteBlock(BlockPart::BuildPage, page);
    screen.ExecuteBlock(BlockPart::RunPage, page);
    return RunFlow::Stop;
}

RunFlow Print(TScreen& screen, std::string&) {
    screen.PrintPage();
    return RunFlow::GoOn;
}

RunFlow Delay(TScreen& screen, std::string& line) {
    const std::uint32_t interval = WaitMilliseconds(line);
    screen.DelayPending = true;
    HostOf(screen).SetDelayTimer(interval, true);
    return RunFlow::Stop;
}

RunFlow ZeroDelay(TScreen& screen, std::string& line) {
    screen.ZeroDelayLength = WaitMilliseconds(line);
    screen.ZeroDelayPending = true;
    HostOf(screen).SetDelayTimer(kZeroDelayTickMs, true);
    return RunFlow::Stop;
}

RunFlow ResetZeroDelay(TScreen& screen, std::string&) {
    screen.ZeroDelayStart = HostOf(screen).TickCount();
    return RunFlow::GoOn;
}

RunFlow Open(TScreen& screen, std::string& line) {
    return ChangePage(screen, ReadIntAttr("PAGE=\"", line, 1));
}

RunFlow Execute(TScreen& screen, std::string& line) {
    const int id = ReadIntAttr("ID=\"", line, 100);
    const std::string doText = ReadStrAttr("DO=\"", line, "exe_Null");
    const std::string commandText = ReadStrAttr("COMMAND=\"", line, "T");
    if (screen.ExecuteCommand(id, doText, commandText)) screen.Draw(true);
    return RunFlow::GoOn;
}

RunFlow RamExecute(TScreen& screen, std::string& line) {
    screen.RamExecute(line);
    return RunFlow::GoOn;
}

RunFlow RandomExecute(TScreen& screen, std::string& line) {
    int page = -1;
    if (screen.RandomExecute(line, page) && page != -1) return ChangePage(screen, page);
    return RunFlow::GoOn;
}

RunFlow WriteIni(TScreen& screen, std::string& line) {
    MainWindow& window = screen.Window();
    window.SetStartPageOn(UpperCase(ReadStrAttr("NAME=\"", line, "ON")) == "ON");
    window.WriteStartFile();
    return RunFlow::GoOn;
}

RunFlow MidiLoad(TScreen& screen, std::string& line) {
    screen.Window().Player().LoadMidiFile(screen.ScriptDir + "\\" +
                                          ReadStrAttr("FILE=\"", line, ""));
    return RunFlow::GoOn;
}

RunFlow MidiPlay(TScreen& screen, std::string&) {
    screen.Window().Player().PlayMediaFile();
    return RunFlow::GoOn;
}

RunFlow PlayWave(TScreen& screen, std::string& line) {
    TZub_Player& player = screen.Window().Player();
    player.LoadMediaFile(screen.ScriptDir + "\\" + ReadStrAttr("FILE=\"", line, ""));
    player.PlayMediaFile();
    return RunFlow::GoOn;
}

// The stop message is posted, so the run and its callers have returned before the screen is
// closed.
RunFlow StopApp(TScreen& screen, std::string&) {
    HostOf(screen).PostStopMessage({screen.Serial, screen.IsMain});
    return RunFlow::Stop;
}

RunFlow Skip(TScreen&, std::string&) {
    return RunFlow::GoOn;
}

RunFlow EndRun(TScreen&, std::string&) {
    return RunFlow::Stop;
}

struct CommandRule {
    CommandCode Code;
    CommandHandler Handle;
};

using C = CommandCode;
constexpr CommandRule kCommandRules[] = {
    {C::Print, Print},
    {C::Delay, Delay},
    {C::ZeroDelay, ZeroDelay},
    {C::ResetZeroDelay, ResetZeroDelay},
    {C::Open, Open},
    {C::Execute, Execute},
    {C::RamExecute, RamExecute},
    {C::RandomExecute, RandomExecute},
    {C::WriteIni, WriteIni},
    {C::MidiLoad, MidiLoad},
    {C::MidiPlay, MidiPlay},
    {C::PlayWave, PlayWave},
    {C::StopApp, StopApp},
    // Tags of features this player does not have: passed over, or the run ends at them.
    {C::IncCounter, Skip},
    {C::MovieGo, Skip},
    {C::MoveCursor, Skip},
    {C::EndRun, EndRun},
    {C::CloseAll, EndRun},
    {C::SetCursor, EndRun},
    {C::MidiRandom, EndRun},
    {C::MidiAgain, EndRun},
    {C::MidiEasy, EndRun},
    {C::MidiCheckExample, EndRun},
};

}  // namespace

CommandHandler HandlerFor(CommandCode code) {
    for (const CommandRule& rule : kCommandRules) {
        if (rule.Code == code) return rule.Handle;
    }
    return EndRun;
}

}  // namespace kinetra
