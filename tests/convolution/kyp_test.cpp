/*
 * Checks the KYP matching chain on small made-up inputs: tuning keys read from XML, profile bytes
 * read from memory, spectra gathered by analysers and the filter designed from them. An analyser
 * is fed with pushed samples, a written WAV file or a ready spectrum; an input and an output
 * analyser then go into a design, which leaves its curve in display and its taps in impulse, and
 * the tests read those fields directly. Expected numbers are worked out by hand or from
 * closed-form biquads, so a changed default, limit or rounding step shows up here.
 */
#include "common/engine/audiofile/frequencymatcher.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/audiofile/kyptuning.h"
#include "common/engine/audiofile/kypanalyser.h"
#include "tests/support/attention_capture.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <complex>
#include <random>

namespace
{
// parseXML returns null for text that does not parse and the callers dereference the result at
// once, so the attributes must be well formed, quotes included. The element is a temporary that
// lives to the end of the calling statement.
std::unique_ptr<juce::XmlElement> section(const juce::String& attributes)
{
    return juce::parseXML("<output_options " + attributes + "/>");
}

// A ".kypprofile" image: metadata tree, then the float spectrum.
juce::MemoryBlock profileBytes(int values, double rate, juce::var creationMethod, juce::uint32 claimedBytes = 0)
{
    juce::ValueTree meta("kypprofile");
    meta.setProperty("samplerate", rate, nullptr);
    // A void var leaves the property out altogether, which is a different input from a stored 0;
    // ProfileReading tries both.
    if (! creationMethod.isVoid())
        meta.setProperty("creationmethod", creationMethod, nullptr);
    juce::MemoryOutputStream metaBytes;
    meta.writeToStream(metaBytes);
    juce::MemoryOutputStream out;
    // writeInt is little-endian, so the first byte of the image is the low byte of this marker.
    // ProfileReading flips bits in that byte to spoil it.
    out.writeInt(static_cast<int>(0x59264485u));
    out.writeInt(static_cast<int>(metaBytes.getDataSize()));
    out.write(metaBytes.getData(), metaBytes.getDataSize());
    out.writeInt(static_cast<int>(0x15583726u));
    // claimedBytes changes only the stated length, never the data. With 0 the true length is
    // written, 64 for 16 values; 0x7ffffff0 announces almost 2 GiB with the same 64 bytes behind
    // it.
    out.writeInt(static_cast<int>(claimedBytes != 0 ? claimedBytes : static_cast<juce::uint32>(values * 4)));
    // Value 1 is 0.501, the number ProfileReading looks for after loading.
    for (int i = 0; i < values; ++i)
        out.writeFloat(0.5f + 0.001f * i);
    return out.getMemoryBlock();
}

// Gives each test its own randomly named temporary folder and collects the messages sent to the
// audio file sink as "title: text".
class KypTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("tw_kyp_" + juce::String(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(dir.createDirectory());
        setAudioFileMessageSink([this](juce::Component*, const juce::String& text, const juce::String& title)
                                { messages.add(title + ": " + text); });
    }
    void TearDown() override
    {
        // The sink's lambda captures this, so it has to be replaced before the fixture is
        // destroyed; a later message would otherwise be added to a dead list.
        setAudioFileMessageSink({});
        dir.deleteRecursively();
    }
    juce::File dir;
    juce::StringArray messages;
};

// y = biquad(x) in double (RBJ forms), and its magnitude at f.
struct Biquad
{
    // The factories fill these five by position, so their order matters. They are already divided
    // by a0.
    double b0, b1, b2, a1, a2;
    // Filter memory carried from one process call to the next: use one object per signal.
    // magnitude does not touch it.
    double z1 = 0, z2 = 0;
    static Biquad peaking(double f, double q, double db, double fs)
    {
        // A is the square root of the wanted gain, since the gain at f comes out as A * A: 6 dB
        // gives A = 1.41 and a gain of 1.995.
        const double A = std::pow(10.0, db / 40.0), w = 2 * M_PI * f / fs, al = std::sin(w) / (2 * q);
        const double a0 = 1 + al / A;
        return { (1 + al * A) / a0, -2 * std::cos(w) / a0, (1 - al * A) / a0, -2 * std::cos(w) / a0, (1 - al / A) / a0 };
    }
    static Biquad lowShelf(double f, double db, double fs)
    {
        // The sqrt(2) / 2 factor stands for a Q of 1 / sqrt(2). The gain is A * A at 0 Hz and 1 at
        // half the sample rate, so -4 dB gives 0.631 at the bottom.
        const double A = std::pow(10.0, db / 40.0), w = 2 * M_PI * f / fs, al = std::sin(w) / 2 * std::sqrt(2.0);
        const double c = std::cos(w), sa = 2 * std::sqrt(A) * al;
        const double a0 = (A + 1) + (A - 1) * c + sa;
        return { A * ((A + 1) - (A - 1) * c + sa) / a0, 2 * A * ((A - 1) - (A + 1) * c) / a0,
                 A * ((A + 1) - (A - 1) * c - sa) / a0, -2 * ((A - 1) + (A + 1) * c) / a0,
                 ((A + 1) + (A - 1) * c - sa) / a0 };
    }
    double process(double x)
    {
        const double y = b0 * x + z1;
        // Transposed direct form II: z1 needs the old z2, so it must be updated before z2 is
        // overwritten.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    double magnitude(double f, double fs) const
    {
        // z is the one-sample delay e^(-jw), hence the minus sign and the rising powers below.
        const std::complex<double> z = std::polar(1.0, -2 * M_PI * f / fs);
        return std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z));
    }
};
} // namespace

