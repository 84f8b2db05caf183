/*
 * Checks drawing and pixel storage by reading back single pixels of small bitmaps. Draw prepares a
 * red pen and a blue brush, Map turns the result into text, and the shape and copy tables compare
 * it with expected pixels. Where no picture is written down, two drawings are compared instead:
 * far with near, small target with large, one stretch mode with another. The last tests turn to
 * the bitmap itself: resizing, moving, swapping and its band of written rows. TakeWrittenRows
 * empties that band as it returns it, so those tests take it once before the step they measure.
 */
#include "platform/gfx/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/gfx/bitmap.h"

namespace kinetra::gfx {
namespace {

// The two colours differ from each other and from the white of a new bitmap, so Map can tell
// outline, filling and untouched pixels apart.
constexpr Color kPen = RGB(255, 0, 0);
constexpr Color kBrush = RGB(0, 0, 255);

// One character per pixel: '.' white, 'P' pen, 'B' brush, '?' anything else.
std::string Map(const Bitmap& bitmap) {
    // Rows run from the top and each one ends with a newline, the last included, so expected maps
    // must end with one as well. A '?' betrays a blended or swapped colour.
    std::string map;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const Color c = bitmap.GetPixel(x, y);
            map += c == kWhite ? '.' : c == kPen ? 'P' : c == kBrush ? 'B' : '?';
        }
        map += '\n';
    }
    return map;
}

// Draws on a new white bitmap and returns it. The colours are set before the callback runs, so a
// case can override them; in particular a Clear brush style set there stays, whereas a later
// SetBrushColor would make the brush solid again.
Bitmap Draw(int width, int height, const std::function<void(Canvas&)>& draw) {
    Bitmap bitmap(width, height);
    Canvas& canvas = bitmap.Canvas();
    canvas.SetPenColor(kPen);
    canvas.SetBrushColor(kBrush);
    draw(canvas);
    return bitmap;
}

// One drawing and the complete map it must give.
struct ShapeCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    const char* expected;
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// The whole 8 by 6 target is compared, so a stray pixel outside the shape fails as surely as a
// missing one. Each expected map therefore has six rows of eight characters.
TEST_P(Shapes, DrawExactlyThesePixels) {
    EXPECT_EQ(Map(Draw(8, 6, GetParam().draw)), GetParam().expected);
}

