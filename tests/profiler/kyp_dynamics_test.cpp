#include "common/profiler/kyp_dynamics.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
// Frames of N samples of a 500 Hz tone whose level follows the pattern, frame by frame.
std::vector<float> framedTone(const std::vector<float>& levels, int N, double rate, int repeats)
{
    std::vector<float> v;
    for (int r = 0; r < repeats; ++r)
        for (float level : levels)
            for (int i = 0; i < N; ++i)
                v.push_back(level * static_cast<float>(std::sin(2.0 * M_PI * 500.0 * (v.size()) / rate)));
    v.push_back(0.0f);   // the last whole frame counts only with a sample after it
    return v;
}
}   // namespace

TEST(kypDynamics, TheAnalysisSizesFollowTheRateAndTheLimit)
{
    const struct
    {
        double rate, limit;
        int N, K;
    } rows[] = { { 48000.0, 1000.0, 4096, 85 },
                 { 44100.0, 6000.0, 4096, 557 },
                 { 96000.0, 1000.0, 8192, 85 },
                 { 48000.0, 1.0e9, 4096, 2048 },
                 { 48000.0, std::nan(""), 4096, 0 } };
    for (const auto& r : rows)
    {
        kyp::spectraldynamics d(r.rate, r.limit);
        EXPECT_EQ(d.fftSize, r.N) << r.rate;
        EXPECT_EQ(d.binCount, r.K) << r.rate << " " << r.limit;
    }
}

TEST(kypDynamics, RatioAndSpreadMeasureHowTheFramesMoveAroundTheirMean)
{
    constexpr double rate = 48000.0;
    const struct
    {
        const char* what;
        std::vector<float> levels;
        float ratio, spread;
        int frames;
    } rows[] = {
        // half the frames at half level: those lie 1.5 below the mean, 3 dB from the mean level
        { "alternating full and half", { 1.0f, 0.5f }, 1.5f, 3.0f, 8 },
        { "steady", { 0.8f }, 1.0f, 0.0f, 8 },
        // frames below a quarter of the peak are not taken
        { "quiet frames skipped", { 1.0f, 0.1f }, 1.0f, 0.0f, 4 },
    };
    for (const auto& r : rows)
    {
        kyp::spectraldynamics d(rate, 1000.0);
        auto samples = framedTone(r.levels, d.fftSize, rate, 8 / static_cast<int>(r.levels.size()));
        d.analyse(samples);
        EXPECT_EQ(d.frameCount, r.frames) << r.what;
        EXPECT_NEAR(d.meanUpperRatio(), r.ratio, 0.02f) << r.what;
        EXPECT_NEAR(d.meanUpperSpread(), r.spread, 0.1f) << r.what;   // the tone is not bin-centred
    }
    // silence gives no frames and zero statistics; the caller's buffer is normalised in place
    kyp::spectraldynamics quiet(rate, 1000.0);
    std::vector<float> silence(20000, 0.0f);
    quiet.analyse(silence);
    EXPECT_EQ(quiet.frameCount, 0);
    EXPECT_EQ(quiet.meanUpperRatio(), 0.0f);
    std::vector<float> small { 0.0f, 0.25f, -0.5f };
    quiet.analyse(small);
    EXPECT_EQ(small, (std::vector<float> { 0.0f, 0.5f, -1.0f }));
}

TEST(kypDynamics, TheSpeakerPeakIsTheLargestExcessAndMustBeALocalMaximum)
{
    // 16 bins of an FFT of 32 at 3200 Hz: bin i is at 100 i Hz
    const std::vector<double> reference(16, 1.0);
    const struct
    {
        const char* what;
        std::vector<double> spectrum;
        double low, high, hz;
        bool local;
    } rows[] = {
        { "a peak inside", { 0, 1, 2, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 100, 600, 300, true },
        { "still rising at the upper edge", { 0, 1, 2, 3, 4, 5, 6, 7, 1, 1, 1, 1, 1, 1, 1, 1 }, 100, 500, 400, false },
        { "equal excesses: the lowest", { 0, 1, 4, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 100, 600, 200, true },
        { "an empty band gives its lower bin",
          { 0, 1, 2, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
          300,
          300,
          300,
          true },
    };
    for (const auto& r : rows)
    {
        bool local = false;
        EXPECT_DOUBLE_EQ(kyp::findSpeakerPeak(r.spectrum, reference, 32, 3200.0, r.low, r.high, local), r.hz) << r.what;
        EXPECT_EQ(local, r.local) << r.what;
    }
    bool local = false;
    EXPECT_DOUBLE_EQ(kyp::findSpeakerPeak({}, reference, 32, 3200.0, 35.0, 117.5, local), 76.25);
    EXPECT_TRUE(local);
}

TEST(kypDynamics, TheSpeakerFilterTextCarriesThePeakWithOneDecimal)
{
    EXPECT_EQ(kyp::speakerImpedanceText(115, 12, 2), "t=eq f=115.0 db=12.0 q=2.0, t=hs f=1600 q=0.5 db=10.0");
    EXPECT_EQ(kyp::speakerImpedanceText(117.54, -3.26, 0.7), "t=eq f=117.5 db=-3.3 q=0.7, t=hs f=1600 q=0.5 db=10.0");
}
