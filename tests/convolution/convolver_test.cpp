/*
 * Checks a zero-delay impulse-response convolver, and the partitioned FFT convolver tested beside
 * it, against reference results. Seeded noise supplies responses and signals, a plain
 * double-precision convolution supplies the expected output, and a block runner feeds the signal
 * through one channel in chosen chunk sizes. Comparisons come in three strengths: peak error below
 * -100 dB against the direct sum, small absolute tolerances for impulse responses, and exact
 * equality where two processing paths must agree. Load settings such as the head limit and the
 * gain option are put in place before the load, because the split and the gain are checked
 * straight after it.
 */
#include "common/convolution/irconvolver.h"
#include "tests/support/avx_copies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Repeatable for a given seed, so two convolvers can be fed the same signal. A positive decay
// shapes the noise like a room response: with decay 4/n the envelope has fallen to about e^-4, or
// 0.018, at the last sample.
std::vector<float> noise(int n, unsigned seed, float decay = 0.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = d(rng) * std::exp(-decay * static_cast<float>(i));
    return v;
}

// The result is as long as x, not x plus h: the ringing after the last input sample is left out,
// which matches what a streaming convolver has returned by then. Samples before x[0] count as
// silence.
std::vector<double> directConvolution(const std::vector<float>& x, const std::vector<float>& h, double gain = 1.0)
{
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        double acc = 0;
        // Keeps n - m from going below zero, where the unsigned index would wrap. At n = 2 with a
        // 300-tap response, just taps 0 to 2 are summed.
        const std::size_t mMax = std::min(h.size(), n + 1);
        for (std::size_t m = 0; m < mMax; ++m)
            acc += static_cast<double>(h[m]) * x[n - m];
        y[n] = acc * gain;
    }
    return y;
}

// Sizes the buffer to the vector, so an earlier length does not matter.
void toBuffer(alignedbuffer<float>& b, const std::vector<float>& v)
{
    b.allocate(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i)
        b[static_cast<int>(i)] = v[i];
}

// Peak error relative to the reference's peak, in dB.
double errorDb(const std::vector<float>& got, const std::vector<double>& ref)
{
    // The loop runs over ref, so got must be at least as long, and ref needs a nonzero sample
    // because its peak is the divisor below.
    double err = 0, peak = 0;
    for (std::size_t i = 0; i < ref.size(); ++i)
    {
        err = std::max(err, std::abs(got[i] - ref[i]));
        peak = std::max(peak, std::abs(ref[i]));
    }
    // The 1e-30 floor keeps the logarithm finite when the two signals agree exactly. The -100 dB
    // limit used by the tests is an error of 1e-5 of the peak.
    return 20.0 * std::log10(std::max(err, 1e-30) / peak);
}

// Runs a signal through one channel in blocks of the given sizes (cycled).
std::vector<float> runBlocks(irconvolver& c, std::vector<float> x, const std::vector<int>& blocks, int channel)
{
    // x is taken by value because processBlock overwrites its input; the caller's signal stays
    // intact for further runs.
    std::size_t pos = 0, b = 0;
    while (pos < x.size())
    {
        // The last block is cut to what is left. For 9001 samples and blocks 97, 512, 3, fourteen
        // cycles cover 8568, then 97 more leave 336, so the next 512 becomes 336.
        const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blocks[b++ % blocks.size()]),
                                                             x.size() - pos));
        c.processBlock(x.data() + pos, n, channel);
        pos += static_cast<std::size_t>(n);
    }
    return x;
}
} // namespace

TEST(NextPowerOfTwo, Values)
{
    EXPECT_EQ(nextPowerOfTwo(1), 1);
    EXPECT_EQ(nextPowerOfTwo(256), 256);
    EXPECT_EQ(nextPowerOfTwo(257), 512);
    // Zero and negative values come back unchanged rather than being rounded up to 1.
    EXPECT_EQ(nextPowerOfTwo(0), 0);
    EXPECT_EQ(nextPowerOfTwo(-5), -5);
}