// Rectangles leave out their right and bottom edge: (1, 1, 6, 5) covers columns 1 to 5 and rows 1
// to 4. The one-pixel border of pen lies inside that area, which leaves columns 2 to 4 of rows 2
// and 3 for the brush.
INSTANTIATE_TEST_SUITE_P(
    Canvas, Shapes,
    ::testing::Values(ShapeCase{"RectangleExcludesRightAndBottom",
                                [](Canvas& c) { c.Rectangle(1, 1, 6, 5); },
                                "........\n"
                                ".PPPPP..\n"
                                ".PBBBP..\n"
                                ".PBBBP..\n"
                                ".PPPPP..\n"
                                "........\n"},
                      ShapeCase{"ReversedRectangleIsNormalised",
                                [](Canvas& c) { c.Rectangle(6, 5, 1, 1); },
                                "........\n"
                                ".PPPPP..\n"
                                ".PBBBP..\n"
                                ".PBBBP..\n"
                                ".PPPPP..\n"
                                "........\n"},
                      ShapeCase{"OnePixelWideRectangle", [](Canvas& c) { c.Rectangle(2, 1, 3, 4); },
                                "........\n"
                                "..P.....\n"
                                "..P.....\n"
                                "..P.....\n"
                                "........\n"
                                "........\n"},
                      ShapeCase{"OnePixelRectangleAndEllipse",
                                [](Canvas& c) {
                                    // A box of one pixel is all outline: one pen pixel at (1, 1),
                                    // one at (4, 3), and no room for the brush.
                                    c.Rectangle(1, 1, 2, 2);
                                    c.Ellipse(4, 3, 5, 4);
                                },
                                "........\n"
                                ".P......\n"
                                "........\n"
                                "....P...\n"
                                "........\n"
                                "........\n"},
                      ShapeCase{"EmptyRectangleDrawsNothing",
                                [](Canvas& c) {
                                    // The rectangle has no width and the ellipse no height, so
                                    // both directions of emptiness are covered.
                                    c.Rectangle(2, 1, 2, 5);
                                    c.Ellipse(1, 3, 6, 3);
                                },
                                "........\n"
                                "........\n"
                                "........\n"
                                "........\n"
                                "........\n"
                                "........\n"},
                      ShapeCase{"ClearBrushOutlinesOnly",
                                [](Canvas& c) {
                                    // Set after Draw chose the brush colour, so the style holds
                                    // and the inside stays white.
                                    c.SetBrushStyle(BrushStyle::Clear);
                                    c.Rectangle(1, 1, 6, 5);
                                },
                                "........\n"
                                ".PPPPP..\n"
                                ".P...P..\n"
                                ".P...P..\n"
                                ".PPPPP..\n"
                                "........\n"},
                      ShapeCase{"WidePenStraddlesTheOutline",
                                [](Canvas& c) {
                                    // The outline runs along columns 1 and 6 and rows 1 and 4. A
                                    // pen of 3 adds one pixel on either side, so rows 0 to 2 and 3
                                    // to 5 are covered and no brush pixel is left to see.
                                    c.SetPenWidth(3);
                                    c.Rectangle(1, 1, 7, 5);
                                },
                                "PPPPPPPP\n"
                                "PPPPPPPP\n"
                                "PPPPPPPP\n"
                                "PPPPPPPP\n"
                                "PPPPPPPP\n"
                                "PPPPPPPP\n"},
                      ShapeCase{"NegativePenWidthIsIgnored",
                                [](Canvas& c) {
                                    // The line comes out two rows thick, which shows that the
                                    // width of 2 is still in force after the call with -5.
                                    c.SetPenWidth(2);
                                    c.SetPenWidth(-5);
                                    c.MoveTo(0, 1);
                                    c.LineTo(4, 1);
                                },
                                // A wide pen's square tip reaches past the excluded end point.
                                "........\n"
                                "PPPPP...\n"
                                "PPPPP...\n"
                                "........\n"
                                "........\n"
                                "........\n"},
                      ShapeCase{"LineExcludesItsEndPoint",
                                [](Canvas& c) {
                                    // Width 0 still draws a line one pixel wide. The end point (5,
                                    // 5) lies inside the target, so it is missing because lines
                                    // exclude it and not because of clipping.
                                    c.SetPenWidth(0);
                                    c.MoveTo(1, 1);
                                    c.LineTo(5, 5);
                                },
                                "........\n"
                                ".P......\n"
                                "..P.....\n"
                                "...P....\n"
                                "....P...\n"
                                "........\n"},
                      ShapeCase{"FillRectUsesTheBrushOnly",
                                [](Canvas& c) {
                                    // The corners are given in reverse and are put in order:
                                    // columns 2 to 4, rows 1 to 3. No pen pixel appears around
                                    // them.
                                    c.FillRect({5, 4, 2, 1});
                                },
                                "........\n"
                                "..BBB...\n"
                                "..BBB...\n"
                                "..BBB...\n"
                                "........\n"
                                "........\n"},
                      ShapeCase{"FillRectWithClearBrushDrawsNothing",
                                [](Canvas& c) {
                                    // The rectangle covers the whole target, so a single filled
                                    // pixel would show.
                                    c.SetBrushStyle(BrushStyle::Clear);
                                    c.FillRect({0, 0, 8, 6});
                                },
                                "........\n"
                                "........\n"
                                "........\n"
                                "........\n"
                                "........\n"
                                "........\n"},
                      ShapeCase{"PolygonIsFilledAndOutlinedOnItsPath",
                                [](Canvas& c) {
                                    // The corners lie on the drawn path, so column 5 and row 4
                                    // carry pen pixels, unlike the excluded edges of a rectangle.
                                    // The last point is joined back to the first, which gives the
                                    // left side.
                                    const Point square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
                                    c.Polygon(square);
                                },
                                "........\n"
                                ".PPPPP..\n"
                                ".PBBBP..\n"
                                ".PBBBP..\n"
                                ".PPPPP..\n"
                                "........\n"},
                      ShapeCase{"BrushColourMakesAClearBrushSolid",
                                [](Canvas& c) {
                                    // Setting the colour the brush already has is enough to make
                                    // it solid again.
                                    c.SetBrushStyle(BrushStyle::Clear);
                                    c.SetBrushColor(kBrush);
                                    c.FillRect({0, 0, 2, 1});
                                },
                                "BB......\n"
                                "........\n"
                                "........\n"
                                "........\n"
                                "........\n"
                                "........\n"}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// The bounding box of every pixel that is not white.
Rect InkBounds(const Bitmap& bitmap) {
    // The box starts inside out, with Left and Top at the size and Right and Bottom at 0, so the
    // first inked pixel sets all four sides. With no ink it stays that way and counts as empty,
    // which the Bezier test relies on. Right and Bottom are exclusive: a lone pixel at (3, 2)
    // gives {3, 2, 4, 3}.
    Rect box{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.GetPixel(x, y) == kWhite) continue;
            box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                   std::max(box.Bottom, y + 1)};
        }
    }
    return box;
}

// Compares the inked area with the box, then each pixel with its mirror images across both axes.
// The boxes include one a single column wide, one a single row high and one of 2 by 2, where
// rounding has the least room.
TEST(Canvas, EllipseFillsItsBoxWithoutRightAndBottomEdgeSymmetrically) {
    for (const Rect box :
         {Rect{3, 2, 20, 11}, Rect{3, 2, 4, 11}, Rect{2, 5, 25, 6}, Rect{0, 0, 2, 2}}) {
        const Bitmap b = Draw(30, 15, [&](Canvas& c) { c.Ellipse(box); });
        EXPECT_EQ(InkBounds(b), box);
        for (int y = box.Top; y < box.Bottom; ++y) {
            for (int x = box.Left; x < box.Right; ++x) {
                // The -1 is there because the right and bottom sides are exclusive: in the box
                // from 3 to 20, column 3 mirrors to 19 and column 11 to itself.
                const int mx = box.Left + box.Right - 1 - x, my = box.Top + box.Bottom - 1 - y;
                ASSERT_EQ(b.GetPixel(x, y), b.GetPixel(mx, y)) << x << "," << y;
                ASSERT_EQ(b.GetPixel(x, y), b.GetPixel(x, my)) << x << "," << y;
            }
        }
    }
    const Bitmap b = Draw(30, 15, [](Canvas& c) { c.Ellipse(3, 2, 20, 11); });
    // (11, 6) is the exact middle of the box, as (3 + 20 - 1) / 2 is 11 and (2 + 11 - 1) / 2 is 6;
    // (3, 6) is the leftmost point of the outline.
    EXPECT_EQ(b.GetPixel(11, 6), kBrush);
    EXPECT_EQ(b.GetPixel(3, 6), kPen);
    EXPECT_EQ(b.GetPixel(3, 2), kWhite);  // the corner lies outside the ellipse
}

