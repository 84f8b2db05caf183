// The lesson live in the page: the entry points web/live.js calls. The page starts the lesson
// once its files are in place and the student's stored files are back, then hands over its
// events; everything runs inside those calls and the host's timeouts.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "platform/files/encoding.h"
#include "platform/files/lesson_folders.h"
#include "platform/host/page_protocol.h"
#include "platform/host/web_host.h"
#include "platform/language/user_language.h"
#include "platform/record/practice_file.h"
#include "platform/sound/web_sound.h"

namespace {

// The usual mask of a Linux session. Emscripten starts with every permission bit masked, so
// each file a lesson writes would get no permissions and could not be read back: the mask is
// set once as the module starts, for the live lesson and kinetra.play alike.
constexpr mode_t kUsualUmask = 022;
struct UsualFileMask {
    UsualFileMask() { ::umask(kUsualUmask); }
} usualFileMask;

using kinetra::page::PointerKind;
using kinetra::page::StartStatus;

struct Lesson {
    kinetra::sound::WebSound sound;
    std::unique_ptr<kinetra::WebHost> host;
    std::unique_ptr<kinetra::PracticeFile> record;
    std::unique_ptr<kinetra::TMainForm> form;
};

// One lesson a page, from its start to the page's end.
Lesson* lesson = nullptr;
std::string failure;

kinetra::ShiftState ShiftOf(int bits) {
    kinetra::ShiftState shift;
    shift.Shift = (bits & kinetra::page::kShiftBit) != 0;
    shift.Ctrl = (bits & kinetra::page::kCtrlBit) != 0;
    shift.Alt = (bits & kinetra::page::kAltBit) != 0;
    return shift;
}

bool ButtonOf(int number, kinetra::MouseButton& button) {
    // The browser's numbers: 0 the main button, 1 the middle one, 2 the secondary one.
    constexpr kinetra::MouseButton kButtons[] = {
        kinetra::MouseButton::Left, kinetra::MouseButton::Middle, kinetra::MouseButton::Right};
    if (number < 0 || number > 2) return false;
    button = kButtons[number];
    return true;
}

bool Running() {
    return lesson != nullptr && lesson->host && !lesson->host->IsClosed();
}

// The beep sounds through the page's audio and is told to the page's log.
void BeepInPage() {
    if (lesson != nullptr) lesson->sound.Beep();
    EM_ASM({ Module.kinetraLive.beep(); });
}

}  // namespace

extern "C" {

// The language the page speaks: "de" or "en", by the browser's language as the desktop goes
// by the locale. Chosen once, at the first call.
EMSCRIPTEN_KEEPALIVE const char* kinetra_live_language() {
    static const kinetra::Language language = [] {
        const kinetra::Language chosen =
            kinetra::LanguageOf(std::getenv("KINETRA_LANG"), std::getenv("LC_ALL"),
                                std::getenv("LC_MESSAGES"), std::getenv("LANG"));
        kinetra::UseLanguage(chosen);
        return chosen;
    }();
    return kinetra::CodeOf(language);
}

// Starts the lesson whose Start.ini lies in lessonDir, in a browser window of the given CSS
// size. seed: a whole number, or empty for one from the clock. Answers a StartStatus (when
// Failed, kinetra_live_failure says why).
EMSCRIPTEN_KEEPALIVE int kinetra_live_start(const char* lessonDir, const char* seed, int cssWidth,
                                            int cssHeight, double devicePixelRatio) {
    kinetra_live_language();
    if (lesson != nullptr) {
        failure = "the page plays a lesson already";
        return static_cast<int>(StartStatus::Failed);
    }
    kinetra::WebOptions options;
    options.ExecutableDir = lessonDir;
    const std::string seedText = seed;
    if (seedText.empty()) {
        options.Seed =
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    } else {
        const auto [end, ec] =
            std::from_chars(seedText.data(), seedText.data() + seedText.size(), options.Seed);
        if (ec != std::errc() || end != seedText.data() + seedText.size())
            return static_cast<int>(StartStatus::BadSeed);
    }
    try {
        lesson = new Lesson;
        lesson->host = std::make_unique<kinetra::WebHost>(options, lesson->sound, &BeepInPage);
        lesson->host->ViewportChanged(cssWidth, cssHeight, devicePixelRatio);
        lesson->record = std::make_unique<kinetra::PracticeFile>(
            kinetra::PracticeFileOptions{std::string("kinetra-web ") + KINETRA_VERSION, {}, {}});
        lesson->form = std::make_unique<kinetra::TMainForm>(*lesson->host);
        lesson->form->RecordPracticeTo(*lesson->record);
        lesson->host->Start(*lesson->form);
    } catch (const std::exception& error) {
        failure = kinetra::Cp1252ToUtf8(error.what());
        return static_cast<int>(StartStatus::Failed);
    }
    return static_cast<int>(StartStatus::Started);
}

// The folder where the student's files of the lesson in lessonDir are kept (made when
// missing), as the file layer will place them once the lesson runs.
EMSCRIPTEN_KEEPALIVE const char* kinetra_live_user_folder(const char* lessonDir) {
    static std::string folder;
    kinetra::files::SetLessonFolders(kinetra::files::RealPath(lessonDir).value_or(lessonDir));
    folder = kinetra::files::UserDataFolder();
    kinetra::files::ClearLessonFolders();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    return folder.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* kinetra_live_failure() {
    return failure.c_str();
}

EMSCRIPTEN_KEEPALIVE void kinetra_live_viewport(int cssWidth, int cssHeight,
                                                double devicePixelRatio) {
    if (Running()) lesson->host->ViewportChanged(cssWidth, cssHeight, devicePixelRatio);
}

// kind: a PointerKind; x and y in CSS pixels from the canvas' corner.
EMSCRIPTEN_KEEPALIVE void kinetra_live_pointer(int kind, int buttonNumber, int shiftBits, double x,
                                               double y) {
    if (!Running()) return;
    const kinetra::ShiftState shift = ShiftOf(shiftBits);
    kinetra::MouseButton button = kinetra::MouseButton::Left;
    switch (static_cast<PointerKind>(kind)) {
        case PointerKind::Down:
            if (ButtonOf(buttonNumber, button)) lesson->host->PointerDown(button, shift, x, y);
            return;
        case PointerKind::Up:
            if (ButtonOf(buttonNumber, button)) lesson->host->PointerUp(button, shift, x, y);
            return;
        case PointerKind::Move: lesson->host->PointerMove(shift, x, y); return;
    }
}

// virtualKey: the Windows virtual-key code live.js found for the key released.
EMSCRIPTEN_KEEPALIVE void kinetra_live_key_up(int virtualKey, int shiftBits) {
    if (Running() && virtualKey > 0) lesson->host->KeyUp(virtualKey, ShiftOf(shiftBits));
}

// The page is left: the lesson ends as on Alt+X, its files written.
EMSCRIPTEN_KEEPALIVE void kinetra_live_close() {
    if (Running()) lesson->host->CloseNow();
}

EMSCRIPTEN_KEEPALIVE int kinetra_live_closed() {
    return Running() ? 0 : 1;
}

// The browser's store refused what the host handed it (names one a line, reason UTF-8).
EMSCRIPTEN_KEEPALIVE void kinetra_live_store_failed(const char* names, const char* reason) {
    if (lesson != nullptr && lesson->host) lesson->host->StoreFailed(names, reason);
}

}  // extern "C"
