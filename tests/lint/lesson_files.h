#pragma once
// Small lessons written into scratch folders for the checker's tests, and the data files
// they share.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/kinetra-lint/lint.h"

namespace kinetra::lint {

// File name (slashes for sub-folders) -> content.
using Files = std::map<std::string, std::string>;

inline std::filesystem::path WriteLesson(const std::string& name, const Files& files) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / ("kinetra_lint_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [file, content] : files) {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file, std::ios::binary) << content;
    }
    return dir;
}

inline std::vector<std::string> ReportOf(const std::filesystem::path& dir) {
    std::vector<std::string> lines;
    for (const Finding& finding : CheckLesson(dir.string()))
        lines.push_back(FormatFinding(finding));
    return lines;
}

// A 1 x 1 24-bit Windows bitmap.
inline std::string TinyBmp() {
    std::string bytes(58, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 58);
    put32(10, 54);
    put32(14, 40);
    put32(18, 1);
    put32(22, 1);
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, 4);
    return bytes;
}

// One example of four events: two notes, C and E, on and off.
inline const std::string kExamples =
    "<EXAMPLE NAME=\"Terz\">\n"
    "<NOTE TICKER=\"0\" STATUS=\"144\" KEY=\"60\" VALUE=\"90\">\n"
    "<NOTE TICKER=\"0\" STATUS=\"144\" KEY=\"64\" VALUE=\"90\">\n"
    "<NOTE TICKER=\"192\" STATUS=\"128\" KEY=\"60\" VALUE=\"0\">\n"
    "<NOTE TICKER=\"192\" STATUS=\"128\" KEY=\"64\" VALUE=\"0\">\n"
    "</EXAMPLE>\n";

// Format 0, 96 ticks a quarter, one note of four quarters: one bar, 16 sixteenths long.
inline const std::string kOneBarMidi = std::string(
    "MThd\0\0\0\x06\0\0\0\x01\0\x60"
    "MTrk\0\0\0\x0d"
    "\0\x90\x3c\x40"
    "\x83\x00\x80\x3c\0"
    "\0\xff\x2f\0",
    36);

}  // namespace kinetra::lint
