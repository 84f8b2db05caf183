// The checker's picture of a lesson held against the player's: every fixture lesson and demo
// course is read by the engine on the headless host, every page the checker knows is built
// through TScreen::ExecuteBlock and its objects, script boxes and files recorded, and every
// page the player can show is found by running each page and clicking each of its clickable
// objects. What the checker says is reachable and what each page builds must agree, and the
// lessons report nothing beyond their own expected faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/screen.h"
#include "objects/ram_box.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/host/headless_host.h"
#include "script/language.h"
#include "script/small_functions.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"
#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {
namespace {

namespace fs = std::filesystem;

// A run that waits without end is resumed at most this often before the harness moves on.
constexpr int kMostResumes = 100;
// Start pages chosen by chance are drawn this often, enough for every page of a fixture.
constexpr int kChanceDraws = 200;

// The faults a fixture holds on purpose.
const std::map<std::string, std::vector<std::string>> kExpectedFindings = {
    {"damaged-pictures",
     {"Bilder.txt:4: error: picture file kurz.jpg cannot be decoded as a JPEG picture (JPEG error: "
      "JPEG datastream contains no image); the file is cut short or damaged; save it again as a "
      "JPEG picture",
      "Bilder.txt:6: error: the clickable element with ID 2 has no <SUB ID=\"2\"> block; add the "
      "block that runs when it is clicked",
      "Bilder.txt:6: error: picture file kurz.bmp cannot be decoded as a Windows bitmap (Bitmap "
      "image is not valid: the file is cut short at byte 500, inside the pixel data); the file is "
      "cut short or damaged; save it again as a Windows bitmap",
      "Bilder.txt:10: error: SVG file kurz.svg is refused by the reader: '10.5' ist kein g\xC3\xBC"
      "ltiger Integerwert; save it again with one shape a line (rect, path, text, ellipse)",
      "Bilder.txt:24: error: picture file falsch.jpg cannot be decoded as a JPEG picture (JPEG "
      "error: Not a JPEG file: starts with 0x89 0x50); the file is a PNG picture; save it again as "
      "a JPEG picture",
      "Bilder.txt:26: error: the clickable element with ID 2 has no <SUB ID=\"2\"> block; add the "
      "block that runs when it is clicked",
      "Bilder.txt:26: error: picture file falsch.bmp cannot be decoded as a Windows bitmap (Bitmap "
      "image is not valid: no BM signature); the file is a PNG picture; save it again as a Windows "
      "bitmap",
      "Bilder.txt:44: error: picture file leer.jpg cannot be decoded as a JPEG picture (JPEG "
      "error: Empty input file); the file is empty; save it again as a JPEG picture",
      "Bilder.txt:46: error: the clickable element with ID 2 has no <SUB ID=\"2\"> block; add the "
      "block that runs when it is clicked",
      "Bilder.txt:46: error: picture file leer.bmp cannot be decoded as a Windows bitmap (Bitmap "
      "image is not valid: no BM signature); the file is empty; save it again as a Windows bitmap",
      "Bilder.txt:64: error: background picture file ordner.jpg is a folder, not a file; put the "
      "file itself in the lesson folder",
      "Bilder.txt:65: error: picture file ordner.jpg is a folder, not a file; put the file itself "
      "in the lesson folder",
      "Bilder.txt:66: error: the clickable element with ID 2 has no <SUB ID=\"2\"> block; add the "
      "block that runs when it is clicked",
      "Bilder.txt:66: error: picture file ordner.bmp is a folder, not a file; put the file itself "
      "in the lesson folder",
      "Bilder.txt:67: error: picture file ordner.bmp is a folder, not a file; put the file itself "
      "in the lesson folder",
      "Bilder.txt:68: error: picture file ordner.bmp is a folder, not a file; put the file itself "
      "in the lesson folder",
      "Bilder.txt:69: error: picture file ordner.bmp is a folder, not a file; put the file itself "
      "in the lesson folder",
      "Bilder.txt:70: error: picture file ordner.svg is a folder, not a file; put the file itself "
      "in the lesson folder"}},
    {"english-messages",
     {"Lektion.txt:6: error: WAIT=\"1.5\" is no whole number; the player stops at this line with "
      "the conversion error \"'1.5' ist kein g\xC3\xBC"
      "ltiger Integerwert\"; write a whole number",
      "Lektion.txt:18: error: picture file Tanz.bmp does not exist; put it beside Lektion.txt or "
      "correct the name"}},
    {"no-start-ini",
     {"Start.ini: error: the lesson folder has no Start.ini; create it with the name of the "
      "lesson's script on its first line"}},
    {"sound",
     {"Klang.txt:9: error: audio file fehlt.wav does not exist; put it beside Klang.txt or "
      "correct the name"}},
};

std::vector<fs::path> Lessons() {
    std::vector<fs::path> lessons;
    for (const auto& entry : fs::directory_iterator(fs::path(KINETRA_SOURCE_DIR) / "tests/lessons"))
        if (entry.is_directory()) lessons.push_back(entry.path());
    for (const char* demo : {"lessons/demo", "lessons/demo-en"})
        if (fs::exists(fs::path(KINETRA_SOURCE_DIR) / demo))
            lessons.push_back(fs::path(KINETRA_SOURCE_DIR) / demo);
    return lessons;
}

// A main window that notes when a run asks for the title page to be left out.
struct RecordingWindow : testing::TestWindow {
    using TestWindow::TestWindow;
    void SetStartPageOn(bool on) override { startPageTurnedOff = startPageTurnedOff || !on; }
    const std::string& MainScriptDir() const override { return mainDir; }
    std::string mainDir;
    bool startPageTurnedOff = false;
};

struct PlayerPage {
    std::vector<BuiltElement> Objects;
    std::vector<int> ScriptBoxes;
    std::set<std::string> Files;
};

// One script on the headless host, driven page by page.
class PlayedScript {
  public:
    explicit PlayedScript(const ScriptMap& map)
        : host_(OptionsPrintingTo(printed_.Path()), log_), window_(host_), screen_(window_) {
        window_.mainDir = map.Dir;
        screen_.Serial = 1;
        screen_.TargetCanvas = &host_.WindowCanvas();
        screen_.Read(map.Dir, map.Name);
    }

