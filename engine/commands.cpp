// The command interpreter: runs a command section line by line until a line ends the run.
#include <cstdint>

#include "engine/command_handlers.h"
#include "engine/screen.h"
#include "objects/ram_box.h"
#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "platform/language/user_language.h"
#include "script/attributes.h"
#include "script/row_reader.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

// Runs nest: a page change inside a run runs the new page inside it, and a tick serves the
// script boxes below a screen inside its own. A script that opens pages or boxes in a circle
// without ever waiting would nest without end; past this depth the run stops with an error
// instead of overflowing the stack.
constexpr int kMaxNestedRuns = 200;
// One count for all screens, changed only by NestedRun.
int nestedRuns = 0;

// Holds one level for as long as it lives, so the count falls again on a plain return and also
// when an exception leaves a run.
struct NestedRun {
    NestedRun() {
        // The test stands before the increment because a constructor that throws gets no
        // destructor call: a level counted first would never be given back. With 200 levels open,
        // the 201st is refused and the count stays at 200.
        if (nestedRuns >= kMaxNestedRuns) {
            throw Error(
                Translated("Das Script wechselt die Seiten ohne Pause im Kreis (mehr als %1 "
                           "verschachtelte Befehlsfolgen); die Befehlsfolge wurde abgebrochen.",
                           {std::to_string(kMaxNestedRuns)}));
        }
        ++nestedRuns;
    }
    ~NestedRun() { --nestedRuns; }
    // A copy would count down twice for one count up.
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;
};

// Gives null for a null object as well as for one of another kind or class, so callers can pass a
// failed search straight in and test only the result.
TRandomDataObject* AsRandomBox(TMainObject* object) {
    return object != nullptr && IdMayName(object->Kind, ElementTarget::RandomExerciseBox)
               ? dynamic_cast<TRandomDataObject*>(object)
               : nullptr;
}

TRamBoxObject* AsRamBox(TMainObject* object) {
    return object != nullptr && IdMayName(object->Kind, ElementTarget::VariableBox)
               ? dynamic_cast<TRamBoxObject*>(object)
               : nullptr;
}

template <class Op>
std::uint8_t N(Op operation) {
    return static_cast<std::uint8_t>(operation);
}

// The object an element ID of an operation's line names on this screen, as the walk reads
// that ID on this script: the page's first object with it when its kind fits the target.
TMainObject* Named(TScreen& screen, WordTable table, std::uint8_t operation, ElementTarget target,
                   int id) {
    switch (WhatIdNames(table, operation, target, id, screen.ScriptType)) {
        case IdNames::PageElement: {
            TMainObject* object = screen.FindObject(id);
            return object != nullptr && IdMayName(object->Kind, target) ? object : nullptr;
        }
        // Answered without a search of Objects; null when the screen holds no random exercise box.
        case IdNames::OwnBox: return screen.RandomBox.get();
        case IdNames::Nothing:
        case IdNames::NotUsed: return nullptr;
    }
    return nullptr;
}

}  // namespace

// Takes one line a round until a handler answers Stop or leaves DelayPending set. The wait is
// tested before the next line is taken, so that line is left for DelayTick, which clears the flag
// and calls this again. ZeroDelayPending does not hold the run up.
void TScreen::RunCommands() {
    NestedRun nesting;
    for (;;) {
        if (DelayPending) return;
        Classified<CommandCode> command = NextCommandLine();
        if (HandlerFor(command.Code)(*this, command.Line) == RunFlow::Stop) return;
    }
}

