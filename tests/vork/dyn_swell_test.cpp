// The auto swell gate: a pluck after silence is muted before it reaches the output and
// fades in over the attack time; a steady tone never triggers.
#include "common/vork/dyn/VORK_Swell.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace
{
constexpr double fs = 48000.0;

template <typename T>
std::vector<double> gains(VORK_Auto_Swell<T>& core, const std::vector<double>& x)
{
    std::vector<double> g;
    for (double v : x)
    {
        T s = T(v);
        core.processMono(s);
        g.push_back(static_cast<double>(core.detector.gain));
    }
    return g;
}

template <typename T>
void checkPluck(double attackMs)
{
    VORK_Auto_Swell<T> core;
    core.setParameter("fAttack", T(attackMs));
    core.prepare(T(fs));
    const int onset = static_cast<int>(fs * 1.5);   // armed after 11 windows of 100 ms
    std::vector<double> x(static_cast<std::size_t>(fs * 3), 0.0);
    for (std::size_t n = onset; n < x.size(); ++n)
        x[n] = -0.5 * std::cos(2 * M_PI * 440 * (n - onset) / fs) * std::exp(-(n - onset) / fs);
    const auto g = gains(core, x);
    const int lookAhead = static_cast<int>(0.04 * fs);
    EXPECT_EQ(g[onset - 1], 1.0);
    // muted before the onset leaves the look-ahead delay
    EXPECT_EQ(g[onset + lookAhead - 2], 0.0);
    // then a linear fade-in over the attack time
    const int reopen = onset + lookAhead;
    const double n = attackMs * 0.001 * fs;
    EXPECT_NEAR(g[reopen + static_cast<int>(n / 2)], 0.5, 0.01);
    EXPECT_EQ(g[reopen + static_cast<int>(n) + 2], 1.0);
    for (int i = reopen + 1; i < reopen + static_cast<int>(n); ++i)
        ASSERT_LE(g[i] - g[i - 1], 1.0 / n + 1e-6) << i;
}
}   // namespace

TEST(autoSwell, APluckIsMutedAheadAndFadesInOverTheAttack)
{
    for (double attack : { 400.0, 100.0 })
    {
        checkPluck<float>(attack);
        checkPluck<double>(attack);
    }
}

TEST(autoSwell, ASteadyToneNeverTriggers)
{
    VORK_Auto_Swell<double> core;
    core.prepare(fs);
    std::vector<double> x(static_cast<std::size_t>(fs * 3));
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] = 0.3 * std::sin(2 * M_PI * 220 * n / fs);
    for (double g : gains(core, x))
        ASSERT_EQ(g, 1.0);
}
