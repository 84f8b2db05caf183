#include "tools/kinetra-lint/lint.h"

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/files/file_layer.h"
#include "tools/kinetra-lint/lesson_context.h"

namespace kinetra::lint {
namespace {

const char* const kStartFile = "Start.ini";

}  // namespace

std::string LessonContext::Shown(const std::string& name) const {
    const std::string resolved = ResolvePath(PathOf(name));
    const std::string folder = ResolvePath(Dir) + "/";
    if (resolved.starts_with(folder)) return resolved.substr(folder.size());
    return name;
}

void LessonContext::Report(const std::string& file, int line, Severity level, std::string message) {
    // Names and the player's own error texts come as Windows-1252; the report is UTF-8.
    Findings.push_back(Finding{file, line, level, Cp1252ToUtf8(message)});
}

void LessonContext::AddScript(const std::string& name) {
    if (ScriptsSeen.insert(ResolvePath(PathOf(name))).second) Scripts.push_back(name);
}

std::vector<Finding> CheckLesson(const std::string& lessonDir) {
    LessonContext lesson;
    lesson.Dir = lessonDir;
    if (!FileExists(lesson.PathOf(kStartFile))) {
        lesson.Report(kStartFile, 0, Severity::Error,
                      "the lesson folder has no Start.ini; create it with the name of the "
                      "lesson's script on its first line");
        return lesson.Findings;
    }
    const std::string startShown = lesson.Shown(kStartFile);
    const std::vector<std::string> startLines =
        ReadAllLines(ResolvePath(lesson.PathOf(kStartFile)), TextFile::StartIni);
    const std::string script = startLines.empty() ? std::string() : startLines.front();
    if (script.empty()) {
        lesson.Report(startShown, 1, Severity::Error,
                      "Start.ini names no script; write the script's file name on its first "
                      "line");
        return lesson.Findings;
    }
    if (!FileExists(lesson.PathOf(script))) {
        lesson.Report(startShown, 1, Severity::Error,
                      "script file " + script + " " + NoFileText(lesson.PathOf(script)));
        return lesson.Findings;
    }
    lesson.AddScript(script);
    for (std::size_t i = 0; i < lesson.Scripts.size(); ++i) {
        const std::string name = lesson.Scripts[i];
        if (ReportNonTextScript(lesson, name)) continue;
        try {
            CheckScript(lesson, name);
        } catch (const Error& e) {
            lesson.Report(lesson.Shown(name), 0, Severity::Error,
                          std::string("the script cannot be read: ") + e.what());
        }
    }
    return lesson.Findings;
}

std::string FormatFinding(const Finding& finding) {
    std::string text = finding.File;
    if (finding.Line > 0) {
        text += ':';
        text += std::to_string(finding.Line);
    }
    text += finding.Level == Severity::Error ? ": error: " : ": warning: ";
    return text + finding.Message;
}

bool HasError(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings)
        if (finding.Level == Severity::Error) return true;
    return false;
}

}  // namespace kinetra::lint