TEST(Canvas, PolygonFillsByTheAlternateRule) {
    // A five-pointed star drawn in one stroke: its centre pentagon is crossed twice.
    const Point star[] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    // Each edge leads past the neighbouring tip, and the last point is joined to the first. The
    // centre thus lies inside twice, an even number, and stays unfilled, while the tips are
    // crossed once and are filled.
    const Bitmap b = Draw(100, 100, [&](Canvas& c) { c.Polygon(star); });
    EXPECT_EQ(b.GetPixel(50, 50), kWhite);  // centre
    EXPECT_EQ(b.GetPixel(50, 25), kBrush);  // top point
    EXPECT_EQ(b.GetPixel(15, 42), kBrush);  // left point
    EXPECT_EQ(b.GetPixel(50, 5), kPen);
}

TEST(Canvas, PolyBezierNeedsThreePointsPerCurvePlusOne) {
    // Seven points make two curves that share (19, 10): the start, then two control points and an
    // end point for each curve.
    const std::vector<Point> curve = {{1, 10},  {5, 0},   {15, 0}, {19, 10},
                                      {23, 19}, {33, 19}, {38, 10}};
    // Tries each prefix of the list, from no points to all seven. The expected result is nothing
    // at all for an incomplete list, not the curves that are already complete.
    for (std::size_t count = 0; count <= curve.size(); ++count) {
        const Bitmap b = Draw(40, 20, [&](Canvas& c) { c.PolyBezier({curve.data(), count}); });
        // True for 4 and 7 points. The first condition is needed: one point would pass the
        // remainder test, and with none the unsigned count - 1 would wrap around.
        const bool draws = count >= 4 && (count - 1) % 3 == 0;
        EXPECT_EQ(InkBounds(b).IsEmpty(), !draws) << count << " points";
        if (!draws) continue;
        EXPECT_EQ(b.GetPixel(1, 10), kPen);
        // The end point is drawn, unlike that of LineTo.
        const Point end = curve[count - 1];
        EXPECT_EQ(b.GetPixel(end.X, end.Y), kPen);
        // Halfway along the first curve x is (1 + 3 * 5 + 3 * 15 + 19) / 8 = 10 and y is (10 + 0 +
        // 0 + 10) / 8 = 2.5, which lands on row 3.
        EXPECT_EQ(b.GetPixel(10, 3), kPen) << "the top of the first curve";
        EXPECT_EQ(b.GetPixel(5, 0), kWhite) << "control points are not drawn";
    }
}

// Shapes reaching to the ends of the int range: no arithmetic leaves its range (the sanitizer
// build aborts where one would), the work stays that of the target's pixels, and what lands
// on the target is what a shape cut near the target puts there.
TEST(Canvas, FarShapesDrawWhatTheirVisiblePartShows) {
    // Fits an int, but the distance from -kFar to kFar is 4,000,000,000 and does not, so widths
    // and differences need a wider type.
    constexpr int kFar = 2'000'000'000;
    // Both drawings go onto targets of 16 by 12 and must give the same map; near uses small
    // coordinates to state what far should show.
    struct FarCase {
        const char* name;
        std::function<void(Canvas&)> far;
        std::function<void(Canvas&)> near;
    };
    const FarCase cases[] = {
        {"a polygon larger than the target fills it",
         [](Canvas& c) {
             // The outline lies far outside, so what the target sees is the brush alone.
             const Point p[] = {{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}};
             c.Polygon(p);
         },
         [](Canvas& c) {
             c.FillRect({0, 0, 16, 12});
         }},
        {"a vertical line through the target",
         [](Canvas& c) {
             c.MoveTo(5, -kFar);
             c.LineTo(5, kFar);
         },
         [](Canvas& c) {
             // Starts above row 0 and ends below row 11, so neither the line's start nor its
             // excluded end can be seen.
             c.MoveTo(5, -3);
             c.LineTo(5, 15);
         }},
        {"a rectangle with a wide pen",
         [](Canvas& c) {
             // The outline rows are 3 and 7, and a pen of 7 adds three on each side: rows 0 to 10
             // are covered and row 11 stays white. The near rectangle ends at -40 and 40 to keep
             // its thick sides out of view as well.
             c.SetPenWidth(7);
             c.Rectangle(-kFar, 3, kFar, 8);
         },
         [](Canvas& c) {
             c.SetPenWidth(7);
             c.Rectangle(-40, 3, 40, 8);
         }},
        {"an ellipse whose far sides lie outside the int range's half",
         [](Canvas& c) { c.Ellipse(-kFar, -kFar, kFar, kFar); },
         [](Canvas& c) {
             c.FillRect({0, 0, 16, 12});
         }},
        {"a copy stretched over the whole range",
         [](Canvas& c) {
             // The source has a single colour, so the result does not depend on which of its
             // pixels is sampled, just on the target being covered. That colour is the pen's, so
             // Map shows it as 'P'.
             Bitmap red(2, 2);
             red.Fill(kPen);
             c.CopyRect({-kFar, -kFar, kFar, kFar}, red, red.Bounds());
         },
         [](Canvas& c) {
             Bitmap red(2, 2);
             red.Fill(kPen);
             c.CopyRect({0, 0, 16, 12}, red, red.Bounds());
         }},
        {"a curve whose control points lie far away",
         [](Canvas& c) {
             // All four points have y = 6, so the curve is a straight line along row 6 that
             // crosses the whole target.
             const Point p[] = {{-kFar, 6}, {-kFar / 2, 6}, {kFar / 2, 6}, {kFar, 6}};
             c.PolyBezier(p);
         },
         [](Canvas& c) {
             c.MoveTo(-3, 6);
             c.LineTo(20, 6);
         }},
        {"a curve wholly outside is skipped",
         [](Canvas& c) {
             // The points swing across the target's columns, but a Bezier curve stays within the
             // hull of its points, and here that lies entirely far below the last row.
             const Point p[] = {{kFar, kFar}, {-kFar, kFar}, {kFar, kFar - 9}, {-kFar, kFar}};
             c.PolyBezier(p);
         },
         [](Canvas&) {}},
    };
    for (const FarCase& each : cases) {
        const Bitmap far = Draw(16, 12, each.far);
        const Bitmap near = Draw(16, 12, each.near);
        EXPECT_EQ(Map(far), Map(near)) << each.name;
    }
}