// The full response is applied with no delay, across head/tail splits and block
// boundaries, to within single-precision rounding.
TEST(IrConvolver, EqualsDirectLinearConvolution)
{
    // 512 and 513 sit on either side of the point where a tail first appears; 1 is the shortest
    // response possible.
    const int lengths[] = { 1, 256, 512, 513, 5000, 24000 };
    const std::vector<std::vector<int>> blockPatterns = { { 1 }, { 64 }, { 97, 512, 3 }, { 4096 } };
    for (int len : lengths)
    {
        const auto h = noise(len, static_cast<unsigned>(len), 4.0f / static_cast<float>(len));
        // The extra 9000 samples let the input outlast the response, so a long stretch of output
        // depends on every tap.
        const auto x = noise(len + 9000, 7u);
        const auto ref = directConvolution(x, h);
        alignedbuffer<float> hb;
        toBuffer(hb, h);
        for (const auto& blocks : blockPatterns)
        {
            SCOPED_TRACE("length " + std::to_string(len) + " first block " + std::to_string(blocks[0]));
            irconvolver c;
            ASSERT_TRUE(c.loadFromBuffers(hb, nullptr, 48000.0, false, 1024, false, true));
            EXPECT_EQ(c.hasTail, len > 512);
            const auto y = runBlocks(c, x, blocks, 0);
            EXPECT_LT(errorDb(y, ref), -100.0);
        }
    }
}

TEST(IrConvolver, HeadAndTailSplit)
{
    // The expected partitions are the rest of the response divided by the tail block, rounded up.
    // For limit 100 and length 1000 the head rounds up to 128, leaving 872 samples, and 872 / 128
    // gives 7. In the split cases head and tail block are equal, so a tail that answers one block
    // late lines up with the place where the head stops.
    struct Case
    {
        int limit, length, head, tailBlock, partitions;
    };
    // Head limits are powers of two of at least 16 whenever a tail exists.
    const Case cases[] = {
        { 256, 300, 300, 0, 0 },    { 256, 512, 512, 0, 0 },   { 256, 513, 256, 256, 2 },
        { 256, 1000, 256, 256, 3 }, { 100, 1000, 128, 128, 7 }, { 5, 100, 16, 16, 6 },
        { 1, 40, 16, 16, 2 },       { -1, 3000, 3000, 0, 0 },  { 512, 5000, 512, 512, 9 },
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE("limit " + std::to_string(t.limit) + " length " + std::to_string(t.length));
        alignedbuffer<float> hb;
        toBuffer(hb, noise(t.length, 3u));
        irconvolver c;
        // Must precede the load, which decides the head and tail split from this limit.
        c.blockSize = t.limit;
        ASSERT_TRUE(c.loadFromBuffers(hb, nullptr, 48000.0, false, 1024, false, true));
        EXPECT_EQ(c.headLength, t.head);
        EXPECT_EQ(c.hasTail, t.partitions > 0);
        // One check reads channel 0 and the next channel 1: with no right buffer, both channels
        // must be set up from the left one.
        EXPECT_EQ(c.tail[0].getBlockSize(), t.tailBlock);
        EXPECT_EQ(c.tail[1].getNumPartitions(), t.partitions);
        EXPECT_TRUE(c.isLoaded());

        // A unit impulse reproduces the response at its own positions.
        std::vector<float> x(static_cast<std::size_t>(t.length) + 50, 0.0f);
        x[0] = 1.0f;
        // 37 shares no factor with the power-of-two tail blocks, so calls end at many different
        // places inside them.
        const auto y = runBlocks(c, x, { 37 }, 0);
        for (int i = 0; i < t.length; ++i)
            ASSERT_NEAR(y[static_cast<std::size_t>(i)], hb[i], 2e-6f) << i;
        for (std::size_t i = static_cast<std::size_t>(t.length); i < y.size(); ++i)
            ASSERT_NEAR(y[i], 0.0f, 2e-6f) << i;
    }
}

