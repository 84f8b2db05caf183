#pragma once
// Plays fuzzed lessons on the headless host. Every input gets a lesson folder emptied first,
// so nothing one input wrote (a Start.ini rewritten by WRITEINI, a variable file) reaches
// the next, and a crash always reproduces from its input alone.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <utility>

#include "app/main_form.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/host/headless_host.h"

namespace kinetra::fuzzing {

struct LessonFile {
    std::string Name;
    std::string Bytes;
};

// The scratch folder holding exactly these files.
inline const std::string& FreshLessonFolder(std::span<const LessonFile> files) {
    const std::string& dir = ScratchFolder();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove_all(entry.path());
    for (const LessonFile& file : files) {
        std::ofstream(dir + "/" + file.Name, std::ios::binary)
            .write(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
    }
    return dir;
}

struct Point {
    int X, Y;
};

// Starts the lesson as the program does, lets time pass in steps, then clicks each point in
// turn, each followed by the same steps; stepping lets every delay and zero delay come due on
// its own tick.
template <class Inspect>
void PlayLesson(const std::string& dir, std::uint64_t seed, std::span<const Point> clicks,
                std::uint32_t stepMs, int steps, Inspect inspect) {
    struct NullBuffer : std::streambuf {
        int overflow(int c) override { return c; }
    } nothing;
    std::ostream log(&nothing);
    HeadlessOptions options;
    options.ExecutableDir = dir;
    options.Seed = seed;
    options.OutDir.clear();
    HeadlessHost host(options, log);
    TMainForm form(host);
    host.Start(form);
    inspect(form);
    const auto letTimePass = [&] {
        for (int step = 0; step < steps; ++step)
            host.Wait(stepMs);
    };
    letTimePass();
    for (const Point& point : clicks) {
        host.PointerMove(point.X, point.Y);
        host.PointerDown(point.X, point.Y, MouseButton::Left);
        host.PointerUp(point.X, point.Y, MouseButton::Left);
        letTimePass();
    }
    host.Finish();
}

}  // namespace kinetra::fuzzing
