/*
 * Checks the test-tone clip: five marker blocks with passages between them, and the search that
 * finds those markers again. Synthetic sines serve as passages, so the positions of the blocks can
 * be computed from the passage lengths alone. One test correlates the middle of each block with
 * the marker frequencies to see that the right tone is there. The last damages a good clip in
 * several ways and expects the search to refuse every variant.
 */
#include "common/profiler/kyp_testtone.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
// n samples of a sine at clipRate, starting at phase 0, so the first sample is 0.
std::vector<float> tone(int n, double hz, float level)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = level * static_cast<float>(std::sin(2.0 * M_PI * hz * i / kyp::clipRate));
    return v;
}

// The frequency with the most energy in [from, from + length) among the marker tones.
double strongestMarker(const std::vector<float>& clip, int from, int length)
{
    // Sine and cosine sums are combined with hypot, which makes the result independent of the
    // tone's phase. Silence never beats the starting 0 and returns 0, which matches no marker.
    double best = 0.0, bestHz = 0.0;
    for (double hz : kyp::markerFrequencies)
    {
        double re = 0.0, im = 0.0;
        for (int i = from; i < from + length; ++i)
        {
            re += clip[static_cast<std::size_t>(i)] * std::cos(2.0 * M_PI * hz * i / kyp::clipRate);
            im += clip[static_cast<std::size_t>(i)] * std::sin(2.0 * M_PI * hz * i / kyp::clipRate);
        }
        if (std::hypot(re, im) > best)
        {
            best = std::hypot(re, im);
            bestHz = hz;
        }
    }
    return bestHz;
}
}   // namespace

TEST(kypTestTone, AMarkerBlockIsSilentButForItsWindowedMiddleSecond)
{
    std::vector<float> block;
    kyp::makeMarkerTone(block, 1500.0, kyp::clipRate);
    ASSERT_EQ(block.size(), 96000u);
    float peak = 0.0f;
    for (int i = 0; i < 96000; ++i)
    {
        // The burst lies strictly between 24000 and 72000. Both bounds are still 0 because the
        // window starts and ends there.
        if (i <= 24000 || i >= 72000)
        {
            ASSERT_EQ(block[static_cast<std::size_t>(i)], 0.0f) << i;
        }
        peak = std::max(peak, std::fabs(block[static_cast<std::size_t>(i)]));
    }
    EXPECT_NEAR(peak, 0.03125f, 1.0e-4f);
}

TEST(kypTestTone, TheClipLaysOutItsMarkersAndPassagesAndTrimsTheClosingPassage)
{
    struct row
    {
        const char* what;
        std::vector<float> closing;
        // d is the length of the closing passage after trimming.
        int d;
    } rows[] = {
        // 1 s of tone between 2 s of silence each side: the margins keep 0.2 s of each
        { "audible closing",
          [] {
              // The tone occupies samples 24000 to 71999, with 24000 zeros on either side. Keeping
              // 9600 of each gives about 48000 + 19200; the sine's near-zero edge samples fall
              // below the threshold, which the - 2 and the tolerance of 4 allow for.
              auto v = std::vector<float>(96000, 0.0f);
              const auto t = tone(48000, 440.0, 0.5f);
              std::copy(t.begin(), t.end(), v.begin() + 24000);
              return std::vector<float>(v);
          }(),
          48000 + 2 * 9600 - 2 },
        // a passage that never rises above the threshold keeps its last 9600 samples
        { "silent closing", std::vector<float>(48000, 0.0f), 9600 },
    };
    const auto passage = tone(30000, 220.0, 0.25f);
    for (const auto& r : rows)
    {
        const auto clip = kyp::buildTestToneClip(passage, r.closing);
        const int n = 30000;
        // Five blocks of 96000 and 144000 samples between the first two make up the fixed 624000;
        // the passage counts twice.
        const int d = static_cast<int>(clip.size()) - 624000 - 2 * n;
        EXPECT_NEAR(d, r.d, 4) << r.what;
        // With n = 30000 the blocks start at 0, 240000, 366000, 492000 and 588000 + d. The first
        // copy of the passage fills the space from 336000 to the third block, the second copy that
        // from 462000 to the fourth.
        const int markers[] = { 0, 240000, 336000 + n, 432000 + 2 * n, 528000 + 2 * n + d };
        // Reads the 48000 samples of the burst. Exact comparison is sound because strongestMarker
        // returns an element of the same table.
        for (int m = 0; m < 5; ++m)
            EXPECT_EQ(strongestMarker(clip, markers[m] + 24000, 48000), kyp::markerFrequencies[m])
                << r.what << " marker " << m;
        // the passage is played twice, peak-normalised
        EXPECT_NEAR(clip[336000 + 100], clip[432000 + n + 100], 1.0e-6f);
        float peak = 0.0f;
        for (int i = 336000; i < 336000 + n; ++i)
            peak = std::max(peak, std::fabs(clip[static_cast<std::size_t>(i)]));
        EXPECT_NEAR(peak, 1.0f, 1.0e-3f);
    }
}

TEST(kypTestTone, MarkersThatAreTooShortMissingOrCutOffAreNotFound)
{
    const auto passage = tone(48000 * 3, 196.0, 0.25f);
    const auto closing = tone(48000 * 2, 110.0, 0.25f);
    const auto clip = kyp::buildTestToneClip(passage, closing);
    kyp::toneSections found;
    ASSERT_TRUE(kyp::findMarkers(clip.data(), static_cast<int>(clip.size()), kyp::clipRate, found));
    EXPECT_GT(found.noise.length, 0);

    const int n = static_cast<int>(passage.size());
    auto shortBurst = clip;
    // the 1900 Hz burst lasts a tenth of a second
    std::fill(shortBurst.begin() + 336000 + n + 24000, shortBurst.begin() + 336000 + n + 45600, 0.0f);
    std::fill(shortBurst.begin() + 336000 + n + 50400, shortBurst.begin() + 336000 + n + 72000, 0.0f);
    // the recording ends in the middle of the last burst
    const std::vector<float> cut(clip.begin(), clip.end() - 48000);
    // As long as the good clip, so it cannot be refused for its length.
    std::vector<float> silence(clip.size(), 0.0f);
    const struct
    {
        const char* what;
        const std::vector<float>* samples;
    } rows[] = { { "short burst", &shortBurst }, { "cut off", &cut }, { "silence", &silence } };
    for (const auto& r : rows)
        EXPECT_FALSE(kyp::findMarkers(r.samples->data(), static_cast<int>(r.samples->size()), kyp::clipRate, found))
            << r.what;
    EXPECT_FALSE(kyp::findMarkers(nullptr, 0, kyp::clipRate, found));
    // The same clip that was accepted above, now refused for its rate alone.
    EXPECT_FALSE(kyp::findMarkers(clip.data(), static_cast<int>(clip.size()), 0.0, found));
}