// The block form gives the per-sample form's values, whatever the block sizes and with
// calls of both forms interleaved on one history: direct taps only, head with middle, head
// with middle and tail, and no head at all.
void checkBlockFormEqualsPerSample(bool avx)
{
    struct Case
    {
        int limit, length;
    };
    const Case cases[] = { { 256, 30 }, { 256, 100 }, { 256, 5000 }, { 0, 3000 }, { 512, 24000 } };
    // lengths about the direct FIR's runs of 16 and 32 outputs, its vectors, the middle's block
    // of 64 and the chunk of 256
    const std::vector<int> blocks = { 1,  63, 64, 200, 3,  512, 65,  31,  32,   33,
                                      15, 16, 17, 47,  48, 255, 256, 257, 1024, 700 };
    for (const auto& t : cases)
    {
        SCOPED_TRACE("limit " + std::to_string(t.limit) + " length " + std::to_string(t.length)
                     + (avx ? " (AVX copy)" : ""));
        alignedbuffer<float> hb;
        toBuffer(hb, noise(t.length, 11u, 4.0f / static_cast<float>(t.length)));
        irconvolver bySample, byBlock;
        bySample.blockSize = byBlock.blockSize = t.limit;
        ASSERT_TRUE(bySample.loadFromBuffers(hb, nullptr, 48000.0, false, 256, false, true));
        ASSERT_TRUE(byBlock.loadFromBuffers(hb, nullptr, 48000.0, false, 256, false, true));
        auto x = noise(t.length + 6000, 5u);
        // The reference has to be finished before the block loop starts, since that loop
        // overwrites x in place.
        std::vector<float> want(x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            want[i] = bySample.processSample(x[i], 1);
        std::size_t pos = 0, b = 0;
        while (pos < x.size())
        {
            // b has already moved on when it is tested below, so b % 3 == 0 picks the third,
            // sixth, ninth run and so on; the first such run is 64 samples long.
            const int n = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(blocks[b++ % blocks.size()]), x.size() - pos));
            // every third run through the per-sample form on the same state
            if (b % 3 == 0)
                for (int i = 0; i < n; ++i)
                    x[pos + static_cast<std::size_t>(i)] =
                        byBlock.processSample(x[pos + static_cast<std::size_t>(i)], 1);
            else
                byBlock.processBlock(x.data() + pos, n, 1);
            pos += static_cast<std::size_t>(n);
        }
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(x[i], want[i]) << i;
    }
}

TEST(IrConvolver, BlockFormEqualsPerSample)
{
    // The flag just labels failures here. Each call builds its own convolvers, so no history
    // carries over from one copy to the next.
    forEachAvxCopy([](bool avx) { checkBlockFormEqualsPerSample(avx); });
}

// A reload without reset and a reset land between block calls as between per-sample calls:
// the history the block form carries from block to block is the per-sample form's, bit for
// bit, on both channels, for blocks below and above the direct FIR's taps.
TEST(IrConvolver, BlockHistorySurvivesReloadAndReset)
{
    alignedbuffer<float> hb;
    toBuffer(hb, noise(3000, 13u, 0.002f));
    const std::vector<int> blocks = { 5, 64, 1, 300, 63, 65, 256, 17 };
    forEachAvxCopy([&](bool avx) {
        irconvolver bySample, byBlock;
        ASSERT_TRUE(bySample.loadFromBuffers(hb, nullptr, 48000.0, false, 256, false, true));
        ASSERT_TRUE(byBlock.loadFromBuffers(hb, nullptr, 48000.0, false, 256, false, true));
        // Both channels use the same pair of convolvers, so channel 1 starts after the reloads and
        // resets made during channel 0's run.
        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE("channel " + std::to_string(channel) + (avx ? " (AVX copy)" : ""));
            auto x = noise(6000, 7u + static_cast<unsigned>(channel));
            std::vector<float> want(x.size());
            std::size_t pos = 0, b = 0;
            while (pos < x.size())
            {
                const int n = static_cast<int>(
                    std::min<std::size_t>(static_cast<std::size_t>(blocks[b++ % blocks.size()]), x.size() - pos));
                for (int i = 0; i < n; ++i)
                    want[pos + static_cast<std::size_t>(i)] =
                        bySample.processSample(x[pos + static_cast<std::size_t>(i)], channel);
                byBlock.processBlock(x.data() + pos, n, channel);
                pos += static_cast<std::size_t>(n);
                // Fires after blocks 2, 7, 12 and so on, first at sample 69. Both convolvers must
                // be reloaded at the same sample, or their histories would differ for reasons
                // unrelated to the block form. The final false asks for no reset.
                if (b % 5 == 2)
                    for (irconvolver* c : { &bySample, &byBlock })
                        ASSERT_TRUE(c->loadFromBuffers(hb, nullptr, 48000.0, false, 256, false, false));
                // Fires after blocks 7, 18, 29 and so on. At block 7 the reload above fires too,
                // so a reload directly followed by a reset is covered.
                if (b % 11 == 7)
                    for (irconvolver* c : { &bySample, &byBlock })
                        c->reset();
            }
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(x[i], want[i]) << i;
        }
    });
}

