#pragma once
// A lesson played for a benchmark: a scratch folder with Start.ini, the script and its files,
// started by a main form on the headless host with a 1920 x 1080 screen, its log discarded.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "app/main_form.h"
#include "engine/screen.h"
#include "platform/host/headless_host.h"
#include "tests/support/temp_dir.h"

namespace kinetra::bench {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// The log of the headless host goes nowhere.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

struct NullStream : std::ostream {
    NullStream() : std::ostream(&buffer) {}
    NullBuffer buffer;
};

using Folder = kinetra::testing::TempDir;

inline std::string Quoted(const std::string& name, int value) {
    return name + "=\"" + std::to_string(value) + "\"";
}

inline std::string PageSetting(int width, int height, bool fullSize) {
    return "  <PAGESETTING " + Quoted("WIDTH", width) + " " + Quoted("HEIGHT", height) +
           " COLOR=\"16777215\" WINSTYLE=\"fm_frame\" FULLSIZE=\"" + (fullSize ? "T" : "F") +
           "\">\n";
}

// A file of the lesson folder: its name and its bytes.
using LessonFile = std::pair<std::string, std::string>;

struct Lesson {
    explicit Lesson(const std::string& script, const std::vector<LessonFile>& files = {}) {
        folder.Write("Start.ini", "lesson.txt\r\n");
        folder.Write("lesson.txt", script);
        for (const auto& [name, bytes] : files)
            folder.Write(name, bytes);
        HeadlessOptions options;
        options.ExecutableDir = folder.Path();
        options.ScreenWidth = kScreenWidth;
        options.ScreenHeight = kScreenHeight;
        options.OutDir = folder.Path();
        host = std::make_unique<HeadlessHost>(options, log);
        form = std::make_unique<TMainForm>(*host);
        host->Start(*form);
    }
    ~Lesson() {
        host->Finish();
        form.reset();
        host.reset();
    }
    TScreen& Screen() { return *form->MainScreen; }

    Folder folder;
    NullStream log;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<TMainForm> form;
};

inline bool Check(benchmark::State& state, bool condition, const char* what) {
    if (!condition) state.SkipWithError(what);
    return condition;
}

}  // namespace kinetra::bench
