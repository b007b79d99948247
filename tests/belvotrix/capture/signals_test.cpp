// The test-signal oscillators and the analysis helpers: what each mode plays (frequency,
// level, length), the level glide, the noise switch, the sine bank's bins, WAV files good
// and damaged, and the frame measures.
#include "belvotrix/capture/analysis.h"
#include "belvotrix/capture/oscillator.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>

using namespace qevTQ;

namespace
{
// With 4096-point frames this rate gives bins of 48000 / 4096 = 11.71875 Hz, the grid behind the
// odd-looking frequencies below: 996.09375 Hz is bin 85.
constexpr float rate = 48000.0f;

// Renders skip + n samples and drops the first skip, usually to get past the level glide. The
// oscillator keeps its state, so a later call carries on where this one stopped.
std::vector<float> render(Oscillator& o, size_t n, size_t skip = 0)
{
    std::vector<float> v(n + skip);
    for (auto& x : v)
        x = o.renderSample();
    v.erase(v.begin(), v.begin() + std::ptrdiff_t(skip));
    return v;
}

float rmsOf(const std::vector<float>& v)
{
    return computeWaveStats(v.data(), v.size()).rms;
}

// The analysed spectrum of the last frame of v (4096 points, no window).
SpectrumFrame spectrumOf(const std::vector<float>& v)
{
    FrameAnalyzer a;
    // Window kind 7 is flat (all ones, as the fillWindow check below shows), so a tone on a bin
    // stays in that bin, while one between bins would spread over its neighbours.
    a.prepare(rate, 4096, 7);
    for (float x : v)
        a.ring.push(x);
    EXPECT_TRUE(a.analyseLatest());
    return a.frame;
}

// Builds a 44-byte header followed by the samples. The fields are written as given, without
// checks, so a test can ask for a header no loader should accept; the samples stay 16-bit whatever
// bits says.
std::vector<uint8_t> wavBytes(int tag, int channels, int bits, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> b;
    auto u32 = [&b](uint32_t v) {
        // Low byte first, as RIFF demands: 48000 is 0xBB80 and is stored as 80 BB 00 00.
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    b.insert(b.end(), { 'R', 'I', 'F', 'F' });
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header make 36. Five mono samples give 46 in a file of 54 bytes.
    u32(36 + dataBytes);
    b.insert(b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    u32(16);
    u16(uint16_t(tag));
    u16(uint16_t(channels));
    u32(48000);
    u32(uint32_t(48000 * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    b.insert(b.end(), { 'd', 'a', 't', 'a' });
    u32(dataBytes);
    for (int16_t s : samples)
        u16(uint16_t(s));
    return b;
}

std::string writeTemp(const juce::File& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const auto path = folder.getChildFile(name).getFullPathName().toStdString();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a loader sees the path. An earlier file of the same name is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

struct tempFolder
{
    juce::File folder = makeTestFolder("tw_belvotrix_signals_");
    ~tempFolder() { folder.deleteRecursively(); }
};
}   // namespace

TEST(Oscillator, EveryModePlaysItsFrequencyAndLevel)
{
    const float level = std::pow(10.0f, -6.0f / 20.0f);
    struct signalCase
    {
        const char* name;
        int mode;
        float expectedRms;   // 0: not checked here
        float tolerance;
        std::vector<float> peaksHz;   // the strongest bins expected (snapped to the 4096 grid)
    };
    // A sine's RMS is its peak over sqrt(2), uniform noise's over sqrt(3), and for Gaussian noise
    // the level is the RMS itself. The banks' figures match N equal sines of level / N, whose RMS
    // is level / N x sqrt(N / 2): N = 16 gives sqrt(8) / 16 and N = 10 gives sqrt(5) / 10.
    // Independent signals add in power, so the last case sums squares; its 0.1 is the -20 dB noise
    // level set below.
    const std::vector<signalCase> cases {
        { "sine", Sine, level / std::sqrt(2.0f), 0.01f, { 996.09375f } },
        { "white noise", WhiteNoise, level / std::sqrt(3.0f), 0.03f, {} },
        { "Gaussian noise", GaussianNoise, level, 0.03f, {} },
        { "voice bank", VoiceBank, level * std::sqrt(8.0f) / 16.0f, 0.08f, {} },
        { "sine bank",
          SineBank,
          level * std::sqrt(5.0f) / 10.0f,
          0.02f,
          { 46.875f, 105.46875f, 199.21875f, 304.6875f, 503.90625f, 750.0f, 996.09375f, 2496.09375f, 5003.90625f,
            9996.09375f } },
        { "voice bank and noise",
          VoiceBankPlusNoise,
          std::sqrt(std::pow(level * std::sqrt(8.0f) / 16.0f, 2.0f) + std::pow(0.1f / std::sqrt(3.0f), 2.0f)),
          0.08f,
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Oscillator o;
        o.prepare(rate);
        o.mode = c.mode;
        o.levelDb = -6.0f;
        o.frequencyHz = 996.09375f;
        o.noiseLevelDb = -20.0f;
        o.applySettings();
        // Skips 4410 samples, twice the 2205 of the level glide, so the RMS is taken at the
        // settled level.
        const auto v = render(o, 96000, 4410);
        EXPECT_NEAR(rmsOf(v), c.expectedRms, c.expectedRms * c.tolerance);
        if (! c.peaksHz.empty())
        {
            const auto f = spectrumOf(v);
            std::vector<int> strongest(f.magnitude.size());
            std::iota(strongest.begin(), strongest.end(), 0);
            // Bin 0 is left out of the sort and stays in slot 0, so a DC offset cannot count as a
            // peak and the strongest bin is at index 1.
            std::sort(strongest.begin() + 1, strongest.end(),
                      [&f](int a, int b) { return f.magnitude[size_t(a)] > f.magnitude[size_t(b)]; });
            std::vector<float> found;
            for (size_t i = 1; i <= c.peaksHz.size(); ++i)
                found.push_back(float(strongest[i]) * rate / 4096.0f);
            // The bins were picked by strength; the table lists them by frequency.
            std::sort(found.begin(), found.end());
            // Exact equality holds because a bin number times 11.71875 has an exact float value.
            EXPECT_EQ(found, c.peaksHz);
        }
    }
}

TEST(Oscillator, PinkNoiseFallsThreeDecibelsAnOctave)
{
    Oscillator o;
    o.prepare(rate);
    o.mode = PinkNoise;
    o.applySettings();
    FrameAnalyzer a;
    a.prepare(rate, 4096, 7);
    std::vector<double> sum(2048, 0.0);
    // One frame of noise scatters widely from bin to bin, so the power is summed over 64 frames,
    // each of 4096 new samples.
    for (int frame = 0; frame < 64; ++frame)
    {
        for (int i = 0; i < 4096; ++i)
            a.ring.push(o.renderSample());
        a.analyseLatest();
        for (size_t k = 0; k < sum.size(); ++k)
            sum[k] += a.frame.power[k];
    }
    // Gives the mean power per bin in dB, not the band's total, as the bands differ in width:
    // 125-250 Hz covers 11 bins and 2-4 kHz covers 171. A band without a bin would divide by zero.
    auto band = [&sum](double lo, double hi) {
        double p = 0;
        int n = 0;
        for (size_t k = 0; k < sum.size(); ++k)
            if (double(k) * rate / 4096.0 >= lo && double(k) * rate / 4096.0 < hi)
            {
                p += sum[k];
                ++n;
            }
        return 10.0 * std::log10(p / n);
    };
    // four octaves from 125-250 Hz to 2-4 kHz: 12 dB less power per bin
    EXPECT_NEAR(band(125, 250) - band(2000, 4000), 12.0, 2.0);
}

TEST(Oscillator, TheSweepRisesLinearlyAndTheWalkMovesInSmallSteps)
{
    Oscillator o;
    o.prepare(rate);
    o.mode = Sweep;
    auto& m = o.main;
    m.setFrequency(80.0f, false);   // a running resonator at the start frequency
    m.sweepOn = true;
    m.sweepStart = 80.0f;
    m.sweepEnd = 20480.0f;
    // The rise per sample for a sweep of one second: 20400 / 48000 = 0.425 Hz.
    m.sweepStep = (m.sweepEnd - m.sweepStart) / rate;
    o.frequencyHz = 80.0f;
    o.levelDb = 0.0f;
    o.applySettings();
    render(o, 2205);   // the level glide; the sweep has run 2205 samples meanwhile
    // the frequency over the next tenths of a second from the zero crossings
    for (int window = 0; window < 3; ++window)
    {
        const auto v = render(o, 4800);
        int crossings = 0;
        // Counts a crossing where neighbouring samples differ in sign; an exact zero counts as
        // positive.
        for (size_t i = 1; i < v.size(); ++i)
            crossings += (v[i - 1] < 0.0f) != (v[i] < 0.0f);
        // Two crossings make a period, and the window of 4800 samples lasts 0.1 s.
        const double measured = crossings / 2.0 / 0.1;
        // In a linear sweep the mean frequency of a window is the one at its middle, hence the
        // 2400. The first window is centred on sample 4605: 80 + 0.425 x 4605 = 2037 Hz.
        const double middle = 80.0 + (20480.0 - 80.0) * (2205.0 + 4800.0 * window + 2400.0) / rate;
        EXPECT_NEAR(measured, middle, 0.02 * middle) << window;
    }

    Oscillator w;
    w.prepare(rate);
    w.mode = RandomWalk;
    w.walkAmplitude = 1.0f;
    w.applySettings();
    w.walker.amplitude = 1.0f;
    float previous = w.renderSample(), largest = 0.0f;
    bool moved = false;
    for (int i = 0; i < 48000; ++i)
    {
        const float x = w.renderSample();
        largest = std::max(largest, std::abs(x - previous));
        moved = moved || x != previous;
        previous = x;
    }
    // Without this, a constant output would pass the step limit below.
    EXPECT_TRUE(moved);
    EXPECT_LE(largest, 0.1f);   // one step is a tenth of a uniform draw
}

TEST(Oscillator, ALevelBelowTheFloorGlidesToSilenceIn2205Samples)
{
    Oscillator o;
    o.prepare(rate);
    o.levelDb = 0.0f;
    o.frequencyHz = 1000.0f;
    o.applySettings();
    render(o, 4410);
    o.levelDb = -999999.9f;
    o.applySettings();
    // level is the target and drops to zero at once; the output follows over the glide, as the
    // samples below show.
    EXPECT_EQ(o.level, 0.0f);
    const auto v = render(o, 4410);
    float before = 0.0f, after = 0.0f;
    for (size_t i = 0; i < v.size(); ++i)
    {
        // Samples 2000 to 2209 are left unjudged: the glide is nearly silent there and ends at
        // 2205.
        if (i < 2000)
            before = std::max(before, std::abs(v[i]));
        else if (i >= 2210)
            after = std::max(after, std::abs(v[i]));
    }
    // Sound in the early part shows that the level glides down and is not cut off.
    EXPECT_GT(before, 0.05f);
    EXPECT_EQ(after, 0.0f);
}

TEST(Oscillator, NoiseAtOrBelowMinus80DecibelsAddsNothingAndTwoOscillatorsAgree)
{
    // Each call starts a new oscillator, so equal settings must give equal samples, noise
    // included.
    auto play = [](int mode, float noiseDb) {
        Oscillator o;
        o.prepare(rate);
        o.mode = mode;
        o.levelDb = -3.0f;
        o.noiseLevelDb = noiseDb;
        o.applySettings();
        return render(o, 8192);
    };
    EXPECT_EQ(play(VoiceBankPlusNoise, -80.0f), play(VoiceBank, -120.0f));
    // The counterpart to the line above: at -40 dB the noise does reach the output.
    EXPECT_NE(play(VoiceBankPlusNoise, -40.0f), play(VoiceBank, -120.0f));
    EXPECT_EQ(play(GaussianNoise, -120.0f), play(GaussianNoise, -120.0f));
    Oscillator o;
    o.prepare(rate);
    EXPECT_FALSE(o.postFilterEngaged());
    // The seventh tone of the bank sits on bin 85, the nearest to 1000 Hz.
    EXPECT_FLOAT_EQ(o.sineBank[6].getFrequency(), 996.09375f);
}

TEST(Oscillator, WavFilesPlayOnceOrLoopAndDamagedOnesPlaySilence)
{
    tempFolder t;
    ASSERT_TRUE(t.folder.isDirectory());
    const std::vector<int16_t> mono { 16384, -16384, 8192, 32767, -32768 };
    Oscillator o;
    o.prepare(rate);
    o.mode = WavFile;
    ASSERT_EQ(o.loadWavFile(writeTemp(t.folder, "mono.wav", wavBytes(1, 1, 16, mono)), 1), 5u);
    o.applySettings();
    // Filled with 9 so that the zeros after the file's end must have been written by renderBlock.
    std::vector<float> block(8, 9.0f);
    o.renderBlock(block.data(), 8);
    EXPECT_EQ(block, (std::vector<float> { 0.5f, -0.5f, 0.25f, 32767.0f / 32768.0f, -1.0f, 0, 0, 0 }));
    o.renderBlock(block.data(), 8);
    EXPECT_EQ(block, std::vector<float>(8, 0.0f)) << "a one-shot file stays silent until reset";
    o.reset();
    o.renderBlock(block.data(), 2);
    EXPECT_EQ(block[0], 0.5f);

    // looped, and a stereo file counts both channels in its length
    ASSERT_EQ(o.loadWavFile(writeTemp(t.folder, "stereo.wav", wavBytes(1, 2, 16, { 1, 2, 3, 4 })), 0), 4u);
    EXPECT_EQ(o.getWavChannelCount(), 2);
    // The length is 4 stored values over 48 per millisecond, though the file holds two stereo
    // frames.
    EXPECT_FLOAT_EQ(o.getWavDurationMs(), 4.0f / 48.0f);
    o.renderBlock(block.data(), 6);
    // The fifth output sample is the first stored value again: the file wrapped after 4.
    EXPECT_FLOAT_EQ(block[4], 1.0f / 32768.0f);

    const auto good = wavBytes(1, 1, 16, mono);
    auto truncated = good;
    // Cuts the file inside the fmt chunk, before its 44 header bytes are complete.
    truncated.resize(30);
    auto longChunk = good;
    // Bytes 40 to 43 are the data size, low byte first; these two make it 65535 where 10 bytes
    // follow.
    longChunk[40] = 0xff;   // the data chunk claims more than the file holds
    longChunk[41] = 0xff;
    auto notWave = good;
    notWave[8] = 'X';
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> damaged {
        { "empty", {} },
        { "truncated header", truncated },
        { "chunk past the end", longChunk },
        { "not WAVE", notWave },
        { "24-bit", wavBytes(1, 1, 24, mono) },
        { "no channels", wavBytes(1, 0, 16, mono) },
        { "unknown format", wavBytes(2, 1, 16, mono) },
    };
    // The oscillator is reused and last held a playable file, so the silence also shows that a
    // failed load does not leave the old one playing.
    for (const auto& [name, bytes] : damaged)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(o.loadWavFile(writeTemp(t.folder, "bad.wav", bytes), 1), 0u);
        std::vector<float> out(4, 1.0f);
        o.renderBlock(out.data(), 4);
        EXPECT_EQ(out, std::vector<float>(4, 0.0f));
    }
    EXPECT_EQ(o.loadWavFile(t.folder.getChildFile("missing.wav").getFullPathName().toStdString(), 1), 0u);
}

TEST(Analysis, BinsWindowsStatisticsAndRings)
{
    // 1000 x 4096 / 48000 = 85.33, which rounds to bin 85. The two lines after next show the
    // limits: 0 Hz is raised to bin 1 and 30 kHz, which would be bin 2560, is held at 2047.
    const auto s = snapToBin(1000.0f, 4096, 48000.0f);
    EXPECT_EQ(s.bin, 85);
    EXPECT_FLOAT_EQ(s.frequency, 996.09375f);
    EXPECT_EQ(snapToBin(0.0f, 4096, 48000.0f).bin, 1);
    EXPECT_EQ(snapToBin(30000.0f, 4096, 48000.0f).bin, 2047);

    std::array<float, 4> w {};
    // The expected values are a Hann window over n - 1 intervals: 0.5 - 0.5 cos(2 pi / 3) = 0.75,
    // with both ends at zero.
    fillWindow(w.data(), 4, 2);
    EXPECT_NEAR(w[0], 0.0f, 1e-7f);
    EXPECT_NEAR(w[1], 0.75f, 1e-6f);
    EXPECT_NEAR(w[2], 0.75f, 1e-6f);
    EXPECT_NEAR(w[3], 0.0f, 1e-7f);
    fillWindow(w.data(), 4, 7);
    EXPECT_EQ(w, (std::array<float, 4> { 1, 1, 1, 1 }));

    // A single negative sample shows that maximum is not started from zero.
    const float one = -0.25f;
    const auto st = computeWaveStats(&one, 1);
    EXPECT_EQ(st.maximum, one);
    EXPECT_EQ(st.minimum, one);
    EXPECT_EQ(st.mean, one);
    EXPECT_EQ(st.rms, 0.25f);

    InputRing ring;
    ring.resize(5);
    // The capacity is rounded up to a power of two, so 10 pushes wrap and overwrite 1 and 2.
    EXPECT_EQ(ring.size(), 8u);
    for (int i = 1; i <= 10; ++i)
        ring.push(float(i));
    std::array<float, 3> newest {};
    ASSERT_TRUE(ring.readNewest(newest.data(), 3));
    EXPECT_EQ(newest, (std::array<float, 3> { 10, 9, 8 }));
    // Asking for more than the ring's 8 places is refused.
    EXPECT_FALSE(ring.readNewest(newest.data(), 9));
    ring.clear();
    ASSERT_TRUE(ring.readNewest(newest.data(), 3));
    EXPECT_EQ(newest, (std::array<float, 3> { 0, 0, 0 }));

    SimpleLPF<float> lpf;
    // Each step moves a tenth of the way to the input: 0.1, then 0.1 + 0.1 x 0.9 = 0.19.
    EXPECT_FLOAT_EQ(lpf.process(1.0f), 0.1f);
    EXPECT_FLOAT_EQ(lpf.process(1.0f), 0.19f);

    EXPECT_EQ(weightAt({}, 100.0f), 1.0f);
    // Column 0 is the frequency and column 4 the weight returned. 500 Hz takes the row above it,
    // without interpolation, and beyond the table the end rows hold.
    const std::vector<std::array<float, 6>> table { { 100, 0, 0, 0, 2, 0 }, { 1000, 0, 0, 0, 3, 0 } };
    EXPECT_EQ(weightAt(table, 50.0f), 2.0f);
    EXPECT_EQ(weightAt(table, 500.0f), 3.0f);
    EXPECT_EQ(weightAt(table, 5000.0f), 3.0f);
}

TEST(Analysis, HarmonicMeasuresOfAKnownTone)
{
    // a fundamental of 1 on bin 40 and a second harmonic of 0.1: 100 x 0.1 / sqrt(1.01)
    std::vector<float> v(4096);
    // 40 and 80 whole cycles fit the frame, so neither tone leaks into other bins.
    for (size_t n = 0; n < v.size(); ++n)
        v[n] = float(std::sin(2.0 * M_PI * 40.0 * double(n) / 4096.0)
                     + 0.1 * std::sin(2.0 * M_PI * 80.0 * double(n) / 4096.0));
    auto f = spectrumOf(v);
    EXPECT_NEAR(f.magnitude[40], 1.0f, 1e-3f);
    f.measureHarmonics(40);
    EXPECT_NEAR(f.distortion, 100.0f * 0.1f / std::sqrt(1.01f), 0.05f);
    // The second harmonic is the sole overtone, so the even part equals the whole, about 9.95, and
    // the odd part is near zero.
    EXPECT_NEAR(f.evenDistortion, f.distortion, 0.01f);
    EXPECT_NEAR(f.oddDistortion, 0.0f, 0.05f);
    // the centroid of the power: (40 x 1 + 80 x 0.01) / 1.01 bins
    EXPECT_NEAR(f.centroid, (40.0f + 0.8f) / 1.01f * f.binWidth, 0.5f);
}
