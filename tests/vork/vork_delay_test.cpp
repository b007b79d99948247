// Delay-line reads, the crossfading delay, window fills and the windowed-sinc lowpass.
#include "common/vork/core/VORK_DelayLine.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// A line of n samples holding 1, 2, 3, ... written in order: the last written is n.
template <typename T>
VORK_DelayLine<T> ramp(std::uint64_t n, std::uint8_t mode)
{
    // The config carries the length and the mode, and configure must run before the first write
    // because it sizes the buffer.
    VORK_DelayLine<T> line;
    VORK_DelayLineConfig<T> c;
    c.length.set(n);
    c.mode.set(mode);
    VORK_DelayLine<T>::configure(line, c);
    for (std::uint64_t i = 1; i <= n; ++i)
    {
        line.write(static_cast<T>(i));
        // The last write is not followed by an advance, so the position stays on the newest sample
        // and a delay of 0 reads n.
        if (i < n)
            line.advance();
    }
    return line;   // read after the last write: delay k is the value n - k
}
} // namespace

template <typename T>
class VorkDelay : public ::testing::Test {};
using precisions = ::testing::Types<float, double>;
// Each test below runs once in float and once in double, with TypeParam as the sample type.
TYPED_TEST_SUITE(VorkDelay, precisions);

TYPED_TEST(VorkDelay, ReadsAtFractionalDelaysByMode)
{
    using T = TypeParam;
    // values 1..16, the last written 16: delay k reads 16 - k
    struct row { std::uint8_t mode; T delay; T expected; } rows[] = {
        { 1, T(2.25), T(0.25) * 13 + T(0.75) * 14 },   // linear
        { 2, T(2.0), T(13) },                           // cubic: one sample more
        { 3, T(2.0), T(13) },                           // six-point: one sample more
        { 4, T(2.0), T(14) },                           // Lagrange
        { 0, T(3.9), T(13) },                           // whole samples, fraction dropped
        { 9, T(3.9), T(13) },
        { 1, T(0), T(16) },
    };
    // A fresh line is built for each row because the mode is fixed when the line is configured. In
    // the linear row, 0.25 * 13 + 0.75 * 14 = 13.75, which is 16 - 2.25.
    for (const auto& r : rows)
    {
        auto line = ramp<T>(16, r.mode);
        EXPECT_NEAR(line.read(r.delay), r.expected, 1e-5) << int(r.mode);
    }
    // on a straight line every interpolator is exact between its points
    auto cubic = ramp<T>(16, 2);
    // The extra sample of this mode makes the effective delay 3.5, hence 16 - 3.5 = 12.5. The
    // Lagrange read below has no such offset and gives 16 - 2.5 = 13.5.
    EXPECT_NEAR(cubic.read(T(2.5)), T(12.5), 1e-5);
    auto six = ramp<T>(16, 3);
    EXPECT_NEAR(six.read(T(2.5)), T(12.5), 1e-5);
    auto lagrange = ramp<T>(16, 4);
    EXPECT_NEAR(lagrange.read(T(2.5)), T(13.5), 1e-5);
}

TYPED_TEST(VorkDelay, AReadPastTheStartWrapsToTheEnd)
{
    using T = TypeParam;
    VORK_DelayLine<T> line;
    VORK_DelayLineConfig<T> c(T(1000), T(0.004));   // 4 + 1 samples
    VORK_DelayLine<T>::configure(line, c);
    ASSERT_EQ(line.length(), 5u);
    line.buffer = { T(10), T(1), T(2), T(3), T(4) };
    // With the position at the first element, a delay of 1 points one before the buffer and must
    // wrap to index 4, which holds 4.
    line.position = 0;
    EXPECT_EQ(line.read(T(1)), T(4));
    EXPECT_EQ(line.read(T(0)), T(10));
}

TYPED_TEST(VorkDelay, AssignmentAndClearing)
{
    using T = TypeParam;
    auto a = ramp<T>(8, 1);
    auto b = ramp<T>(8, 0);
    // Moves b away from where its ramp ended, so that equal positions after the assignment can
    // only come from the copy. The two lines also differ in mode, which gives the reader
    // comparison its meaning.
    b.position = 5;
    a = b;   // equal lengths: position and reader only
    EXPECT_EQ(a.position, 5u);
    EXPECT_EQ(a.buffer[3], T(4));
    EXPECT_EQ(a.reader, b.reader);
    // This ramp holds 2 at index 1, so the 0 expected there after the assignment shows that the
    // length was taken over but not the samples.
    auto c = ramp<T>(3, 1);
    a = c;   // other length: zeroed at position 0
    EXPECT_EQ(a.length(), 3u);
    EXPECT_EQ(a.position, 0u);
    EXPECT_EQ(a.buffer[1], T(0));
    // The same line is both target and source: it must keep its own length of 8 while its samples
    // and position go to zero.
    VORK_DelayLine<T>::clearFrom(b, b);
    EXPECT_EQ(b.length(), 8u);
    EXPECT_EQ(b.position, 0u);
    EXPECT_EQ(b.buffer[7], T(0));
}