// WideWidth gives the true extent in 64 bits, while Width stops at the largest int. A reversed
// rectangle keeps its sign: 2 - 5 is -3, not 0.
TEST(Canvas, RectangleExtentsSaturateInsteadOfOverflowing) {
    const Rect wide{-2'000'000'000, 0, 2'000'000'000, 1};
    EXPECT_EQ(wide.WideWidth(), std::int64_t{4'000'000'000});
    EXPECT_EQ(wide.Width(), INT32_MAX);
    EXPECT_EQ((Rect{5, 9, 2, 3}.Width()), -3);
}

// Drawing on a small bitmap must give exactly the pixels that the same drawing gives on a
// larger one, inside the small one's area, wherever the shape crosses its edges.
TEST(Canvas, ClipsAtEveryEdge) {
    // Each source pixel gets a colour of its own, so a copy that is shifted by one pixel when
    // clipped shows up.
    Bitmap source(5, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x)
            source.SetPixel(x, y, RGB(x * 50, y * 60, 77));
    }
    // Each entry draws its shape relative to the point (x, y), so the same shape can be placed on
    // either bitmap. The copy entry holds source by reference, which must outlive the list.
    const std::vector<std::pair<const char*, std::function<void(Canvas&, int, int)>>> shapes = {
        {"rectangle", [](Canvas& c, int x, int y) { c.Rectangle(x - 6, y - 5, x + 6, y + 5); }},
        {"ellipse", [](Canvas& c, int x, int y) { c.Ellipse(x - 9, y - 6, x + 9, y + 6); }},
        {"polygon",
         [](Canvas& c, int x, int y) {
             const Point p[] = {{x - 9, y}, {x, y - 7}, {x + 9, y}, {x, y + 7}};
             c.Polygon(p);
         }},
        {"line",
         [](Canvas& c, int x, int y) {
             c.SetPenWidth(3);
             c.MoveTo(x - 12, y - 7);
             c.LineTo(x + 12, y + 7);
         }},
        {"copy",
         [&](Canvas& c, int x, int y) {
             // Stretches 5 by 4 pixels to 16 by 12. Clipping must not restart the sampling at the
             // edge, or the small bitmap would show other source pixels than the large one.
             c.CopyRect({x - 8, y - 6, x + 8, y + 6}, source, source.Bounds());
         }},
        {"text",
         [](Canvas& c, int x, int y) {
             c.SetFont({"Arial", 12, {}, RGB(0, 128, 0)});
             c.TextOut(x - 20, y - 8, "Wg\xE4");
         }},
    };
    // The margin is larger than the greatest offset used above, 20, so at column 0 the text still
    // starts at 30 - 20 = 10 on the large bitmap, inside its left edge.
    constexpr int kSize = 20, kMargin = 30;
    // The middle of each of the four edges, and two opposite corners where two edges cut the shape
    // at once.
    const Point crossings[] = {{0, 10}, {19, 10}, {10, 0}, {10, 19}, {0, 0}, {19, 19}};
    for (const auto& [name, draw] : shapes) {
        for (const Point at : crossings) {
            // New bitmaps for each crossing, so that a pen width or font set by one shape does not
            // carry over to the next.
            Bitmap small(kSize, kSize), large(kSize + 2 * kMargin, kSize + 2 * kMargin);
            for (Bitmap* b : {&small, &large}) {
                b->Canvas().SetPenColor(kPen);
                b->Canvas().SetBrushColor(kBrush);
            }
            draw(small.Canvas(), at.X, at.Y);
            // The same shape moved by the margin: pixel (x, y) of the small bitmap matches (x +
            // 30, y + 30) of the large one.
            draw(large.Canvas(), at.X + kMargin, at.Y + kMargin);
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    ASSERT_EQ(small.GetPixel(x, y), large.GetPixel(x + kMargin, y + kMargin))
                        << name << " crossing at " << at.X << "," << at.Y << ", pixel " << x << ","
                        << y;
                }
            }
        }
    }
}