    PlayerPage Build(int page) {
        screen_.ClearPage();
        screen_.ExecuteBlock(BlockPart::BuildPage, page);
        PlayerPage built;
        for (TMainObject* object : screen_.Objects) {
            built.Objects.push_back({static_cast<int>(object->Kind), object->ID});
            AddFileOf(*object, built.Files);
        }
        for (TScreen* box : screen_.ScriptBoxes) {
            built.ScriptBoxes.push_back(box->ElementID);
            AddIfThere(window_.mainDir + "\\" + box->ScriptFileName, built.Files);
        }
        if (screen_.HasBackground) built.Files.insert(screen_.BackgroundFile);
        return built;
    }

    // The pages the script's start, its runs and its clickable objects lead to.
    std::set<int> Reach(bool mainScript, bool startPageOff) {
        std::set<int> start;
        const bool chance = screen_.ScriptType != ScriptKind::Normal;
        for (int draw = 0; draw < (chance ? kChanceDraws : 1); ++draw)
            start.insert(screen_.FirstPage(!startPageOff));
        if (!chance && mainScript && startPageOff) start.insert(screen_.FirstPage(true));
        std::set<int> reached;
        std::vector<int> todo;
        auto visit = [&](int page) {
            if (screen_.HasPage(page) && reached.insert(page).second) todo.push_back(page);
        };
        for (const int page : start)
            visit(page);
        while (!todo.empty()) {
            const int page = todo.back();
            todo.pop_back();
            for (const int next : PagesShownBy([&] { screen_.ShowPage(page); }))
                visit(next);
            if (mainScript && window_.startPageTurnedOff) visit(screen_.FirstPage(false));
            std::vector<int> clickable;
            for (const BuiltElement& object : Build(page).Objects)
                if (IsClickableKind(static_cast<ElementKind>(object.Kind)))
                    clickable.push_back(object.Id);
            for (const int id : clickable) {
                Build(page);
                for (const int next :
                     PagesShownBy([&] { screen_.ExecuteBlock(BlockPart::RunSub, id); }))
                    visit(next);
            }
        }
        return reached;
    }

