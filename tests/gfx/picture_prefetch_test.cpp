/*
 * Checks that pictures decoded ahead of time reach the shared picture cache just as a direct load
 * would give them, without pushing out what the shown page uses. The fixture makes sample files
 * with ImageMagick, keeps their bytes and copies them under the names a test asks for. A test
 * hands requests to a PicturePrefetch, calls Finish and then asks the cache what it holds. Cache
 * and budget outlive a test, so the fixture clears and restores them.
 */
#include "platform/gfx/picture_prefetch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/gfx/png_file.h"

namespace kinetra::gfx {
namespace {

using testing::Convert;
using testing::MaxChannelDifference;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// 16 x 12 is exactly a quarter of each side, a size to which the JPEG decoder can scale down.
constexpr DrawnSize kQuarter{kWidth / 4, kHeight / 4};

// A JPEG and two bitmaps of different colours, from which pages' pictures are copied.
class PicturePrefetchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The cache is shared by the whole process; entries of an earlier test would hide a
        // missing decode.
        ClearPictureCache();
        WritePng(dir_.File("p.png"), testing::ColourfulPicture(kWidth, kHeight));
        Convert(dir_.File("p.png") + " -quality 90 " + dir_.File("p.jpg"));
        jpeg_ = ReadBytes(dir_.File("p.jpg"));
        for (const auto& [name, colour] :
             {std::pair{"red", RGB(255, 0, 0)}, std::pair{"blue", RGB(0, 0, 255)}}) {
            // With one flat colour a single pixel is enough to tell which file was decoded.
            Bitmap plain(kWidth, kHeight);
            plain.Fill(colour);
            WritePng(dir_.File(std::string(name) + ".png"), plain);
            Convert(dir_.File(std::string(name) + ".png") +
                    " -type truecolor bmp3:" + dir_.File(std::string(name) + ".bmp"));
        }
        red_ = ReadBytes(dir_.File("red.bmp"));
        blue_ = ReadBytes(dir_.File("blue.bmp"));
    }
    void TearDown() override {
        // Undoes a budget set by a test, so that the next one starts from the environment's value
        // or the default.
        SetPictureCacheBudget(PictureCacheBudgetFrom(std::getenv("KINETRA_CACHE_MB")));
        ClearPictureCache();
    }

    PictureRequest Jpeg(const std::string& name) {
        WriteBytes(dir_.File(name), jpeg_);
        return {dir_.File(name), PictureFormat::Jpeg, kQuarter};
    }
    PictureRequest Red(const std::string& name) {
        WriteBytes(dir_.File(name), red_);
        return {dir_.File(name), PictureFormat::WindowsBitmap, {}};
    }
    static bool Cached(const PictureRequest& picture) {
        return IsPictureCached(picture.Path, picture.Format, picture.Drawn);
    }

    ScratchDir dir_;
    std::vector<std::uint8_t> jpeg_, red_, blue_;
};

TEST_F(PicturePrefetchTest, TheCacheThenHoldsWhatAFreshDecodeAtTheDrawnSizeGives) {
    for (const auto mode : {PicturePrefetch::Mode::Background, PicturePrefetch::Mode::OnDemand}) {
        ClearPictureCache();
        const PictureRequest photo = Jpeg("photo.jpg"), plain = Red("plain.bmp");
        const PictureRequest missing{dir_.File("missing.bmp"), PictureFormat::WindowsBitmap, {}};
        PicturePrefetch prefetch(mode);
        // The missing file stands first, so its failure comes before the two good pictures get
        // their turn.
        prefetch.Request({missing, photo, plain});
        prefetch.Finish();
        EXPECT_EQ(prefetch.Pending(), 0u);
        ASSERT_TRUE(Cached(photo));
        ASSERT_TRUE(Cached(plain)) << "an unreadable picture stopped the others";
        const auto decoded = LoadPicture(photo.Path, photo.Format, photo.Drawn);
        EXPECT_EQ(
            MaxChannelDifference(*decoded, DecodeJpeg(jpeg_, DefaultPictureBudget(), kQuarter)), 0);
        EXPECT_EQ(LoadPicture(plain.Path)->GetPixel(0, 0), RGB(255, 0, 0));
        // The full-size picture is another entry, decoded when it is asked for.
        EXPECT_FALSE(IsPictureCached(photo.Path, photo.Format, {}));
        // A bitmap does not decode smaller: one entry serves every drawn size.
        EXPECT_TRUE(IsPictureCached(plain.Path, plain.Format, kQuarter));
    }
}

TEST_F(PicturePrefetchTest, AFileChangedAfterItWasDecodedIsSeenAtItsNextDraw) {
    PicturePrefetch prefetch(PicturePrefetch::Mode::Background);
    const PictureRequest picture = Red("changing.bmp");
    prefetch.Request({picture});
    prefetch.Finish();
    ASSERT_TRUE(Cached(picture));

    WriteBytes(picture.Path, blue_);
    // A fixed time far in the past differs from the one the first write left, however coarse the
    // file system's clock. The blue bitmap has the same dimensions and format as the red one, so
    // the file's length would not show the change.
    const struct timespec later[2] = {{2000, 0}, {2000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, picture.Path.c_str(), later, 0), 0);
    EXPECT_FALSE(Cached(picture));
    EXPECT_EQ(LoadPicture(picture.Path)->GetPixel(0, 0), RGB(0, 0, 255));
}

