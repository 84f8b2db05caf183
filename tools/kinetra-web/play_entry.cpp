// kinetra.play: the page's automation. kinetra-play's actions run on the headless host and its
// virtual clock inside the page, on a lesson in the page's memory file system; the log, the
// notes and the exit status are kept for the page's script to take.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <exception>
#include <new>
#include <sstream>
#include <string>

#include "platform/files/encoding.h"
#include "platform/language/user_language.h"
#include "tools/kinetra-play/play.h"

namespace {

// The exit statuses of kinetra-play.
constexpr int kStatusRan = 0;
constexpr int kStatusRunFailed = 1;
constexpr int kStatusBadUsage = 2;

std::string lastLog;
std::string lastNotes;

}  // namespace

extern "C" {

// Plays the lesson in lessonDir (its Start.ini beside it) with the action lines of actions,
// shots and printed pages into outDir. seed is a decimal number; lang is a language's code
// (CodeOf) or empty (German, the log's language unless asked). Returns kinetra-play's exit
// status.
EMSCRIPTEN_KEEPALIVE int kinetra_play(const char* lessonDir, const char* actions,
                                      const char* outDir, const char* seed, int screenWidth,
                                      int screenHeight, const char* lang) {
    lastLog.clear();
    lastNotes.clear();
    std::ostringstream log, notes;
    int status = kStatusRan;
    try {
        kinetra::PlayOptions options;
        options.LessonDir = lessonDir;
        options.OutDir = outDir;
        options.ScreenWidth = screenWidth;
        options.ScreenHeight = screenHeight;
        const std::string seedText = seed;
        const auto [end, ec] =
            std::from_chars(seedText.data(), seedText.data() + seedText.size(), options.Seed);
        if (seedText.empty() || ec != std::errc() || end != seedText.data() + seedText.size())
            throw kinetra::UsageError("the seed must be a whole number, not '" + seedText + "'");
        std::istringstream actionLines(actions);
        const std::vector<kinetra::Action> parsed = kinetra::ParseActions(actionLines);
        const std::string language = lang;
        kinetra::UseLanguage(language == kinetra::CodeOf(kinetra::Language::English)
                                 ? kinetra::Language::English
                                 : kinetra::Language::German);
        kinetra::Play(options, parsed, log, notes);
    } catch (const kinetra::UsageError& error) {
        notes << "kinetra-play: " << error.what() << '\n';
        status = kStatusBadUsage;
    } catch (const std::bad_alloc&) {
        notes << "kinetra-play: out of memory\n";
        status = kStatusRunFailed;
    } catch (const std::exception& error) {
        notes << "kinetra-play: " << error.what() << '\n';
        status = kStatusRunFailed;
    }
    lastLog = log.str();
    lastNotes = notes.str();
    return status;
}

// What the last kinetra_play wrote: the log (UTF-8, one event a line) and the notes.
EMSCRIPTEN_KEEPALIVE const char* kinetra_play_log() {
    return lastLog.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* kinetra_play_notes() {
    return lastNotes.c_str();
}

// The module's memory now, in bytes: it only grows, so after a run it is the run's peak.
EMSCRIPTEN_KEEPALIVE double kinetra_memory_bytes() {
    constexpr double kWasmPageBytes = 65536;
    return static_cast<double>(__builtin_wasm_memory_size(0)) * kWasmPageBytes;
}

}  // extern "C"