TEST(IrConvolver, ChannelsAreIndependent)
{
    // Different seeds and decays make a swapped or shared response show up as a large error.
    const auto hl = noise(3000, 11u, 0.001f), hr = noise(3000, 12u, 0.002f);
    alignedbuffer<float> bl, br;
    toBuffer(bl, hl);
    toBuffer(br, hr);
    const auto xl = noise(8000, 21u), xr = noise(8000, 22u);
    irconvolver c;
    // Running one channel to its end before the other starts would expose a history or block
    // position shared between them.
    ASSERT_TRUE(c.loadFromBuffers(bl, &br, 44100.0, false, 1024, false, true));
    // Channel 1 entirely first, then channel 0.
    const auto yr = runBlocks(c, xr, { 128 }, 1);
    const auto yl = runBlocks(c, xl, { 100 }, 0);
    EXPECT_LT(errorDb(yr, directConvolution(xr, hr)), -100.0);
    EXPECT_LT(errorDb(yl, directConvolution(xl, hl)), -100.0);
}

TEST(IrConvolver, MonoAveragesHeadAndTail)
{
    // 2000 samples are long enough to give a tail, so the averaging is checked in both parts.
    const auto hl = noise(2000, 31u, 0.001f), hr = noise(2000, 32u, 0.001f);
    std::vector<float> avg(hl.size());
    for (std::size_t i = 0; i < hl.size(); ++i)
        avg[i] = (hl[i] + hr[i]) * 0.5f;
    alignedbuffer<float> bl, br;
    toBuffer(bl, hl);
    toBuffer(br, hr);
    irconvolver c;
    ASSERT_TRUE(c.loadFromBuffers(bl, &br, 48000.0, true, 1024, false, true));
    const auto x = noise(6000, 33u);
    const auto ref = directConvolution(x, avg);
    // In mono both channels hold the averaged response, so the same input must match one reference
    // on either channel.
    EXPECT_LT(errorDb(runBlocks(c, x, { 64 }, 0), ref), -100.0);
    EXPECT_LT(errorDb(runBlocks(c, x, { 64 }, 1), ref), -100.0);
}

TEST(IrConvolver, NormalisationGain)
{
    // gain is the factor expected on the whole response. With option on it follows 44100 / rate,
    // whether or not normalise is set: 88200 gives 0.5 and 22050 gives 2. Normalising divides a
    // fixed level by the RMS of the first half, which is 0.5 for the constant response.
    struct Case
    {
        std::vector<float> response;
        bool normalise;
        bool option;
        double rate;
        float gain;
    };
    std::vector<float> constant(1000, 0.5f);
    std::vector<float> silentHead(1000, 0.0f);
    for (std::size_t i = 500; i < 1000; ++i)
        silentHead[i] = 0.25f;
    const Case cases[] = {
        { constant, true, false, 48000.0, static_cast<float>(0.0008698977035938525 / 0.5) },
        { constant, false, true, 88200.0, 0.5f },
        { constant, false, false, 96000.0, 1.0f },
        // A first half of RMS 0 has no level to normalise against: gain 1, not infinity.
        { silentHead, true, false, 48000.0, 1.0f },
        { silentHead, true, true, 22050.0, 2.0f },
    };
    for (const auto& t : cases)
    {
        // This setting lives outside the convolver and has to be in place before the load that
        // computes the gain.
        setIRnormalizationOption(t.option);
        alignedbuffer<float> hb;
        toBuffer(hb, t.response);
        irconvolver c;
        ASSERT_TRUE(c.loadFromBuffers(hb, nullptr, t.rate, false, 1024, t.normalise, true));
        // The head is stored back to front. With L = 256, kernel entry 0 is response sample 255
        // and entry 255 is sample 0, each times the gain.
        const int L = c.headLength;
        for (int k = 0; k < L; ++k)
            ASSERT_FLOAT_EQ(c.headKernel[0][k], t.response[static_cast<std::size_t>(L - 1 - k)] * t.gain) << k;
        // The tail carries the same gain: the impulse response comes out scaled as a whole.
        std::vector<float> x(1100, 0.0f);
        x[0] = 1.0f;
        const auto y = runBlocks(c, x, { 64 }, 0);
        // The tolerance grows with a gain above 1, to 2e-5 at gain 2, but does not shrink below
        // 1e-5 for small gains.
        for (std::size_t i = 0; i < t.response.size(); ++i)
            ASSERT_NEAR(y[i], t.response[i] * t.gain, 1e-5f * std::max(1.0f, t.gain)) << i;
    }
    // Switches the shared setting off again for tests that run later in the same process.
    setIRnormalizationOption(false);
}

