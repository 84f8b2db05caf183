#include "engine/command_handlers.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/screen.h"
#include "midi/zub_player.h"
#include "script/checked_math.h"
#include "script/language_rows.h"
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

struct CommandAct {
    CommandCode Code;
    CommandHandler Handle;
};

using C = CommandCode;
// One acting row for each row of the language's command table, in its order: the row's code
// again, so that the compiler can hold the two tables side by side, and its handler. Tags of
// features this player does not have are passed over or end the run, as their rows say.
constexpr CommandAct kCommandActs[] = {
    {C::Print, Print},
    {C::CloseAll, EndRun},
    {C::Delay, Delay},
    {C::ResetZeroDelay, ResetZeroDelay},
    {C::ZeroDelay, ZeroDelay},
    {C::EndRun, EndRun},
    {C::EndRun, EndRun},
    {C::EndRun, EndRun},
    {C::Open, Open},
    {C::IncCounter, Skip},
    {C::MovieGo, Skip},
    {C::MoveCursor, Skip},
    {C::Execute, Execute},
    {C::SetCursor, EndRun},
    {C::StopApp, StopApp},
    {C::RandomExecute, RandomExecute},
    {C::RamExecute, RamExecute},
    {C::WriteIni, WriteIni},
    {C::MidiLoad, MidiLoad},
    {C::MidiPlay, MidiPlay},
    {C::MidiRandom, EndRun},
    {C::MidiAgain, EndRun},
    {C::MidiEasy, EndRun},
    {C::MidiCheckExample, EndRun},
    {C::PlayWave, PlayWave},
};

// The first language row without its acting row, with another code's, without a handler, or
// with another handler than an earlier row of its code (a line finds its handler by its code);
// the number of rows when every row has its handler.
consteval std::size_t FirstRowWithoutItsHandler() {
    const auto& rows = language_rows::kCommandRows;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (i >= std::size(kCommandActs) || kCommandActs[i].Code != rows[i].Code) return i;
        if (kCommandActs[i].Handle == nullptr) return i;
        for (std::size_t j = 0; j < i; ++j) {
            const bool sameCode = kCommandActs[j].Code == kCommandActs[i].Code;
            if (sameCode && kCommandActs[j].Handle != kCommandActs[i].Handle) return i;
        }
    }
    return std::size(rows);
}
static_assert(FirstRowWithoutItsHandler() == std::size(language_rows::kCommandRows),
              "a command row without its handler, or its acting row out of the rows' order");
static_assert(std::size(kCommandActs) <= std::size(language_rows::kCommandRows),
              "a handler without its command row");

}  // namespace

CommandHandler HandlerFor(CommandCode code) {
    for (const CommandAct& act : kCommandActs)
        if (act.Code == code) return act.Handle;
    return EndRun;
}

}  // namespace kinetra
