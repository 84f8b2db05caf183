#pragma once
// A main window for screens under test: serial numbers from 2, a MIDI player made when first
// asked for, and an exercise player that only records what it is asked to do.
#include <memory>
#include <string>

#include "engine/main_window.h"
#include "midi/zub_player.h"
#include "tests/support/recording_player.h"

namespace kinetra::testing {

struct TestWindow : MainWindow {
    explicit TestWindow(Host& h) : host(h) {}
    Host& WindowHost() override { return host; }
    int NextBoxSerial() override { return next++; }
    void WriteStartFile() override {}
    const std::string& MainScriptDir() const override { return dir; }
    bool StartPageOn() const override { return true; }
    void SetStartPageOn(bool) override {}
    TZub_Player& Player() override {
        if (!player) player = std::make_unique<TZub_Player>(host);
        return *player;
    }
    ExercisePlayer& Exercises() override { return exercises; }

    Host& host;
    std::unique_ptr<TZub_Player> player;
    RecordingPlayer exercises;
    int next = 2;
    std::string dir;
};

}  // namespace kinetra::testing