TEST(IrConvolver, FailedLoadsPassThrough)
{
    alignedbuffer<float> empty, three, four;
    empty.allocate(0);
    toBuffer(three, { 0.5f, 0.25f, 0.125f });
    toBuffer(four, { 1.0f, 1.0f, 1.0f, 1.0f });
    const auto x = noise(300, 41u);

    irconvolver c;
    // A good response goes in first, so the failures below must also drop what was loaded before,
    // not just refuse the new data.
    ASSERT_TRUE(c.loadFromBuffers(three, nullptr, 48000.0, false, 1024, false, true));
    struct Case
    {
        const alignedbuffer<float>* left;
        const alignedbuffer<float>* right;
    };
    // The refused loads are an empty left buffer, lengths 3 and 4 that differ, and an empty right
    // buffer beside a filled left one.
    const Case cases[] = { { &empty, nullptr }, { &three, &four }, { &four, &empty } };
    for (const auto& t : cases)
    {
        EXPECT_FALSE(c.loadFromBuffers(*t.left, t.right, 48000.0, false, 1024, false, true));
        EXPECT_FALSE(c.isLoaded());
        EXPECT_FALSE(c.hasTail);
        // Pass-through is compared exactly: no gain, delay or rounding is allowed on either
        // channel.
        const auto y0 = runBlocks(c, x, { 17 }, 0);
        const auto y1 = runBlocks(c, x, { 17 }, 1);
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_EQ(y0[i], x[i]);
            ASSERT_EQ(y1[i], x[i]);
        }
    }

    irconvolver fresh;
    // Clearing an object that was never loaded must also give pass-through, with a head of length
    // 1.
    fresh.clear();
    EXPECT_EQ(fresh.headLength, 1);
    EXPECT_EQ(runBlocks(fresh, x, { 300 }, 0), x);
}

TEST(IrConvolver, ResetEmptiesHistoryKeepsResponse)
{
    const auto h = noise(3000, 51u, 0.001f);
    alignedbuffer<float> hb;
    toBuffer(hb, h);
    irconvolver c;
    ASSERT_TRUE(c.loadFromBuffers(hb, nullptr, 48000.0, false, 1024, false, true));
    runBlocks(c, noise(4321, 52u), { 100 }, 0);   // leaves history mid-block
    // Without this, the response to the earlier noise would still ring on and add to the impulse
    // response measured next.
    c.reset();
    std::vector<float> x(3200, 0.0f);
    x[0] = 1.0f;
    const auto y = runBlocks(c, x, { 64 }, 0);
    for (std::size_t i = 0; i < h.size(); ++i)
        ASSERT_NEAR(y[i], h[i], 2e-6f) << i;
    for (std::size_t i = h.size(); i < y.size(); ++i)
        ASSERT_NEAR(y[i], 0.0f, 2e-6f) << i;
}