// Fills a bitmap with noise that depends on the seed alone, so a failure can be repeated. The
// unsigned arithmetic wraps by definition, and the colour skips the lowest 8 bits, which repeat
// soonest in a generator of this kind.
Bitmap Pattern(int width, int height, std::uint32_t seed) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            b.SetPixel(x, y, seed >> 8 & 0xFFFFFF);
        }
    }
    return b;
}

// Relies on (a ^ m) ^ m being a. The target rectangle begins at column -2, so both copies must
// also clip and sample alike to cancel out.
TEST(Canvas, XorCopiedTwiceRestoresTheTarget) {
    const Bitmap original = Pattern(16, 12, 1), mask = Pattern(5, 3, 2);
    Bitmap target = original.Clone();
    target.Canvas().SetCopyMode(CopyMode::SrcInvert);
    for (int i = 0; i < 2; ++i)
        target.Canvas().CopyRect({-2, 1, 13, 10}, mask, mask.Bounds());
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(target.GetPixel(x, y), original.GetPixel(x, y));
    }
    // A third copy leaves the mask visible; without it, copies that drew nothing would pass the
    // checks above.
    target.Canvas().CopyRect({-2, 1, 13, 10}, mask, mask.Bounds());
    EXPECT_NE(target.GetPixel(5, 5), original.GetPixel(5, 5));
    // The mask is enlarged three times, from 5 by 3 to 15 by 9. Target pixel (5, 5) is 7 columns
    // and 4 rows into the rectangle, so it shows mask pixel (7 / 3, 4 / 3) = (2, 1).
    EXPECT_EQ(target.GetPixel(5, 5), original.GetPixel(5, 5) ^ mask.GetPixel(2, 1));
}

// White has all bits set and black has none, so ANDing with them keeps or clears a pixel. The
// white bitmap needs no Fill, as new bitmaps are white already.
TEST(Canvas, AndWithWhiteKeepsTheTargetAndWithBlackClearsIt) {
    const Bitmap original = Pattern(10, 10, 3);
    Bitmap white(3, 3), black(3, 3);
    black.Fill(kBlack);
    Bitmap target = original.Clone();
    target.Canvas().SetCopyMode(CopyMode::SrcAnd);
    target.Canvas().CopyRect({0, 0, 10, 10}, white, white.Bounds());
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(target.GetPixel(x, y), original.GetPixel(x, y));
    }
    // Covers columns and rows 2 and 3; (4, 4) is the first pixel beyond the excluded edge and must
    // survive.
    target.Canvas().CopyRect({2, 2, 4, 4}, black, black.Bounds());
    EXPECT_EQ(target.GetPixel(2, 2), kBlack);
    EXPECT_EQ(target.GetPixel(3, 3), kBlack);
    EXPECT_EQ(target.GetPixel(4, 4), original.GetPixel(4, 4));
}

// One copy from a row of four pixels to a row of six, with the source column expected at each
// place.
struct CopyCase {
    const char* name;
    Rect dest;
    Rect source;
    // For each destination column 0..5 of row 0: the source column it shows, or -1 when the
    // target stays as it was.
    std::vector<int> columns;
};

class StretchedCopies : public ::testing::TestWithParam<CopyCase> {};

// The red value 10 + x records which column a source pixel came from, so a target pixel tells
// where it was sampled. White can only be an untouched pixel, as no source colour equals it.
TEST_P(StretchedCopies, SampleTheNearestSourcePixel) {
    Bitmap source(4, 1);
    for (int x = 0; x < 4; ++x)
        source.SetPixel(x, 0, RGB(10 + x, 0, 0));
    Bitmap target(6, 1);
    target.Canvas().CopyRect(GetParam().dest, source, GetParam().source);
    for (int x = 0; x < 6; ++x) {
        const int column = GetParam().columns[static_cast<std::size_t>(x)];
        EXPECT_EQ(target.GetPixel(x, 0), column < 0 ? kWhite : RGB(10 + column, 0, 0))
            << "column " << x;
    }
}

