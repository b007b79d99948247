#include "tests/cabinets/cabinet_fixture.h"

#include "common/convolution/ircontent.h"
#include "common/convolution/irmixer.h"
#include "common/convolution/rateconverter.h"

#include <cmath>
#include <complex>

namespace
{
std::unique_ptr<juce::InputStream> wavStream(const std::vector<float>& samples, double rate)
{
    return std::make_unique<juce::MemoryInputStream>(cabfix::wavData(samples, rate), true);
}

// The mix of the rows as the convolver plays it: an impulse through it.
std::vector<float> playedResponse(irmixer& m, int length)
{
    std::vector<std::unique_ptr<irconvolver>> retired;
    m.installPending(retired);
    std::vector<float> out((size_t) length);
    m.convolver->reset();
    for (int i = 0; i < length; ++i)
        out[(size_t) i] = m.convolver->processSample(i == 0 ? 1.0f : 0.0f, 0);
    return out;
}
} // namespace

TEST(ImpulseMixer, DistanceDelayIsTheTravelTimeInSamples)
{
    struct row { float inches; float rate; int delay; };
    const row rows[] = { { 2.0f, 48000.0f, 7 }, { 0.0f, 48000.0f, 0 }, { 10.0f, 44100.0f, 33 }, { 2.0f, 96000.0f, 14 } };
    for (const auto& r : rows)
    {
        irmixer m;
        m.resetComponents(r.rate, 500.0f, true);
        m.loadComponent(0, wavStream(cabfix::impulse(64, 0), r.rate), nullptr, r.inches, 0.0f);
        EXPECT_EQ(m.rows[0].delay, r.delay) << r.inches << " in at " << r.rate;
        EXPECT_EQ(m.rows[0].samples.size, 64);
    }
}

TEST(ImpulseMixer, RowIsTheFullConvolutionOfRecordingAndMicrophone)
{
    const float rate = 48000.0f;
    const auto rec = cabfix::decaying(1000, rate, 1);
    const auto mic = cabfix::decaying(200, rate, 2);
    irmixer m;
    m.resetComponents(rate, 500.0f, true);
    m.loadComponent(0, wavStream(rec, rate), wavStream(mic, rate), 0.0f, 0.0f);
    ASSERT_EQ(m.rows[0].samples.size, 1200);
    EXPECT_EQ(m.rows[0].samples[1199], 0.0f);
    for (int k : { 0, 1, 199, 500, 1198 })
    {
        double ref = 0.0;
        for (int i = 0; i < 200; ++i)
            if (k - i >= 0 && k - i < 1000)
                ref += (double) mic[(size_t) i] * rec[(size_t) (k - i)];
        EXPECT_NEAR(m.rows[0].samples[k], ref, 1e-5) << k;
    }

    // Without a decodable microphone the row is the recording alone; without a
    // decodable recording the row stays empty.
    m.loadComponent(1, wavStream(rec, rate), std::make_unique<juce::MemoryInputStream>("not audio", 9, true), 0.0f, 0.0f);
    EXPECT_EQ(m.rows[1].samples.size, 1000);
    m.loadComponent(2, std::make_unique<juce::MemoryInputStream>("junk", 4, true), wavStream(mic, rate), 0.0f, 0.0f);
    EXPECT_EQ(m.rows[2].samples.size, 0);
}

TEST(ImpulseMixer, TruncationCapsTheMix)
{
    irmixer m;
    m.resetComponents(48000.0f, 500.0f, true);
    m.loadComponent(0, wavStream(cabfix::decaying(4000, 48000.0f, 3), 48000.0f), nullptr, 2.0f, 0.0f);
    m.rebuild(true);
    EXPECT_EQ(m.getMixLength(), 4007);
    m.truncationMs = 15.0f;
    m.rebuild(true);
    EXPECT_EQ(m.getMixLength(), 720);
    m.truncationMs = 0.0f;
    m.rebuild(true);
    EXPECT_EQ(m.getMixLength(), 0);
    std::vector<std::unique_ptr<irconvolver>> retired;
    m.installPending(retired);
    EXPECT_FALSE(m.convolver->isLoaded());
}

