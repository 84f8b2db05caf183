#pragma once
// What the checks of one lesson share: its folders, the findings so far, the scripts still
// to be read and what each script was found to reach.
#include <set>
#include <string>
#include <vector>

#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {

// A script as the player names it: Dir\Name.
struct ScriptRef {
    std::string Dir;
    std::string Name;
    std::string Path() const { return Dir + "\\" + Name; }
};

struct LessonContext {
    std::string Dir;            // the folder holding Start.ini
    std::string MainScriptDir;  // the main script's folder: script boxes name theirs from it
    bool StartPageOff = false;  // Start.ini's "(StartPage=off)": the lesson opens on page 2
    std::vector<Finding> Findings;
    std::vector<ScriptRef> Scripts;
    std::set<std::string> ScriptsSeen;       // resolved paths
    std::set<std::string> DataFilesChecked;  // resolved paths of data files and pictures
    std::vector<ScriptMap> Maps;

    // The file as the lesson folder holds it (its real spelling when found), for the file
    // column of a finding.
    std::string Shown(const std::string& path) const;
    void Report(const std::string& file, int line, Severity level, std::string message);
    // Queues a script box's script once; true when it is new.
    bool AddScript(const ScriptRef& script);
};

// Checks one script of the lesson and adds its map to the lesson's.
void CheckScript(LessonContext& lesson, const ScriptRef& script, bool mainScript);

// What stands at a path the player cannot read as a file, to follow "script file NAME" and
// the like: "is a folder, not a file; …", a FIFO, a device or a link to one; empty when
// nothing is there or it is a regular file.
std::string SpecialFileText(const std::string& path);

// Reports a script that holds binary data rather than text; true when it did.
bool ReportNonTextScript(LessonContext& lesson, const std::string& path);

}  // namespace kinetra::lint
