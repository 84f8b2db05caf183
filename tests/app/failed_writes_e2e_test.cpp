// A variable file that cannot be written when its page goes: wherever the variable box stands,
// even in a script box inside a script box, the page and the value stay, the error is shown,
// and the next page change tries the write again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/file_layer.h"
#include "tests/support/headless_lesson.h"

namespace kinetra {
namespace {

using testing::HeadlessLesson;

// Button 10 changes the main page; page 1 opens box 30, whose page opens box 31, whose
// variable box keeps Score in punkte.txt and sets it to 42.
constexpr const char* kMain = R"(<PAGE ID="1">
<FIRST>
  <PAGESETTING WIDTH="800" HEIGHT="600" COLOR="16777215" WINSTYLE="fm_window" FULLSIZE="F">
  <TXTBTTN ID="10" X="0" Y="0" WIDTH="50" HEIGHT="50" TEXT="Weiter\0">
  <SCRIPTBOX ID="30" X="100" Y="100" WIDTH="300" HEIGHT="200" FILE="outer.txt">
<RUN>
  <EXECUTE ID="30" DO="ExecuteScriptBox">
</RUN>
</PAGE>
<SUB ID="10">
<RUN>
  <OPEN PAGE="2">
</RUN>
</SUB>
<PAGE ID="2">
<FIRST>
<RUN>
</RUN>
</PAGE>
)";

constexpr const char* kOuter = R"(<PAGE ID="1">
<FIRST>
  <SCRIPTBOX ID="31" X="10" Y="10" WIDTH="200" HEIGHT="100" FILE="inner.txt">
<RUN>
  <EXECUTE ID="31" DO="ExecuteScriptBox">
</RUN>
</PAGE>
)";

constexpr const char* kInner = R"(<PAGE ID="1">
<FIRST>
  <RAMBOX ID="5" FILE="punkte.txt">
<RUN>
  <RAMEXECUTE ID="5" RAM="Score" SETENTER VALUE="42">
</RUN>
</PAGE>
)";

const std::string kBefore = "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"7\" TEXT=\"\"/>\r\n";
const std::string kAfter = "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"42\" TEXT=\"\"/>\r\n";

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct Fault {
    const char* Name;
    const char* Reason;  // in the error's text
    void (*Begin)(const std::string& file);
    void (*End)(const std::string& file);
};

const Fault kFaults[] = {
    {"full disk", "No space left on device", [](const std::string&) { SimulateFullDisk(true); },
     [](const std::string&) { SimulateFullDisk(false); }},
    {"read-only file", "schreibgesch\xC3\xBCtzt",
     [](const std::string& file) { ::chmod(file.c_str(), 0444); },
     [](const std::string& file) { ::chmod(file.c_str(), 0644); }},
};

TEST(FailedWrite, AVariableBoxTwoScriptBoxesDownKeepsPageAndValueUntilTheWriteWorks) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.Name);
        HeadlessLesson lesson;
        lesson.dir.Write("Start.ini", "s.txt\r\n");
        lesson.dir.Write("s.txt", kMain);
        lesson.dir.Write("outer.txt", kOuter);
        lesson.dir.Write("inner.txt", kInner);
        const std::string file = lesson.dir.Write("punkte.txt", kBefore);
        lesson.Start();
        ASSERT_EQ(CountOf(lesson.log.str(), " page "), 3) << lesson.log.str();

        fault.Begin(file);
        lesson.Click(25, 25);
        const std::string failed = lesson.log.str();
        EXPECT_EQ(CountOf(failed, "punkte.txt\" kann nicht geschrieben werden"), 1) << failed;
        EXPECT_NE(failed.find(fault.Reason), std::string::npos) << failed;
        EXPECT_EQ(CountOf(failed, " page "), 3) << "the page must stay: " << failed;
        EXPECT_EQ(testing::TempDir::Read(file), kBefore);

        // The error comes again at the next try, the value still there.
        lesson.Click(25, 25);
        EXPECT_EQ(CountOf(lesson.log.str(), "kann nicht geschrieben werden"), 2);
        EXPECT_EQ(CountOf(lesson.log.str(), " page "), 3);

        fault.End(file);
        lesson.Click(25, 25);
        EXPECT_EQ(CountOf(lesson.log.str(), " page "), 4) << lesson.log.str();
        EXPECT_EQ(CountOf(lesson.log.str(), "kann nicht geschrieben werden"), 2);
        EXPECT_EQ(testing::TempDir::Read(file), kAfter);
        lesson.End();
    }
}

}  // namespace
}  // namespace kinetra
