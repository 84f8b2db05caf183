#pragma once
// TRamBoxObject: a page's named variables, read from a variable file when the page is built
// and written back when the page goes. It draws nothing.
#include <string>

#include "objects/main_object.h"
#include "script/zub_list.h"

namespace kinetra {

// One variable. Its value is text for both types.
class TRamObject {
  public:
    TRamObject(std::string name, int isInteger, std::string value, std::string text)
        : VarName(std::move(name)),
          IsInteger(isInteger),
          VarValue(std::move(value)),
          VarText(std::move(text)) {}
    virtual ~TRamObject() = default;

    std::string VarName;
    int IsInteger = 0;
    std::string VarValue;
    std::string VarText;
};

class TRamBoxObject : public TMainObject {
  public:
    TRamBoxObject(int x, int y, int width, int height, std::string name, int id);

    void LoadVariables(const std::string& dir);
    // Replaces the variable file atomically: a failed write raises an error and leaves both
    // the old file and the variables in memory as they were.
    void SaveVariables();
    // The screen saves a box before it frees it, so that a failed write can be reported.
    bool HasVariables() const { return Variables.Count() > 0; }

    TRamObject* FindVariable(const std::string& name) const;
    std::string GetVariable(const std::string& name) const;
    void AddToVariable(const std::string& name, const std::string& text);
    void SubtractFromVariable(const std::string& name, const std::string& text);
    void SetVariable(const std::string& name, const std::string& text);

    std::string VarFileName = "Noname";
    TZubList<TRamObject> Variables;
    std::string VarDir;

  private:
    void Change(const std::string& name, const std::string& text, int sign);
};

}  // namespace kinetra
