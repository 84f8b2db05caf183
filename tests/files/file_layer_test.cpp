/*
 * Checks how lesson file names become real paths, how text files are split into lines and limited
 * in size, how a file is replaced as a whole, and how text converts between Windows-1252 and
 * UTF-8. Names may come with backslashes, another letter case or Windows-1252 bytes, and the file
 * functions find the stored file all the same. Each test builds its files in a temporary folder of
 * its own and looks at the bytes on disk or the error text. One test changes the file-size limit
 * and signal handling of the whole process and puts both back before it checks anything.
 */
#include "platform/files/file_layer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "tests/support/temp_dir.h"

namespace kinetra {
namespace {

using testing::TempDir;

TEST(ResolvePath, FindsLessonNamesAsWindowsWould) {
    TempDir dir;
    dir.Write("Bilder/Haus.JPG", "x");
    dir.Write("Bilder/\xC3\x84pfel.png", "x");  // "Äpfel" in UTF-8
    // The literal is split because a hex escape takes in as many hex digits as follow: the b of
    // "bung" would otherwise become part of the escape.
    dir.Write(
        "\xC3\x9C"
        "bung/Noten.txt",
        "x");  // "Übung" as the system spells it (UTF-8)
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"Bilder\\Haus.JPG", "Bilder/Haus.JPG"},  // backslashes
        {"bilder\\HAUS.jpg", "Bilder/Haus.JPG"},  // case, per component
        {"BILDER/haus.jpg", "Bilder/Haus.JPG"},
        {"\xDC"
         "bung\\Noten.txt",
         "\xC3\x9C"
         "bung/Noten.txt"},  // Windows-1252 name
        {"\xFC"
         "BUNG\\NOTEN.TXT",
         "\xC3\x9C"
         "bung/Noten.txt"},                                   // ü matches Ü
        {"Bilder\\Fehlt.jpg", "Bilder/Fehlt.jpg"},            // missing: spelling kept
        {"Bilder\\\xC4pfel.PNG", "Bilder/\xC3\x84pfel.png"},  // only the entry differs
        {"bilder\\..\\Bilder\\haus.jpg", "Bilder/../Bilder/Haus.JPG"},
        {"Bilder\\Haus.JPG\\..", "Bilder/Haus.JPG/.."},  // no folder: spelling kept
    };
    for (const Case& c : cases) {
        // A name is matched one component at a time, each against the entries of the folder
        // reached so far. A component with no match keeps its spelling, so a file still to be
        // created gets a usable path in the right folder.
        EXPECT_EQ(ResolvePath(dir.Path() + "\\" + c.name), dir / c.expected) << c.name;
    }
}

TEST(ResolvePath, KeepsAFolderThatIsAlreadyUtf8) {
    TempDir dir;
    dir.Write("Kl\xC3\xA4nge/Start.ini", "x");  // "Klänge", a folder name from the system
    // The folder part is already UTF-8, while the file name still needs matching without regard to
    // case. Converting the whole name from Windows-1252 would turn the two bytes of the umlaut
    // into two characters and miss the folder.
    EXPECT_TRUE(FileExists(dir.Path() + "/Kl\xC3\xA4nge\\start.INI"));
}

// An empty file counts as existing. A folder does not, with or without a separator at the end, and
// neither does an empty name.
TEST(FileExists, IsTrueForFilesOnly) {
    TempDir dir;
    dir.Write("sub/a.txt", "");
    EXPECT_TRUE(FileExists(dir / "SUB\\A.TXT"));
    EXPECT_FALSE(FileExists(dir / "sub"));
    EXPECT_FALSE(FileExists(dir / "sub\\"));
    EXPECT_FALSE(FileExists(dir / "nothing.txt"));
    EXPECT_FALSE(FileExists(""));
}

TEST(LineReader, EndsLinesAtCrLfLfAndCr) {
    TempDir dir;
    // A line end closes a line and does not open another: "a\r\nb\r\n" gives two lines, and an
    // empty file gives none. Bytes pass through unchanged, including zero, and for that reason the
    // last case states its lengths instead of relying on a terminator.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR are two line ends
        {std::string("x\0y\xFC\n", 5), {std::string("x\0y\xFC", 4)}},
    };
    for (const Case& c : cases) {
        const std::string file = dir.Write("t.txt", c.bytes);
        EXPECT_EQ(ReadAllLines(file, TextFile::Script), c.lines);
    }
}

// The constructor itself must throw, before a line is asked for, and the message must contain the
// name as it was given.
TEST(LineReader, MissingFileOrFolderRaisesAReadableError) {
    TempDir dir;
    for (const std::string& name : {dir / "missing.txt", dir.Path()}) {
        try {
            LineReader reader(name, TextFile::Script);
            FAIL() << "no error for " << name;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos);
        }
    }
}

