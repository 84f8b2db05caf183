#pragma once
// Checking a lesson folder before students meet its mistakes: every script the lesson reaches
// is read with the player's own script reader, language rows and attribute readers, and each
// problem becomes one finding at the file and line an author has to change.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kinetra::lint {

enum class Severity { Warning, Error };

struct Finding {
    std::string File;  // as the lesson folder holds it
    int Line = 0;      // 1-based; 0 where no line applies
    Severity Level = Severity::Error;
    std::string Message;
};

// The findings in the order the scripts were read: Start.ini, the main script, then the
// scripts of script boxes in the order they were first named.
std::vector<Finding> CheckLesson(const std::string& lessonDir);

// "FILE:LINE: error: MESSAGE", or "FILE: error: MESSAGE" without a line.
std::string FormatFinding(const Finding& finding);

bool HasError(const std::vector<Finding>& findings);

// What the checker takes one script to do, for the test that holds it against the player.
struct BuiltElement {
    int Kind;  // the ElementKind's value
    int Id;
    friend auto operator<=>(const BuiltElement&, const BuiltElement&) = default;
};
struct PageMap {
    std::vector<BuiltElement> Objects;  // the page objects its build makes, in order
    std::vector<int> ScriptBoxes;       // the element IDs of its script boxes, in order
    std::set<std::string> Files;        // resolved paths of the existing files they name
};
struct ScriptMap {
    std::string Dir;   // as the player is given it
    std::string Name;  // relative to Dir
    std::set<int> StartPages;
    std::set<int> Reachable;  // from the start pages, by commands, buttons and chance
    std::map<int, PageMap> Pages;
};
// Every script the lesson reaches; empty when it has no readable Start.ini or main script.
std::vector<ScriptMap> MapLesson(const std::string& lessonDir);

}  // namespace kinetra::lint