// The expected columns follow from sampling at the centre of each target pixel. In Halved the
// centres fall on source positions 1 and 3. In TargetOutsideOnTheLeft, column 0 is the fourth of
// six over three source pixels: 3.5 / 2 = 1.75 gives column 1. Rectangles that are both reversed
// give a plain copy, not a mirrored one.
INSTANTIATE_TEST_SUITE_P(
    Canvas, StretchedCopies,
    ::testing::Values(
        CopyCase{"Plain", {1, 0, 5, 1}, {0, 0, 4, 1}, {-1, 0, 1, 2, 3, -1}},
        CopyCase{"Doubled", {0, 0, 6, 1}, {1, 0, 4, 1}, {1, 1, 2, 2, 3, 3}},
        CopyCase{"Halved", {0, 0, 2, 1}, {0, 0, 4, 1}, {1, 3, -1, -1, -1, -1}},
        CopyCase{"ReversedRectangles", {4, 1, 0, 0}, {4, 1, 0, 0}, {0, 1, 2, 3, -1, -1}},
        CopyCase{"SourceOutsideOnTheLeft", {0, 0, 6, 1}, {-2, 0, 4, 1}, {-1, -1, 0, 1, 2, 3}},
        CopyCase{"SourceOutsideOnTheRight", {0, 0, 6, 1}, {2, 0, 8, 1}, {2, 3, -1, -1, -1, -1}},
        CopyCase{"SourceWhollyOutside", {0, 0, 6, 1}, {5, 0, 9, 1}, {-1, -1, -1, -1, -1, -1}},
        CopyCase{"TargetOutsideOnTheLeft", {-3, 0, 3, 1}, {0, 0, 3, 1}, {1, 2, 2, -1, -1, -1}}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

TEST(Canvas, StretchedCopyOfAPartlyOutsideSourceLeavesTheRestOfTheTargetAlone) {
    const Bitmap source = Pattern(4, 4, 9);
    Bitmap target(8, 8);
    // Source rows -2..5 over target rows 0..7: rows 0, 1, 6 and 7 lie outside the source.
    target.Canvas().CopyRect({0, 0, 8, 8}, source, {-2, -2, 6, 6});
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Both rectangles are 8 by 8, so the scale is 1 and target (2, 2) shows source (0, 0).
            // The ring around the 4 by 4 block has no source pixels and must stay white.
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            ASSERT_EQ(target.GetPixel(x, y), inside ? source.GetPixel(x - 2, y - 2) : kWhite)
                << x << "," << y;
        }
    }
}

TEST(Canvas, CopyOntoItselfReadsThePixelsAsTheyWere) {
    Bitmap b(6, 1);
    for (int x = 0; x < 6; ++x)
        b.SetPixel(x, 0, RGB(x, 0, 0));
    // Source and target overlap, shifted by one column. Copied in place from left to right, column
    // 1 would be overwritten before column 2 read it, and the value of column 0 would smear over
    // the whole row.
    b.Canvas().CopyRect({1, 0, 6, 1}, b.Canvas(), {0, 0, 5, 1});
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(b.GetPixel(x, 0), RGB(x - 1, 0, 0));
}

// A staff: white, with one-pixel lines at rows 1, 9, 17, ... that nearest neighbour at a
// quarter (which keeps rows 2, 6, 10, ...) drops.
Bitmap Staff(int width, int height) {
    Bitmap staff(width, height);
    for (int y = 1; y < height; y += 8) {
        for (int x = 0; x < width; ++x)
            staff.SetPixel(x, y, kBlack);
    }
    return staff;
}

// The mean of the three channels, so their order does not matter; white gives 255 and black 0.
int Grey(Color color) {
    return (static_cast<int>(color & 0xFF) + (color >> 8 & 0xFF) + (color >> 16 & 0xFF)) / 3;
}

// Each target row stands for four staff rows: row 0 for 0 to 3 with the line at 1, row 2 for 8 to
// 11 with the line at 9. Sampling picks rows 2 and 10 and misses both lines, while ANDing the rows
// keeps them.
TEST(Canvas, BlackOnWhiteShrinkingKeepsThinDarkLines) {
    const Bitmap staff = Staff(40, 40);
    for (const StretchMode mode : {StretchMode::ColorOnColor, StretchMode::BlackOnWhite}) {
        Bitmap target(10, 10);
        target.Canvas().SetStretchMode(mode);
        target.Canvas().StretchDraw(target.Bounds(), staff);
        const bool keeps = mode == StretchMode::BlackOnWhite;
        // Compared with keeps, so the test also demands that ColorOnColor loses the line, which
        // proves that the modes differ here.
        EXPECT_EQ(Grey(target.GetPixel(5, 0)) < 128, keeps) << "the line at row 1";
        EXPECT_EQ(Grey(target.GetPixel(5, 2)) < 128, keeps) << "the line at row 9";
        EXPECT_EQ(target.GetPixel(5, 1), kWhite) << "no line in rows 4 to 7";
    }
}

// Each channel on its own: the AND of (200, 100, 50) and (100, 200, 50) is
// (200 & 100, 100 & 200, 50).
TEST(Canvas, BlackOnWhiteShrinkingAndsEachChannel) {
    Bitmap picture(2, 1);
    picture.SetPixel(0, 0, RGB(200, 100, 50));
    picture.SetPixel(1, 0, RGB(100, 200, 50));
    Bitmap target(1, 1);
    target.Canvas().SetStretchMode(StretchMode::BlackOnWhite);
    target.Canvas().StretchDraw(target.Bounds(), picture);
    // 200 & 100 is 64, which neither an average (150) nor the darker value (100) would give.
    EXPECT_EQ(target.GetPixel(0, 0), RGB(200 & 100, 100 & 200, 50));
}

