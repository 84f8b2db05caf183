#pragma once
// A lesson in a scratch folder of its own, run by the program's main window on the headless
// host: the set-up that the end-to-end tests share. The lesson writes into its folder
// (Start.ini, variable files), so fixture lessons are copied, never played in place.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/main_form.h"
#include "platform/host/headless_host.h"
#include "tests/support/temp_dir.h"
#include "tools/kinetra-play/play.h"

namespace kinetra::testing {

class HeadlessLesson {
  public:
    // The folder of a fixture lesson below the source tree, e.g. "tests/lessons/commands".
    static std::string FixturePath(const std::string& fixture) {
        return std::string(KINETRA_SOURCE_DIR) + "/" + fixture;
    }

    // Copies a fixture lesson into the lesson folder.
    void CopyFixture(const std::string& fixture) {
        std::filesystem::copy(FixturePath(fixture), dir.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    // Starts the program on the lesson folder as kinetra-play does: create, then show, at
    // virtual time 0. Printed pages go to `out`. A run started before ends first (destroy:
    // its variable files are written).
    void Start(HeadlessOptions options = {}) {
        End();
        options.ExecutableDir = dir.Path();
        options.OutDir = out.Path();
        host = std::make_unique<HeadlessHost>(options, log);
        form = std::make_unique<TMainForm>(*host);
        host->Start(*form);
    }

    // Closes the window of a started run and frees the program.
    void End() {
        if (host) host->Finish();
        form.reset();
        host.reset();
    }

    void Click(int x, int y, MouseButton button = MouseButton::Left) {
        host->PointerMove(x, y);
        host->PointerDown(x, y, button);
        host->PointerUp(x, y, button);
    }

    // Plays the lesson folder through kinetra-play's driver, shots and printed pages going
    // to `out`, and returns the log.
    std::string Play(const std::string& actionText, PlayOptions options = {}) {
        std::istringstream actions(actionText);
        options.LessonDir = dir.Path();
        options.OutDir = out.Path();
        std::ostringstream playLog;
        kinetra::Play(options, ParseActions(actions), playLog);
        return playLog.str();
    }

    // Plays the fixture's own actions file, as its lesson test does.
    std::string PlayFixtureActions(const std::string& fixture, PlayOptions options = {}) {
        return Play(TempDir::Read(FixturePath(fixture) + "/actions"), options);
    }

    // The log without the pointer's shapes.
    std::string LogWithoutCursor() const { return WithoutCursor(log.str()); }
    static std::string WithoutCursor(const std::string& logText) {
        std::string events;
        std::istringstream lines(logText);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" cursor ") == std::string::npos) events += line + "\n";
        }
        return events;
    }

    TempDir dir;
    TempDir out;
    std::ostringstream log;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<TMainForm> form;
};

}  // namespace kinetra::testing
