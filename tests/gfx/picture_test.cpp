#include "platform/gfx/picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "fixtures.h"
#include "platform/error.h"
#include "platform/gfx/png_file.h"

namespace kinetra::gfx {
namespace {

using testing::Convert;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

struct JpegKind {
    const char* name;
    const char* options;
    int tolerance;  // against ImageMagick's decode of the same file
};

class JpegKinds : public ::testing::TestWithParam<JpegKind> {};

TEST_P(JpegKinds, DecodeToTheSizeAndColoursOfTheFile) {
    ScratchDir dir;
    const Bitmap source = testing::ColourfulPicture(61, 37);
    WritePng(dir.File("source.png"), source);
    Convert(dir.File("source.png") + " -quality 92 " + GetParam().options + " " +
            dir.File("p.jpg"));
    Convert(dir.File("p.jpg") +
            " -colorspace sRGB -type truecolor PNG24:" + dir.File("reference.png"));
    const Bitmap decoded = DecodeJpeg(ReadBytes(dir.File("p.jpg")));
    ASSERT_EQ(decoded.Width(), 61);
    ASSERT_EQ(decoded.Height(), 37);
    EXPECT_LE(testing::MaxChannelDifference(decoded, ReadPng(dir.File("reference.png"))),
              GetParam().tolerance);
    // And the picture is the one encoded, up to JPEG's losses.
    if (std::string(GetParam().name) != "Greyscale") {
        EXPECT_LE(testing::MaxChannelDifference(decoded, source), 40);
    }
}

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
            EXPECT_EQ(std::string(error.what()).rfind("JPEG error: ", 0), 0u) << error.what();
        }
    }
}

TEST(Jpeg, FileCutInsideTheImageDataShowsWhatItHas) {
    ScratchDir dir;
    WritePng(dir.File("source.png"), testing::ColourfulPicture(64, 64));
    Convert(dir.File("source.png") + " " + dir.File("p.jpg"));
    std::vector<std::uint8_t> data = ReadBytes(dir.File("p.jpg"));
    data.resize(data.size() * 3 / 4);
    const Bitmap decoded = DecodeJpeg(data);
    EXPECT_EQ(decoded.Width(), 64);
    EXPECT_EQ(decoded.Height(), 64);
}

TEST(Jpeg, APictureAboveTheLimitIsRefusedBeforeDecoding) {
    ScratchDir dir;
    WritePng(dir.File("source.png"), testing::ColourfulPicture(64, 64));
    Convert(dir.File("source.png") + " " + dir.File("p.jpg"));
    EXPECT_THROW(DecodeJpeg(ReadBytes(dir.File("p.jpg")), 64 * 63), Error);
}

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

TEST(Png, WrittenPicturesReadBackUnchanged) {
    ScratchDir dir;
    const Bitmap picture = testing::ColourfulPicture(33, 17);
    WritePng(dir.File("p.png"), picture);
    EXPECT_EQ(testing::MaxChannelDifference(ReadPng(dir.File("p.png")), picture), 0);
    WriteBytes(dir.File("broken.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_THROW(ReadPng(dir.File("broken.png")), Error);
    EXPECT_THROW(ReadPng(dir.File("missing.png")), Error);
    EXPECT_THROW(WritePng(dir.File("no/such/folder.png"), picture), Error);
}

}  // namespace
}  // namespace kinetra::gfx