TYPED_TEST(VorkDelay, ConfigureInsideReservedRoomDoesNotMoveTheBuffer)
{
    using T = TypeParam;
    VORK_DelayLine<T> line;
    line.reserve(1000);
    // An unchanged data pointer after configure shows that the vector did not reallocate, since
    // 900 samples fit in the 1000 reserved.
    const T* before = line.buffer.data();
    VORK_DelayLineConfig<T> c;
    c.length.set(900);
    VORK_DelayLine<T>::configure(line, c);
    EXPECT_EQ(line.buffer.data(), before);
    EXPECT_EQ(line.length(), 900u);
}

TYPED_TEST(VorkDelay, CrossfadeIncrements)
{
    using T = TypeParam;
    // 48000 * 0.02 gives a fade of 960 reads, so each read moves it by 1/960. A sample rate of 0
    // has no such length and falls back to a step of 0.01.
    struct row { T fs, fade, increment; } rows[] = { { T(48000), T(0.02), T(1) / T(960) }, { T(0), T(0.02), T(0.01) } };
    for (const auto& r : rows)
    {
        VORK_CrossfadeDelay<T> d;
        VORK_CrossfadeDelayConfig<T> c;
        c.sampleRate.set(r.fs);
        c.length.set(64);
        c.fadeTime.set(r.fade);
        VORK_CrossfadeDelay<T>::configure(d, c);
        EXPECT_NEAR(d.fadeIncrement, r.increment, 1e-9);
    }
    VORK_CrossfadeDelay<T> d;
    VORK_CrossfadeDelayConfig<T> c;
    c.sampleRate.set(T(48000));
    c.length.set(16);
    // A fade of no length makes the step infinite, so the very first read completes it and answers
    // 16 - 3 = 13 with nothing of the old delay mixed in.
    c.fadeTime.set(T(0));
    VORK_CrossfadeDelay<T>::configure(d, c);
    EXPECT_TRUE(std::isinf(d.fadeIncrement));
    for (int i = 1; i <= 16; ++i)
    {
        d.write(T(i));
        if (i < 16)
            d.advance();
    }
    EXPECT_EQ(d.read(3), T(13));   // takes effect on its first read
}

TYPED_TEST(VorkDelay, ADelayAskedForDuringAFadeWaitsForItsEnd)
{
    using T = TypeParam;
    VORK_CrossfadeDelay<T> d;
    VORK_CrossfadeDelayConfig<T> c;
    c.sampleRate.set(T(1000));
    c.length.set(256);
    c.fadeTime.set(T(0.01));   // ten reads
    VORK_CrossfadeDelay<T>::configure(d, c);
    // Starts the fade from delay 0 to 50. The requests for 100 that follow arrive while it is
    // running and must leave its target alone.
    d.read(50);
    EXPECT_EQ(d.targetDelay, 50u);
    for (int i = 0; i < 5; ++i)
        d.read(100);
    EXPECT_EQ(d.targetDelay, 50u);
    EXPECT_EQ(d.currentDelay, 0u);
    int reads = 0;
    // Counts reads until the fade ends instead of assuming ten, because 0.1 is not exact in binary
    // and the sum may reach 1 a read later. The limit of 100 keeps a fade that does not end from
    // hanging the test.
    while (d.currentDelay != 50 && reads < 100)
    {
        d.read(100);
        ++reads;
    }
    EXPECT_EQ(d.currentDelay, 50u);
    EXPECT_EQ(d.targetDelay, 100u);   // the read that ended the fade started the next
    EXPECT_LT(d.fadePosition, T(1));
}

TYPED_TEST(VorkDelay, CrossfadeBlendsLinearlyBetweenTheTwoDelays)
{
    using T = TypeParam;
    VORK_CrossfadeDelay<T> d;
    VORK_CrossfadeDelayConfig<T> c;
    c.sampleRate.set(T(1000));
    c.length.set(16);
    c.fadeTime.set(T(0.004));   // increment 0.25
    VORK_CrossfadeDelay<T>::configure(d, c);
    for (int i = 1; i <= 16; ++i)
    {
        d.write(T(i));
        if (i < 16)
            d.advance();
    }
    // The fade moves before it is applied, so the first read already has a quarter of the new
    // delay: 0.25 * 12 + 0.75 * 16 = 15. The second read is halfway, at 14.
    EXPECT_EQ(d.read(4), T(0.25) * 12 + T(0.75) * 16);
    EXPECT_EQ(d.read(4), T(0.5) * 12 + T(0.5) * 16);
}

