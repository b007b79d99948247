/*
 * Checks a convolution circuit from the outside: each test writes a small impulse response as a
 * WAV, builds the circuit with stored parameters, prepares it at a sample rate, then compares the
 * chosen factor and chunk or the processed samples. The responses are deltas or a short echo, so
 * delay and gain can be read straight from the output. Parameters have to be stored before
 * prepare, since the expected factor, chunk and load state are read right after it. Attention
 * messages outlive a single circuit and are cleared between cases.
 */
#include "tests/cabinets/cabinet_fixture.h"

#include "common/convolution/convolution_circuits.h"

namespace
{
struct CompositeConvolution : ::testing::Test
{
    cabfix::contentFolder content;

    void SetUp() override { testAttention::clear(); }

    std::unique_ptr<II_circuit> make(const juce::String& file, int target, int chunk, int radix, int head, bool dbl = false)
    {
        // The parameters are only stored here; the caller still has to run prepare with its sample
        // rate before reading the factor, the chunk or any audio.
        auto c = cabfix::make("composite_convolution", dbl);
        c->storeParameter("cFileName", file, true);
        c->storeParameter("iTargetMaxSampleRate", target, true);
        c->storeParameter("iConvolutionChunkSize", chunk, true);
        c->storeParameter("iAllowRadixChange", radix, true);
        c->storeParameter("iUsesHead", head, true);
        // The expected outputs take the file's samples at their written level, so a delta of 1
        // must come back as 1.
        c->storeParameter("iNormalizeAgainstRMS", 0, true);
        return c;
    }

    // A reference cast throws std::bad_cast if the circuit has another type, so a wrong type fails
    // the test instead of yielding a null pointer.
    static composite_convolution<float>& of(II_circuit& c) { return dynamic_cast<composite_convolution<float>&>(c); }
};
} // namespace

TEST_F(CompositeConvolution, FactorAndChunkFollowTheRates)
{
    ASSERT_TRUE(cabfix::writeWav(content.file("impulses/delta.wav"), cabfix::impulse(600, 0), 48000.0));
    struct row { double fs; int target, chunk, radix, factor, expectedChunk; };
    // The factor is the largest of 1, 2, 4 and 8 that fits fs / target: 96000 / 44100 = 2.18 gives
    // 2, and 384000 / 22050 = 17.4 stays at 8. A target of 0 or below gives 1. With radix 1 the
    // chunk shrinks by the factor and ends on a power of two: 200 at factor 8 would be 25 and
    // becomes 32. With radix 0 it keeps its size.
    const row rows[] = {
        { 44100, 44100, 256, 1, 1, 256 }, { 96000, 44100, 256, 1, 2, 128 }, { 96000, 44100, 256, 0, 2, 256 },
        { 192000, 22050, 256, 1, 8, 32 }, { 48000, 44100, 256, 1, 1, 256 }, { 48000, 0, 256, 1, 1, 256 },
        { 48000, -5, 256, 1, 1, 256 },    { 192000, 44100, 256, 1, 4, 64 }, { 192000, 22050, 200, 1, 8, 32 },
        { 384000, 22050, 256, 1, 8, 32 },
        // Below 16 samples the FFT has no set-up: the chunk is raised to 16.
        { 192000, 22050, 64, 1, 8, 16 },  { 44100, 44100, 3, 1, 1, 16 },
    };
    for (const auto& r : rows)
    {
        auto c = make("impulses/delta.wav", r.target, r.chunk, r.radix, 0);
        cabfix::prepare(*c, r.fs);
        EXPECT_TRUE(of(*c).isLoaded());
        EXPECT_EQ(of(*c).getFactor(), r.factor) << r.fs << " / " << r.target;
        EXPECT_EQ(of(*c).getChunk(), r.expectedChunk) << r.fs << " / " << r.target << " chunk " << r.chunk;
    }
}

TEST_F(CompositeConvolution, WithoutHeadAtFactorOneTheDelayIsTheChunk)
{
    // Written at the running rate, so the delta remains a single sample and the output can be
    // checked sample by sample.
    ASSERT_TRUE(cabfix::writeWav(content.file("impulses/delta.wav"), cabfix::impulse(600, 0), 44100.0));
    for (bool dbl : { false, true })
    {
        auto c = make("impulses/delta.wav", 44100, 256, 1, 0, dbl);
        cabfix::prepare(*c, 44100.0);
        const auto out = cabfix::run(*c, true, cabfix::impulse(1024, 0), {});
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR(out[(size_t) i].first, i == 256 ? 1.0f : 0.0f, 1e-5f) << i << (dbl ? " double" : " float");
    }

    // With the head the same response comes without delay.
    auto h = make("impulses/delta.wav", 44100, 256, 1, 1);
    // The input impulse sits at sample 3, not 0, so the output must follow the input position and
    // not merely start with a 1.
    cabfix::prepare(*h, 44100.0);
    const auto out = cabfix::run(*h, true, cabfix::impulse(600, 3), {});
    for (int i = 0; i < 600; ++i)
        ASSERT_NEAR(out[(size_t) i].first, i == 3 ? 1.0f : 0.0f, 1e-5f) << i;
}

template <int N>
std::vector<float> converterResponse(int length)
{
    // The identity callback leaves only the converter's own filtering in the result, which makes
    // it the reference for a delta convolved at the reduced rate. N is a template argument, so
    // callers must pick the instance with a branch.
    rateconverter<float, N> rc;
    rc.reset();
    std::vector<float> y((size_t) length);
    for (int i = 0; i < length; ++i)
        y[(size_t) i] = rc.process(i == 0 ? 1.0f : 0.0f, [](float v) { return v; });
    return y;
}

