// The checker's picture of a lesson held against the player's: every fixture lesson and demo
// course is read by the engine on the headless host, every page the checker knows is built
// through TScreen::ExecuteBlock and its objects, script boxes and files recorded, and every
// page the player can show is found by running each page and clicking each of its clickable
// objects. What the checker says is reachable and what each page builds must agree, and the
// lessons report nothing beyond their own expected faults. Lessons made from seeds (scripts
// of each type whose pages are drawn or picked, with gaps in their page IDs) are played the
// same way, each choice made many times: the player shows no page the checker calls never
// shown, and meets every missing page the checker says a choice can open.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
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
#include "script/random_source.h"
#include "script/small_functions.h"
#include "tests/lint/lesson_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"
#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {
namespace {

namespace fs = std::filesystem;

// A run that waits without end is resumed at most this often before the harness moves on.
constexpr int kMostResumes = 100;
// Start pages chosen by chance are drawn this often, enough for every page of a fixture and
// of a generated lesson (a page drawn at worst once in 25 is missed once in 10^7).
constexpr int kChanceDraws = 400;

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

    // The pages the script's start, its runs and its clickable objects lead to; each run is
    // made `runs` times, so that the choices it makes by chance come out differently.
    std::set<int> Reach(bool mainScript, bool startPageOff, int runs = 1) {
        std::set<int> start;
        const bool chance = screen_.ScriptType != ScriptKind::Normal;
        for (int draw = 0; draw < (chance ? kChanceDraws : 1); ++draw)
            start.insert(screen_.FirstPage(!startPageOff));
        if (!chance && mainScript && startPageOff) start.insert(screen_.FirstPage(true));
        std::set<int> reached;
        std::vector<int> todo;
        auto visit = [&](int page) {
            if (!screen_.HasPage(page)) {
                missingStarts_.insert(page);
                return;
            }
            if (reached.insert(page).second) todo.push_back(page);
        };
        for (const int page : start)
            visit(page);
        startsMet_ = reached.size();
        while (!todo.empty()) {
            const int page = todo.back();
            todo.pop_back();
            for (int run = 0; run < runs; ++run)
                for (const int next : PagesShownBy([&] { screen_.ShowPage(page); }))
                    visit(next);
            if (mainScript && window_.startPageTurnedOff) visit(screen_.FirstPage(false));
            std::vector<int> clickable;
            for (const BuiltElement& object : Build(page).Objects)
                if (IsClickableKind(static_cast<ElementKind>(object.Kind)))
                    clickable.push_back(object.Id);
            for (const int id : clickable) {
                for (int run = 0; run < runs; ++run) {
                    Build(page);
                    for (const int next :
                         PagesShownBy([&] { screen_.ExecuteBlock(BlockPart::RunSub, id); }))
                        visit(next);
                }
            }
        }
        return reached;
    }

    std::size_t StartsMet() const { return startsMet_; }
    // The pages the script's start was sent to that it does not have: a blank first page.
    const std::set<int>& MissingStarts() const { return missingStarts_; }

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
    std::set<int> missingStarts_;
    std::size_t startsMet_ = 0;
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

// ---- lessons made from seeds ----

// As many lessons as the checker and the player go through in about a minute under the
// sanitizers on two cores; KINETRA_DIFF_SEEDS asks for another number.
constexpr int kSeeds = 4000;
// Each run that may choose by chance is made this often on a generated lesson.
constexpr int kRunsOfChance = 12;
// Enough lessons that each kind of way shows up in some of them.
constexpr int kSeedsToSeeEverything = 100;
// Page IDs are taken from 1 .. kHighestPageId, so that they leave gaps.
constexpr int kHighestPageId = 7;

int SeedCount() {
    const char* asked = std::getenv("KINETRA_DIFF_SEEDS");
    if (asked == nullptr || *asked == '\0') return kSeeds;
    char* end = nullptr;
    const long count = std::strtol(asked, &end, 10);
    return *end == '\0' && count > 0 && count <= 1000000 ? static_cast<int>(count) : kSeeds;
}

// A lesson of one main script a.txt, made from a seed alone: its type, its pages (IDs with
// gaps, a page line now and then indented by a tab, which no draw counts), their buttons 3
// and 4 and the SUB blocks these run (NEXT with and without an ID, OPEN of pages that may be
// missing, commands after NEXT), delayed page runs, and for a random-picture script an RDI
// file whose entries may name missing pages.
class LessonMaker {
  public:
    explicit LessonMaker(std::uint32_t seed) : random_(seed) {}

