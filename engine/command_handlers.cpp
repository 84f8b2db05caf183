#include "engine/command_handlers.h"

#include <cstdint>

#include "engine/screen.h"
#include "midi/zub_player.h"
#include "script/checked_math.h"
#include "script/row_reader.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

// A ZERODELAY looks at the clock on this tick until its time has come.
constexpr std::uint32_t kZeroDelayTickMs = 200;

// WAIT is given in tenths of a second. A negative wait cannot be an interval: it waits 0.
std::uint32_t WaitMilliseconds(CommandCode code, std::string& line) {
    const std::int32_t wait = RowReader(RowOf(code).Reads, line).Int("WAIT");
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
    const std::uint32_t interval = WaitMilliseconds(CommandCode::Delay, line);
    screen.DelayPending = true;
    HostOf(screen).SetDelayTimer(interval, true);
    return RunFlow::Stop;
}

RunFlow ZeroDelay(TScreen& screen, std::string& line) {
    screen.ZeroDelayLength = WaitMilliseconds(CommandCode::ZeroDelay, line);
    screen.ZeroDelayPending = true;
    HostOf(screen).SetDelayTimer(kZeroDelayTickMs, true);
    return RunFlow::Stop;
}

RunFlow ResetZeroDelay(TScreen& screen, std::string&) {
    screen.ZeroDelayStart = HostOf(screen).TickCount();
    return RunFlow::GoOn;
}

RunFlow Open(TScreen& screen, std::string& line) {
    return ChangePage(screen, RowReader(RowOf(CommandCode::Open).Reads, line).Int("PAGE"));
}

RunFlow Execute(TScreen& screen, std::string& line) {
    RowReader read(RowOf(CommandCode::Execute).Reads, line);
    const int id = read.Int("ID");
    const std::string doText = read.Str("DO");
    const std::string commandText = read.Str("COMMAND");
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
    const std::string name = RowReader(RowOf(CommandCode::WriteIni).Reads, line).Str("NAME");
    window.SetStartPageOn(UpperCase(name) == "ON");
    window.WriteStartFile();
    return RunFlow::GoOn;
}

RunFlow MidiLoad(TScreen& screen, std::string& line) {
    const std::string file = RowReader(RowOf(CommandCode::MidiLoad).Reads, line).Str("FILE");
    screen.Window().Player().LoadMidiFile(screen.ScriptDir + "\\" + file);
    return RunFlow::GoOn;
}

RunFlow MidiPlay(TScreen& screen, std::string&) {
    screen.Window().Player().PlayMediaFile();
    return RunFlow::GoOn;
}

RunFlow PlayWave(TScreen& screen, std::string& line) {
    TZub_Player& player = screen.Window().Player();
    const std::string file = RowReader(RowOf(CommandCode::PlayWave).Reads, line).Str("FILE");
    player.LoadMediaFile(screen.ScriptDir + "\\" + file);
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

}  // namespace

// A switch that names every code: a new command without its handler does not compile quietly.
CommandHandler HandlerFor(CommandCode code) {
    switch (code) {
        case CommandCode::Print: return Print;
        case CommandCode::Delay: return Delay;
        case CommandCode::ZeroDelay: return ZeroDelay;
        case CommandCode::ResetZeroDelay: return ResetZeroDelay;
        case CommandCode::Open: return Open;
        case CommandCode::Execute: return Execute;
        case CommandCode::RamExecute: return RamExecute;
        case CommandCode::RandomExecute: return RandomExecute;
        case CommandCode::WriteIni: return WriteIni;
        case CommandCode::MidiLoad: return MidiLoad;
        case CommandCode::MidiPlay: return MidiPlay;
        case CommandCode::PlayWave: return PlayWave;
        case CommandCode::StopApp: return StopApp;
        // Tags of features this player does not have: passed over, or the run ends at them,
        // as their rows say.
        case CommandCode::IncCounter:
        case CommandCode::MovieGo:
        case CommandCode::MoveCursor: return Skip;
        case CommandCode::None:
        case CommandCode::EndRun:
        case CommandCode::CloseAll:
        case CommandCode::SetCursor:
        case CommandCode::MidiRandom:
        case CommandCode::MidiAgain:
        case CommandCode::MidiEasy:
        case CommandCode::MidiCheckExample: return EndRun;
    }
    return EndRun;
}

}  // namespace kinetra
