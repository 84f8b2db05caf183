#include "app/main_form.h"

#include <algorithm>

#include "app/reload_notice.h"
#include "objects/ram_box.h"
#include "objects/random_box.h"
#include "objects/text_layout.h"
#include "platform/files/encoding.h"
#include "platform/files/file_layer.h"
#include "platform/files/lesson_folders.h"
#include "platform/language/user_language.h"
#include "script/attributes.h"
#include "script/named_files.h"
#include "script/random_source.h"
#include "script/small_functions.h"

namespace kinetra {

const char* const kStartIniMissing =
    "Start.ini nicht gefunden!#Im Verzeichnis von Kinetra.exe muss die Start.ini Datei sein!";
const char* const kScriptMissing =
    "Scriptdatei nicht gefunden! \xDC"
    "berpr\xFC"
    "fen Sie in der Datei \"Start.ini\" den "
    "Pfad und Namen der Scriptdatei!";

TMainForm::TMainForm(Host& host) : host_(host) {}

std::string WindowCaption(const std::string& lessonFolder) {
    std::string folder = lessonFolder;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    const std::size_t slash = folder.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    // "Kinetra", an en dash, the folder's name (a file-system name, so UTF-8).
    return "Kinetra \x96 " + Utf8ToCp1252(name);
}

TMainForm::~TMainForm() {
    // A screen still alive writes its variable boxes as it goes, inside the lesson; after
    // that the lesson's folder no longer binds the file layer's writes.
    MainScreen.reset();
    ClearLessonRoot();
}

void TMainForm::RecordPracticeTo(PracticeSink& sink) {
    recorder_ = std::make_unique<PracticeRecorder>(sink, host_);
}

namespace {

// The name of the lesson's folder: what a teacher knows the lesson by.
std::string FolderName(const std::string& dir) {
    std::string trimmed = dir;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    const std::size_t slash = trimmed.find_last_of("\\/");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace

void TMainForm::FormCreate() {
    Randomize(host_.RandomSeed());
    Player_ = std::make_unique<TZub_Player>(host_);
    Exercises_ = std::make_unique<PlayerExercises>(*Player_, host_);
    Exercises_->RecordPracticeIn(recorder_.get());
    NextSerial = 1;
    MainScreen = std::make_unique<TScreen>(*this);
    MainScreen->TargetCanvas = &host_.WindowCanvas();
    MainScreen->Serial = NextSerial;
    NextSerial = 2;
    ScriptLoaded = false;

    std::string exeDir = host_.ExecutableDir();
    // On Linux the title bar is also what the task bar lists: the window names its lesson
    // there instead of showing no caption.
    host_.SetCaption(WindowCaption(exeDir));
    StartIniPath = exeDir + "\\Start.ini";
    // Files written for the lesson (variable files, Start.ini) stay inside its folder.
    SetLessonRoot(exeDir);
    CalibrateFonts(host_.WindowCanvas());

    if (!FileExists(StartIniPath)) {
        host_.ShowMessage(Translated(kStartIniMissing));
        return;
    }
    std::string first;
    LineReader(StartIniPath, TextFile::StartIni).ReadLine(first);
    const std::size_t blank = first.find(' ');
    if (blank != std::string::npos) {
        const std::string options = UpperCase(first.substr(blank + 1));
        ScriptPath = first.substr(0, blank);
        StartPageOn_ = options.find("(STARTPAGE=OFF)") == std::string::npos;
    } else {
        ScriptPath = first;
        StartPageOn_ = true;
    }

    std::string candidate = exeDir + "\\" + ScriptPath;
    if (!FileExists(candidate)) {
        host_.ShowMessage(Translated(kScriptMissing));
        return;
    }
    const std::string fileName = SplitPath(candidate);
    MainScriptDir_ = candidate;
    ScriptLoaded = true;
    if (recorder_)
        recorder_->SessionStarted(
            FolderName(files::LessonRoot().empty() ? exeDir : files::LessonRoot()), MainScriptDir_,
            fileName);
    MainScreen->Load(MainScriptDir_, fileName, StartPageOn_);
}

void TMainForm::FormShow() {
    if (!ScriptLoaded) {
        host_.Close();
        return;
    }
    MainScreen->Resize(false);
    MainScreen->Shown = true;
    MainScreen->Draw(false);
}

void TMainForm::FormResize() {
    if (!ScriptLoaded || !MainScreen->Shown) return;
    MainScreen->Resize(false);
    MainScreen->Draw(false);
    RedrawFocusRing();
}

void TMainForm::FormPaint() {
    MainScreen->Draw(false);
    RedrawFocusRing();
}

void TMainForm::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    MainScreen->PointerDown(button, shift, x, y);
    RedrawFocusRing();
}

void TMainForm::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
    MainScreen->PointerUp(button, shift, x, y);
    RedrawFocusRing();
}

void TMainForm::MouseMove(ShiftState shift, int x, int y) {
    MainScreen->PointerMove(shift, x, y);
    RedrawFocusRing();
}

void TMainForm::FormKeyUp(int virtualKey, ShiftState shift) {
    if (virtualKey == vk::X && shift.Alt) {
        host_.Close();
        return;
    }
    if (ScriptLoaded && MainScreen && focus_.KeyUp(*MainScreen, virtualKey, shift))
        RedrawFocusRing();
}

void TMainForm::RedrawFocusRing() {
    if (!ScriptLoaded || !MainScreen || !MainScreen->Shown) return;
    focus_.DrawRing(*MainScreen);
    if (!reloadProblem_.empty()) DrawReloadNotice(host_.WindowCanvas(), reloadProblem_);
}

void TMainForm::DelayTimerTimer() {
    MainScreen->DelayTick();
    RedrawFocusRing();
}

void TMainForm::PauseTimerTimer() {
    if (!MainScreen) return;
    MainScreen->EndMemoryLook();
    RedrawFocusRing();
}

void TMainForm::WMStopScript(StopMessage message) {
    if (message.IsMain)
        host_.Close();
    else
        MainScreen->CloseBox(message.Serial);
    RedrawFocusRing();
}

void TMainForm::FormDestroy() {
    if (Player_) Player_->StopAll();
    MainScreen.reset();
    if (recorder_) recorder_->SessionEnded();
}

void TMainForm::FilesChanged(const std::vector<std::string>& names) {
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& name) { return UsesFile(name); }))
        ReloadScript();
}