// At the source's size or larger, and on an axis that grows, both modes copy the same pixels.
TEST(Canvas, BlackOnWhiteChangesNothingThatDoesNotShrink) {
    Bitmap picture(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            picture.SetPixel(
                x, y, RGB(static_cast<std::uint8_t>(30 * x), 0, static_cast<std::uint8_t>(50 * y)));
    }
    // The same size, then both axes growing to 18 by 11, then the width doubled with the height
    // unchanged.
    for (const Rect& dest : {Rect{0, 0, 7, 5}, Rect{1, 2, 19, 13}, Rect{0, 0, 14, 5}}) {
        Bitmap nearest(20, 15), blackOnWhite(20, 15);
        nearest.Canvas().StretchDraw(dest, picture);
        blackOnWhite.Canvas().SetStretchMode(StretchMode::BlackOnWhite);
        blackOnWhite.Canvas().StretchDraw(dest, picture);
        // Compares all 20 by 15 pixels, so the area around the copy is covered too.
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(nearest.GetPixel(x, y), blackOnWhite.GetPixel(x, y)) << x << "," << y;
        }
    }
    // Narrower but taller: the columns are ANDed, the rows still sampled.
    Bitmap target(1, 10);
    target.Canvas().SetStretchMode(StretchMode::BlackOnWhite);
    // Two source columns become one and five rows become ten. The columns are alike, so ANDing
    // them leaves each row's colour unchanged; ANDing rows 0 and 1 as well would wrongly darken
    // target row 0.
    target.Canvas().StretchDraw(target.Bounds(), Staff(2, 5));
    EXPECT_EQ(target.GetPixel(0, 2), kBlack);  // row 2 samples source row 1
    EXPECT_EQ(target.GetPixel(0, 0), kWhite);
}

TEST(Bitmap, IsWhiteAndKeepsItsPixelsWhenResized) {
    Bitmap b(3, 2);
    EXPECT_EQ(b.GetPixel(2, 1), kWhite);
    b.SetPixel(1, 1, kPen);
    // Growing keeps old pixels at their coordinates and makes the added ones white.
    b.Resize(5, 4);
    EXPECT_EQ(b.GetPixel(1, 1), kPen);
    EXPECT_EQ(b.GetPixel(4, 3), kWhite);
    // A negative width is taken as 0 while the height is still set to 4, which the last two checks
    // of this test read back.
    b.Resize(-1, 4);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetPixel(0, 0), kBlack);  // outside
    // 65536 * 65536 is 2 to the power of 32, which would wrap to 0 in 32 bits and look like a tiny
    // bitmap.
    EXPECT_THROW(b.Resize(1 << 16, 1 << 16), Error);
    // One pixel more than an 8K window may have; the bitmap keeps its size.
    EXPECT_THROW(b.Resize(8192, 4097), Error);
    // The constructor keeps to a limit as well, here with the width one too large instead of the
    // height.
    EXPECT_THROW(Bitmap(8193, 4096), Error);
    // Still the size set by Resize(-1, 4): a Resize that throws changes nothing.
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 4);
}

// A large bitmap's memory is handed to the next large bitmap of about its size; what that one
// shows is its own all the same.
TEST(Bitmap, ALargeBitmapOnMemoryAnotherOneUsedIsWhite) {
    {
        // The inner scope destroys this bitmap before the next one is made, so its memory can be
        // handed on. The red fill makes leftover pixels recognisable.
        Bitmap first(1920, 1080);
        first.Fill(kPen);
    }
    Bitmap second(1920, 1000);
    // A coarse grid is enough to find leftovers and avoids reading nearly two million pixels.
    for (int y = 0; y < second.Height(); y += 97) {
        for (int x = 0; x < second.Width(); x += 89)
            ASSERT_EQ(second.GetPixel(x, y), kWhite) << x << ", " << y;
    }
    // Grows back to the height of the first bitmap: the 80 added rows must be white even where red
    // pixels lay before, and row 999, the last old one, must be kept.
    second.Resize(1920, 1080);
    EXPECT_EQ(second.GetPixel(1919, 1079), kWhite);
    EXPECT_EQ(second.GetPixel(0, 999), kWhite);

    // A much smaller one takes fresh memory, and a bitmap made from nothing is whole too.
    Bitmap third = Bitmap::Unfilled(700, 700);
    // Filled before it is read, since Unfilled promises nothing about its pixels.
    third.Fill(kPen);
    EXPECT_EQ(third.GetPixel(699, 699), kPen);
}

// The pen colour is set before the move and used after it, so the canvas must take its settings
// along and draw into the new owner's pixels. The one-pixel rectangle is all pen.
TEST(Bitmap, CanvasFollowsAMovedBitmap) {
    Bitmap first(2, 2);
    first.Canvas().SetPenColor(kPen);
    Bitmap moved = std::move(first);
    moved.Canvas().Rectangle(0, 0, 1, 1);
    EXPECT_EQ(moved.GetPixel(0, 0), kPen);
}

