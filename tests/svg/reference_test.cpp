// Files of the subset whose meaning is plain SVG, drawn by us and by librsvg (rsvg-convert):
// away from edges, where anti-aliasing and GDI's pixel conventions may differ by a pixel,
// both drawings must agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png_file.h"
#include "svg/svg_document.h"
#include "tests/support/temp_dir.h"

namespace kinetra::svg {
namespace {

// Colour channels may differ this much where both drawings are flat.
constexpr int kChannelTolerance = 3;

int ChannelDifference(gfx::Color a, gfx::Color b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                             static_cast<int>((b >> shift) & 0xFF)));
    }
    return largest;
}

// A pixel whose neighbours all have its colour: no edge passes through it. The picture's
// border counts as an edge: outlines along it are where the two conventions part.
bool Flat(const gfx::Bitmap& picture, int x, int y) {
    const gfx::Color centre = picture.GetPixel(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= picture.Width() || ny >= picture.Height()) return false;
            if (ChannelDifference(picture.GetPixel(nx, ny), centre) > kChannelTolerance)
                return false;
        }
    }
    return true;
}

gfx::Bitmap Reference(const std::string& svg, int width, int height) {
    kinetra::testing::TempDir dir;
    const std::string png = dir / "reference.png";
    const std::string command = "rsvg-convert -w " + std::to_string(width) + " -h " +
                                std::to_string(height) + " -b white -o '" + png + "' '" + svg + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return gfx::ReadPng(png);
}

TEST(SvgReference, FlatRegionsMatchLibrsvg) {
    struct Case {
        const char* file;
        int width, height;
    } cases[] = {{"shapes.svg", 400, 200}, {"stretched.svg", 300, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = std::string(KINETRA_TEST_DATA) + "/reference/" + c.file;
        const gfx::Bitmap reference = Reference(file, c.width, c.height);
        ASSERT_EQ(reference.Width(), c.width);
        ASSERT_EQ(reference.Height(), c.height);
        gfx::Bitmap ours(c.width, c.height);
        TSVG_Grafik(file).Draw(ours.Canvas(), 0, 0, c.width, c.height);

        // Region by region (16 x 16 tiles), so a failure says where.
        constexpr int kTile = 16;
        int compared = 0;
        for (int top = 0; top < c.height; top += kTile) {
            for (int left = 0; left < c.width; left += kTile) {
                int differing = 0;
                for (int y = top; y < std::min(top + kTile, c.height); ++y) {
                    for (int x = left; x < std::min(left + kTile, c.width); ++x) {
                        if (!Flat(reference, x, y)) continue;
                        ++compared;
                        differing += ChannelDifference(reference.GetPixel(x, y),
                                                       ours.GetPixel(x, y)) > kChannelTolerance;
                    }
                }
                EXPECT_EQ(differing, 0) << "tile at (" << left << ", " << top << ")";
            }
        }
        EXPECT_GT(compared, c.width * c.height / 2) << "most of the picture is flat";
    }
}

}  // namespace
}  // namespace kinetra::svg