TEST(KypTuning, AnalyserKeysAndLimits)
{
    struct Case
    {
        const char* attributes;
        double rate;
        int chunk, smoothing, smoothingUpper, lowerHz;
    };
    // The chunk size comes out as a power of two, but not simply rounded down: 20000 gives 16384
    // and 100 gives 128. The rate matters too: 65536 stays as it is at 96 kHz and doubles at 192
    // kHz, while 16384 becomes four times as large at 200 kHz. Smoothing is held to 2 .. 200, and
    // its upper value follows the lower one when its own key is absent.
    const Case cases[] = {
        { "", 48000, 16384, 20, 20, 2000 },
        { "AnalyzisChunkSize=\"20000\"", 48000, 16384, 20, 20, 2000 },
        { "AnalyzisChunkSize=\"100\"", 48000, 128, 20, 20, 2000 },
        { "AnalyzisChunkSize=\"65536\"", 96000, 65536, 20, 20, 2000 },
        { "AnalyzisChunkSize=\"65536\"", 192000, 131072, 20, 20, 2000 },
        { "AnalyzisChunkSize=\"16384\"", 200000, 65536, 20, 20, 2000 },
        { "SmoothingParameter=\"500\"", 44100, 16384, 200, 200, 2000 },
        { "SmoothingParameter=\"1\" SmoothingParameterUpper=\"7\"", 44100, 16384, 2, 7, 2000 },
        { "LowerSmoothingHz=\"50\"", 44100, 16384, 20, 20, 100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        kypAnalyserTuning t;
        readKypAnalyserTuning(*section(c.attributes), c.rate, t);
        EXPECT_EQ(t.AnalyzisChunkSize, c.chunk);
        EXPECT_EQ(t.SmoothingParameter, c.smoothing);
        EXPECT_EQ(t.SmoothingParameterUpper, c.smoothingUpper);
        EXPECT_EQ(t.LowerSmoothingHz, c.lowerHz);
    }
}

TEST(KypTuning, FilterKeysAndDampingSwitch)
{
    kypFilterTuning t;
    readKypFilterTuning(*section("m_fExtremePowerDampingThresholdDb=\"3\" m_iPlayerFFTChunkSize=\"300.7\""), t);
    // Damping has no switch key here: giving the threshold turns it on.
    EXPECT_TRUE(t.dampingEnabled);
    EXPECT_EQ(t.m_fExtremePowerDampingThresholdDb, 3.0);
    EXPECT_EQ(t.m_iPlayerFFTChunkSize, 300);
    // The same object is read into again on purpose. Keys absent from the second section must go
    // back to their defaults (damping off, threshold 20) instead of keeping the 3.0 from the
    // first.
    readKypFilterTuning(*section("m_bNormalizeIR=\"1\""), t);
    EXPECT_FALSE(t.dampingEnabled);
    EXPECT_EQ(t.m_fExtremePowerDampingThresholdDb, 20.0);
    EXPECT_TRUE(t.m_bNormalizeIR);
    EXPECT_TRUE(t.m_bPerceptualNormalization);
}

TEST_F(KypTest, MissingTuningFileKeepsDefaultsAndSaysSo)
{
    // The captured messages outlive a single test, so they are cleared before exactly one is
    // expected.
    testAttention::clear();
    kypAnalyserTuning t;
    EXPECT_FALSE(readKypAnalyserTuning("no_such_section_here", 48000.0, t));
    ASSERT_EQ(testAttention::messages().size(), 1);
    EXPECT_EQ(testAttention::messages()[0],
              "Error opening settings file for KYP engine. Using default entered when very tired.");
    // This is the value the struct starts with. A section that exists but lacks the key gives 20
    // instead, as AnalyserKeysAndLimits shows, so the two defaults must not be merged.
    EXPECT_EQ(t.SmoothingParameter, 40);
    EXPECT_EQ(t.AnalyzisChunkSize, 16384);
}

TEST_F(KypTest, ProfileReading)
{
    juce::Component parent;
    struct Case
    {
        juce::MemoryBlock bytes;
        bool ok;
        int values;
        bool notice;
    };
    juce::MemoryBlock wrongMagic = profileBytes(16, 44100.0, 1);
    static_cast<char*>(wrongMagic.getData())[0] ^= 0x55;
    // The wrong-magic entry is picked out below by its index 3, so keep its place when adding
    // cases. A missing creation method and a stored 0 both load but raise a notice; the failing
    // images raise none.
    const Case cases[] = {
        { profileBytes(8192, 44100.0, 1), true, 8192, false },
        { profileBytes(64, 48000.0, juce::var()), true, 64, true },
        { profileBytes(64, 48000.0, 0), true, 64, true },
        { wrongMagic, false, 0, false },
        // A length beyond the bytes present, and a spectrum that is no power of two.
        { profileBytes(16, 44100.0, 1, 0x7ffffff0u), false, 0, false },
        { profileBytes(100, 44100.0, 1), false, 0, false },
    };
    for (const auto& c : cases)
    {
        messages.clear();
        // false means the stream reads the block in place, which works because the case outlives
        // it.
        juce::MemoryInputStream in(c.bytes, false);
        double rate = -1.0;
        alignedbuffer<double> spectrum;
        EXPECT_EQ(loadProfile(in, rate, spectrum, &parent, "my profile"), c.ok);
        EXPECT_EQ(spectrum.size, c.values);
        EXPECT_EQ(messages.size(), c.notice ? 1 : 0);
        if (c.ok)
        {
            EXPECT_GT(rate, 0.0);
            EXPECT_FLOAT_EQ(static_cast<float>(spectrum[1]), 0.501f);
            spectrumanalyser a(rate, spectrum);
            // A profile holds half a transform, so 8192 values mean an fftSize of 16384.
            EXPECT_EQ(a.fftSize, 2 * c.values);
            EXPECT_TRUE(a.analysed);
        }
        else if (&c == &cases[3])
        {
            EXPECT_EQ(in.getPosition(), 0);   // set back after a wrong magic
        }
    }

    // Inside a packed archive name, or with no parent: no notice.
    messages.clear();
    // Here the block is a temporary, so the stream has to keep its own copy (true).
    juce::MemoryInputStream in(profileBytes(64, 48000.0, juce::var()), true);
    double rate = 0;
    alignedbuffer<double> s;
    EXPECT_TRUE(loadProfile(in, rate, s, &parent, "pack.sa/old"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(KypTest, AnalyserChunksThresholdAndAverage)
{
    spectrumanalyser strict("x", 48000.0, 1.0, -36.0);
    const int N = strict.fftSize;
    // Exactly one chunk of samples. A level of 0.01 is -40 dB, under the -36 dB threshold, so the
    // finished chunk is dropped.
    for (int i = 0; i < N; ++i)
        strict.pushSample(i % 2 == 0 ? 0.01f : -0.01f);   // mean level 0.01, below -36 dB
    EXPECT_TRUE(strict.lastChunkRejected);
    EXPECT_EQ(strict.getNumChunks(), 0);
    strict.processChunks();
    // With no chunk accepted the average is a neutral 1.0, which leaves later ratios usable.
    for (int k = 0; k < N / 2; ++k)
        ASSERT_EQ(strict.average[k], 1.0);

    spectrumanalyser all("x", 48000.0, 1.0, -192.0);
    for (int i = 0; i < N; ++i)
        all.pushSample(0.0f);
    EXPECT_EQ(all.getNumChunks(), 1);
    all.processChunks();
    // Digital silence has no logarithm; it is stored as the -192 dB floor, and a threshold at that
    // floor still accepts it.
    EXPECT_EQ((*all.chunks[0].db)[5], -192.0);

    // Pushing far more than the wanted duration never grows the storage.
    const int capacity = static_cast<int>(all.chunks.capacity());
    for (int i = 0; i < N * (capacity + 5); ++i)
        all.pushSample(0.25f);
    EXPECT_EQ(all.getNumChunks(), capacity);
    EXPECT_EQ(static_cast<int>(all.chunks.capacity()), capacity);

    spectrumanalyser none("x", 48000.0, juce::String());
    // Without a source the average is filled with the second argument and the analyser stays
    // unanalysed.
    none.analyseFile(nullptr, 0.5, false);
    EXPECT_FALSE(none.analysed);
    for (int k = 0; k < none.fftSize / 2; ++k)
        ASSERT_EQ(none.average[k], 0.5);
}

TEST_F(KypTest, ResampledCopyPadsWithTheTopTenth)
{
    // A straight ramp makes resampling easy to check: the value at any position, even between
    // bins, is 1 + 0.001 * position.
    alignedbuffer<double> s(8192);
    for (int k = 0; k < 8192; ++k)
        s[k] = 1.0 + 0.001 * k;
    spectrumanalyser a(44100.0, s);
    auto b = a.resampledCopy(48000.0, 16384);
    ASSERT_EQ(b->average.size, 8192);
    EXPECT_EQ(b->sampleRate, 48000.0);
    EXPECT_EQ(b->fftSize, 16384);
    // 7526 resampled values, then their mean over 6773 .. 7525.
    double mean = 0;
    // 8192 * 44100 / 48000 = 7526.4, so 7526 bins have source data. The mean starts at nine tenths
    // of that, 6773.
    for (int i = 6773; i < 7526; ++i)
        mean += b->average[i];
    mean /= 7526 - 6773;
    for (int i = 7526; i < 8192; ++i)
        ASSERT_NEAR(b->average[i], mean, 1e-12) << i;
    // Bin 7525 reads source position 8190.48, close to the last bin, and so should be about 9.190.
    // The tolerance equals one source bin of the ramp.
    EXPECT_NEAR(b->average[7525], 1.0 + 0.001 * 7525 * 48000.0 / 44100.0, 1e-3);
}

// A recording filtered by a known EQ, matched with amount 1 and no smoothing,
// gives back that EQ within 1 dB from 100 Hz to 8 kHz (up to a constant offset).
TEST_F(KypTest, MatchRecoversAKnownEq)
{
    const double fs = 48000.0;
    const int frames = 16384 * 40;
    // A fixed seed gives the same noise in each run of a given build. White noise puts energy in
    // every band, so the output / input ratio is well defined throughout.
    std::mt19937 rng(77);
    std::normal_distribution<float> d(0.0f, 0.2f);
    std::vector<float> x(static_cast<std::size_t>(frames));
    for (auto& v : x)
        v = d(rng);
    Biquad peak = Biquad::peaking(1000.0, 1.0, 6.0, fs);
    Biquad shelf = Biquad::lowShelf(200.0, -4.0, fs);
    juce::AudioBuffer<float> y(1, frames);
    for (int i = 0; i < frames; ++i)
        y.setSample(0, i, static_cast<float>(shelf.process(peak.process(x[static_cast<std::size_t>(i)]))));
    const auto target = dir.getChildFile("target.wav");
    {
        // The inner scope destroys the writer, which completes the WAV header, before the file is
        // read as the target.
        juce::WavAudioFormat wf;
        std::unique_ptr<juce::AudioFormatWriter> w(wf.createWriterFor(new juce::FileOutputStream(target), fs, 1, 32, {}, 0));
        ASSERT_TRUE(w);
        w->writeFromAudioSampleBuffer(y, 0, frames);
    }

    frequencymatcher m("eq_test");
    m.setInputAnalyser(fs, frames / fs, -192.0, "");
    // 655360 frames are exactly 1280 blocks of 512, so the last block ends at the end of x.
    for (int pos = 0; pos < frames; pos += 512)
        m.pushInputBlock(x.data() + pos, 512);
    EXPECT_NEAR(m.getProgress(), 1.0, 1e-9);
    m.setOutputAnalyser(fs, target.getFullPathName(), "");
    m.computeMatch(1.0, 0.0, fs, nullptr, nullptr, true);
    ASSERT_TRUE(m.matchFilter);
    const auto& c = m.matchFilter->display;
    const int N = m.matchFilter->fftSize;
    ASSERT_EQ(c.size, N / 2);

    const int lo = static_cast<int>(100.0 * N / fs), hi = static_cast<int>(8000.0 * N / fs);
    // The design fixes its own overall level, so the mean difference is removed first and only the
    // shape is compared. 8.656 * ln is close to decibels (a factor of 2 gives 6.00) and is applied
    // to both sides alike.
    double offset = 0;
    for (int k = lo; k <= hi; ++k)
        offset += 8.656 * std::log(c[k]) - 8.656 * std::log(peak.magnitude(k * fs / N, fs) * shelf.magnitude(k * fs / N, fs));
    offset /= hi - lo + 1;
    double worst = 0;
    for (int k = lo; k <= hi; ++k)
    {
        const double want = 8.656 * std::log(peak.magnitude(k * fs / N, fs) * shelf.magnitude(k * fs / N, fs));
        worst = std::max(worst, std::abs(8.656 * std::log(c[k]) - offset - want));
    }
    EXPECT_LT(worst, 1.0);

    // The installed impulse response runs once enabled.
    EXPECT_FALSE(m.isMatchActive());
    // computeMatch installs the filter but leaves it off; it becomes active only through this
    // call.
    m.setMatchEnabled(true);
    EXPECT_TRUE(m.isMatchActive());
    EXPECT_GT(m.matchFilter->impulse.size, 1);
    std::vector<float> block(256, 0.0f);
    block[0] = 1.0f;
    EXPECT_TRUE(m.processMatchBlock(block.data(), 256, 0));
    for (float v : block)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(KypTest, FlatCurvesGiveAUnitImpulse)
{
    // Neither side analysed: flat curve, single-sample impulse of 1.
    frequencymatcher m("flat_test");
    // No samples are pushed and the target file does not exist, so both sides stay at their
    // fallback spectra.
    m.setInputAnalyser(48000.0, 1.0, -36.0, "");
    m.setOutputAnalyser(48000.0, dir.getChildFile("missing.wav").getFullPathName(), "");
    m.computeMatch(1.0, 0.5, 48000.0, nullptr, nullptr, false);
    ASSERT_TRUE(m.matchFilter);
    ASSERT_EQ(m.matchFilter->impulse.size, 1);
    EXPECT_EQ(m.matchFilter->impulse[0], 1.0f);
    // Even a single tap is loaded into the convolver, so processing needs no special case for a
    // flat match.
    EXPECT_TRUE(m.matchFilter->convolver.isLoaded());
    EXPECT_EQ(m.matchFilter->convolver.blockSize, 512);
}

// Tiny transforms at a high rate put bin(30) and bin(1000) at 1: the weighted
// means have no bins and r = 0.1^(1/(m-1)) has no value; each term then does
// nothing instead of producing NaN.
TEST_F(KypTest, DegenerateBandsGiveFiniteCurves)
{
    alignedbuffer<double> a(4), b(4);
    for (int k = 0; k < 4; ++k)
    {
        a[k] = 1.0 + k;
        b[k] = 2.0 + 3.0 * k;
    }
    // Four values mean an fftSize of 8 and bins 24 kHz apart. The output / input ratios run 2,
    // 2.5, 2.67, 2.75, so the curve is not flat.
    spectrumanalyser in(192000.0, a), out(192000.0, b);
    matchfilter f(192000.0, nullptr, 192000.0, "", "");
    // Damping and the low clip are switched on so that their band averages are exercised on these
    // few bins as well.
    f.tuning.dampingEnabled = true;
    f.tuning.m_iLowerPowerClipHz = 10;
    f.design(in, out, nullptr, 1.0, 0.0, 192000.0, nullptr);
    for (int k = 0; k < f.display.size; ++k)
        ASSERT_TRUE(std::isfinite(f.display[k]) && f.display[k] > 0.0) << k;
    for (int i = 0; i < f.impulse.size; ++i)
        ASSERT_TRUE(std::isfinite(f.impulse[i])) << i;
}

TEST_F(KypTest, RateChangesResampleFromTheHigherRateOriginal)
{
    alignedbuffer<float> ir(3000);
    for (int i = 0; i < 3000; ++i)
        ir[i] = std::exp(-0.002f * i) * std::sin(0.05f * i);
    frequencymatcher m("rate_test");
    m.matchFilter = std::make_unique<matchfilter>(96000.0, &ir, 96000.0, "t", "rate_test");
    m.setupMatchFilter(44100.0);
    EXPECT_EQ(m.matchFilter->sampleRate, 44100.0);
    EXPECT_EQ(m.matchFilter->highRate, 96000.0);
    // 3000 * 0.459375 = 1378.125, cut to 1378.
    EXPECT_EQ(m.matchFilter->impulse.size, static_cast<int>(3000 * (44100.0f / 96000.0f)));
    // Going back up must return the stored 96 kHz samples bit for bit, which resampling the 44.1
    // kHz version could not do. That is why highRate stays at 96000 above.
    m.setupMatchFilter(96000.0);
    ASSERT_EQ(m.matchFilter->impulse.size, 3000);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(m.matchFilter->impulse[i], ir[i]) << i;
    EXPECT_TRUE(m.matchFilter->convolver.isLoaded());
}

// Curve steps of the design on finished spectra (44.1 kHz, N = 16384), without
// the perceptual normalisation so that the curve is output / input up to its peak.
TEST_F(KypTest, DesignStepsOnKnownSpectra)
{
    const double fs = 44100.0;
    const int H = 8192;
    // Starts both spectra at 1 so that only the bins changed by fill differ, then designs one
    // filter. tune has to run before design, which reads the tuning. The filter is returned after
    // both analysers are gone, so only its own fields may be read.
    auto run = [&](const std::function<void(alignedbuffer<double>&, alignedbuffer<double>&)>& fill,
                   const std::function<void(kypFilterTuning&)>& tune, double amount)
    {
        alignedbuffer<double> a(H), b(H);
        for (int k = 0; k < H; ++k)
            a[k] = b[k] = 1.0;
        fill(a, b);
        spectrumanalyser in(fs, a), out(fs, b);
        auto f = std::make_unique<matchfilter>(fs, nullptr, fs, "", "");
        f->tuning.m_bPerceptualNormalization = false;
        tune(f->tuning);
        f->design(in, out, nullptr, amount, 0.0, fs, nullptr);
        return f;
    };
    auto none = [](kypFilterTuning&) {};

    // Amount 0: no correction at all.
    auto f = run([](auto&, auto& out) { out[300] = 4.0; }, none, 0.0);
    EXPECT_EQ(f->display[300], f->display[301]);

    // An input bin of 0 gives 1.
    f = run([](auto& in, auto& out) { in[7] = 0.0; out[7] = 3.0; out[9] = 2.0; }, none, 1.0);
    // 3 / 0 is replaced by 1, the same as the untouched bin 8. Bin 9 is the peak with a ratio of
    // 2, so it is scaled to 1.
    EXPECT_DOUBLE_EQ(f->display[7], f->display[8]);
    EXPECT_DOUBLE_EQ(f->display[9], 1.0);

    // Extreme power damping: 40 dB above the low band, compressed above the 20 dB limit.
    f = run([](auto&, auto& out) { out[500] = 100.0; },
            [](kypFilterTuning& t) { t.dampingEnabled = true; t.m_fExtremePowerDampingThresholdDb = 20.0; }, 1.0);
    const double limit = std::exp(20.0 / 8.656);
    // The limit is about 10.08, and the 100 is reduced to 10.08 + 100 * ln(1.899), about 74.2.
    // Dividing by bin 100 cancels the scaling to the peak.
    EXPECT_NEAR(f->display[500] / f->display[100], limit + 100.0 * std::log(1.0 + (100.0 - limit) * 0.01), 1e-9);

    // Upper clip at 10 kHz: bins from 3715 up are held to the maximum of 1238 .. 3714.
    f = run([](auto&, auto& out) { out[2000] = 2.0; for (int k = 4000; k < 4100; ++k) out[k] = 5.0; },
            [](kypFilterTuning& t) { t.m_iUpperPowerClipHz = 10000; }, 1.0);
    // 10000 * 16384 / 44100 = 3715.2, and a third of 3715 gives 1238. The 5.0 is held to the 2.0
    // at bin 2000, which becomes the peak, so the plain bins end at 1 / 2; without the clip they
    // would be 0.2.
    EXPECT_DOUBLE_EQ(f->display[4050], f->display[2000]);
    EXPECT_DOUBLE_EQ(f->display[100], 0.5);

    // Lower clip at 100 Hz: bins below 37 are held to the maximum of 37 .. 110.
    f = run([](auto&, auto& out) { out[10] = 4.0; out[50] = 1.5; },
            [](kypFilterTuning& t) { t.m_iLowerPowerClipHz = 100; }, 1.0);
    // 100 Hz falls at bin 37.15, and 3 * 37 = 111 ends the reference band. The 4.0 is replaced by
    // 1.5, which is then the peak and scales to 1.
    EXPECT_DOUBLE_EQ(f->display[10], f->display[50]);
    EXPECT_DOUBLE_EQ(f->display[50], 1.0);
}

TEST_F(KypTest, SpectrumSmoothing)
{
    spectrumanalyser a("x", 48000.0, 1.0, -192.0);
    const int H = a.fftSize / 2;
    alignedbuffer<double> flat(H), spike(H);
    for (int k = 0; k < H; ++k)
        flat[k] = 0.25;
    // Only this bin is set; the test relies on the buffer starting at zero.
    spike[1000] = 1.0;
    a.smoothSpectrum(flat, 1.0);
    for (int k = 0; k < H; ++k)
        ASSERT_NEAR(flat[k], 0.25, 1e-12) << k;
    a.smoothSpectrum(spike, 1.0);
    EXPECT_LT(spike[1000], 1.0);
    EXPECT_GT(spike[1000], spike[1001]);
    EXPECT_GT(spike[1001], 0.0);
    // Exactly zero, not just small: the smoothing has a limited reach and must not leak 500 bins
    // away.
    EXPECT_EQ(spike[500], 0.0);

    // Logarithmic smoothing of the average keeps a flat average flat.
    a.tuning.m_fSmoothing5Hz = 2.0;
    a.tuning.m_fSmoothing100Hz = 5.0;
    a.tuning.m_fSmoothing5kHz = 20.0;
    // No samples were pushed, so the average is the flat 1.0 fallback and any ripple would come
    // from the smoothing alone.
    a.processChunks();
    for (int k = 0; k < H; ++k)
        ASSERT_NEAR(a.average[k], 1.0, 1e-12) << k;
}
