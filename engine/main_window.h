#pragma once
// What a screen asks of the main window that owns the main script. Every screen, the main
// one and each script box, reaches the window through this.
#include <string>

#include "objects/exercise_player.h"
#include "platform/host/host.h"

namespace kinetra {

class TZub_Player;

class MainWindow {
  public:
    virtual ~MainWindow() = default;
    virtual Host& WindowHost() = 0;
    // Serial numbers of script boxes: 2, 3, ... (the main screen has 1).
    virtual int NextBoxSerial() = 0;
    // Rewrites Start.ini with the script path and the start-page option.
    virtual void WriteStartFile() = 0;
    virtual const std::string& MainScriptDir() const = 0;
    virtual bool StartPageOn() const = 0;
    virtual void SetStartPageOn(bool on) = 0;
    // The MIDI example player the window owns.
    virtual TZub_Player& Player() = 0;
    // The same player as the random exercise boxes use it.
    virtual ExercisePlayer& Exercises() = 0;
};

}  // namespace kinetra
