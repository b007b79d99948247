#include <gtest/gtest.h>
#include "common/circuits/dsp/denormal.h"

// The guard must survive the optimised build: tiny values come out exactly zero,
// audible ones pass within the offset's rounding.
TEST(DenormalGuard, FlushesTinyValuesToZeroInEachPrecision)
{
    volatile float f = 1e-9f;      // volatile: the compiler cannot fold the test away
    volatile double d = 1e-18;
    EXPECT_EQ(denormalGuard<float>(f), 0.0f);
    EXPECT_EQ(denormalGuard<double>(d), 0.0);
    EXPECT_EQ(denormalGuard<float>(-f), 0.0f);
    EXPECT_EQ(denormalGuard<double>(-d), 0.0);
}

TEST(DenormalGuard, KeepsAudibleValues)
{
    volatile float f = 0.25f;
    volatile double d = -0.75;
    EXPECT_NEAR(denormalGuard<float>(f), 0.25f, 1e-7f);
    EXPECT_NEAR(denormalGuard<double>(d), -0.75, 1e-15);
}
