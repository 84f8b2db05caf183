#pragma once
// How many screen pixels the window gives each pixel of the page, so that a lesson designed
// for a 96 DPI screen has its designed size on a high-density one.

namespace kinetra {

inline constexpr double kDesignDpi = 96.0;

// KINETRA_SCALE (any positive factor) wins, then GDK_SCALE (a whole number), then the
// display's DPI divided by 96, rounded to a quarter and never below 1. Null or malformed
// settings are passed over; a DPI of 0 means the display did not tell.
double ChooseWindowScale(const char* kinetraScale, const char* gdkScale, float displayDpi);

}  // namespace kinetra