  private:
    // Pages a lesson prints go to a scratch folder, not to the folder the test runs in.
    static HeadlessOptions OptionsPrintingTo(const std::string& folder) {
        HeadlessOptions options;
        options.OutDir = folder;
        return options;
    }

    template <class Action>
    std::set<int> PagesShownBy(Action action) {
        log_.str("");
        try {
            action();
            for (int resume = 0;
                 resume < kMostResumes && (screen_.DelayPending || screen_.ZeroDelayPending);
                 ++resume) {
                screen_.ZeroDelayLength = 0;
                screen_.DelayTick();
            }
        } catch (const Error&) {
            // A run the player stops with an error shows the pages it built before.
        }
        screen_.DelayPending = false;
        screen_.ZeroDelayPending = false;
        std::set<int> pages;
        std::istringstream lines(log_.str());
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(" page 1 ");
            if (at != std::string::npos) pages.insert(std::stoi(line.substr(at + 8)));
        }
        return pages;
    }

    void AddFileOf(const TMainObject& object, std::set<std::string>& files) const {
        const ElementRow* row = ElementRowOf(object.Kind);
        if (row == nullptr) return;
        if (object.Kind == ElementKind::VariableBox) {
            const auto& box = dynamic_cast<const TRamBoxObject&>(object);
            AddIfThere(box.VarDir + "\\" + box.VarFileName, files);
        } else if (object.Kind == ElementKind::RandomExerciseBox) {
            // The box keeps the name it was made from: the script's folder and FILE.
            AddIfThere(object.Name, files);
        } else {
            for (const AttributeRule& rule : row->Reads)
                if (rule.File == FileRole::Picture)
                    AddIfThere(screen_.ScriptDir + "\\" + object.Name, files);
        }
    }

    static void AddIfThere(const std::string& path, std::set<std::string>& files) {
        if (FileExists(path)) files.insert(ResolvePath(path));
    }

    testing::TempDir printed_;
    std::ostringstream log_;
    HeadlessHost host_;
    RecordingWindow window_;
    TScreen screen_;
};

class EveryLesson : public ::testing::TestWithParam<fs::path> {};

TEST_P(EveryLesson, CheckerAndPlayerAgree) {
    const fs::path& fixture = GetParam();
    const std::string name = fixture.filename().string();
    // Lessons write into their folders (variable files), so each runs from a copy.
    testing::TempDir copy;
    fs::copy(fixture, copy.Path(), fs::copy_options::recursive);

    std::vector<std::string> report;
    for (const Finding& finding : CheckLesson(copy.Path()))
        report.push_back(FormatFinding(finding));
    const auto expected = kExpectedFindings.find(name);
    EXPECT_EQ(report,
              expected == kExpectedFindings.end() ? std::vector<std::string>() : expected->second);

    const std::vector<ScriptMap> maps = MapLesson(copy.Path());
    if (name != "no-start-ini") {
        ASSERT_FALSE(maps.empty());
    }
    std::string startLine;
    if (FileExists(copy.Path() + "/Start.ini"))
        LineReader(copy.Path() + "/Start.ini", TextFile::StartIni).ReadLine(startLine);
    const bool startPageOff = UpperCase(startLine).find("(STARTPAGE=OFF)") != std::string::npos;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const ScriptMap& map = maps[i];
        SCOPED_TRACE(map.Name);
        EXPECT_FALSE(map.Pages.empty());
        for (const auto& [page, checker] : map.Pages) {
            SCOPED_TRACE("page " + std::to_string(page));
            PlayedScript player(map);
            const PlayerPage built = player.Build(page);
            EXPECT_EQ(checker.Objects, built.Objects);
            EXPECT_EQ(checker.ScriptBoxes, built.ScriptBoxes);
            EXPECT_EQ(checker.Files, built.Files);
        }
        PlayedScript player(map);
        EXPECT_EQ(map.Reachable, player.Reach(i == 0, startPageOff));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveryLesson, ::testing::ValuesIn(Lessons()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.parent_path().filename().string() + "_" +
                                                info.param.filename().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace kinetra::lint