// Serves this screen's own wait first, then those of its script boxes. DelayPending goes before
// ZeroDelayPending, and a call serves at most one of the two for the screen itself.
void TScreen::DelayTick() {
    Host& host = window_.WindowHost();
    if (DelayPending) {
        // The timer is stopped and the flag cleared before the run, because the run may start a
        // new wait; done afterwards, they would wipe that one out.
        host.SetDelayTimer(0, false);
        DelayPending = false;
        RunCommands();
    } else if (ZeroDelayPending &&
               static_cast<std::int64_t>(host.TickCount()) >=
                   static_cast<std::int64_t>(ZeroDelayStart) + ZeroDelayLength) {
        // Started at tick 1000 with a length of 500, the wait is served from tick 1500 on. The sum
        // is taken in 64 bits, so a start near the top of the 32-bit range does not overflow it.
        host.SetDelayTimer(0, false);
        ZeroDelayPending = false;
        RunCommands();
    }
    for (int i = 0; i < ScriptBoxes.Count(); ++i) {
        TScreen* box = ScriptBoxes.Items(i);
        if (!box->DelayPending && !box->ZeroDelayPending) continue;
        // The box's resumed run may open a box of its own whose wait is served in this same
        // tick; a script that does that without end nests like a page loop, and is bounded
        // the same way.
        NestedRun nesting;
        box->DelayTick();
    }
}

// When IDs repeat, the earliest object in the list wins. Empty entries are passed over.
TMainObject* TScreen::FindObject(int id) {
    for (TMainObject* object : Objects) {
        if (object != nullptr && object->ID == id) return object;
    }
    return nullptr;
}

// Returns true only after setting an object's visibility; an ID that names no object gives false
// and changes nothing.
bool TScreen::ExecuteCommand(int id, const std::string& doText, const std::string& commandText) {
    const ExecuteOperation operation = ClassifyExecuteOperation(doText);
    // Script boxes are kept in ScriptBoxes and known by ElementID, so they must branch off here:
    // FindObject below looks through Objects alone.
    if (operation == ExecuteOperation::ExecuteScriptBox ||
        operation == ExecuteOperation::CloseScriptBox) {
        ScriptBoxCommand(id, operation);
        return false;
    }
    TMainObject* object = FindObject(id);
    if (object == nullptr) return false;
    switch (operation) {
        case ExecuteOperation::SetVisible:
            object->Visible = UpperCase(commandText) == "T";
            return true;
        case ExecuteOperation::ExecuteEventBox: {
            const int saved = LineCursor;
            ExecuteBlock(BlockPart::RunSub, object->ID);
            if (!(DelayPending && ZeroDelayPending)) LineCursor = saved;
            return false;
        }
        case ExecuteOperation::SetText:
        case ExecuteOperation::None:
        case ExecuteOperation::ExecuteScriptBox:
        case ExecuteOperation::CloseScriptBox: return false;
    }
    return false;
}

// ID and RAM come from the command's own row; the operation then chooses the row with the
// remaining attributes, and the same reader goes on with it. If ID names no variable box, the
// command ends without effect.
void TScreen::RamExecute(std::string& line) {
    RowReader read(RowOf(CommandCode::RamExecute).Reads, line);
    TRamBoxObject* target = AsRamBox(FindObject(read.Int("ID")));
    if (target == nullptr) return;
    const std::string name = read.Str("RAM");
    const RamOperation operation = ClassifyRamOperation(line);
    if (const OperationRow* row =
            OperationRowOf(WordTable::Ram, static_cast<std::uint8_t>(operation)))
        read.Continue(row->Reads);
    switch (operation) {
        case RamOperation::AddEnter:
        case RamOperation::SetEnter: {
            const std::string value = read.Str("VALUE");
            if (operation == RamOperation::AddEnter)
                target->AddToVariable(name, value);
            else
                target->SetVariable(name, value);
            return;
        }
        case RamOperation::AddFrom:
        case RamOperation::SubFrom:
        case RamOperation::SetFrom: {
            const int from = read.Int("FROM");
            const std::string source = read.Str("SOURCE");
            // A random exercise box answers with its last result, a variable box with its
            // variable.
            TMainObject* object =
                Named(*this, WordTable::Ram, N(operation), ElementTarget::ExerciseSource, from);
            std::string value;
            if (TRandomDataObject* exercise = AsRandomBox(object)) {
                value = exercise->ResultText(source);
            } else if (TRamBoxObject* variables = AsRamBox(object)) {
                value = variables->GetVariable(source);
            } else {
                // Without a source the target variable keeps its value; it is not set to an empty
                // text.
                return;
            }
            if (operation == RamOperation::AddFrom)
                target->AddToVariable(name, value);
            else if (operation == RamOperation::SubFrom)
                target->SubtractFromVariable(name, value);
            else
                target->SetVariable(name, value);
            return;
        }
        case RamOperation::WriteTo: {
            const int to = read.Int("TO");
            if (TMainObject* dest =
                    Named(*this, WordTable::Ram, N(operation), ElementTarget::TextElement, to)) {
                dest->Name = target->GetVariable(name);
                Draw(true);
            }
            return;
        }
        case RamOperation::None: return;
    }
}

