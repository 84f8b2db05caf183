/*
 * Keeps a page's variables in memory between reading them from a variable file and writing them
 * back. LoadVariables fills the list and remembers the directory, and SaveVariables writes to that
 * same directory, so loading has to come first. Lookups, sums and assignments go through
 * FindVariable; an unknown name reads as empty text and changes nothing. Values stay text
 * throughout, and arithmetic converts them to numbers and back.
 */
#include "objects/ram_box.h"

#include "platform/files/file_layer.h"
#include "script/attributes.h"
#include "script/checked_math.h"
#include "script/row_reader.h"
#include "script/small_functions.h"

namespace kinetra {

TRamBoxObject::TRamBoxObject(int x, int y, int width, int height, std::string name, int id)
    : TMainObject(x, y, width, height, std::move(name), id) {
    Kind = ElementKind::VariableBox;
}

void TRamBoxObject::LoadVariables(const std::string& dir) {
    VarDir = dir;
    const std::string path = VarDir + "\\" + VarFileName;
    Variables.FreeItems();
    // The list is already empty and VarDir already set, so a missing file gives a box without
    // variables that still knows where to save.
    if (!FileExists(path)) return;
    LineReader file(path, TextFile::Variables);
    std::string line;
    while (file.ReadLine(line)) {
        if (!ContainsIgnoringCase(line, VariableLine().Tag)) continue;
        RowReader read(VariableLine().Reads, line);
        std::string name = read.Str("NAME");
        const std::string type = UpperCase(read.Str("TYPE"));
        std::string value = read.Str("VALUE");
        std::string text = read.Str("TEXT");
        // An "s" counts like an "S"; every other TYPE makes an integer variable.
        Variables.Add(std::make_unique<TRamObject>(std::move(name), type == "S" ? 0 : 1,
                                                   std::move(value), std::move(text)));
    }
}

void TRamBoxObject::SaveVariables() {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(Variables.Count()));
    for (const TRamObject* v : Variables) {
        lines.push_back("<VAR NAME=\"" + v->VarName +
                        (v->IsInteger == 1 ? "\" TYPE=\"I\" " : "\" TYPE=\"S\" ") + "VALUE=\"" +
                        v->VarValue + "\" TEXT=\"" + v->VarText + "\"/>");
    }
    WriteAllLines(VarDir + "\\" + VarFileName, lines);
}

TRamObject* TRamBoxObject::FindVariable(const std::string& name) const {
    for (TRamObject* v : Variables) {
        // Names match exactly, case included, and the first of several equal names in the list
        // wins.
        if (v != nullptr && v->VarName == name) return v;
    }
    return nullptr;
}

std::string TRamBoxObject::GetVariable(const std::string& name) const {
    const TRamObject* v = FindVariable(name);
    return v != nullptr ? v->VarValue : std::string();
}

void TRamBoxObject::AddToVariable(const std::string& name, const std::string& text) {
    Change(name, text, +1);
}

void TRamBoxObject::SubtractFromVariable(const std::string& name, const std::string& text) {
    Change(name, text, -1);
}

// The new value is computed completely before it is stored, so a conversion or overflow
// error leaves the variable as it was.
void TRamBoxObject::Change(const std::string& name, const std::string& text, int sign) {
    TRamObject* v = FindVariable(name);
    // A text variable is left alone, without an error.
    if (v == nullptr || v->IsInteger != 1) return;
    const std::int32_t number = TextToInt(CleanNumberText(text));
    const std::int32_t value = TextToInt(v->VarValue);
    // With sign -1, a value of "7" and a text of "3" store "4".
    v->VarValue = IntToText(sign > 0 ? CheckedAdd(value, number) : CheckedSub(value, number));
}

void TRamBoxObject::SetVariable(const std::string& name, const std::string& text) {
    TRamObject* v = FindVariable(name);
    if (v == nullptr) return;
    // An integer's text gets the same cleaning as an operand in Change; a text variable takes the
    // text unchanged.
    v->VarValue = v->IsInteger == 1 ? CleanNumberText(text) : text;
}

}  // namespace kinetra