TEST_F(CompositeConvolution, AtFactorNTheDelayIsChunkTimesNPlusTheConverter)
{
    // A delta at the reduced rate: the output is the converter's own response,
    // delayed by chunk x N full-rate samples.
    ASSERT_TRUE(cabfix::writeWav(content.file("impulses/delta48.wav"), cabfix::impulse(2000, 0), 48000.0));
    // Both rates divide to 48000, the file's rate: 96000 / 2 and 192000 / 4. The delta therefore
    // stays one sample long at the reduced rate.
    struct row { double fs; int chunk, radix, factor, expectedChunk; };
    const row rows[] = { { 96000, 256, 1, 2, 128 }, { 96000, 256, 0, 2, 256 }, { 192000, 256, 1, 4, 64 } };
    for (const auto& r : rows)
    {
        auto c = make("impulses/delta48.wav", 44100, r.chunk, r.radix, 0);
        cabfix::prepare(*c, r.fs);
        ASSERT_EQ(of(*c).getFactor(), r.factor);
        ASSERT_EQ(of(*c).getChunk(), r.expectedChunk);
        const int delay = r.expectedChunk * r.factor;
        const int n = delay + 600;
        const auto ref = r.factor == 2 ? converterResponse<2>(n) : converterResponse<4>(n);
        for (bool mono : { true, false })
        {
            // The same circuit serves the mono and the stereo pass; without the reset, the tail of
            // the first would leak into the second.
            c->resetState();
            const auto out = cabfix::run(*c, mono, cabfix::impulse(n, 0), std::vector<float>((size_t) n, 0.0f));
            for (int i = 0; i < n; ++i)
            {
                // At 96000 with chunk 128 the delay is 128 x 2 = 256, so samples 0 to 255 are
                // silent and sample 256 equals ref[0].
                const float expected = i < delay ? 0.0f : ref[(size_t) (i - delay)];
                ASSERT_NEAR(out[(size_t) i].first, expected, 2e-5f) << "fs " << r.fs << " sample " << i;
                // Mono repeats the left result on the right; in stereo the silent right input must
                // stay silent.
                ASSERT_NEAR(out[(size_t) i].second, mono ? out[(size_t) i].first : 0.0f, 2e-5f) << i;
            }
        }
    }
}

TEST_F(CompositeConvolution, MissingFilePassesAudioThrough)
{
    for (const char* name : { "impulses/none.wav", "" })
    {
        // Cleared for each name, or the message from the first pass would satisfy the check in the
        // second.
        testAttention::clear();
        auto c = make(name, 44100, 256, 1, 0);
        cabfix::prepare(*c, 44100.0);
        EXPECT_FALSE(of(*c).isLoaded());
        EXPECT_TRUE(testAttention::messages().joinIntoString("\n").contains("Could not load file ")) << name;
        const auto out = cabfix::run(*c, false, { 0.5f, -0.25f, 1.0f }, { 0.1f, 0.2f, -0.3f });
        // Compared exactly, without tolerance: unloaded, the circuit must hand both channels
        // through unchanged.
        EXPECT_EQ(out[0], std::make_pair(0.5f, 0.1f));
        EXPECT_EQ(out[2], std::make_pair(1.0f, -0.3f));
    }
}

TEST_F(CompositeConvolution, ReloadParametersReloadAndRadixChangeWaits)
{
    ASSERT_TRUE(cabfix::writeWav(content.file("impulses/Delta.wav"), cabfix::impulse(600, 0), 48000.0));
    auto c = make("impulses/none.wav", 44100, 256, 1, 0);
    cabfix::prepare(*c, 96000.0);
    EXPECT_FALSE(of(*c).isLoaded());
    // Windows-style name, other letter case: found.
    c->setParameter("cFileName", "\\IMPULSES\\delta.wav", true, true);
    EXPECT_TRUE(of(*c).isLoaded());
    EXPECT_EQ(of(*c).getChunk(), 128);
    c->setParameter("iAllowRadixChange", 0, true, true);
    EXPECT_EQ(of(*c).getChunk(), 128);   // no reload yet
    // The value is the same 256 as before, yet setting it reloads. Only then does the stored radix
    // 0 take effect, and the chunk goes from 256 / 2 = 128 back to 256.
    c->setParameter("iConvolutionChunkSize", 256, true, true);
    EXPECT_EQ(of(*c).getChunk(), 256);
}

TEST_F(CompositeConvolution, StereoKeepsTheChannelsApart)
{
    ASSERT_TRUE(cabfix::writeWav(content.file("impulses/echo.wav"), { 1.0f, 0.0f, 0.5f }, 44100.0));
    // The head is needed here: four samples are fewer than one chunk of 16, so a delayed output
    // would not appear within the run.
    auto c = make("impulses/echo.wav", 44100, 16, 1, 1);
    cabfix::prepare(*c, 44100.0);
    // Left 1 at sample 0 gives 1 at 0 and 0.5 at 2. Right 2 at sample 1 gives 2 at 1 and 2 x 0.5 =
    // 1 at 3. The channels peak at different samples, so any crosstalk shows up where a zero is
    // expected.
    const auto out = cabfix::run(*c, false, { 1.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 2.0f, 0.0f, 0.0f });
    EXPECT_NEAR(out[0].first, 1.0f, 1e-6f);
    EXPECT_NEAR(out[2].first, 0.5f, 1e-6f);
    EXPECT_NEAR(out[0].second, 0.0f, 1e-6f);
    EXPECT_NEAR(out[1].second, 2.0f, 1e-6f);
    EXPECT_NEAR(out[3].second, 1.0f, 1e-6f);
    EXPECT_NEAR(out[1].first, 0.0f, 1e-6f);
}