TYPED_TEST(VorkDelay, WindowFills)
{
    using T = TypeParam;
    // Builds a window of n points in the given mode and returns a copy of its table, so the result
    // outlives the local window.
    auto fill = [](std::uint8_t mode, std::uint64_t n) {
        VORK_Window<T> w;
        VORK_WindowConfig<T> c(T(48000), n);
        c.mode.set(mode);
        VORK_Window<T>::init(w, c);
        return w.table;
    };
    const std::vector<T> hann = fill(0, 5);
    const T expectedHann[] = { 0, 0.5, 1, 0.5, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(hann[i], expectedHann[i], 1e-6);
    EXPECT_EQ(fill(2, 5), (std::vector<T> { 0, 0.5, 1, 0.5, 0 }));
    // An even length has no point at the peak: the triangle rises by 2/3 per step, giving 0, 2/3,
    // 2/3, 0.
    const auto tri4 = fill(2, 4);
    EXPECT_NEAR(tri4[1], T(2) / T(3), 1e-6);
    EXPECT_NEAR(tri4[2], T(2) / T(3), 1e-6);
    EXPECT_EQ(tri4[3], T(0));
    const auto rising = fill(1, 3);
    // Mode 1 is the rising half of a Hann window of 2n points. For n = 3 the divisor is 2 * 3 - 1
    // = 5, and the values are about 0, 0.345 and 0.905, so the last one stays short of 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rising[i], 0.5 * (1 - std::cos(2 * M_PI * i / 5)), 1e-6);
    EXPECT_TRUE(fill(0, 0).empty());
    EXPECT_TRUE(fill(7, 0).empty());
}

TYPED_TEST(VorkDelay, SincFilterCoefficientsAndHistory)
{
    using T = TypeParam;
    VORK_WindowedSincFilter<T> f;
    VORK_WindowedSincFilterConfig<T> c;
    c.sampleRate.set(T(44100));
    c.cutoff.set(T(1000));
    c.taps.set(40);
    VORK_WindowedSincFilter<T>::update(f, c);
    // The filter is symmetric, so 40 / 2 + 1 = 21 stored coefficients describe all 41 taps, with
    // the centre one last.
    ASSERT_EQ(f.coefficients.size(), 21u);
    EXPECT_NEAR(f.coefficients[20], T(2000) / T(44100), 1e-6);
    // its response to DC is the sum of its 41 taps
    double taps = f.coefficients[20];
    // The first 20 coefficients each serve two taps and the centre serves one, which makes 41.
    for (int i = 0; i < 20; ++i)
        taps += 2.0 * f.coefficients[i];
    T y = T(0);
    // Sixty ones are more than the 41 taps, so the history holds nothing else by the last output.
    for (int i = 0; i < 60; ++i)
        y = f.process(T(1));
    EXPECT_NEAR(y, taps, 1e-5);
    // the impulse response is the folded coefficients
    VORK_WindowedSincFilter<T>::update(f, c);
    // Without this the ones left from the DC run would add to the impulse response read next.
    f = f;   // clears the history, keeps the coefficients
    EXPECT_EQ(f.coefficients.size(), 21u);
    std::vector<T> h;
    for (int i = 0; i < 41; ++i)
        h.push_back(f.process(i == 0 ? T(1) : T(0)));
    // Past the centre the index runs back down: output 25 must equal coefficient 15.
    for (int k = 0; k <= 40; ++k)
        EXPECT_NEAR(h[k], f.coefficients[k <= 20 ? k : 40 - k], 1e-7) << k;

    // a cutoff change keeps the history, a tap change clears it
    f.process(T(1));
    c.cutoff.set(T(2000));
    VORK_WindowedSincFilter<T>::update(f, c);
    // The 40 samples before this one were zeros, so a 1 here is the new sample, still present
    // after the cutoff change.
    EXPECT_EQ(f.history.at(1), T(1));   // the sample just written
    c.taps.set(20);
    VORK_WindowedSincFilter<T>::update(f, c);
    EXPECT_EQ(f.coefficients.size(), 11u);
    EXPECT_EQ(f.history.length(), 21u);
    EXPECT_EQ(f.history.buffer[0], T(0));
}
