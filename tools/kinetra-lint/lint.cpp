/*
 * Runs the check of a whole lesson: it reads the script name and options from Start.ini, queues
 * the main script, then works through the queue while scripts are still being added to it. One
 * LessonContext carries the findings, queue and maps through the run. CheckLesson and MapLesson
 * each do the full run and return one part of it, so calling both reads the lesson twice.
 */
#include "tools/kinetra-lint/lint.h"

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/files/file_layer.h"
#include "script/small_functions.h"
#include "tools/kinetra-lint/lesson_context.h"

namespace kinetra::lint {
namespace {

const char* const kStartFile = "Start.ini";
// Start.ini's first line: the script's name, then after a blank the options.
constexpr char kOptionsAfter = ' ';
// In capitals because it is searched in upper-cased options.
constexpr std::string_view kStartPageOff = "(STARTPAGE=OFF)";

LessonContext Check(const std::string& lessonDir) {
    LessonContext lesson;
    lesson.Dir = lessonDir;
    const std::string startPath = lessonDir + "\\" + kStartFile;
    if (!FileExists(startPath)) {
        lesson.Report(kStartFile, 0, Severity::Error,
                      "the lesson folder has no Start.ini; create it with the name of the "
                      "lesson's script on its first line");
        return lesson;
    }
    const std::string startShown = lesson.Shown(startPath);
    std::string first;
    LineReader(startPath, TextFile::StartIni).ReadLine(first);
    std::string script = first;
    // "Main.txt (StartPage=off)" splits at index 8 into Main.txt and the option. A line that
    // starts with a blank gives an empty name and is reported below.
    if (const std::size_t blank = first.find(kOptionsAfter); blank != std::string::npos) {
        script = first.substr(0, blank);
        lesson.StartPageOff =
            UpperCase(first.substr(blank + 1)).find(kStartPageOff) != std::string::npos;
    }
    if (script.empty()) {
        lesson.Report(startShown, 1, Severity::Error,
                      "Start.ini names no script; write the script's file name on its first "
                      "line");
        return lesson;
    }
    std::string candidate = lessonDir + "\\" + script;
    if (!FileExists(candidate)) {
        const std::string special = SpecialFileText(candidate);
        lesson.Report(
            startShown, 1, Severity::Error,
            "script file " + script + " " +
                (special.empty() ? "does not exist; put it in the lesson folder or correct the name"
                                 : special));
        return lesson;
    }
    // SplitPath leaves only the folder in candidate, which is why it serves as a directory from
    // here on. That folder differs from lessonDir when Start.ini names a script in a subfolder.
    const std::string name = SplitPath(candidate);
    lesson.MainScriptDir = candidate;
    lesson.AddScript(ScriptRef{candidate, name});
    // Goes by index and copies the entry because CheckScript can queue more scripts, and a growing
    // vector would invalidate iterators and references. The first entry is the main script.
    for (std::size_t i = 0; i < lesson.Scripts.size(); ++i) {
        const ScriptRef ref = lesson.Scripts[i];
        if (ReportNonTextScript(lesson, ref.Path())) continue;
        try {
            CheckScript(lesson, ref, i == 0);
        } catch (const Error& e) {
            lesson.Report(lesson.Shown(ref.Path()), 0, Severity::Error,
                          std::string("the script cannot be read: ") + e.what());
        }
    }
    return lesson;
}

}  // namespace

std::string LessonContext::Shown(const std::string& path) const {
    const std::string resolved = ResolvePath(path);
    // The trailing slash keeps a neighbour such as lesson2 from passing as part of lesson. Paths
    // outside the folder are shown resolved in full.
    const std::string folder = ResolvePath(Dir) + "/";
    if (resolved.starts_with(folder)) return resolved.substr(folder.size());
    return resolved;
}

void LessonContext::Report(const std::string& file, int line, Severity level, std::string message) {
    // Names and the player's own error texts come as Windows-1252; the report is UTF-8.
    Findings.push_back(Finding{file, line, level, Cp1252ToUtf8(message)});
}

bool LessonContext::AddScript(const ScriptRef& script) {
    // Keyed by resolved path, so two spellings that resolve alike queue one script, and scripts
    // that name each other cannot keep the loop going forever.
    if (!ScriptsSeen.insert(ResolvePath(script.Path())).second) return false;
    Scripts.push_back(script);
    return true;
}

std::vector<Finding> CheckLesson(const std::string& lessonDir) {
    return Check(lessonDir).Findings;
}

std::vector<ScriptMap> MapLesson(const std::string& lessonDir) {
    return Check(lessonDir).Maps;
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