// Replacing the response with one of the same layout without reset continues
// the running output: reloading the same response changes nothing.
TEST(IrConvolver, ReloadWithoutResetIsSeamless)
{
    const auto h = noise(4000, 61u, 0.001f);
    alignedbuffer<float> hb;
    toBuffer(hb, h);
    const auto x = noise(12000, 62u);
    irconvolver a, b;
    ASSERT_TRUE(a.loadFromBuffers(hb, nullptr, 48000.0, false, 1024, false, true));
    ASSERT_TRUE(b.loadFromBuffers(hb, nullptr, 48000.0, false, 1024, false, true));
    const auto ya = runBlocks(a, x, { 128 }, 0);
    // 5000 is 39 blocks of 128 plus 8 samples, so the reload comes after a short call and not at a
    // power-of-two boundary.
    std::vector<float> first(x.begin(), x.begin() + 5000), second(x.begin() + 5000, x.end());
    auto yb = runBlocks(b, first, { 128 }, 0);
    // The final false keeps the history, which still holds input whose response has yet to come
    // out in the second part.
    ASSERT_TRUE(b.loadFromBuffers(hb, nullptr, 48000.0, false, 1024, false, false));
    const auto yb2 = runBlocks(b, second, { 128 }, 0);
    yb.insert(yb.end(), yb2.begin(), yb2.end());
    for (std::size_t i = 0; i < ya.size(); ++i)
        ASSERT_NEAR(yb[i], ya[i], 1e-6f) << i;
}

TEST(FlipConvolver, DelayIsExactlyOneBlock)
{
    const auto h = noise(700, 71u);
    flipconvolver::Convolver c;
    // The requested block of 100 rounds up to 128, and 700 samples then need 6 partitions, the
    // last one partly filled.
    ASSERT_TRUE(c.init(100, h.data(), static_cast<int>(h.size()), 0.5f, true));
    EXPECT_EQ(c.getBlockSize(), 128);
    EXPECT_EQ(c.getNumPartitions(), 6);
    std::vector<float> y(1000);
    for (int i = 0; i < 1000; ++i)
        y[static_cast<std::size_t>(i)] = c.processSample(i == 0 ? 1.0f : 0.0f);
    // Exactly zero, since the impulse cannot appear before one full block has gone by. The zeros
    // from 828 (128 + 700) onward come after the response and get a rounding tolerance.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(y[static_cast<std::size_t>(i)], 0.0f) << i;
    for (int i = 0; i < 700; ++i)
        ASSERT_NEAR(y[static_cast<std::size_t>(128 + i)], 0.5f * h[static_cast<std::size_t>(i)], 1e-6f) << i;
    for (int i = 828; i < 1000; ++i)
        ASSERT_NEAR(y[static_cast<std::size_t>(i)], 0.0f, 1e-6f) << i;
}

TEST(FlipConvolver, InitEdgeCases)
{
    const float h[4] = { 1, 2, 3, 4 };
    flipconvolver::Convolver c;
    // A block size of 0 is an error, while an empty response is accepted and returns true; both
    // leave the convolver empty.
    EXPECT_FALSE(c.init(0, h, 4, 1.0f, true));
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.init(64, h, 0, 1.0f, true));
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.init(64, h, 4, 1.0f, true));
    EXPECT_FALSE(c.isEmpty());
    EXPECT_EQ(c.getNumPartitions(), 1);
    c.clear(true);
    EXPECT_TRUE(c.isEmpty());
}

// Blocks above 2048 use a heap work buffer for the FFT.
TEST(FlipConvolver, LargeBlocksMatchDirectConvolution)
{
    const auto h = noise(9000, 81u, 0.0005f);
    const auto x = noise(20000, 82u);
    flipconvolver::Convolver c;
    ASSERT_TRUE(c.init(4096, h.data(), static_cast<int>(h.size()), 1.0f, true));
    std::vector<float> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = c.processSample(x[i]);
    const auto ref = directConvolution(x, h);
    // Undoes the one-block delay: output sample 4096 is paired with reference sample 0. The
    // reference loses its last 4096 samples, so both have 15904.
    std::vector<float> shifted(y.begin() + 4096, y.end());
    std::vector<double> refCut(ref.begin(), ref.end() - 4096);
    EXPECT_LT(errorDb(shifted, refCut), -100.0);
}