// A sparse file claims its size without holding it: refused from its size alone, at once.
TEST(LineReader, AFileOverItsKindsLimitIsRefusedBeforeItIsRead) {
    TempDir dir;
    struct Case {
        TextFile kind;
        const char* limitText;
    } cases[] = {
        {TextFile::Script, "32 MB, die Grenze f\xFCr Skripte"},
        {TextFile::Svg, "16 MB, die Grenze f\xFCr SVG-Bilder"},
        {TextFile::MemoryLayout, "1 MB, die Grenze f\xFCr Memory-Dateien"},
        {TextFile::ExerciseList, "8 MB, die Grenze f\xFCr RDI-Dateien"},
        {TextFile::Example, "8 MB, die Grenze f\xFCr Beispieldateien"},
        {TextFile::Variables, "4 MB, die Grenze f\xFCr Variablendateien"},
        {TextFile::StartIni, "1 MB, die Grenze f\xFCr Start.ini"},
    };
    for (const Case& c : cases) {
        // The limit is inclusive: a file of exactly this size is read and one byte more is
        // refused. Reading the limit from the code keeps the file sizes in step with it, while the
        // expected text pins the figure shown to the user.
        const std::uint64_t limit = ReadLimitOf(c.kind);
        const std::string atLimit = dir / "at.txt";
        const std::string over = dir / "over.txt";
        // Growing a file with truncate fills it with zero bytes, so the content after "a" is one
        // long line of zeros. For that reason only the first line is compared.
        ASSERT_EQ(::truncate(dir.Write("at.txt", "a\r\n").c_str(), static_cast<off_t>(limit)), 0);
        ASSERT_EQ(::truncate(dir.Write("over.txt", "a\r\n").c_str(), static_cast<off_t>(limit + 1)),
                  0);
        EXPECT_EQ(ReadAllLines(atLimit, c.kind).front(), "a");
        try {
            LineReader reader(over, c.kind);
            ADD_FAILURE() << "no error for " << c.limitText;
        } catch (const Error& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("\"" + over +
                                "\" kann nicht gelesen werden (sie ist gr\xF6\xDF"
                                "er als " +
                                c.limitText + ")."),
                      std::string::npos)
                << text;
        }
    }
    constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
    ASSERT_EQ(::truncate(dir.Write("huge.svg", "<svg>").c_str(), static_cast<off_t>(kGigabyte)), 0);
    EXPECT_THROW(LineReader(dir / "huge.svg", TextFile::Svg), Error);
}

TEST(WriteFileAtomic, ReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const std::string file = dir.Write("Scores.txt", "old");
    ::chmod(file.c_str(), 0640);
    // The name is given in capitals and must still reach Scores.txt rather than create a second
    // file. Each line gets CR LF, also the empty one and the last.
    WriteAllLines(dir / "SCORES.TXT", {"a", "", "\xFC"});
    EXPECT_EQ(TempDir::Read(file), "a\r\n\r\n\xFC\r\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mode must survive, although the replaced content could easily come with the default mode
    // of a newly created file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFileAtomic, AFailedWriteLeavesTheOldFileWhole) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    TempDir dir;
    const std::string file = dir.Write("locked/vars.txt", "score=1\r\n");
    ::chmod((dir / "locked").c_str(), 0555);
    // Without write permission on the folder no temporary file can be made beside the target, so
    // the write fails before it touches the old one. The permission returns afterwards so that the
    // temporary folder can be removed.
    EXPECT_THROW(WriteFileAtomic(file, "score=2\r\n"), Error);
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_EQ(TempDir::Read(file), "score=1\r\n");
    EXPECT_EQ(std::filesystem::directory_iterator(dir / "locked")->path(), file);
}

TEST(WriteFileAtomic, AWriteThatStopsHalfwayLeavesTheOldFileWhole) {
    // A file-size limit makes the write fail after a few bytes, as a full disk would, and
    // works even for root.
    TempDir dir;
    const std::string file = dir.Write("vars.txt", "score=1\r\n");
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises this signal, which ends the process by default. When it is
    // ignored, the write call returns an error instead, and that is the path under test.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    tiny.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The outcome is only noted while the limit is in force. The checks wait until the limit and
    // the handler are back, since both apply to the whole process, test output to files included.
    bool raised = false;
    try {
        WriteFileAtomic(file, std::string(100, 'x'));
    } catch (const Error&) {
        raised = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(raised);
    EXPECT_EQ(TempDir::Read(file), "score=1\r\n");
    // One entry means that the target is still there and the partly written temporary file has
    // been removed.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "the temporary file was left behind";
}

TEST(Encoding, Cp1252RoundTripsThroughUtf8) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"abc", "abc"},
        {"\xE4\xF6\xFC\xDF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},  // äöüß
        {"\x80", "\xE2\x82\xAC"},                                  // €
        {"\x84"
         "x\x93",
         "\xE2\x80\x9E"
         "x\xE2\x80\x9C"},  // „x“
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
    EXPECT_EQ(Cp1252ToCodePoint(0x81), U'\xFFFD');
    EXPECT_EQ(Utf8ToCp1252("\xD0\x96"), "?");  // Ж is not in Windows-1252
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");    // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82"
                           "x"),
              "??x");  // broken sequence
}

}  // namespace
}  // namespace kinetra
