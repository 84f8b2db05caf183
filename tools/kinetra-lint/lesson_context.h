#pragma once
// What the checks of one lesson share: its folder, the findings so far and the scripts still
// to be read.
#include <set>
#include <string>
#include <vector>

#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {

struct LessonContext {
    std::string Dir;
    std::vector<Finding> Findings;
    std::vector<std::string> Scripts;        // names as a script or Start.ini writes them
    std::set<std::string> ScriptsSeen;       // resolved paths
    std::set<std::string> DataFilesChecked;  // resolved paths of RDI and SVG files

    // The lesson's path for a name a script writes, as the player forms it.
    std::string PathOf(const std::string& name) const { return Dir + "\\" + name; }
    // The name as the lesson folder holds it (its real spelling when found).
    std::string Shown(const std::string& name) const;
    void Report(const std::string& file, int line, Severity level, std::string message);
    // Queues a script box's script once.
    void AddScript(const std::string& name);
};

// Why the lesson's path is no file to read, to follow "script file NAME" and the like: it does
// not exist, or it is a folder, a FIFO, a device or a link to one.
std::string NoFileText(const std::string& path);

// Reports a script that holds binary data rather than text; true when it did.
bool ReportNonTextScript(LessonContext& lesson, const std::string& name);

// Checks one script of the lesson; file is its name as Start.ini or a script box wrote it.
void CheckScript(LessonContext& lesson, const std::string& file);

}  // namespace kinetra::lint
