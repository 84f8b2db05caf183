// Windows bitmaps made by ImageMagick (a real encoder) are compared pixel by pixel with
// ImageMagick's own decode of the same files. The variants it cannot write (top-down rows,
// the v4 header, 16 bits without masks, RLE4) are made from its files by rewriting the
// header, or written by hand below, byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "fixtures.h"
#include "platform/error.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/png_file.h"

namespace kinetra::gfx {
namespace {

using testing::Convert;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Reads four bytes, lowest first, so 28 00 00 00 gives 40. The top byte is cast to unsigned before
// its shift: as a promoted int, a value of 0x80 or more moved up by 24 would reach the sign bit.
// The index is not checked, so b must hold at least at + 4 bytes.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// The inverse of Get32: overwrites four existing bytes, lowest first, and never grows the buffer.
// Negative numbers come in already cast to unsigned, so they are stored in two's complement.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Bottom-up rows turned into top-down ones with a negative height.
Bytes TopDown(Bytes b) {
    // Width and height sit at bytes 18 and 22 as 32-bit fields in headers of 40 bytes and more.
    // The 12-byte header has 16-bit fields there, so this rewrite does not fit the Core variants.
    const std::int32_t width = static_cast<std::int32_t>(Get32(b, 18));
    const std::int32_t height = static_cast<std::int32_t>(Get32(b, 22));
    // Rows are padded to whole 32-bit words: 13 pixels of 24 bits are 312 bits, and (312 + 31) /
    // 32 * 4 gives 40 bytes.
    const std::size_t stride =
        (static_cast<std::size_t>(width) * (b[28] | b[29] << 8) + 31) / 32 * 4;
    const std::size_t offset = Get32(b, 10);
    // Rows change places in pairs from the outside in; with height 7, rows 0 to 2 swap with 6 to 4
    // and row 3 stays. This needs rows of equal length, so it works on uncompressed pixels and not
    // on run-length data.
    for (std::int32_t r = 0; r < height / 2; ++r) {
        std::swap_ranges(b.begin() + offset + r * stride, b.begin() + offset + (r + 1) * stride,
                         b.begin() + offset + (height - 1 - r) * stride);
    }
    Put32(b, 22, static_cast<std::uint32_t>(-height));
    return b;
}

// A v5 header cut down to v4: the last 16 bytes (intent and profile) go.
Bytes V4FromV5(Bytes b) {
    // The info header starts after the 14-byte file header, so bytes 122 to 137 are removed. What
    // follows moves forward by 16, which is why the pixel offset at byte 10 drops by 16 too. The
    // file size at byte 2 is taken after the cut.
    b.erase(b.begin() + 14 + 108, b.begin() + 14 + 124);
    Put32(b, 14, 108);
    Put32(b, 10, Get32(b, 10) - 16);
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// 5-5-5 masks are what a 16-bit bitmap without masks means. (ImageMagick marks its 40-byte
// 16-bit files as having masks but writes none, so they need this rewrite to be valid.)
Bytes WithoutMasks(Bytes b) {
    // Byte 30 holds the compression; 0 stands for plain rows. No byte is added or removed, so the
    // pixel offset stays right.
    Put32(b, 30, 0);
    return b;
}

// One format to test: how to make the file, and what its header must then say. The last three
// fields describe the file after the rewrite, not as the encoder wrote it.
struct Variant {
    const char* name;
    const char* colours;  // ImageMagick options that reduce the source's colours
    const char* encoder;  // options and output format of the encoder
    // An empty function (nullptr in the table) leaves the encoder's file as it is.
    std::function<Bytes(Bytes)> rewrite;
    std::uint32_t header_size;
    int bits;
    // Not compared for the 12-byte header, which has no compression field.
    std::uint32_t compression;
};

class BmpVariants : public ::testing::TestWithParam<Variant> {};

// Makes a file with ImageMagick, applies the rewrite, checks that the header is of the wanted
// kind, then compares DecodeBmp with ImageMagick's decode of the same bytes.
TEST_P(BmpVariants, DecodeLikeImageMagick) {
    const Variant& v = GetParam();
    ScratchDir dir;
    // The odd width makes row padding matter (13 pixels of 3 bytes are 39, padded to 40), and the
    // odd height leaves a middle row when TopDown swaps the others.
    WritePng(dir.File("source.png"), testing::ColourfulPicture(13, 7));
    Convert(dir.File("source.png") + " " + v.colours + " " + v.encoder + ":" +
            dir.File("made.bmp"));
    Bytes file = ReadBytes(dir.File("made.bmp"));
    if (v.rewrite) file = v.rewrite(file);
    // The rewritten bytes go back to disk so that ImageMagick reads exactly what DecodeBmp is
    // given.
    WriteBytes(dir.File("test.bmp"), file);
    // These checks end the test at once: if the encoder chose another format, matching pixels
    // would say nothing about the variant named.
    ASSERT_EQ(Get32(file, 14), v.header_size);
    // With 16-bit width and height, the bit count of the 12-byte header lies at byte 24 instead of
    // 28. Comparing one byte is enough, as the counts go no higher than 32.
    if (v.header_size == 12) {
        ASSERT_EQ(file[24], v.bits);
    } else {
        ASSERT_EQ(file[28], v.bits);
        ASSERT_EQ(Get32(file, 30), v.compression);
    }
    // Alpha is dropped from the reference, so the 32-bit variants are compared by colour alone.
    Convert(dir.File("test.bmp") + " -alpha off PNG24:" + dir.File("reference.png"));
    const Bitmap reference = ReadPng(dir.File("reference.png"));
    const Bitmap decoded = DecodeBmp(file);
    EXPECT_EQ(testing::MaxChannelDifference(decoded, reference), 0);
}

// The colour counts steer the encoder's palette depth: 2 colours fit 1 bit, 12 need 4 bits and 90
// need 8. The bit count in each table row checks that it followed.
constexpr const char* kTrue = "-type truecolor";
constexpr const char* kTwo = "-colors 2 -type palette";
constexpr const char* kTwelve = "-colors 12 -type palette";
constexpr const char* kMany = "-colors 90 -type palette";

// The numbers at the end of each row are header size, bits and compression, where 1 is RLE8 and 3
// means colour masks. V4Info24 starts as a 124-byte header and is expected at 108, since the check
// follows the rewrite.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpVariants,
    ::testing::Values(
        Variant{"Core1", kTwo, "-compress none bmp2", nullptr, 12, 1, 0},
        Variant{"Core4", kTwelve, "-compress none bmp2", nullptr, 12, 4, 0},
        Variant{"Core8", kMany, "-compress none bmp2", nullptr, 12, 8, 0},
        Variant{"Core24", kTrue, "bmp2", nullptr, 12, 24, 0},
        Variant{"Info1", kTwo, "-compress none bmp3", nullptr, 40, 1, 0},
        Variant{"Info4", kTwelve, "-compress none bmp3", nullptr, 40, 4, 0},
        Variant{"Info8", kMany, "-compress none bmp3", nullptr, 40, 8, 0},
        Variant{"Info8TopDown", kMany, "-compress none bmp3", TopDown, 40, 8, 0},
        Variant{"InfoRle8", kMany, "-compress RLE bmp3", nullptr, 40, 8, 1},
        Variant{"Info16Plain", kTrue, "-define bmp:subtype=RGB555 bmp3", WithoutMasks, 40, 16, 0},
        Variant{"Info24", kTrue, "bmp3", nullptr, 40, 24, 0},
        Variant{"Info24TopDown", kTrue, "bmp3", TopDown, 40, 24, 0},
        Variant{"Info32", "-alpha on", "-define bmp3:alpha=true bmp3", nullptr, 40, 32, 0},
        Variant{"V4Info24", kTrue, "bmp", V4FromV5, 108, 24, 0},
        Variant{"V5Bits16BitFields555", kTrue, "-define bmp:subtype=RGB555 bmp", nullptr, 124, 16,
                3},
        Variant{"V5Bits16BitFields565", kTrue, "-define bmp:subtype=RGB565 bmp", nullptr, 124, 16,
                3},
        Variant{"V5Bits24", kTrue, "bmp", nullptr, 124, 24, 0},
        Variant{"V5Bits32BitFields", "-alpha on", "bmp", nullptr, 124, 32, 3}),
    [](const ::testing::TestParamInfo<Variant>& info) { return info.param.name; });

// A 40-byte-header bitmap around the given pixel data.
Bytes HandMade(int width, int height, int bits, std::uint32_t compression,
               const std::vector<std::uint32_t>& palette, const Bytes& pixels) {
    // 14 bytes of file header, 40 of info header and 4 per palette entry; fields not set below
    // stay 0.
    Bytes b(54 + 4 * palette.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    // Taken before the pixels are appended, so the current size is the pixel offset: 62 for two
    // palette entries. The file size at byte 2 has to wait until after the insert.
    Put32(b, 10, static_cast<std::uint32_t>(b.size()));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    // A negative height survives the cast as two's complement, which TopDownRle relies on: -2
    // becomes 0xFFFFFFFE.
    Put32(b, 22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<std::uint8_t>(bits);
    Put32(b, 30, compression);
    Put32(b, 46, static_cast<std::uint32_t>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i)
        Put32(b, 54 + 4 * i, palette[i]);
    b.insert(b.end(), pixels.begin(), pixels.end());
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// Palette entries are 0x00RRGGBB in the file; each index i here is a grey of i * 17.
std::vector<std::uint32_t> Greys(int count) {
    // Multiplying by 17 doubles a hex digit, so index 10 becomes 170, or 0xAA, and 0x010101
    // repeats it in all three channels. Indices must stay below 16: 16 * 17 is 272 and would spill
    // into the next channel.
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(static_cast<std::uint32_t>(i * 17 * 0x010101));
    return palette;
}

// Rows from the top, one hex digit per pixel: the grey index expected there.
void ExpectGreys(const Bitmap& b, const std::vector<std::string>& rows) {
    // The size checks come before the indexing because rows[y][x] is read without a bounds check
    // of its own. A failed one leaves this helper, not the calling test.
    ASSERT_EQ(b.Height(), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y) {
        ASSERT_EQ(b.Width(), static_cast<int>(rows[y].size()));
        for (int x = 0; x < b.Width(); ++x) {
            const int index = std::stoi(std::string(1, rows[y][x]), nullptr, 16);
            EXPECT_EQ(b.GetPixel(x, y), static_cast<Color>(index * 17 * 0x010101)) << x << "," << y;
        }
    }
}

// Traces one picture through each RLE4 escape. The first two runs fill the eight columns of the
// bottom row; after the line end the position is column 0 of the middle row, and the move leads to
// column 2 of the top row. Pixels that are skipped keep index 0, so the middle row is black.
TEST(Bmp, Rle4RunsAbsoluteRunsMovesAndLineEnds) {
    const Bytes rle = {
        0x05, 0x12,              // bottom row: 1 2 1 2 1
        0x00, 0x03, 0x34, 0x50,  // absolute run of three: 3 4 5, two bytes: a whole word
        0x00, 0x00,              // end of line
        0x00, 0x02, 0x02, 0x01,  // move right 2 and up 1: to the third row from below
        0x02, 0x77,              // 7 7
        0x00, 0x01,              // end of bitmap
    };
    ExpectGreys(DecodeBmp(HandMade(8, 3, 4, 2, Greys(16), rle)),
                {"00770000", "00000000", "12121345"});
}

// The three indices 1 2 3 are followed by a padding byte; then 02 09 adds two nines to make 12399.
// Were the padding not skipped, 00 02 would be read as a move. The upper row gets a single 4
// before the end marker, and the rest stays 0.
TEST(Bmp, Rle8AbsoluteRunOfOddLengthIsPaddedToAWord) {
    const Bytes rle = {0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x02,
                       0x09, 0x00, 0x00, 0x01, 0x04, 0x00, 0x01};
    ExpectGreys(DecodeBmp(HandMade(5, 2, 8, 1, Greys(16), rle)), {"40000", "12399"});
}

// The table has two entries: index 1 is red, index 5 has no entry. The two zero bytes pad the row
// to four.
TEST(Bmp, PaletteIndexBeyondTheTableIsBlack) {
    const Bytes pixels = {0x01, 0x05, 0x00, 0x00};
    const Bitmap b = DecodeBmp(HandMade(2, 1, 8, 0, {0x00FFFFFF, 0x00FF0000}, pixels));
    EXPECT_EQ(b.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(1, 0), kBlack);
}

// A way to damage a good bitmap in place, and a piece of text that the error message must contain.
struct Broken {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* reason;
};

class BrokenBmp : public ::testing::TestWithParam<Broken> {};

// The base file has two rows of 4 * 3 = 12 bytes, 78 bytes in all. It must decode before the
// damage is done, so that the error afterwards comes from the damage alone.
TEST_P(BrokenBmp, IsAClearError) {
    Bytes b = HandMade(4, 2, 24, 0, {}, Bytes(24, 0x80));
    ASSERT_NO_THROW(DecodeBmp(b));
    GetParam().damage(b);
    try {
        DecodeBmp(b);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
}

// Most cases change one field of the 78-byte file. LyingHeight, for example, claims 3 rows, or 36
// bytes of pixels, where 24 exist; CompressionOfOtherBits puts the RLE8 number on a 24-bit file.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BrokenBmp,
    ::testing::Values(
        Broken{"Empty", [](Bytes& b) { b.clear(); }, "no BM signature"},
        Broken{"NotABitmap", [](Bytes& b) { b[0] = 0xFF; }, "no BM signature"},
        Broken{"TruncatedHeader", [](Bytes& b) { b.resize(30); },
               "cut short at byte 30, inside its header"},
        Broken{"TruncatedPixels", [](Bytes& b) { b.pop_back(); }, "cut short at byte"},
        Broken{"HeaderSize", [](Bytes& b) { Put32(b, 14, 64); }, "header size 64"},
        Broken{"PixelsBeyondTheEnd", [](Bytes& b) { Put32(b, 10, 5000); }, "beyond the end"},
        Broken{"ZeroWidth", [](Bytes& b) { Put32(b, 18, 0); }, "width"},
        Broken{"NegativeWidth", [](Bytes& b) { Put32(b, 18, 0xFFFFFFFE); }, "width"},
        Broken{"ZeroHeight", [](Bytes& b) { Put32(b, 22, 0); }, "height is 0"},
        Broken{"HugeSize", [](Bytes& b) { Put32(b, 18, 1 << 20), Put32(b, 22, 1 << 20); },
               "too large"},
        Broken{"LyingHeight", [](Bytes& b) { Put32(b, 22, 3); }, "inside the pixel data"},
        Broken{"Planes", [](Bytes& b) { b[26] = 2; }, "plane count"},
        Broken{"Bits", [](Bytes& b) { b[28] = 7; }, "7 bits per pixel"},
        Broken{"CompressionOfOtherBits", [](Bytes& b) { Put32(b, 30, 1); }, "compression 1"},
        Broken{"UnknownCompression", [](Bytes& b) { Put32(b, 30, 4); }, "compression 4"},
        Broken{"ColourTableTooLarge",
               [](Bytes& b) {
                   // A depth of 8 bits allows at most 256 colours, so a count of 1000 is refused
                   // as such.
                   b[28] = 8;
                   Put32(b, 46, 1000);
               },
               "colour table"},
        Broken{"ColourTableBeyondTheEnd",
               [](Bytes& b) {
                   // 200 colours are a valid count at 8 bits, but the table would end at 54 + 800
                   // = 854 while the file ends at 78.
                   b[28] = 8;
                   Put32(b, 46, 200);
               },
               "cut short at byte 78, inside the colour table"},
        Broken{"Rle8WithoutEndMarker",
               [](Bytes& b) {
                   // The whole file is replaced. The data fills one row, ends the line and stops
                   // after a lone count byte, so 00 01 never comes.
                   b = HandMade(4, 2, 8, 1, Greys(2), {0x04, 0x01, 0x00, 0x00, 0x04});
               },
               "without an end marker"},
        Broken{"Rle8RunBeyondTheEnd",
               [](Bytes& b) {
                   // An absolute run announces four indices and the data holds one.
                   b = HandMade(4, 2, 8, 1, Greys(2), {0x00, 0x04, 0x01});
               },
               "ends inside a run"},
        Broken{"TopDownRle",
               [](Bytes& b) {
                   // The data is a bare end marker, valid in itself, so the negative height is
                   // what gets refused.
                   b = HandMade(4, -2, 8, 1, Greys(2), {0x00, 0x01});
               },
               "cannot be top-down"}),
    [](const ::testing::TestParamInfo<Broken>& info) { return info.param.name; });

}  // namespace
}  // namespace kinetra::gfx
