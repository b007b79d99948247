// The aligner on a hand-made echo: the delay and level it finds, and the recordings it refuses.
#include "belvotrix/capture/wavealigner.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace qevTQ;

namespace
{
constexpr float rate = 8000.0f;
// 300 samples are 37.5 ms at this rate. The aligner has to return this number exactly, as the echo
// is a pure shifted copy.
constexpr int delay = 300;
constexpr float gain = 0.5f;

// The preamble then steady noise, heard `delay` samples late at `gain`; `spoil` then
// replaces one sample of either side.
void fill(WaveAligner& a, bool spoilResponse, size_t at, float value)
{
    a.prepare(rate, 2.0f, 0.1f);
    std::vector<float> played;
    uint32_t seed = 12345u;
    while (! a.full())
    {
        // One pair is pushed per pass, so the aligner's size is also the index of the sample being
        // made.
        const size_t i = a.size();
        float s = 0.0f;
        if (i < size_t(WaveAligner::preambleLength))
            s = a.preamble()[i];
        else
        {
            // A linear congruential generator that relies on unsigned wrap-around; its fixed seed
            // makes every run identical. The upper 24 bits divided by 2^23 give 0 to 2, so the
            // noise lies between -0.3 and 0.3.
            seed = seed * 1664525u + 1013904223u;
            s = 0.3f * (float(seed >> 8) / 8388608.0f - 1.0f);
        }
        // Stored before the spoiling below, so a bad played sample does not turn up again in the
        // echo and each case tests one side only.
        played.push_back(s);
        float heard = i >= size_t(delay) ? gain * played[i - size_t(delay)] : 0.0f;
        if (i == at)
        {
            if (spoilResponse)
                heard = value;
            else
                s = value;
        }
        a.push(s, heard);
    }
}
}   // namespace

TEST(WaveAligner, FindsTheDelayAndLevelOfAnEcho)
{
    WaveAligner a;
    // An index that is never reached, so nothing is spoiled.
    fill(a, true, std::numeric_limits<size_t>::max(), 0.0f);
    ASSERT_TRUE(a.align());
    EXPECT_TRUE(a.ready);
    EXPECT_EQ(a.why, WaveAligner::failure::none);
    EXPECT_EQ(a.lag, delay);
    EXPECT_NEAR(a.levelRatio, gain, 0.01f);
}

TEST(WaveAligner, OneNonFiniteOrAbsurdSampleIsRefusedNotReportedAsFound)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct row
    {
        const char* what;
        bool response;
        size_t at;
        float value;
    };
    // The positions cover both the preamble and the noise after it. The finite values matter as
    // much as NaN and infinity: -3e5 is an ordinary float, yet beyond what the aligner accepts.
    const row rows[] = {
        { "NaN heard in the preamble", true, 1000, std::nanf("") },
        { "NaN heard after it", true, 9000, std::nanf("") },
        { "+inf heard", true, 9000, inf },
        { "-inf heard", true, 5000, -inf },
        { "1e30 heard", true, 9000, 1e30f },
        { "-3e5 heard", true, 12000, -3e5f },
        { "the largest float heard", true, 9000, std::numeric_limits<float>::max() },
        { "NaN played", false, 9000, std::nanf("") },
        { "1e30 played", false, 200, 1e30f },
    };
    for (const auto& r : rows)
    {
        WaveAligner a;
        fill(a, r.response, r.at, r.value);
        EXPECT_FALSE(a.align()) << r.what;
        EXPECT_FALSE(a.found) << r.what;
        // The refusal leaves a ratio of 0 rather than a NaN, and `ready` is still set: it says
        // that the attempt is over, not that it succeeded.
        EXPECT_EQ(a.why, WaveAligner::failure::badSample) << r.what;
        EXPECT_EQ(a.levelRatio, 0.0f) << r.what;
        EXPECT_TRUE(a.ready) << r.what;
    }
}

TEST(WaveAligner, ALoudButFiniteSampleStillAligns)
{
    WaveAligner a;
    // Just under the limit, so the sample is accepted. One spike this large can dominate the
    // measured level, which is why the ratio is only required to be finite while the lag must
    // still be exact.
    fill(a, true, 9000, 0.9f * WaveAligner::largestSample);
    ASSERT_TRUE(a.align());
    EXPECT_EQ(a.lag, delay);
    EXPECT_TRUE(std::isfinite(a.levelRatio));
}