    Files Make() {
        static const char* const kTypes[] = {"Normal", "RandomPage", "RandomPicture"};
        const int type = Below(3);
        // Mostly with a title page, so that a Normal script has somewhere to start.
        for (int id = 1; id <= kHighestPageId; ++id)
            if (Percent(id == 1 ? 85 : 45)) ids_.push_back(id);
        if (ids_.empty()) ids_.push_back(1 + Below(kHighestPageId));
        Files files;
        std::string script;
        std::size_t first = 0;
        if (type == 1 && Percent(20)) script += Page(ids_[first++]);  // counted by no draw
        script += "<DEFINITION>\n<SCRIPTINFO TYPE=\"" + std::string(kTypes[type]) + "\">\n";
        if (type == 2 && Percent(85)) script += "<RANDOMBOX FILE=\"b.rdi\">\n";
        script += "</DEFINITION>\n";
        for (std::size_t i = first; i < ids_.size(); ++i)
            script += Page(ids_[i]);
        for (const int button : {3, 4})
            if (Percent(90)) script += Sub(button);
        files["a.txt"] = script;
        files["Start.ini"] = type == 0 && Percent(30) ? "a.txt (StartPage=off)\n" : "a.txt\n";
        if (Percent(90)) {
            std::string rdi = "<RANDOM TYPE=\"PICTURE\">\n";
            for (int entries = 1 + Below(4); entries > 0; --entries)
                rdi += "<ADDPICTURE ANSWER=\"1\" PICTURE=\"1\" PAGE=\"" + Id() + "\">\n";
            files["b.rdi"] = rdi;
        }
        return files;
    }

  private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    bool Percent(int percent) { return Below(100) < percent; }
    std::string Id() { return std::to_string(1 + Below(kHighestPageId)); }
    // Mostly a page the script has, now and then one it may lack.
    std::string OpenedId() {
        return Percent(70)
                   ? std::to_string(
                         ids_[static_cast<std::size_t>(Below(static_cast<int>(ids_.size())))])
                   : Id();
    }

    std::string Command() {
        const std::string commands[] = {
            "<RANDOMEXECUTE NEXT>\n",
            "<RANDOMEXECUTE NEXT ID=\"5\">\n",
            "<OPEN PAGE=\"" + OpenedId() + "\">\n",
            "<OPEN PAGE=\"" + OpenedId() + "\">\n",
            "<EXECUTE ID=\"9\" DO=\"SetVisible\" COMMAND=\"F\">\n",
            "<RANDOMEXECUTE CHECK VALUE=\"1\">\n",
            "<DELAY WAIT=\"1\">\n",
        };
        return commands[Below(static_cast<int>(std::size(commands)))];
    }

    std::string Page(int id) {
        const char* indent = Percent(15) ? "\t" : Percent(15) ? "  " : "";
        std::string page =
            indent + std::string("<PAGE ID=\"") + std::to_string(id) + "\">\n<FIRST>\n";
        for (const int button : {3, 4})
            if (Percent(70))
                page += "<TXTBTTN ID=\"" + std::to_string(button) + "\" TEXT=\"weiter\\0\">\n";
        page += "<RUN>\n";
        // A run that changes the page at once would change it in a circle without end.
        if (Percent(25)) page += "<DELAY WAIT=\"1\">\n" + Command();
        return page + "</RUN>\n</PAGE>\n";
    }