TEST(ImpulseMixer, InstalledLevelIsIndependentOfTheIrNormalisationOption)
{
    // Either way the installed response is 0.0017398191 x 44100 / (rms x rate) x gain.
    const float rate = 48000.0f;
    const auto rec = cabfix::decaying(600, rate, 4);
    double sum = 0.0;
    for (float v : rec)
        sum += (double) v * v;
    const double rms = std::sqrt(sum / rec.size());
    for (bool option : { false, true })
    {
        setIRnormalizationOption(option);
        irmixer m;
        m.resetComponents(rate, 500.0f, true);
        m.loadComponent(0, wavStream(rec, rate), nullptr, 0.0f, -6.0f);
        m.rebuild(true);
        const auto played = playedResponse(m, 600);
        const double expected = 0.0017398191 * 44100.0 / (rms * rate) * std::exp(-6.0 * 0.1155268);
        for (int i : { 0, 10, 299 })
            EXPECT_NEAR(played[(size_t) i], expected * rec[(size_t) i], 1e-6) << option << " " << i;
    }
    setIRnormalizationOption(false);
    irmixer m;
    EXPECT_EQ(m.componentNormalisation(nullptr, 0), 1.0f);
    const float zeros[4] = {};
    EXPECT_EQ(m.componentNormalisation(zeros, 4), 1.0f);
}

TEST(ImpulseMixer, GainChangeRebuildsOnlyWhenTheGainDiffers)
{
    const float rate = 48000.0f;
    irmixer m;
    m.resetComponents(rate, 500.0f, true);
    m.loadComponent(0, wavStream(cabfix::decaying(2000, rate, 5), rate), nullptr, 0.0f, 0.0f);
    m.rebuild(true);
    const auto before = playedResponse(m, 2000);
    EXPECT_FALSE(m.setComponentGainDb(0, 0.0f));
    ASSERT_TRUE(m.setComponentGainDb(0, -8.656f));   // gain e^-1
    const auto after = playedResponse(m, 2000);
    for (int i : { 0, 100, 1999 })
        EXPECT_NEAR(after[(size_t) i], before[(size_t) i] * std::exp(-1.0f), 1e-6f);
    EXPECT_TRUE(m.setComponentGainDb(0, (float) -3.4028234663852886e38));
    EXPECT_EQ(m.rows[0].gain, 0.0f);
}

