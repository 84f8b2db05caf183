// The window's scale factor: the user's setting, then the desktop's, then the display's DPI.
#include <gtest/gtest.h>

#include "platform/host/window_scale.h"

namespace kinetra {
namespace {

struct ScaleCase {
    const char* KinetraScale;
    const char* GdkScale;
    float Dpi;
    double Expected;
};

class WindowScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScale, FollowsTheSettingsInTheirOrder) {
    const ScaleCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ChooseWindowScale(c.KinetraScale, c.GdkScale, c.Dpi), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowScale,
    ::testing::Values(ScaleCase{nullptr, nullptr, 0.0f, 1.0},    // display says nothing
                      ScaleCase{nullptr, nullptr, 96.0f, 1.0},   // today's pixels
                      ScaleCase{nullptr, nullptr, 100.0f, 1.0},  // Xvfb's and many monitors'
                      ScaleCase{nullptr, nullptr, 72.0f, 1.0},   // never smaller than designed
                      ScaleCase{nullptr, nullptr, 144.0f, 1.5},
                      ScaleCase{nullptr, nullptr, 192.0f, 2.0},  // a 4K laptop
                      ScaleCase{nullptr, "2", 96.0f, 2.0},
                      ScaleCase{nullptr, "1.5", 192.0f, 2.0},  // GDK_SCALE is whole or ignored
                      ScaleCase{"1", "2", 192.0f, 1.0},        // the user's setting wins
                      ScaleCase{"1.75", nullptr, 96.0f, 1.75},
                      ScaleCase{"0", "2", 96.0f, 2.0},  // out of range: passed over
                      ScaleCase{"2x", nullptr, 96.0f, 1.0}, ScaleCase{"", "", 96.0f, 1.0},
                      ScaleCase{"nan", nullptr, 96.0f, 1.0}, ScaleCase{"99", nullptr, 96.0f, 1.0}));

}  // namespace
}  // namespace kinetra