TEST(WaveAligner, SubnormalStimuliGiveAFiniteRatioOrSaySilent)
{
    // About 4.2e-45, so small that its square is 0 in float. A stimulus can therefore be non-zero
    // and still have no measurable energy to divide by.
    const float subnormal = std::numeric_limits<float>::denorm_min() * 3.0f;
    // one subnormal sample in a sound recording changes nothing
    WaveAligner sound;
    fill(sound, false, 9000, subnormal);
    ASSERT_TRUE(sound.align());
    EXPECT_EQ(sound.lag, delay);
    EXPECT_NEAR(sound.levelRatio, gain, 0.01f);

    // The preamble comes back, but the recording played after it is silence but for one
    // subnormal sample (its echo is still heard): no level to measure against.
    WaveAligner silentAfter;
    silentAfter.prepare(rate, 2.0f, 0.1f);
    for (size_t i = 0; ! silentAfter.full(); ++i)
    {
        const size_t P = size_t(WaveAligner::preambleLength);
        const float s = i < P ? silentAfter.preamble()[i] : (i == 9000 ? subnormal : 0.0f);
        // The echo covers the samples from 300 to 300 + P - 1; testing i against the delay first
        // keeps the unsigned subtraction from wrapping. Elsewhere a small pattern from 0 to 0.06
        // is heard, so the refusal must come from the stimulus and not from a silent return.
        const float heard = i >= size_t(delay) && i - size_t(delay) < P
                                ? gain * silentAfter.preamble()[i - size_t(delay)]
                                : 0.01f * float(i % 7);
        silentAfter.push(s, heard);
    }
    EXPECT_FALSE(silentAfter.align());
    EXPECT_FALSE(silentAfter.found);
    EXPECT_EQ(silentAfter.why, WaveAligner::failure::silentStimulus);
    EXPECT_EQ(silentAfter.levelRatio, 0.0f);

    // a whole preamble of subnormal samples is silence too
    WaveAligner faint;
    faint.prepare(rate, 2.0f, 0.1f);
    for (size_t i = 0; ! faint.full(); ++i)
    {
        const float s = subnormal * faint.preamble()[i % size_t(WaveAligner::preambleLength)];
        // The return is at normal strength, so only the played side can be what is called silent.
        faint.push(s, i >= size_t(delay) ? 0.5f * faint.preamble()[(i - size_t(delay)) % 4096] : 0.0f);
    }
    EXPECT_FALSE(faint.align());
    EXPECT_EQ(faint.why, WaveAligner::failure::silentStimulus);
    EXPECT_TRUE(std::isfinite(faint.levelRatio));
}

TEST(WaveAligner, SaysWhyNothingWasFound)
{
    WaveAligner tooShort;
    tooShort.prepare(rate, 2.0f, 0.1f);
    tooShort.push(0.5f, 0.5f);
    EXPECT_FALSE(tooShort.align());
    EXPECT_EQ(tooShort.why, WaveAligner::failure::tooFewSamples);

    WaveAligner silent;
    silent.prepare(rate, 2.0f, 0.1f);
    // `push` answers false once the recording is full, which ends the loop.
    while (silent.push(0.0f, 0.0f))
    {
    }
    EXPECT_FALSE(silent.align());
    // Both sides are silent here, and the stimulus is the one reported: with nothing played, a
    // missing return says nothing.
    EXPECT_EQ(silent.why, WaveAligner::failure::silentStimulus);

    WaveAligner deaf;
    fill(deaf, true, 0, 0.0f);
    // Empties the recording but keeps what `prepare` set up, so the preamble can be played again
    // below without another call to it.
    deaf.reset();
    for (int i = 0; deaf.push(deaf.preamble()[size_t(i % WaveAligner::preambleLength)], 0.0f); ++i)
    {
    }
    EXPECT_FALSE(deaf.align());
    EXPECT_EQ(deaf.why, WaveAligner::failure::noReturn);
}
