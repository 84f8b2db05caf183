// A lesson whose variable file or Start.ini points outside its folder, played through the
// headless driver: the write is refused with the file layer's error, nothing outside changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/temp_dir.h"
#include "tools/kinetra-play/play.h"

namespace kinetra {
namespace {

using testing::TempDir;

// The value 99 differs from the 0 the lesson sets, so a write that got through would show.
const std::string kVictim = "<VAR NAME=\"Score\" TYPE=\"I\" VALUE=\"99\" TEXT=\"\"/>\r\n";

std::string PlayLesson(const std::string& lessonDir, const std::string& actionText,
                       const std::string& wavFile = "") {
    std::istringstream input(actionText);
    PlayOptions options;
    options.LessonDir = lessonDir;
    options.WavFile = wavFile;
    std::ostringstream log;
    Play(options, ParseActions(input), log);
    return log.str();
}

// Keeps whole lines with their time, so comparing the result with one line also proves that there
// was no second error. The blanks around the word keep longer words from matching.
std::string ErrorLines(const std::string& log) {
    std::string errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" error ") != std::string::npos) errors += line + "\n";
    }
    return errors;
}

TEST(HostileLesson, VariableFileOfAnotherLessonIsNotRewritten) {
    TempDir top;
    const std::string victim = top.Write("victim/scores.txt", kVictim);
    top.Write("lesson/Start.ini", "s.txt");
    // The lesson names the file with backslashes and in other letter case than on disk; the
    // expected error shows the path with slashes but the case unchanged.
    top.Write("lesson/s.txt",
              "<PAGE ID=\"1\">\n<FIRST>\n"
              "<RAMBOX ID=\"1\" FILE=\"..\\VICTIM\\Scores.TXT\">\n"
              "<RUN>\n<RAMEXECUTE ID=\"1\" RAM=\"Score\" SETENTER VALUE=\"0\">\n</RUN>\n");
    const std::string log = PlayLesson(top / "lesson", "key alt+x\n");
    // The literal is split after \x9F because the 'e' that follows is a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(ErrorLines(log),
              "0 error Die Datei \"" + top.Path() +
                  "/lesson/../VICTIM/Scores.TXT\" kann nicht geschrieben werden (sie liegt "
                  "au\xC3\x9F"
                  "erhalb des Lektionsordners).\n");
    // The error alone does not prove that the file was left alone, so its content is compared too.
    EXPECT_EQ(TempDir::Read(victim), kVictim);
}

// Here the name itself stays inside the lesson folder; only following the link shows that the
// target lies elsewhere.
TEST(HostileLesson, WriteIniThroughASymlinkedStartIniIsRefused) {
    TempDir top;
    const std::string outside = top.Write("elsewhere/Start.ini", "s.txt\r\nkeep\r\n");
    top.Write("lesson/s.txt", "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n<WRITEINI NAME=\"OFF\">\n</RUN>\n");
    std::filesystem::create_symlink(outside, top / "lesson/Start.ini");
    const std::string log = PlayLesson(top / "lesson", "");
    EXPECT_NE(ErrorLines(log).find("Start.ini\" kann nicht geschrieben werden (sie liegt "
                                   "au\xC3\x9F"
                                   "erhalb des Lektionsordners)."),
              std::string::npos)
        << log;
    EXPECT_EQ(TempDir::Read(outside), "s.txt\r\nkeep\r\n");
}

// The header of a FLAC stream that claims 10^9 samples and holds none, named .wav.
std::string FlacClaimingAnHour() {
    // The explicit length is needed because the literal holds zero bytes, at the first of which
    // the string would otherwise end.
    std::string flac("fLaC\x80\x00\x00\x22\x10\x00\x10\x00\0\0\0\0\0\0", 18);
    // From the top: 20 bits of sample rate, 3 of channels less one (0, so mono), 5 of bits per
    // sample less one (15, so 16 bits) and 36 of sample count.
    const std::uint64_t packed = (44100ull << 44) | (15ull << 36) | 1000000000ull;
    // FLAC stores its numbers with the highest byte first, whatever the byte order of the machine.
    for (int shift = 56; shift >= 0; shift -= 8)
        flac.push_back(static_cast<char>(packed >> shift));
    return flac + std::string(16, '\0');
}

std::string OneHertzWav() {
    std::string wav(
        "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x01\0\0\0\x02\0\0\0\x02\0\x10\0data"
        "\x40\x9c\0\0",
        44);
    // Sample data does follow this header, so the rate is what playing must fail on.
    return wav + std::string(40000, '\x11');
}

// Rendered to a WAV file, so every frame of the medium is decoded as it plays.
TEST(HostileLesson, AudioFilesWithAbsurdHeadersEndOrFailClearly) {
    TempDir top;
    top.Write("lesson/Start.ini", "s.txt");
    top.Write("lesson/long.wav", FlacClaimingAnHour());
    top.Write("lesson/slow.wav", OneHertzWav());
    // The delay puts the second file at 500 ms, the time in the expected error; the wait of 1000
    // runs past it.
    top.Write("lesson/s.txt",
              "<PAGE ID=\"1\">\n<FIRST>\n<RUN>\n<PLAYWAVE FILE=\"long.wav\">\n<DELAY WAIT=\"5\">\n"
              "<PLAYWAVE FILE=\"slow.wav\">\n</RUN>\n");
    const std::string log = PlayLesson(top / "lesson", "wait 1000\n", top / "out.wav");
    // The length comes from the header's claim: 1000000000 samples at 44100 Hz are 22675736.96 ms,
    // cut to 22675736.
    EXPECT_NE(log.find("0 media open long.wav\n0 media play 0 22675736\n"), std::string::npos)
        << log;
    // Equality with this one line also shows that the long file ended without an error.
    EXPECT_EQ(ErrorLines(log), "500 error Die Mediendatei \"" + top.Path() +
                                   "/lesson/slow.wav\" kann nicht abgespielt werden. Die "
                                   "Abtastrate von 1 Hz wird nicht unterst\xC3\xBCtzt.\n");
}

}  // namespace
}  // namespace kinetra
