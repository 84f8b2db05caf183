/*
 * Tests the files a lesson names by running them through the same decoders and line readers the
 * player relies on, and passes each problem to the caller's callback. For pictures, the name and
 * role choose a format, the whole file is decoded, and only a failure leads to sniffing the first
 * bytes to say what the file holds instead. Variable files take a separate path: each tagged line
 * goes through LineCheck and a row reader, and the defined names are returned. Nothing is kept
 * between calls.
 */
#include "tools/kinetra-lint/file_checks.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>

#include "objects/object_picture.h"
#include "platform/error.h"
#include "platform/files/file_layer.h"
#include "platform/gfx/picture.h"
#include "script/row_reader.h"
#include "script/small_functions.h"
#include "tools/kinetra-lint/line_checks.h"
#include "tools/kinetra-lint/svg_checks.h"

namespace kinetra::lint {
namespace {

// Enough of a file's start to know it by its signature or to call it text.
constexpr std::size_t kSniffBytes = 512;

struct Signature {
    std::string_view Bytes;
    const char* What;
};
// The first match wins. The wording for JPEG and Windows bitmap has to stay the same as in
// FormatName, because CheckPictureFile compares the two strings to tell a wrong format from a
// damaged file.
constexpr Signature kSignatures[] = {
    {"\x89PNG", "a PNG picture"}, {"\xFF\xD8\xFF", "a JPEG picture"},
    {"BM", "a Windows bitmap"},   {"GIF8", "a GIF picture"},
    {"<svg", "an SVG drawing"},   {"<?xml", "an XML file"},
    {"MThd", "a MIDI file"},      {"RIFF", "a RIFF file (WAV or AVI)"},
    {"%PDF", "a PDF document"},   {"PK\x03\x04", "a ZIP archive"},
};

// Bytes from 0x80 up pass, so accented text still counts as text, while a single zero byte or
// other control character rules it out.
bool LooksLikeText(std::string_view bytes) {
    if (bytes.empty()) return false;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\n' && b != '\r' && b != '\t') return false;
    }
    return true;
}

gfx::PictureFormat FormatFor(const std::string& written, FileRole role) {
    // A background goes by its extension alone: .jpg in either case is JPEG, and every other
    // extension, .jpeg included, is read as a bitmap.
    if (role == FileRole::Background)
        return UpperCase(FileExtension(written)) == ".JPG" ? gfx::PictureFormat::Jpeg
                                                           : gfx::PictureFormat::WindowsBitmap;
    return PictureKindOf(written) == PictureKind::Jpeg ? gfx::PictureFormat::Jpeg
                                                       : gfx::PictureFormat::WindowsBitmap;
}

const char* FormatName(gfx::PictureFormat format) {
    switch (format) {
        case gfx::PictureFormat::Jpeg: return "a JPEG picture";
        case gfx::PictureFormat::WindowsBitmap: return "a Windows bitmap";
    }
    return "a picture";
}

}  // namespace

std::string WhatTheFileIs(const std::string& path) {
    std::ifstream in(ResolvePath(path), std::ios::binary);
    std::string bytes(kSniffBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer makes the read fail, yet gcount still tells how many bytes
    // arrived. Without this cut the zero padding would remain and LooksLikeText would refuse every
    // short text file.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Signatures come before the text test because some, such as <svg and %PDF, are plain text
    // themselves.
    for (const Signature& signature : kSignatures)
        if (bytes.starts_with(signature.Bytes)) return signature.What;
    if (bytes.empty()) return "empty";
    return LooksLikeText(bytes) ? "a text file" : "";
}

void CheckPictureFile(const std::string& path, const std::string& written, FileRole role,
                      const FileSay& say) {
    // An SVG name in the Background role skips this branch and is decoded as a bitmap below, as
    // FormatFor decides.
    if (role != FileRole::Background && PictureKindOf(written) == PictureKind::Svg) {
        CheckSvgFile(path, written, [&](int line, bool error, const std::string& message) {
            say(line, error ? Severity::Error : Severity::Warning, message);
        });
        return;
    }
    const gfx::PictureFormat format = FormatFor(written, role);
    try {
        // The decoders themselves, so that the message names the file as the script does.
        std::ifstream in(ResolvePath(path), std::ios::binary);
        // The span below only points into this string, so it must live until decoding ends. The
        // extra parentheses keep the line from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        const std::span<const std::uint8_t> data(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        const gfx::PictureBudget budget = gfx::DefaultPictureBudget();
        // The decoded picture is dropped; all that counts is whether the decoder throws an Error.
        switch (format) {
            case gfx::PictureFormat::Jpeg: gfx::DecodeJpeg(data, budget); break;
            case gfx::PictureFormat::WindowsBitmap:
                gfx::DecodeBmp(data, budget.DecodedPixels);
                break;
        }
    } catch (const Error& e) {
        const std::string what = WhatTheFileIs(path);
        std::string message = "picture file " + written + " cannot be decoded as " +
                              FormatName(format) + " (" + e.what() + ")";
        // PNG bytes under a bitmap name add "the file is a PNG picture". If the signature does
        // match the expected format, the decoder failed further in, so the file is called cut
        // short or damaged. Unknown content adds neither.
        if (!what.empty() && what != FormatName(format))
            message += "; the file is " + what;
        else if (what == FormatName(format))
            message += "; the file is cut short or damaged";
        say(0, Severity::Error, message + "; save it again as " + FormatName(format));
    }
}

std::set<std::string> ReadVariableFile(const std::string& path, const FileSay& say) {
    std::set<std::string> names;
    LineReader file(path, TextFile::Variables);
    std::string line;
    const VariableLineRow& row = VariableLine();
    // The number also advances over lines without the tag, so that findings carry the file's real
    // line number.
    for (int number = 1; file.ReadLine(line); ++number) {
        if (!ContainsIgnoringCase(line, row.Tag)) continue;
        LineCheck check(row.Tag, line, [&](Severity level, const std::string& message) {
            say(number, level, message);
        });
        // A line with unpaired quotes is reported once and then dropped, so its name is missing
        // from the returned set.
        if (!check.QuotesPair(false)) continue;
        check.Read(row.Reads);
        check.ReportUnknown({row.Reads});
        std::string copy = line;
        RowReader read(row.Reads, copy);
        const std::string name = read.Str("NAME");
        const std::string type = UpperCase(read.Str("TYPE"));
        const std::string value = read.Str("VALUE");
        // The name is entered before its value is tested, so a variable with a bad value still
        // counts as defined. Repeated names collapse into one without a message.
        names.insert(name);
        if (type == "S") continue;
        try {
            // Only the throw matters here. The value is converted as written, without the
            // CleanNumberText step that LineCheck::Check applies to numbers.
            TextToInt(value);
        } catch (const Error& e) {
            say(number, Severity::Error,
                "the integer variable " + name + " holds VALUE=\"" + value +
                    "\", which is no whole number; adding to it stops with the conversion "
                    "error \"" +
                    e.what() + "\"; write a whole number or TYPE=\"S\"");
        }
    }
    return names;
}

}  // namespace kinetra::lint
