// The demo lesson's interval exercise, asked, answered wrongly, heard again and answered
// rightly; the score outlives the program in its variable file, beside the note quiz's.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;
using testing::TempDir;

// Button centres on the exercise page, by the interval they answer.
struct AnswerButton {
    int semitones;
    int x, y;
};
constexpr AnswerButton kAnswers[] = {{3, 100, 185}, {4, 100, 235}, {7, 100, 285}, {12, 100, 335}};
constexpr int kAgainX = 500, kAgainY = 185;

// The note-ons logged since `from`, as "KEY" texts in order.
std::vector<int> NoteOns(const std::string& log, std::size_t from) {
    std::vector<int> keys;
    static const std::regex noteOn(R"(\d+ midi 9[0-9A-F] ([0-9A-F]{2}) [0-9A-F]{2}\n)");
    const std::string tail = log.substr(from);
    for (auto it = std::sregex_iterator(tail.begin(), tail.end(), noteOn);
         it != std::sregex_iterator(); ++it) {
        keys.push_back(std::stoi((*it)[1].str(), nullptr, 16));
    }
    return keys;
}

TEST(ExerciseLesson, AnIntervalIsAskedHeardAgainAndAnsweredRightly) {
    HeadlessLesson lesson;
    lesson.CopyFixture("lessons/demo");
    HeadlessOptions options;
    options.Seed = 11;
    lesson.Start(options);
    HeadlessHost& host = *lesson.host;
    const std::ostringstream& log = lesson.log;
    const auto click = [&](int x, int y) { lesson.Click(x, y); };

    click(650, 515);  // Weiter: page 2 waits three seconds, page 3 a second more, then asks
    host.Wait(4500);
    const std::vector<int> asked = NoteOns(log.str(), 0);
    ASSERT_EQ(asked.size(), 2u) << log.str();
    const int interval = asked[1] - asked[0];
    // The example file's C sounds as LOWESTKEY 55 plus the repetition drawn, 0 to 7.
    EXPECT_GE(asked[0], 55);
    EXPECT_LE(asked[0], 62);

    const AnswerButton* right = nullptr;
    const AnswerButton* wrong = nullptr;
    for (const AnswerButton& b : kAnswers)
        (b.semitones == interval ? right : wrong) = &b;
    ASSERT_NE(right, nullptr) << "an interval the page cannot answer: " << interval;

    click(wrong->x, wrong->y);
    std::size_t before = log.str().size();
    click(kAgainX, kAgainY);
    host.Wait(3000);
    EXPECT_EQ(NoteOns(log.str(), before), asked) << "heard again, the same notes";

    click(right->x, right->y);
    before = log.str().size();
    click(kAgainX, kAgainY);  // answered: nothing waits to be heard again
    EXPECT_NE(log.str().substr(before).find(" beep\n"), std::string::npos);
    EXPECT_TRUE(NoteOns(log.str(), before).empty());
    host.KeyUp(vk::X, {.Alt = true});

    EXPECT_EQ(
        TempDir::Read(lesson.dir / "Punkte.txt"),
        "<VAR NAME=\"Richtig\" TYPE=\"I\" VALUE=\"1\" TEXT=\"richtige Antworten\"/>\r\n"
        "<VAR NAME=\"Falsch\" TYPE=\"I\" VALUE=\"1\" TEXT=\"falsche Antworten\"/>\r\n"
        "<VAR NAME=\"NotenRichtig\" TYPE=\"I\" VALUE=\"0\" TEXT=\"richtig benannte Noten\"/>\r\n"
        "<VAR NAME=\"NotenFalsch\" TYPE=\"I\" VALUE=\"0\" TEXT=\"falsch benannte Noten\"/>\r\n");
}

}  // namespace
}  // namespace kinetra