    std::string Sub(int id) {
        std::string sub = "<SUB ID=\"" + std::to_string(id) + "\">\n<RUN>\n";
        for (int commands = 1 + Below(3); commands > 0; --commands)
            sub += Command();
        return sub + "</RUN>\n</SUB>\n";
    }

    std::mt19937 random_;
    std::vector<int> ids_;
};

// The page numbers of the checker's findings that say so.
std::set<int> PagesSaid(const std::vector<Finding>& findings, const std::regex& says) {
    std::set<int> pages;
    std::smatch match;
    for (const Finding& finding : findings)
        if (std::regex_search(finding.Message, match, says)) pages.insert(std::stoi(match[1]));
    return pages;
}

std::string LessonText(const Files& files) {
    std::string text;
    for (const auto& [name, content] : files)
        text += "--- " + name + "\n" + content;
    return text;
}

TEST(GeneratedLessons, CheckerAndPlayerAgreeOnWhereChanceLeads) {
    const std::regex neverShown("^page (\\d+) is never (shown|drawn)");
    const std::regex missingChoice("^random page (\\d+) does not exist");
    const int seeds = SeedCount();
    // How many lessons showed each thing the lessons are made to show.
    struct Seen {
        int Opened = 0;      // pages a run opened beyond the first
        int MissingMet = 0;  // a choice of a missing page
        int NeverShown = 0;  // a page no way leads to
    } seen;
    // The first lesson that fails is shown whole; the others would only repeat the fault.
    for (int seed = 0; seed < seeds && !::testing::Test::HasFailure(); ++seed) {
        const Files files = LessonMaker(static_cast<std::uint32_t>(seed)).Make();
        SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + LessonText(files));
        testing::TempDir dir;
        for (const auto& [name, content] : files)
            std::ofstream(fs::path(dir.Path()) / name, std::ios::binary) << content;

        const std::vector<Finding> findings = CheckLesson(dir.Path());
        const std::vector<ScriptMap> maps = MapLesson(dir.Path());
        ASSERT_EQ(maps.size(), 1u);
        const bool startPageOff = files.at("Start.ini").find("StartPage=off") != std::string::npos;
        Randomize(static_cast<std::uint64_t>(seed));
        PlayedScript player(maps[0]);
        const std::set<int> shown = player.Reach(true, startPageOff, kRunsOfChance);

        const std::set<int>& reachable = maps[0].Reachable;
        const std::set<int> never = PagesSaid(findings, neverShown);
        std::set<int> unforeseen, unshown, shownNever;
        for (const int page : shown) {
            if (!reachable.contains(page)) unforeseen.insert(page);
            if (never.contains(page)) shownNever.insert(page);
        }
        for (const int page : reachable)
            if (!shown.contains(page)) unshown.insert(page);
        EXPECT_EQ(unforeseen, std::set<int>()) << "pages the player shows, not the checker";
        EXPECT_EQ(shownNever, std::set<int>()) << "pages called never shown that the player shows";
        // Every choice is made often enough that the checker's ways are all taken, too.
        EXPECT_EQ(unshown, std::set<int>()) << "pages the checker calls reachable, not shown";
        // A script of chance opens with a choice, so it meets every missing page one can open.
        // A Normal script's missing first page is no finding of this kind.
        if (files.at("a.txt").find("TYPE=\"Normal\"") == std::string::npos) {
            EXPECT_EQ(PagesSaid(findings, missingChoice), player.MissingStarts())
                << "missing pages a choice can open, by the checker and as the player met them";
        }
        seen.Opened += shown.size() > player.StartsMet() ? 1 : 0;
        seen.MissingMet += player.MissingStarts().empty() ? 0 : 1;
        seen.NeverShown += never.empty() ? 0 : 1;
    }
    // Lessons that never show these would hold nothing up against the checker.
    if (seeds >= kSeedsToSeeEverything && !HasFailure()) {
        EXPECT_GT(seen.Opened, 0);
        EXPECT_GT(seen.MissingMet, 0);
        EXPECT_GT(seen.NeverShown, 0);
    }
}

}  // namespace
}  // namespace kinetra::lint
