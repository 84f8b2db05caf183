#pragma once
// FontCalibration is global; every test that sets it puts the old value back.
#include <gtest/gtest.h>

#include "objects/text_layout.h"

namespace kinetra::test_support {

class CalibratedTest : public ::testing::Test {
  protected:
    void SetUp() override { FontCalibration = 1.0; }
    void TearDown() override { FontCalibration = saved_; }

  private:
    double saved_ = FontCalibration;
};

}  // namespace kinetra::test_support
