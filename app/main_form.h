#pragma once
// TMainForm: the main window's logic, independent of the window system. The host feeds it
// the window's events; it owns the engine of the main script.
#include <memory>
#include <string>
#include <vector>

#include "app/player_exercises.h"
#include "app/practice_recorder.h"
#include "engine/keyboard_focus.h"
#include "engine/main_window.h"
#include "engine/screen.h"
#include "midi/zub_player.h"
#include "platform/host/window_events.h"

namespace kinetra {

class TMainForm : public WindowEvents, public MainWindow {
  public:
    explicit TMainForm(Host& host);
    ~TMainForm() override;

    // Keeps a practice record of the lessons played, from the next FormCreate on.
    void RecordPracticeTo(PracticeSink& sink);

    void FormCreate() override;
    void FormShow() override;
    void FormResize() override;
    void FormPaint() override;
    void FormKeyUp(int virtualKey, ShiftState shift) override;
    void MouseDown(MouseButton button, ShiftState shift, int x, int y) override;
    void MouseUp(MouseButton button, ShiftState shift, int x, int y) override;
    void MouseMove(ShiftState shift, int x, int y) override;
    void DelayTimerTimer() override;
    // The pause of an unequal pair of memory cards is over.
    void PauseTimerTimer() override;
    void WMStopScript(StopMessage message) override;
    // Live reload: a change of a file the current page uses reloads the script.
    void FilesChanged(const std::vector<std::string>& names) override;
    void FormDestroy() override;

    // For authors who edit the lesson while it plays: reads the script again and builds the
    // current page anew (the first page when it is gone). A script that no longer loads
    // (gone, unreadable, empty) keeps the page as it was, with the error in a band over it
    // until a reload succeeds; the author is told of each new such error once.
    void ReloadScript();
    // True when a change of this file (a name without folder) may change what the current
    // page shows: the script, a script box's script or a file one of them names. Variable
    // files are left out: the lesson itself writes them.
    bool UsesFile(const std::string& fileName) const;

    Host& WindowHost() override { return host_; }
    int NextBoxSerial() override { return NextSerial++; }
    void WriteStartFile() override;
    const std::string& MainScriptDir() const override { return MainScriptDir_; }
    bool StartPageOn() const override { return StartPageOn_; }
    void SetStartPageOn(bool on) override { StartPageOn_ = on; }
    TZub_Player& Player() override { return *Player_; }
    ExercisePlayer& Exercises() override { return *Exercises_; }

    // Created in FormCreate; lives until the window object goes.
    std::unique_ptr<TZub_Player> Player_;
    std::unique_ptr<PlayerExercises> Exercises_;
    std::unique_ptr<TScreen> MainScreen;
    int NextSerial = 1;
    std::string StartIniPath;
    std::string ScriptPath;
    bool ScriptLoaded = false;

  private:
    // After anything that may draw over the page, what lies over it is drawn again: the
    // keyboard's focus ring and the band of a reload that failed.
    void RedrawFocusRing();
    void ReloadFailed(const std::string& text);

    Host& host_;
    KeyboardFocus focus_;
    std::unique_ptr<PracticeRecorder> recorder_;
    bool StartPageOn_ = true;
    std::string MainScriptDir_;
    // Why the last reload failed; empty while the shown page is the script's.
    std::string reloadProblem_;
};

// The window's title for a lesson folder (Windows-1252): "Kinetra – FOLDER NAME".
std::string WindowCaption(const std::string& lessonFolder);

// The texts of the two start-up messages (Windows-1252).
extern const char* const kStartIniMissing;
extern const char* const kScriptMissing;

}  // namespace kinetra