void TMainForm::ReloadScript() {
    if (!ScriptLoaded || !MainScreen) return;
    auto fresh = std::make_unique<TScreen>(*this);
    fresh->TargetCanvas = &host_.WindowCanvas();
    fresh->Serial = MainScreen->Serial;
    try {
        fresh->Read(MainScriptDir_, MainScreen->ScriptFileName);
    } catch (const Error& error) {
        ReloadFailed(error.what());
        return;
    }
    // An editor empties a file before it writes it anew: a script without pages is one
    // caught half-saved, not a lesson.
    if (std::none_of(fresh->Lines.begin(), fresh->Lines.end(), [](const std::string& line) {
            return StartsWithIgnoringCase(line, TagText(BlockTag::Page));
        })) {
        ReloadFailed(Translated("The script %1 has no page.", {MainScreen->ScriptFileName}));
        return;
    }
    const int page = MainScreen->CurrentPage;
    Player_->StopAll();
    reloadProblem_.clear();
    // The old page writes its variable files as it goes, so the new one reads their values.
    MainScreen = std::move(fresh);
    // The rebuilt page's errors reach the author as a failed read does: a message box would
    // hold up the reloads that mend them.
    try {
        MainScreen->ShowPage(MainScreen->HasPage(page) ? page
                                                       : MainScreen->FirstPage(StartPageOn_));
    } catch (const Error& error) {
        reloadProblem_ = error.what();
        host_.ShowAuthorNote(reloadProblem_);
    }
    MainScreen->Resize(false);
    MainScreen->Shown = true;
    MainScreen->Draw(false);
    RedrawFocusRing();
}

void TMainForm::ReloadFailed(const std::string& text) {
    if (text == reloadProblem_) return;
    reloadProblem_ = text;
    host_.ShowAuthorNote(text);
    RedrawFocusRing();
}

namespace {

// The file part of a name as a script writes it, folders with either slash.
std::string FilePart(const std::string& name) {
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool ScreenUsesFile(const TScreen& screen, const std::string& upperName) {
    for (int i = 0; i < screen.Objects.Count(); ++i) {
        const auto* variables = dynamic_cast<const TRamBoxObject*>(screen.Objects.Items(i));
        if (variables != nullptr && UpperCase(FilePart(variables->VarFileName)) == upperName)
            return false;
    }
    if (UpperCase(FilePart(screen.ScriptFileName)) == upperName) return true;
    bool used = false;
    const auto names = [&](const std::string& name) {
        if (!name.empty() && UpperCase(FilePart(name)) == upperName) used = true;
    };
    ForEachNamedFile(screen.Lines, [&](FileRole role, const std::string& name) {
        switch (role) {
            case FileRole::Variables:
            case FileRole::None: return;
            // An RDI file lies beside the name with its extension replaced; a memory
            // game's strip has its layout file beside it.
            case FileRole::RandomData: names(RemoveFileExt(name) + ".RDI"); return;
            case FileRole::Picture:
                names(name);
                names(RemoveFileExt(name) + ".MEI");
                return;
            case FileRole::Background:
            case FileRole::Script:
            case FileRole::MidiFile:
            case FileRole::ExampleFile:
            case FileRole::AudioFile: names(name); return;
        }
    });
    // The exercise boxes name their MIDI or example files in their RDI files.
    if (screen.RandomBox) {
        names(RemoveFileExt(screen.RandomBox->Name) + ".RDI");
        names(screen.RandomBox->SourceFile);
    }
    for (int i = 0; i < screen.Objects.Count(); ++i) {
        if (const auto* box = dynamic_cast<const TRandomDataObject*>(screen.Objects.Items(i))) {
            names(RemoveFileExt(box->Name) + ".RDI");
            names(box->SourceFile);
        }
    }
    if (used) return true;
    for (int i = 0; i < screen.ScriptBoxes.Count(); ++i) {
        const TScreen* box = screen.ScriptBoxes.Items(i);
        if (box != nullptr && ScreenUsesFile(*box, upperName)) return true;
    }
    return false;
}

}  // namespace

bool TMainForm::UsesFile(const std::string& fileName) const {
    return ScriptLoaded && MainScreen && !fileName.empty() &&
           ScreenUsesFile(*MainScreen, UpperCase(FilePart(fileName)));
}

void TMainForm::WriteStartFile() {
    if (!FileExists(StartIniPath)) {
        host_.ShowMessage(Translated(kStartIniMissing));
        return;
    }
    std::vector<std::string> lines = ReadAllLines(StartIniPath, TextFile::StartIni);
    std::string first = ScriptPath;
    if (!StartPageOn_) first += " (StartPage=off)";
    // A Start.ini emptied since start-up gets its first line back instead of failing.
    if (lines.empty())
        lines.push_back(first);
    else
        lines[0] = first;
    WriteAllLines(StartIniPath, lines);
}

}  // namespace kinetra
