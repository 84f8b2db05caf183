#include "app/main_form.h"

#include "objects/ram_box.h"
#include "objects/random_box.h"
#include "objects/text_layout.h"
#include "platform/files/file_layer.h"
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

TMainForm::~TMainForm() {
    // A screen still alive writes its variable boxes as it goes, inside the lesson; after
    // that the lesson's folder no longer binds the file layer's writes.
    MainScreen.reset();
    ClearLessonRoot();
}

void TMainForm::FormCreate() {
    Randomize(host_.RandomSeed());
    Player_ = std::make_unique<TZub_Player>(host_);
    Exercises_ = std::make_unique<PlayerExercises>(*Player_, host_);
    NextSerial = 1;
    MainScreen = std::make_unique<TScreen>(*this);
    MainScreen->TargetCanvas = &host_.WindowCanvas();
    MainScreen->Serial = NextSerial;
    NextSerial = 2;
    ScriptLoaded = false;
    host_.SetCaption("");

    std::string exeDir = host_.ExecutableDir();
    StartIniPath = exeDir + "\\Start.ini";
    // Files written for the lesson (variable files, Start.ini) stay inside its folder.
    SetLessonRoot(exeDir);
    CalibrateFonts(host_.WindowCanvas());

    if (!FileExists(StartIniPath)) {
        host_.ShowMessage(kStartIniMissing);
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
        host_.ShowMessage(kScriptMissing);
        return;
    }
    const std::string fileName = SplitPath(candidate);
    MainScriptDir_ = candidate;
    ScriptLoaded = true;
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
    if (ScriptLoaded && MainScreen && MainScreen->Shown) focus_.DrawRing(*MainScreen);
}

void TMainForm::DelayTimerTimer() {
    MainScreen->DelayTick();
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
}

void TMainForm::ReloadScript() {
    if (!ScriptLoaded || !MainScreen) return;
    auto fresh = std::make_unique<TScreen>(*this);
    fresh->TargetCanvas = &host_.WindowCanvas();
    fresh->Serial = MainScreen->Serial;
    try {
        fresh->Read(MainScriptDir_, MainScreen->ScriptFileName);
    } catch (const Error& error) {
        host_.ShowError(error.what());
        return;
    }
    const int page = MainScreen->CurrentPage;
    Player_->StopAll();
    // The old page writes its variable files as it goes, so the new one reads their values.
    MainScreen = std::move(fresh);
    MainScreen->ShowPage(MainScreen->HasPage(page) ? page : MainScreen->FirstPage(StartPageOn_));
    MainScreen->Resize(false);
    MainScreen->Shown = true;
    MainScreen->Draw(false);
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
        host_.ShowMessage(kStartIniMissing);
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
