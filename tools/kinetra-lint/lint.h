#pragma once
// Checking a lesson folder before students meet its mistakes: every script the lesson reaches
// is read with the player's own tag tables and attribute readers, and each problem becomes one
// finding at the file and line an author has to change.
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

}  // namespace kinetra::lint
