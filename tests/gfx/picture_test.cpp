/*
 * Pins down how pictures are decoded, scaled, refused and cached. Most samples are made on the
 * spot: a bitmap is painted, written as PNG, converted by ImageMagick and read back as bytes,
 * which a test decodes with DecodeJpeg or through LoadPicture and its cache. Refusals must arrive
 * as an Error, often with a given text. The cache tests tell a hit from a new decode by comparing
 * pointers, and those that change the process-wide budget restore it afterwards.
 */
#include "platform/gfx/picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png_file.h"

namespace kinetra::gfx {
namespace {

using testing::Convert;
using testing::MaxChannelDifference;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// One way of encoding a JPEG. The name becomes the suffix of the test's name, so it must be unique
// and made of letters, digits or underscores; the options go into the convert command as they are.
struct JpegKind {
    const char* name;
    const char* options;
    int tolerance;  // against ImageMagick's decode of the same file
};

class JpegKinds : public ::testing::TestWithParam<JpegKind> {};

TEST_P(JpegKinds, DecodeToTheSizeAndColoursOfTheFile) {
    ScratchDir dir;
    // 61 = 7 * 8 + 5 and 37 = 4 * 8 + 5: neither side fills its last 8 x 8 block, so the decoder
    // has to cut off the padding that JPEG stores.
    const Bitmap source = testing::ColourfulPicture(61, 37);
    WritePng(dir.File("source.png"), source);
    Convert(dir.File("source.png") + " -quality 92 " + GetParam().options + " " +
            dir.File("p.jpg"));
    // The reference comes from the same JPEG, so the encoder's losses are in both pictures and
    // only differences between the decoders count against the tolerance.
    Convert(dir.File("p.jpg") +
            " -colorspace sRGB -type truecolor PNG24:" + dir.File("reference.png"));
    const Bitmap decoded = DecodeJpeg(ReadBytes(dir.File("p.jpg")));
    ASSERT_EQ(decoded.Width(), 61);
    ASSERT_EQ(decoded.Height(), 37);
    EXPECT_LE(testing::MaxChannelDifference(decoded, ReadPng(dir.File("reference.png"))),
              GetParam().tolerance);
    // And the picture is the one encoded, up to JPEG's losses.
    if (std::string(GetParam().name) != "Greyscale") {
        // The greyscale file has lost the source's colours and is held against the reference
        // alone.
        EXPECT_LE(testing::MaxChannelDifference(decoded, source), 40);
    }
}

// CMYK alone may differ, by up to 2 steps a channel; the other kinds must match the reference
// exactly.
INSTANTIATE_TEST_SUITE_P(Jpeg, JpegKinds,
                         ::testing::Values(JpegKind{"Baseline", "", 0},
                                           JpegKind{"Progressive", "-interlace Plane", 0},
                                           JpegKind{"Greyscale", "-colorspace Gray", 0},
                                           JpegKind{"Cmyk", "-colorspace CMYK", 2}),
                         [](const ::testing::TestParamInfo<JpegKind>& info) {
                             return info.param.name;
                         });

TEST(Jpeg, BrokenDataIsAnError) {
    ScratchDir dir;
    WritePng(dir.File("source.png"), testing::ColourfulPicture(40, 30));
    Convert(dir.File("source.png") + " " + dir.File("p.jpg"));
    const std::vector<std::uint8_t> good = ReadBytes(dir.File("p.jpg"));
    const std::vector<std::vector<std::uint8_t>> broken = {
        {},
        {0xFF, 0xD8},                        // start of image, then nothing
        {0xFF, 0xD8, 0xFF, 0xD9},            // no frame at all
        {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0},  // not a JPEG
        {good.begin(), good.begin() + 100},  // ends inside the headers
    };
    for (const auto& data : broken) {
        try {
            DecodeJpeg(data);
            ADD_FAILURE() << "no error for " << data.size() << " bytes";
        } catch (const Error& error) {
            // rfind from position 0 can match only at the very start, so the text must be a
            // prefix.
            EXPECT_EQ(std::string(error.what()).rfind("JPEG error: ", 0), 0u) << error.what();
        }
    }
}

TEST(Jpeg, FileCutInsideTheImageDataShowsWhatItHas) {
    ScratchDir dir;
    WritePng(dir.File("source.png"), testing::ColourfulPicture(64, 64));
    Convert(dir.File("source.png") + " " + dir.File("p.jpg"));
    std::vector<std::uint8_t> data = ReadBytes(dir.File("p.jpg"));
    // The cut is meant to fall behind the headers. The decoder must still return the full 64 x 64
    // size; how the lost part looks is left open.
    data.resize(data.size() * 3 / 4);
    const Bitmap decoded = DecodeJpeg(data);
    EXPECT_EQ(decoded.Width(), 64);
    EXPECT_EQ(decoded.Height(), 64);
}

TEST(Jpeg, APictureAboveTheLimitIsRefusedBeforeDecoding) {
    ScratchDir dir;
    WritePng(dir.File("source.png"), testing::ColourfulPicture(64, 64));
    Convert(dir.File("source.png") + " " + dir.File("p.jpg"));
    // 64 * 63 = 4032 is one row short of the 4096 pixels in the file.
    EXPECT_THROW(DecodeJpeg(ReadBytes(dir.File("p.jpg")), 64 * 63), Error);
}

// A JPEG whose frame header claims another size than its data holds.
std::vector<std::uint8_t> WithFrameSize(std::vector<std::uint8_t> jpeg, int width, int height) {
    // Starts behind the two-byte start marker and steps from segment to segment. The bound keeps
    // the highest index used, at + 8, inside the data.
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        const int marker = jpeg[at + 1];
        // These mark the frame headers of baseline, extended and progressive pictures. After
        // marker, length and a precision byte come height and then width, high byte first: 20000
        // is 0x4E20, stored as 0x4E, 0x20.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
        // The stored length counts its own two bytes but not the two of the marker: a length of 16
        // at position 2 leads to 20.
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST(Jpeg, ALargePictureIsScaledDownIntoTheBudget) {
    ScratchDir dir;
    Bitmap source(256, 128);
    source.Fill(RGB(200, 40, 40));
    source.Canvas().SetBrushColor(RGB(40, 40, 200));
    source.Canvas().FillRect({128, 0, 256, 128});
    WritePng(dir.File("source.png"), source);
    Convert(dir.File("source.png") + " -quality 95 " + dir.File("p.jpg"));
    const std::vector<std::uint8_t> data = ReadBytes(dir.File("p.jpg"));
    struct Case {
        std::int64_t decodedPixels;
        int width, height;
    };
    // 1/1, 1/2, 1/4 and 1/8: the smallest scale-down that fits.
    for (const Case c : {Case{256 * 128, 256, 128}, Case{256 * 128 - 1, 128, 64},
                         Case{64 * 32, 64, 32}, Case{32 * 16, 32, 16}}) {
        SCOPED_TRACE(c.decodedPixels);
        // Only the limit on decoded pixels varies. The full picture has 32768 pixels, one too many
        // for 32767, so it is halved to 128 x 64 = 8192; a limit of 2048 needs a quarter and 512
        // an eighth.
        const Bitmap decoded = DecodeJpeg(data, PictureBudget{1 << 20, c.decodedPixels, 1 << 24});
        ASSERT_EQ(decoded.Width(), c.width);
        ASSERT_EQ(decoded.Height(), c.height);
        // Still the same picture: red on the left, blue on the right.
        EXPECT_GT(decoded.GetPixel(c.width / 4, c.height / 2) & 0xFF, 150u);
        // Red is the lowest byte of a Color and blue the third. Both points lie in the middle of
        // their half, away from the border where JPEG blends the colours, and 150 leaves room
        // below the painted 200.
        EXPECT_GT(decoded.GetPixel(c.width * 3 / 4, c.height / 2) >> 16 & 0xFF, 150u);
    }
}

TEST(Jpeg, WhatNoScaleBringsIntoTheBudgetIsAClearError) {
    ScratchDir dir;
    WritePng(dir.File("source.png"), testing::ColourfulPicture(256, 128));
    Convert(dir.File("source.png") + " " + dir.File("b.jpg"));
    Convert(dir.File("source.png") + " -interlace Plane " + dir.File("p.jpg"));
    const std::vector<std::uint8_t> baseline = ReadBytes(dir.File("b.jpg"));
    const std::vector<std::uint8_t> progressive = ReadBytes(dir.File("p.jpg"));
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& data;
        PictureBudget budget;
        const char* reason;
    };
    // Each case breaks one limit and leaves the others wide. The picture stores 32768 pixels
    // against 32767; at 1/8 it still has 32 * 16 = 512 against 511; and its 32768 brightness
    // coefficients of two bytes make 65536, all of 64 << 10, before any colour is stored.
    const Case cases[] = {
        {"more stored pixels than allowed",
         baseline,
         {256 * 128 - 1, 1 << 20, 1 << 24},
         "too large (256 x 128 pixels)"},
        {"too large even at 1/8",
         baseline,
         {1 << 20, 32 * 16 - 1, 1 << 24},
         "too large (256 x 128 pixels)"},
        // A progressive picture keeps all of its coefficients while it is decoded.
        {"beyond libjpeg's memory",
         progressive,
         {1 << 20, 1 << 20, 64 << 10},
         "needs too much memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodeJpeg(c.data, c.budget);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
    // The same file decodes with a last limit of 1 << 24, so the refusal was due to memory and not
    // to the progressive format.
    EXPECT_EQ(DecodeJpeg(progressive, PictureBudget{1 << 20, 1 << 20, 1 << 24}).Width(), 256);
}

// Files of a few hundred bytes whose headers promise pictures far beyond the budget are
// refused before anything is allocated for them.
TEST(Picture, HostileHeadersAreRefusedWithAClearError) {
    ScratchDir dir;
    WritePng(dir.File("source.png"), testing::ColourfulPicture(16, 16));
    Convert(dir.File("source.png") + " " + dir.File("b.jpg"));
    Convert(dir.File("source.png") + " -interlace Plane " + dir.File("p.jpg"));
    // The width and height claim size x size pixels although no pixel data follows the palette.
    // The buffer starts as zeros, so only nonzero bytes are set.
    const auto rle = [](std::uint32_t size) {
        // A 16384 x 16384 RLE8 bitmap of 1,080 bytes: a header, 256 greys, an end marker.
        std::vector<std::uint8_t> b(14 + 40 + 1024 + 2, 0);
        // Writes the lowest byte first, as the format wants: 16384 is 0x4000 and becomes 00 40 00
        // 00.
        const auto put = [&b](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        b[0] = 'B', b[1] = 'M';
        put(10, 14 + 40 + 1024);
        put(14, 40), put(18, size), put(22, size);
        // One plane, 8 bits a pixel and compression 1, which is RLE8; the upper bytes of these
        // fields stay zero.
        b[26] = 1, b[28] = 8, b[30] = 1;
        // With the zero before it this forms 0, 1, the RLE code for the end of the bitmap.
        b[b.size() - 1] = 1;
        return b;
    };
    struct Case {
        const char* file;
        std::vector<std::uint8_t> data;
        const char* reason;
    };
    // The progressive file is refused for its size at 20000 x 20000, but for its memory at 16000 x
    // 16000, so both limits are reached with the default budget. The extension in each name picks
    // the decoder.
    const Case cases[] = {
        {"huge.jpg", WithFrameSize(ReadBytes(dir.File("b.jpg")), 20000, 20000),
         "too large (20000 x 20000"},
        {"huge_progressive.jpg", WithFrameSize(ReadBytes(dir.File("p.jpg")), 20000, 20000),
         "too large (20000 x 20000"},
        {"progressive.jpg", WithFrameSize(ReadBytes(dir.File("p.jpg")), 16000, 16000),
         "needs too much memory"},
        {"rle.bmp", rle(16384), "too large (16384 x 16384"},
        {"rle20000.bmp", rle(20000), "too large (20000 x 20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteBytes(dir.File(c.file), c.data);
        try {
            LoadPicture(dir.File(c.file));
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

// Only the ending .jpg selects JPEG, in upper or lower case. The other names here count as
// bitmaps, even .jpeg and a plain jpg without a dot.
TEST(Picture, FormatFollowsTheExtension) {
    EXPECT_EQ(PictureFormatOf("a/b/Bild.JPG"), PictureFormat::Jpeg);
    EXPECT_EQ(PictureFormatOf("bild.jpg"), PictureFormat::Jpeg);
    EXPECT_EQ(PictureFormatOf("bild.Jpg"), PictureFormat::Jpeg);
    EXPECT_EQ(PictureFormatOf("bild.jpeg"), PictureFormat::WindowsBitmap);
    EXPECT_EQ(PictureFormatOf("bild.bmp"), PictureFormat::WindowsBitmap);
    EXPECT_EQ(PictureFormatOf("jpg"), PictureFormat::WindowsBitmap);
}

TEST(Picture, LoadsBothFormatsAndAJpegNamedBmpIsABitmapError) {
    ScratchDir dir;
    WritePng(dir.File("source.png"), testing::ColourfulPicture(20, 10));
    Convert(dir.File("source.png") + " " + dir.File("Bild.JPG"));
    Convert(dir.File("source.png") + " bmp3:" + dir.File("bild.bmp"));
    EXPECT_EQ(LoadPicture(dir.File("Bild.JPG"))->Width(), 20);
    EXPECT_EQ(LoadPicture(dir.File("bild.bmp"))->Height(), 10);
    // JPEG bytes under a bitmap's name: the extension decides, not the content, so the bitmap
    // decoder has to reject them with an error that names the file.
    WriteBytes(dir.File("wrong.bmp"), ReadBytes(dir.File("Bild.JPG")));
    try {
        LoadPicture(dir.File("wrong.bmp"));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("Bitmap image is not valid"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("wrong.bmp"), std::string::npos);
    }
    EXPECT_THROW(LoadPicture(dir.File("missing.bmp")), Error);
}

void SetModified(const std::string& path, long seconds) {
    // utimensat takes the access time first and the modification time second. Fixed seconds make a
    // change visible however soon one write follows another.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(Picture, AnUnchangedFileIsDecodedOnceAndAChangedOneIsSeenAtOnce) {
    ScratchDir dir;
    const std::string path = dir.File("p.bmp");
    Bitmap red(4, 4), blue(4, 4);
    red.Fill(RGB(255, 0, 0));
    blue.Fill(RGB(0, 0, 255));
    WritePng(dir.File("red.png"), red);
    WritePng(dir.File("blue.png"), blue);
    Convert(dir.File("red.png") + " -type truecolor bmp3:" + dir.File("red.bmp"));
    Convert(dir.File("blue.png") + " -type truecolor bmp3:" + dir.File("blue.bmp"));

    WriteBytes(path, ReadBytes(dir.File("red.bmp")));
    SetModified(path, 1000);
    const auto first = LoadPicture(path);
    EXPECT_EQ(first->GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(LoadPicture(path), first);

    // Same size, new content and time: read again.
    WriteBytes(path, ReadBytes(dir.File("blue.bmp")));
    SetModified(path, 2000);
    EXPECT_EQ(LoadPicture(path)->GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(first->GetPixel(0, 0), RGB(255, 0, 0)) << "a picture handed out never changes";

    // A file that became broken is an error, not the old picture.
    WriteBytes(path, {'B', 'M'});
    EXPECT_THROW(LoadPicture(path), Error);
}

TEST(Picture, AJpegDrawnAtHalfItsSizeOrLessIsDecodedSmallerButNeverBelowTheDrawnSize) {
    ScratchDir dir;
    WritePng(dir.File("p.png"), testing::ColourfulPicture(64, 48));
    Convert(dir.File("p.png") + " -quality 90 " + dir.File("p.jpg"));
    const std::string path = dir.File("p.jpg");
    const std::vector<std::uint8_t> data = ReadBytes(path);
    struct Case {
        DrawnSize drawn;
        int width, height;
    };
    // The sides shrink by 1/1, 1/2, 1/4 or 1/8, and both must stay at least as large as drawn. 32
    // x 24 is exactly half, while 33 x 24 is wider than 32 and keeps the full size. 17 x 13
    // exceeds a quarter, 16 x 12, and takes the half. 1 x 1 ends at 1/8, and a zero side means no
    // scaling.
    const Case cases[] = {
        {{0, 0}, 64, 48},   {{64, 48}, 64, 48}, {{200, 100}, 64, 48}, {{33, 24}, 64, 48},
        {{32, 25}, 64, 48}, {{32, 24}, 32, 24}, {{17, 13}, 32, 24},   {{16, 12}, 16, 12},
        {{8, 6}, 8, 6},     {{1, 1}, 8, 6},     {{0, 6}, 64, 48},
    };
    ClearPictureCache();
    for (const Case& c : cases) {
        const std::string label =
            std::to_string(c.drawn.Width) + " x " + std::to_string(c.drawn.Height);
        const auto picture = LoadPicture(path, PictureFormat::Jpeg, c.drawn);
        EXPECT_EQ(picture->Width(), c.width) << label;
        EXPECT_EQ(picture->Height(), c.height) << label;
        // The cache hands out exactly what a fresh decode at that size gives.
        EXPECT_EQ(MaxChannelDifference(*picture, DecodeJpeg(data, DefaultPictureBudget(), c.drawn)),
                  0)
            << label;
        EXPECT_EQ(LoadPicture(path, PictureFormat::Jpeg, c.drawn), picture) << label;
    }
    // Each drawn size is its own entry: a small decode never stands in for a large one.
    EXPECT_EQ(LoadPicture(path, PictureFormat::Jpeg, {8, 6})->Width(), 8);
    EXPECT_EQ(LoadPicture(path)->Width(), 64);
    ClearPictureCache();
}

TEST(PictureCache, TheBudgetComesFromTheEnvironmentInMegabytes) {
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    struct Case {
        const char* value;
        std::size_t bytes;
    };
    // An unset or empty variable, a sign, a unit or a leading blank falls back to 64 megabytes,
    // while 0 is a valid choice. A number too long for the type is held at 1 << 20 megabytes.
    const Case cases[] = {
        {nullptr, 64 * kMegabyte}, {"", 64 * kMegabyte},
        {"16", 16 * kMegabyte},    {"0", 0},
        {"-5", 64 * kMegabyte},    {"12MB", 64 * kMegabyte},
        {" 8", 64 * kMegabyte},    {"99999999999999999999999", (std::size_t{1} << 20) * kMegabyte},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureCacheBudgetFrom(c.value), c.bytes) << (c.value ? c.value : "(unset)");
}

// Several files with the same small picture, each its own cache entry, and a budget set for
// the test alone.
class PictureCacheBudget : public ::testing::Test {
  protected:
    static constexpr int kSide = 4;
    // The budgets below are multiples of this, so they read as a number of pictures.
    static constexpr std::size_t kPictureBytes = kSide * kSide * sizeof(Pixel);

    void SetUp() override {
        ClearPictureCache();
        Bitmap red(kSide, kSide);
        red.Fill(RGB(255, 0, 0));
        WritePng(dir_.File("red.png"), red);
        Convert(dir_.File("red.png") + " -type truecolor bmp3:" + dir_.File("red.bmp"));
        bytes_ = ReadBytes(dir_.File("red.bmp"));
    }
    void TearDown() override {
        SetPictureCacheBudget(PictureCacheBudgetFrom(std::getenv("KINETRA_CACHE_MB")));
        ClearPictureCache();
    }
    // Equal content under different names makes separate entries. Call it once for each number in
    // a test: writing a file again gives it a new time, and its entry could then count as
    // outdated.
    std::string Picture(int number) {
        std::string name = std::to_string(number);
        name += ".bmp";
        const std::string path = dir_.File(name);
        WriteBytes(path, bytes_);
        return path;
    }

  private:
    ScratchDir dir_;
    std::vector<std::uint8_t> bytes_;
};

TEST_F(PictureCacheBudget, TheLeastRecentlyUsedPictureGoesFirst) {
    SetPictureCacheBudget(2 * kPictureBytes);
    const std::string first = Picture(1), second = Picture(2), third = Picture(3);
    // Weak pointers watch without holding: once the temporary result is gone, an expired pointer
    // shows that the cache let the picture go.
    std::weak_ptr<const Bitmap> first_kept = LoadPicture(first);
    std::weak_ptr<const Bitmap> second_kept = LoadPicture(second);
    LoadPicture(first);  // used again: now the second is the oldest
    LoadPicture(third);
    EXPECT_LE(PictureCacheBytes(), 2 * kPictureBytes);
    EXPECT_TRUE(second_kept.expired()) << "the least recently used picture stayed";
    EXPECT_FALSE(first_kept.expired()) << "a recently used picture was pushed out";
}

TEST_F(PictureCacheBudget, APictureStillHeldIsNeverPushedOut) {
    SetPictureCacheBudget(2 * kPictureBytes);
    const std::string shown = Picture(1);
    const auto held = LoadPicture(shown);
    // Five more pictures pass through the one free place, each pushing out the one before, since
    // the first is held throughout.
    for (int number = 2; number <= 6; ++number)
        LoadPicture(Picture(number));
    EXPECT_LE(PictureCacheBytes(), 2 * kPictureBytes);
    EXPECT_EQ(LoadPicture(shown), held) << "the held picture was decoded again";

    // Held pictures beyond the budget stay; the others make room as soon as they can.
    SetPictureCacheBudget(0);
    // The held picture is still counted although the budget is 0: the limit gives way to pictures
    // in use.
    EXPECT_EQ(PictureCacheBytes(), kPictureBytes);
    EXPECT_EQ(LoadPicture(shown), held);
}

TEST_F(PictureCacheBudget, TheFarthestFromTheShownPageGoFirst) {
    SetPictureCacheBudget(3 * kPictureBytes);
    const std::string a = Picture(1), b = Picture(2), c = Picture(3), d = Picture(4),
                      e = Picture(5), f = Picture(6), g = Picture(7);
    const auto cached = [](const std::string& path) {
        return IsPictureCached(path, PictureFormat::WindowsBitmap, {});
    };
    // The first page draws a and b; the next page is shown and its look-ahead prepares c, d, e.
    LoadPicture(a);
    LoadPicture(b);
    // Turns what was drawn so far, a and b, into pictures of an older page, which are now the
    // first to leave.
    PictureCacheNextPage();
    EXPECT_TRUE(PrepareLookAheadPicture(c, PictureFormat::WindowsBitmap, {}));
    // a, b and c fill the three places, so d takes the place of a, which was loaded before b.
    EXPECT_TRUE(PrepareLookAheadPicture(d, PictureFormat::WindowsBitmap, {}));
    EXPECT_FALSE(cached(a)) << "the older page's picture should have left first";
    EXPECT_TRUE(cached(b));
    EXPECT_TRUE(PrepareLookAheadPicture(e, PictureFormat::WindowsBitmap, {}));
    EXPECT_FALSE(cached(b));
    // The look-ahead never pushes out its own pictures: f finds no room and is not kept.
    EXPECT_FALSE(PrepareLookAheadPicture(f, PictureFormat::WindowsBitmap, {}));
    EXPECT_FALSE(cached(f));
    EXPECT_TRUE(cached(c) && cached(d) && cached(e));
    // What the shown page draws comes before the look-ahead: the oldest look-ahead leaves.
    LoadPicture(g);
    EXPECT_FALSE(cached(c));
    EXPECT_TRUE(cached(d) && cached(e) && cached(g));
    // Nor may a look-ahead push out what the shown page draws.
    LoadPicture(d);
    LoadPicture(e);
    // d and e were prepared ahead but have now been drawn, as g was, so nothing is left that c
    // might replace.
    EXPECT_FALSE(PrepareLookAheadPicture(c, PictureFormat::WindowsBitmap, {}));
    EXPECT_TRUE(cached(d) && cached(e) && cached(g));
    EXPECT_LE(PictureCacheBytes(), 3 * kPictureBytes);
}

TEST(Png, WrittenPicturesReadBackUnchanged) {
    ScratchDir dir;
    const Bitmap picture = testing::ColourfulPicture(33, 17);
    WritePng(dir.File("p.png"), picture);
    EXPECT_EQ(testing::MaxChannelDifference(ReadPng(dir.File("p.png")), picture), 0);
    // The first four bytes are those of a real PNG and the rest are not, so matching the letters
    // alone is not enough.
    WriteBytes(dir.File("broken.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_THROW(ReadPng(dir.File("broken.png")), Error);
    EXPECT_THROW(ReadPng(dir.File("missing.png")), Error);
    EXPECT_THROW(WritePng(dir.File("no/such/folder.png"), picture), Error);
}

}  // namespace
}  // namespace kinetra::gfx