TEST_F(PicturePrefetchTest, APageChangeDropsTheWorkOfThePageBefore) {
    // OnDemand leaves the requests waiting until Finish, so the count of 1 below does not depend
    // on how fast a thread works.
    PicturePrefetch prefetch(PicturePrefetch::Mode::OnDemand);
    const PictureRequest old_first = Jpeg("old1.jpg"), old_second = Red("old2.bmp");
    const PictureRequest next = Red("next.bmp");
    prefetch.Request({old_first, old_second});
    prefetch.Request({next});
    EXPECT_EQ(prefetch.Pending(), 1u);
    prefetch.Finish();
    EXPECT_TRUE(Cached(next));
    EXPECT_FALSE(Cached(old_first));
    EXPECT_FALSE(Cached(old_second));

    prefetch.Request({Jpeg("never.jpg")});
    prefetch.Cancel();
    EXPECT_EQ(prefetch.Pending(), 0u);
    prefetch.Finish();
    EXPECT_FALSE(IsPictureCached(dir_.File("never.jpg"), PictureFormat::Jpeg, kQuarter));
}

TEST_F(PicturePrefetchTest, TheLookAheadOnlyFillsTheRoomTheShownPageLeaves) {
    constexpr std::size_t kPictureBytes = std::size_t{kWidth} * kHeight * sizeof(Pixel);
    // Room for two pictures: the held one and one more. Of the five pages only page 0 fits, and
    // the other four find the room taken.
    SetPictureCacheBudget(2 * kPictureBytes);
    const PictureRequest shown = Red("shown.bmp");
    // Holding the pointer marks the picture as in use. A new decode would have another address,
    // which the comparison with held would show.
    const auto held = LoadPicture(shown.Path);
    std::vector<PictureRequest> next_pages;
    for (int page = 0; page < 5; ++page)
        next_pages.push_back(Red("page" + std::to_string(page) + ".bmp"));
    PicturePrefetch prefetch(PicturePrefetch::Mode::Background);
    prefetch.Request(next_pages);
    prefetch.Finish();
    EXPECT_LE(PictureCacheBytes(), 2 * kPictureBytes);
    EXPECT_EQ(LoadPicture(shown.Path), held)
        << "the look-ahead pushed out the shown page's picture";
    // The nearest pages come first in the list; the rest found no room and were dropped.
    EXPECT_TRUE(Cached(next_pages.front()));
    for (std::size_t page = 1; page < next_pages.size(); ++page)
        EXPECT_FALSE(Cached(next_pages[page])) << page;
    EXPECT_EQ(prefetch.Pending(), 0u);
}

// The window thread draws while the look-ahead decodes: both reach the one cache, the window
// thread decoding for itself what the look-ahead has not got to yet.
TEST_F(PicturePrefetchTest, TheWindowThreadAndTheLookAheadShareTheCache) {
    std::vector<PictureRequest> pictures;
    for (int i = 0; i < 12; ++i) {
        std::string name = std::to_string(i);
        name += i % 2 == 0 ? ".jpg" : ".bmp";
        pictures.push_back(i % 2 == 0 ? Jpeg(name) : Red(name));
    }
    PicturePrefetch prefetch(PicturePrefetch::Mode::Background);
    prefetch.Request(pictures);
    const Bitmap expected_jpeg = DecodeJpeg(jpeg_, DefaultPictureBudget(), kQuarter);
    // From the back, because the look-ahead starts at the front: the two meet somewhere in the
    // list, and either may be first to a picture.
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        const auto drawn = LoadPicture(it->Path, it->Format, it->Drawn);
        if (it->Format == PictureFormat::Jpeg)
            EXPECT_EQ(MaxChannelDifference(*drawn, expected_jpeg), 0) << it->Path;
        else
            EXPECT_EQ(drawn->GetPixel(0, 0), RGB(255, 0, 0)) << it->Path;
    }
    prefetch.Finish();
    for (const PictureRequest& picture : pictures)
        EXPECT_TRUE(Cached(picture)) << picture.Path;
}

// A picture swapped for a pipe after the look-ahead listed it: the decoder refuses it at
// once (a blocking open would wait for a writer that never comes) and goes on.
TEST_F(PicturePrefetchTest, APictureSwappedForAPipeIsPassedOverWithoutWaiting) {
    for (const PicturePrefetch::Mode mode :
         {PicturePrefetch::Mode::OnDemand, PicturePrefetch::Mode::Background}) {
        ClearPictureCache();
        const PictureRequest swapped = Red("swapped.bmp");
        const PictureRequest after = Red("after.bmp");
        // mkfifo fails on an existing name, so the bitmap has to go first.
        ASSERT_EQ(std::remove(swapped.Path.c_str()), 0);
        ASSERT_EQ(::mkfifo(swapped.Path.c_str(), 0644), 0);
        PicturePrefetch prefetch(mode);
        // The pipe comes first in the list; after.bmp is cached only if the look-ahead gets past
        // it.
        prefetch.Request({swapped, after});
        prefetch.Finish();
        EXPECT_FALSE(Cached(swapped));
        EXPECT_TRUE(Cached(after));
        // Opening a pipe for writing waits for a reader, so the pipe must be gone before Red
        // writes to this name in the second round.
        ASSERT_EQ(std::remove(swapped.Path.c_str()), 0);
    }
}

}  // namespace
}  // namespace kinetra::gfx
