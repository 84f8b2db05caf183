// The command interpreter: runs a command section line by line until a line ends the run.
#include <cstdint>

#include "engine/screen.h"
#include "engine/tags.h"
#include "midi/zub_player.h"
#include "objects/ram_box.h"
#include "objects/rounding.h"
#include "objects/text_objects.h"
#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "script/attributes.h"
#include "script/checked_math.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

// Runs nest: a page change inside a run runs the new page inside it. A script that opens
// pages in a circle without ever waiting would nest without end; past this depth the run
// stops with an error instead of overflowing the stack.
constexpr int kMaxNestedRuns = 200;
int nestedRuns = 0;

struct NestedRun {
    NestedRun() {
        if (nestedRuns >= kMaxNestedRuns) {
            throw Error("Das Script wechselt die Seiten ohne Pause im Kreis (mehr als " +
                        std::to_string(kMaxNestedRuns) +
                        " verschachtelte Befehlsfolgen); die Befehlsfolge wurde abgebrochen.");
        }
        ++nestedRuns;
    }
    ~NestedRun() { --nestedRuns; }
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;
};

// WAIT is given in tenths of a second. A negative wait cannot be an interval: it waits 0.
std::uint32_t WaitMilliseconds(std::string& line) {
    const std::int32_t wait = ReadIntAttr("WAIT=\"", line, 1);
    return wait < 0 ? 0u : static_cast<std::uint32_t>(CheckedMul(wait, 100));
}