TEST(ImpulseHelpers, ResampleImpulseBuffer)
{
    alignedbuffer<float> src(8), dst;
    for (int i = 0; i < 8; ++i)
        src[i] = (float) (i * i) - 3.0f;
    resampleImpulseBuffer(src, 48000.0f, dst, 96000.0f, true);
    // the kernel's reach before the first sample and after the last: 2.5 source samples each
    const int lead = resampleLead(48000.0f, 96000.0f);
    ASSERT_EQ(lead, 5);
    ASSERT_EQ(dst.size, lead + 16 + 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(dst[lead + 2 * i], src[i] * 0.5f) << i;

    resampleImpulseBuffer(src, 44100.0f, dst, 44100.0f, true);
    ASSERT_EQ(dst.size, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dst[i], src[i]);

    alignedbuffer<float> one(1);
    one[0] = 0.75f;
    resampleImpulseBuffer(one, 96000.0f, dst, 44100.0f, false);
    ASSERT_EQ(resampleLead(96000.0f, 44100.0f), 1);
    ASSERT_EQ(dst.size, 3);
    EXPECT_FLOAT_EQ(dst[1], 0.75f);

    alignedbuffer<float> none;
    resampleImpulseBuffer(none, 96000.0f, dst, 44100.0f, false);
    EXPECT_EQ(dst.size, 0);
}

// A response resampled keeps its magnitude through the band, at its lowest levels too: a
// response starting on its largest sample (as every minimum-phase one does) lost the part
// of that sample the kernel spreads before the start, 2.5 dB of an impulse at every
// frequency and tens of dB at a cabinet's low end.
TEST(ImpulseHelpers, ResampledResponseKeepsItsMagnitude)
{
    const auto magnitudeDb = [](const alignedbuffer<float>& x, double f, double rate) {
        std::complex<double> acc = 0.0;
        for (int i = 0; i < x.size; ++i)
            acc += (double) x[i] * std::polar(1.0, -2.0 * juce::MathConstants<double>::pi * f * i / rate);
        return 20.0 * std::log10(std::max(std::abs(acc), 1e-30));
    };
    using shape = float (*)(int);
    const shape impulse = [](int i) { return i == 0 ? 0.5f : 0.0f; };
    // a first difference: -52 dB at 40 Hz under its 0 dB top
    const shape difference = [](int i) { return i == 0 ? 0.5f : (i == 1 ? -0.5f : 0.0f); };
    const shape decaying = [](int i) { return 0.5f * std::exp(-i / 40.0f) * std::cos(0.3f * i); };
    struct row
    {
        const char* name;
        shape sample;
        float from, to;
        double low, high;   // dB allowed up to 1 kHz, and at 5 and 10 kHz
    };
    // Twice the rate keeps every source sample: exact in the low band, the kernel 0.08 dB low
    // at 10 kHz. Between 44.1 and 48 kHz the kernel's images fold what a response holds near
    // the top of the band, a little of it down to the low end of a response as bright as a
    // first difference.
    const row rows[] = {
        { "impulse", impulse, 48000.0f, 96000.0f, 0.01, 0.1 },
        { "difference", difference, 48000.0f, 96000.0f, 0.01, 0.1 },
        { "decaying", decaying, 48000.0f, 96000.0f, 0.01, 0.1 },
        { "impulse", impulse, 48000.0f, 44100.0f, 0.05, 0.5 },
        { "impulse", impulse, 44100.0f, 48000.0f, 0.05, 0.5 },
        { "difference", difference, 48000.0f, 44100.0f, 0.5, 0.6 },
        { "decaying", decaying, 48000.0f, 44100.0f, 0.05, 0.5 },
        { "decaying", decaying, 44100.0f, 48000.0f, 0.05, 0.5 },
    };
    for (const auto& r : rows)
    {
        alignedbuffer<float> src(512), dst;
        for (int i = 0; i < src.size; ++i)
            src[i] = r.sample(i);
        resampleImpulseBuffer(src, r.from, dst, r.to, true);
        // with keepEnergy the sums, and so the magnitudes, compare directly
        for (double f : { 40.0, 200.0, 1000.0, 5000.0, 10000.0 })
            EXPECT_NEAR(magnitudeDb(dst, f, r.to), magnitudeDb(src, f, r.from), f > 1000.0 ? r.high : r.low)
                << r.name << " " << r.from << " -> " << r.to << " at " << f << " Hz";
    }
}

TEST(ImpulseHelpers, DecibelsAndDescriptors)
{
    EXPECT_NEAR(gainToDb(std::exp(1.0)), 8.656, 1e-12);
    EXPECT_EQ(gainToDb(0.0), -3.4028234663852886e38);
    EXPECT_EQ(dbToGainF((float) -3.4028234663852886e38), 0.0f);

    genfilter<float> f;
    ircontent::setFromDescriptor(f, 48000.0, "T=lp  F=5000 Q=0.7 DB=3", 2.0);
    EXPECT_EQ(f.type, "lp");
    EXPECT_DOUBLE_EQ(f.frequency, 5000.0);
    EXPECT_NEAR(f.q, 0.7, 1e-12);
    EXPECT_DOUBLE_EQ(f.gainDb, 6.0);
    ircontent::setFromDescriptor(f, 48000.0, "t=hs", 1.0);
    EXPECT_DOUBLE_EQ(f.frequency, 1000.0);
    EXPECT_DOUBLE_EQ(f.q, 0.5);
    EXPECT_DOUBLE_EQ(f.gainDb, 0.0);

    struct row { const char* pos; double inches; };
    const row rows[] = { { "50, 50", 3.2 }, { "50,50", 3.2 }, { "63, 50", 3.2 }, { "50, 92", 0.8 },
                         { "50, 93", 0.25 }, { "50, 120", 15.0 }, { "56.5 50", 3.2 } };
    for (const auto& r : rows)
        EXPECT_NEAR(ircontent::distanceFromPos(r.pos), r.inches, 1e-9) << r.pos;
}

TEST(ImpulseHelpers, LegacyRewrites)
{
    EXPECT_EQ(ircontent::rewriteLegacyCabinet("cabs/80's kr77 1x12"), "cabs/KR77 Prototype 1x12");
    EXPECT_EQ(ircontent::rewriteLegacyCabinet(juce::String(juce::CharPointer_UTF8("cabs/M\xc3\xa4rz Early KR77"))),
              "cabs/Marz KR77 Prototype");
    EXPECT_EQ(ircontent::rewriteLegacyMicrophone("mikes/Shure SM57 (Lowcut M)"), "mikes/SM57 (M)");
    EXPECT_EQ(ircontent::rewriteLegacyMicrophone("mikes/No Mike"), "mikes/No Mic");
    EXPECT_EQ(ircontent::rewriteLegacyMicrophone("mikes/royer R121"), "mikes/R121");
}

// ---------------------------------------------------------------- rate converter

template <int N>
void checkConverterGroups()
{
    rateconverter<float, N> rc;
    rc.reset();
    std::vector<float> seen;
    std::vector<int> at;
    for (int i = 1; i <= 4 * N; ++i)
    {
        const float y = rc.process((float) i, [&](float v) { seen.push_back(v); at.push_back(i); return v; });
        if (i <= N)
        {
            EXPECT_NEAR(y, 0.0f, 1e-6f) << "N=" << N << " call " << i;
        }
    }
    ASSERT_EQ((int) seen.size(), 4) << N;
    for (int g = 0; g < 4; ++g)
    {
        EXPECT_EQ(at[(size_t) g], (g + 1) * N) << "N=" << N;
        const float mean = (float) (g * N) + (N + 1) * 0.5f;   // of g N + 1 .. g N + N
        EXPECT_NEAR(seen[(size_t) g], mean, 1e-5f) << "N=" << N << " group " << g;
    }
}

TEST(RateConverter, ConvolutionRunsOnceEveryNWithTheGroupMean)
{
    checkConverterGroups<2>();
    checkConverterGroups<3>();
    checkConverterGroups<5>();
    checkConverterGroups<8>();
}

// A constant c settles at c times the low-pass's gain at DC.
template <typename T, int N>
void checkSettledDc(double tolerance)
{
    rateconverter<T, N> rc;
    rc.reset();
    double y = 0.0;
    for (int i = 0; i < 20000; ++i)
        y = (double) rc.process(T(0.5), [](float v) { return v; });
    EXPECT_NEAR(y, 0.5 * std::abs(rc.lowpass.response(0.0)), tolerance) << N;
    EXPECT_GT(std::abs(rc.lowpass.response(0.0)), 0.85) << N;
}

TEST(RateConverter, ConstantPassesAtTheLowPassDcGain)
{
    checkSettledDc<float, 2>(1e-4);
    checkSettledDc<float, 7>(1e-4);
    checkSettledDc<double, 3>(1e-6);
    checkSettledDc<double, 8>(1e-6);
}

TEST(RateConverter, LowPassCutsAtTheReducedNyquist)
{
    rateconverter<float, 4> rc;
    EXPECT_GT(std::abs(rc.lowpass.response(0.1)), 0.85);     // pass band
    EXPECT_LT(std::abs(rc.lowpass.response(0.2)), 0.01);     // beyond 1/8 of the rate
}

TEST(RateConverter, DoubleVariantMatchesFloatVariant)
{
    rateconverter<float, 4> f;
    rateconverter<double, 4> d;
    const auto x = cabfix::decaying(400, 48000.0f, 9);
    for (float v : x)
    {
        const float a = f.process(v, [](float s) { return 0.5f * s; });
        const double b = d.process((double) v, [](float s) { return 0.5f * s; });
        ASSERT_NEAR(a, b, 1e-5);
    }
}