// A window host presents only the rows a bitmap was written in: every drawing must land
// inside the band it reports.
TEST(Bitmap, EveryDrawingLiesInTheRowsItReportsWritten) {
    // Blue, so that a copy of it changes white pixels and is noticed below.
    Bitmap source(6, 4);
    source.Fill(kBrush);
    const Point triangle[] = {{3, 9}, {17, 11}, {8, 14}};
    const Point curve[] = {{2, 4}, {6, 16}, {12, 1}, {18, 9}};
    const struct {
        const char* what;
        std::function<void(Canvas&)> draw;
    } drawings[] = {
        {"pixel", [](Canvas& c) { c.SetPixel(4, 7, kPen); }},
        {"line",
         [](Canvas& c) {
             c.MoveTo(1, 3);
             c.LineTo(15, 12);
         }},
        {"rectangle", [](Canvas& c) { c.Rectangle(2, 5, 9, 8); }},
        {"ellipse", [](Canvas& c) { c.Ellipse(3, 2, 16, 15); }},
        {"polygon", [&](Canvas& c) { c.Polygon(triangle); }},
        {"bezier", [&](Canvas& c) { c.PolyBezier(curve); }},
        {"fill",
         [](Canvas& c) {
             c.FillRect({0, 10, 20, 13});
         }},
        {"copy", [&](Canvas& c) { c.Draw(5, 6, source); }},
        {"stretch",
         [&](Canvas& c) {
             c.StretchDraw({1, 12, 19, 19}, source);
         }},
        {"text", [](Canvas& c) { c.TextOut(2, 4, "Ag"); }},
    };
    // Each drawing gets a new target, so its band cannot contain rows written by an earlier one.
    for (const auto& drawing : drawings) {
        Bitmap target(20, 20);
        Canvas& canvas = target.Canvas();
        canvas.SetPenColor(kPen);
        canvas.SetBrushColor(kBrush);
        canvas.SetFont({"Arial", 10, {}, kPen});
        // A new bitmap reports all its rows once. Taking them empties the band, so what is taken
        // after the drawing belongs to the drawing alone.
        EXPECT_EQ(target.TakeWrittenRows().Count, 20) << "a new bitmap is written whole";
        EXPECT_EQ(target.TakeWrittenRows().Count, 0) << "taken once";
        const Bitmap before = target.Clone();
        drawing.draw(canvas);
        const RowBand band = target.TakeWrittenRows();
        int changed = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                if (target.GetPixel(x, y) == before.GetPixel(x, y)) continue;
                ++changed;
                // The band covers First up to but not including First + Count. Changed rows
                // outside it fail; a band wider than needed passes, as it costs a host more
                // copying but loses no pixel.
                EXPECT_TRUE(y >= band.First && y < band.First + band.Count)
                    << drawing.what << ": row " << y << " outside " << band.First << " + "
                    << band.Count;
            }
        }
        // A drawing that changes nothing would pass the loop above without testing anything.
        EXPECT_GT(changed, 0) << drawing.what;
    }
}

TEST(Bitmap, SwapsPixelsOnlyWithABitmapOfItsSizeAndKeepsItsCanvas) {
    Bitmap a(2, 3);
    Bitmap b(2, 3);
    a.Fill(kPen);
    b.Fill(kBrush);
    // Empties both bands left by the fills, so the counts after the swap come from the swap.
    a.TakeWrittenRows();
    b.TakeWrittenRows();
    // The pixels change places while each bitmap keeps its own canvas. Both then report all three
    // rows, since the whole content of each is new to whoever shows it.
    ASSERT_TRUE(a.SwapPixels(b));
    EXPECT_EQ(a.GetPixel(1, 2), kBrush);
    EXPECT_EQ(b.GetPixel(1, 2), kPen);
    EXPECT_EQ(a.TakeWrittenRows().Count, 3);
    EXPECT_EQ(b.TakeWrittenRows().Count, 3);
    a.Canvas().SetPixel(0, 0, kWhite);  // draws into what a holds now
    EXPECT_EQ(a.GetPixel(0, 0), kWhite);
    EXPECT_EQ(b.GetPixel(0, 0), kPen);

    // Differs in width alone; the swap must report false and leave both bitmaps as they were.
    Bitmap wider(3, 3);
    EXPECT_FALSE(a.SwapPixels(wider));
    EXPECT_EQ(a.GetPixel(1, 1), kBrush);
    EXPECT_EQ(wider.GetPixel(1, 1), kWhite);
}

TEST(Bitmap, ReportsFillsResizesAndMovesAsWholeAndReadsAsNothing) {
    Bitmap bitmap(4, 6);
    bitmap.TakeWrittenRows();
    // Reading through a const reference must leave the band empty, so a host has nothing to
    // present after a mere look at the pixels.
    const Bitmap& reader = bitmap;
    EXPECT_EQ(reader.GetPixel(1, 1), kWhite);
    static_cast<void>(reader.Row(3));
    EXPECT_EQ(bitmap.TakeWrittenRows().Count, 0);
    // Row 2 exists but column 9 does not: a pixel that is clipped away must not mark its row.
    bitmap.SetPixel(9, 2, kPen);  // outside
    EXPECT_EQ(bitmap.TakeWrittenRows().Count, 0);

    // Written in rows 4 and 1, in that order. The band is one unbroken stretch, so it starts at 1
    // and counts 4, taking in the untouched rows 2 and 3.
    bitmap.SetPixel(1, 4, kPen);
    bitmap.SetPixel(2, 1, kPen);
    const RowBand two = bitmap.TakeWrittenRows();
    EXPECT_EQ(two.First, 1);
    EXPECT_EQ(two.Count, 4);

    bitmap.Fill(kBrush);
    EXPECT_EQ(bitmap.TakeWrittenRows().Count, 6);
    // All nine rows are reported, not just the three added ones.
    bitmap.Resize(4, 9);
    EXPECT_EQ(bitmap.TakeWrittenRows().Count, 9);
    // The new owner reports every row although the band was taken just before the move, and the
    // bitmap moved from has nothing left to report.
    Bitmap moved = std::move(bitmap);
    EXPECT_EQ(moved.TakeWrittenRows().Count, 9);
    EXPECT_EQ(bitmap.TakeWrittenRows().Count, 0);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace kinetra::gfx