// The number of the first word, in table order, that the text contains in any letter case;
// 0 for none.
template <std::size_t N>
int Operation(const std::string& text, const char* const (&words)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (ContainsIgnoringCase(text, words[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

constexpr const char* kExecuteWords[] = {"SETVISIBLE", "SETTEXT", "EXECUTEEVENTBOX",
                                         "EXECUTESCRIPTBOX", "CLOSESCRIPTBOX"};
constexpr const char* kRamWords[] = {"ADDENTER", "SETENTER", "ADDFROM",
                                     "SUBFROM",  "SETFROM",  "WRITETO"};

TRandomDataObject* AsRandomBox(TMainObject* object) {
    return object != nullptr && object->Kind == 20 ? dynamic_cast<TRandomDataObject*>(object)
                                                   : nullptr;
}

TRamBoxObject* AsRamBox(TMainObject* object) {
    return object != nullptr && object->Kind == 18 ? dynamic_cast<TRamBoxObject*>(object) : nullptr;
}

}  // namespace

void TScreen::RunCommands() {
    NestedRun nesting;
    Host& host = window_.WindowHost();
    for (;;) {
        if (DelayPending) return;
        ClassifiedLine command = NextCommandLine();
        std::string& line = command.Line;
        switch (command.Code) {
            case 22: PrintPage(); break;
            case 7: {
                const std::uint32_t interval = WaitMilliseconds(line);
                DelayPending = true;
                host.SetDelayTimer(interval, true);
                return;
            }
            case 8:
                ZeroDelayLength = WaitMilliseconds(line);
                ZeroDelayPending = true;
                host.SetDelayTimer(200, true);
                return;
            case 9: ZeroDelayStart = host.TickCount(); break;
            case 3: {
                ClearPage();
                const int page = ReadIntAttr("PAGE=\"", line, 1);
                ExecuteBlock(BlockPart::BuildPage, page);
                ExecuteBlock(BlockPart::RunPage, page);
                return;
            }
            case 5: {
                const int id = ReadIntAttr("ID=\"", line, 100);
                const std::string doText = ReadStrAttr("DO=\"", line, "exe_Null");
                const std::string commandText = ReadStrAttr("COMMAND=\"", line, "T");
                if (ExecuteCommand(id, doText, commandText)) Draw(true);
                break;
            }
            case 23: RamExecute(line); break;
            case 24: {
                int page = -1;
                if (RandomExecute(line, page) && page != -1) {
                    ClearPage();
                    ExecuteBlock(BlockPart::BuildPage, page);
                    ExecuteBlock(BlockPart::RunPage, page);
                    return;
                }
                break;
            }
            case 25:
                window_.SetStartPageOn(UpperCase(ReadStrAttr("NAME=\"", line, "ON")) == "ON");
                window_.WriteStartFile();
                break;
            case 11:
                window_.Player().LoadMidiFile(ScriptDir + "\\" + ReadStrAttr("FILE=\"", line, ""));
                break;
            case 16: window_.Player().PlayMediaFile(); break;
            case 17:
                window_.Player().LoadMediaFile(ScriptDir + "\\" + ReadStrAttr("FILE=\"", line, ""));
                window_.Player().PlayMediaFile();
                break;
            case 4:
            case 6:
            case 19: break;
            case 2: host.PostStopMessage({Serial, IsMain}); return;
            default: return;  // 1, the end of the lines, 12 to 15, 18, 21
        }
    }
}

void TScreen::DelayTick() {
    Host& host = window_.WindowHost();
    if (DelayPending) {
        host.SetDelayTimer(0, false);
        DelayPending = false;
        RunCommands();
    } else if (ZeroDelayPending &&
               static_cast<std::int64_t>(host.TickCount()) >=
                   static_cast<std::int64_t>(ZeroDelayStart) + ZeroDelayLength) {
        host.SetDelayTimer(0, false);
        ZeroDelayPending = false;
        RunCommands();
    }
    for (int i = 0; i < ScriptBoxes.Count(); ++i) {
        TScreen* box = ScriptBoxes.Items(i);
        if (box->DelayPending || box->ZeroDelayPending) box->DelayTick();
    }
}

TMainObject* TScreen::FindObject(int id) {
    for (TMainObject* object : Objects) {
        if (object != nullptr && object->ID == id) return object;
    }
    return nullptr;
}

bool TScreen::ExecuteCommand(int id, const std::string& doText, const std::string& commandText) {
    const int operation = Operation(doText, kExecuteWords);
    if (operation == 4 || operation == 5) {
        ScriptBoxCommand(id, operation);
        return false;
    }
    TMainObject* object = FindObject(id);
    if (object == nullptr) return false;
    switch (operation) {
        case 1: object->Visible = UpperCase(commandText) == "T"; return true;
        case 3: {
            const int saved = LineCursor;
            ExecuteBlock(BlockPart::RunSub, object->ID);
            if (!(DelayPending && ZeroDelayPending)) LineCursor = saved;
            return false;
        }
        default: return false;
    }
}

void TScreen::RamExecute(std::string& line) {
    TRamBoxObject* target = AsRamBox(FindObject(ReadIntAttr("ID=\"", line, 0)));
    if (target == nullptr) return;
    const std::string name = ReadStrAttr("RAM=\"", line, "");
    const int operation = Operation(line, kRamWords);
    switch (operation) {
        case 1:
        case 2: {
            const std::string value = ReadStrAttr("VALUE=\"", line, "");
            if (operation == 1)
                target->AddToVariable(name, value);
            else
                target->SetVariable(name, value);
            return;
        }
        case 3:
        case 4:
        case 5: {
            const int from = ReadIntAttr("FROM=\"", line, -2);
            const std::string source = ReadStrAttr("SOURCE=\"", line, "");
            if (from == -2) return;
            // A random exercise box answers with its last result, a variable box with its
            // variable; FROM -1 is the definition block's exercise box.
            TMainObject* object = from == -1 ? RandomBox.get() : FindObject(from);
            std::string value;
            if (TRandomDataObject* exercise = AsRandomBox(object)) {
                value = exercise->ResultText(source);
            } else if (TRamBoxObject* variables = AsRamBox(object)) {
                value = variables->GetVariable(source);
            } else {
                return;
            }
            if (operation == 3)
                target->AddToVariable(name, value);
            else if (operation == 4)
                target->SubtractFromVariable(name, value);
            else
                target->SetVariable(name, value);
            return;
        }
        case 6: {
            const int to = ReadIntAttr("TO=\"", line, -2);
            if (to == -2) return;
            const std::string value = target->GetVariable(name);
            TMainObject* dest = FindObject(to);
            if (dest != nullptr && (dest->Kind == 3 || dest->Kind == 5)) {
                dest->Name = value;
                Draw(true);
            }
            return;
        }
        default: return;
    }
}

bool TScreen::RandomExecute(std::string& line, int& page) {
    page = -1;
    const auto boxById = [this](int id) {
        return id == -1 ? nullptr : AsRandomBox(FindObject(id));
    };
    // CHECK is tested before NEXT, and the tag itself holds EXECUTE.
    const int operation = ContainsIgnoringCase(line, "CHECK")  ? 2
                          : ContainsIgnoringCase(line, "NEXT") ? 1
                                                               : 3;
    switch (operation) {
        case 1: {
            TRandomDataObject* box = boxById(ReadIntAttr("ID=\"", line, -1));
            switch (ScriptType) {
                case ScriptKind::Normal:
                    if (box != nullptr) box->NextExample();
                    break;
                case ScriptKind::RandomPage: page = RandomPage(); break;
                case ScriptKind::RandomPicture:
                    page = RandomBox ? RandomBox->PickPicture() : 1;
                    break;
            }
            return true;
        }
        case 2: {
            const std::int32_t value = ReadIntAttr("VALUE=\"", line, 0);
            TRandomDataObject* box = boxById(ReadIntAttr("ID=\"", line, -1));
            if (ScriptType == ScriptKind::Normal && box != nullptr) box->CheckAnswer(value);
            if (ScriptType == ScriptKind::RandomPicture && RandomBox) RandomBox->CheckAnswer(value);
            return false;
        }
        default: {
            const std::string command = UpperCase(ReadStrAttr("COMMAND=\"", line, ""));
            TRandomDataObject* box = boxById(ReadIntAttr("ID=\"", line, -1));
            if (box == nullptr) return false;
            if (command.find("AGAIN") != std::string::npos)
                box->PlayAgain();
            else if (command.find("EASY") != std::string::npos)
                box->PlayEasy();
            return false;
        }
    }
}

void TScreen::ScriptBoxCommand(int elementId, int operation) {
    TScreen* box = nullptr;
    for (TScreen* candidate : ScriptBoxes) {
        if (candidate->ElementID == elementId) {
            box = candidate;
            break;
        }
    }
    if (box == nullptr) return;
    if (operation == 4 && !box->IsOpen) {
        box->Shown = true;
        box->PixelLeft = Round(box->BoxX * XScale);
        box->PixelTop = Round(box->BoxY * YScale);
        box->PixelWidth = Round(box->BoxWidth * XScale);
        box->PixelHeight = Round(box->BoxHeight * YScale);
        box->Load(window_.MainScriptDir(), box->ScriptFileName, true);
        box->Resize(false);
    } else if (operation == 5 && box->IsOpen) {
        box->Shown = false;
        box->IsOpen = false;
        Resize(false);
    }
}

void TScreen::PrintPage() {
    Host& host = window_.WindowHost();
    gfx::Canvas& printer = host.BeginPrint();
    const double designWidth = PixelWidth / XScale;
    const double scale = printer.Target().Width() / designWidth;
    for (TMainObject* object : Objects) {
        if (object == nullptr || !object->Visible) continue;
        if (auto* button = dynamic_cast<TTextBttnObject*>(object); button && object->Kind == 3) {
            button->PrintDraw(printer, ScriptDir, scale, scale);
        } else if (auto* text = dynamic_cast<TTextObject*>(object); text && object->Kind == 5) {
            text->PrintDraw(printer, ScriptDir, scale, scale);
        } else {
            object->Draw(printer, ScriptDir, scale, scale);
        }
    }
    host.EndPrint();
}

}  // namespace kinetra