// Returns true for Next alone, even when no box was found. The page stays kNoPageChange unless the
// script type makes Next open the chosen page.
bool TScreen::RandomExecute(std::string& line, int& page) {
    page = kNoPageChange;
    const RandomOperation operation = ClassifyRandomOperation(line);
    const OperationRow* row = OperationRowOf(WordTable::Random, N(operation));
    RowReader read(row != nullptr ? row->Reads : AttributeList{}, line);
    // The box the line's ID names on this script, if any.
    const auto boxById = [&](int id) {
        return AsRandomBox(
            Named(*this, WordTable::Random, N(operation), ElementTarget::RandomExerciseBox, id));
    };
    switch (operation) {
        case RandomOperation::Next: {
            TRandomDataObject* box = boxById(read.Int("ID"));
            switch (WhatNextDoes(ScriptType)) {
                case NextDoes::PlaysExample:
                    if (box != nullptr) box->NextExample();
                    break;
                case NextDoes::OpensChosenPage: page = ChosenPage(); break;
            }
            return true;
        }
        case RandomOperation::Check: {
            const std::int32_t value = read.Int("VALUE");
            if (TRandomDataObject* box = boxById(read.Int("ID"))) box->CheckAnswer(value);
            return false;
        }
        case RandomOperation::Execute: {
            const std::string command = UpperCase(read.Str("COMMAND"));
            TRandomDataObject* box = boxById(read.Int("ID"));
            if (box == nullptr) return false;
            // AGAIN is looked for first, so a text with both words plays again; one with neither
            // does nothing.
            if (command.find("AGAIN") != std::string::npos)
                box->PlayAgain();
            else if (command.find("EASY") != std::string::npos)
                box->PlayEasy();
            return false;
        }
        case RandomOperation::None: return false;
    }
    return false;
}

// Acts on the first box with the element ID. Opening an open box or closing a closed one does
// nothing, so a repeated command does not load the script a second time.
void TScreen::ScriptBoxCommand(int elementId, ExecuteOperation operation) {
    TScreen* box = nullptr;
    for (TScreen* candidate : ScriptBoxes) {
        if (candidate->ElementID == elementId) {
            box = candidate;
            break;
        }
    }
    if (box == nullptr) return;
    if (operation == ExecuteOperation::ExecuteScriptBox && !box->IsOpen) {
        box->Shown = true;
        PlaceBox(*box);
        if (!box->OpenBuffer()) return;
        box->Load(window_.MainScriptDir(), box->ScriptFileName, true);
        box->Resize(false);
    } else if (operation == ExecuteOperation::CloseScriptBox && box->IsOpen) {
        box->Shown = false;
        box->IsOpen = false;
        Resize(false);
    }
}

void TScreen::PrintPage() {
    Host& host = window_.WindowHost();
    gfx::Canvas& printer = host.BeginPrint();
    // The scale comes from the width alone and serves both directions, which keeps the page's
    // proportions. A page 1280 pixels wide at XScale 2 is 640 units wide; on a printer canvas 4800
    // wide the scale is 7.5.
    const double designWidth = PixelWidth / XScale;
    const double scale = printer.Target().Width() / designWidth;
    for (TMainObject* object : Objects) {
        if (object == nullptr || !object->Visible) continue;
        object->PrintDraw(printer, ScriptDir, scale, scale);
    }
    host.EndPrint();
}

}  // namespace kinetra
