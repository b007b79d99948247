/*
 * Writes short audio files into a temporary folder and loads them back through the format manager,
 * the file loader and the convolver. The test signal is a formula of channel and frame, so
 * expected samples are recomputed and not stored. Where no resampling or lossy coding is involved,
 * 32-bit files must come back exactly; elsewhere a tolerance, a length or a second decoder is the
 * reference. Messages go to a sink owned by the fixture, which lets tests check that a failure is
 * reported once and a success not at all. The resampler tests need no files and use no fixture.
 */
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/convolution/irconvolver.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/audiofile/jAudioFormatManager.h"
#include "common/engine/audiofile/jsimpleresample.h"
#include "opus_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
struct Message
{
    juce::String text, title;
};

// Each test gets a randomly named folder of its own, so tests running side by side don't meet on
// disk.
class AudioFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("tw_audiofile_" + juce::String(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(dir.createDirectory());
        setAudioFileMessageSink([this](juce::Component*, const juce::String& text, const juce::String& title)
                                { messages.push_back({ text, title }); });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it is removed before the fixture goes away.
        setAudioFileMessageSink({});
        dir.deleteRecursively();
    }

    // channel c, frame i of the test signal
    static float sample(int c, int i) { return 0.5f * std::sin(0.01f * static_cast<float>((c + 1) * i)) + 0.01f * c; }

    // The writer completes the header when it is destroyed on return, so the file is whole by the
    // time the caller opens it. A FileOutputStream continues at the end of an existing file, so
    // use each name only once per test.
    juce::File writeWav(const juce::String& name, int channels, int frames, double rate, int bits)
    {
        const auto f = dir.getChildFile(name);
        juce::WavAudioFormat wf;
        std::unique_ptr<juce::AudioFormatWriter> w(
            wf.createWriterFor(new juce::FileOutputStream(f), rate, static_cast<unsigned>(channels), bits, {}, 0));
        EXPECT_TRUE(w);
        juce::AudioBuffer<float> b(channels, frames);
        // The signal stays within about 0.53 for the channel counts used here, so 16-bit files
        // don't clip.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                b.setSample(c, i, sample(c, i));
        w->writeFromAudioSampleBuffer(b, 0, frames);
        return f;
    }

    juce::File dir;
    std::vector<Message> messages;
};
} // namespace

TEST_F(AudioFileTest, FormatManagerOrderAndFallback)
{
    auto& m = jAudioFormatManager::getInstance();
    EXPECT_EQ(&m, &jAudioFormatManager::getInstance());
    ASSERT_GE(m.getNumKnownFormats(), 3);
    // Opus comes first in the list and so is tried first, while WAV remains the default format.
    EXPECT_EQ(m.getKnownFormat(0)->getFormatName(), "Ogg-Opus file");
    EXPECT_EQ(m.getDefaultFormat()->getFormatName(), juce::WavAudioFormat().getFormatName());

    // A WAV stream offered to the manager: the Opus attempt fails, the stream is
    // rewound and the WAV reader opens it.
    const auto wav = writeWav("plain.wav", 1, 500, 44100.0, 16);
    std::unique_ptr<juce::AudioFormatReader> r(m.createReaderFor(std::make_unique<juce::FileInputStream>(wav)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getFormatName(), juce::WavAudioFormat().getFormatName());
    // The full length shows that the WAV reader started at the beginning of the stream, not where
    // the Opus attempt left it.
    EXPECT_EQ(r->lengthInSamples, 500);
}

TEST_F(AudioFileTest, LoadsChannelsLengthsAndRates)
{
    struct Case
    {
        const char* name;
        int channels, frames;
        double fileRate, targetRate;
        bool mono;
        int maxMs;
        int expectedLength;
        bool expectRight;
    };
    // A limit of 0 or -1 ms means the whole file, while 100 ms at 44.1 kHz keeps 4410 frames. The
    // right buffer is filled only for two-channel files not folded to mono; the four-channel file
    // gives its first channel alone. The resampled length is a truncated float product, 9600 *
    // 0.91875, about 8820.
    const Case cases[] = {
        { "st48.wav", 2, 9600, 48000.0, 48000.0, false, 0, 9600, true },
        { "st48mono.wav", 2, 9600, 48000.0, 44100.0, true, 0, static_cast<int>(9600.0f * (44100.0f / 48000.0f)), false },
        { "mono.wav", 1, 4410, 44100.0, 44100.0, false, -1, 4410, false },
        { "cut.wav", 2, 44100, 44100.0, 44100.0, false, 100, 4410, true },
        { "quad.wav", 4, 1000, 48000.0, 48000.0, false, 0, 1000, false },
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.name);
        // JUCE stores 32-bit WAV as float, which makes the exact comparison below possible.
        const auto f = writeWav(t.name, t.channels, t.frames, t.fileRate, 32);
        alignedbuffer<float> left, right;
        const int n = loadAudioFile(f.getFullPathName(), left, right, t.targetRate, t.mono, t.maxMs, nullptr, true, true);
        EXPECT_EQ(n, t.expectedLength);
        EXPECT_EQ(left.size, t.expectedLength);
        EXPECT_EQ(right.size, t.expectRight ? t.expectedLength : 0);
        // The resampled case is checked for length only, since its samples fall between those of
        // the formula.
        if (t.fileRate == t.targetRate)
        {
            // Equal rates: float samples unchanged, no filtering.
            for (int i = 0; i < n; ++i)
            {
                // Folding to mono averages the two channels: at frame 0 they are 0 and 0.01,
                // giving 0.005.
                const float expectL = t.mono && t.channels == 2 ? (sample(0, i) + sample(1, i)) * 0.5f : sample(0, i);
                ASSERT_EQ(left[i], expectL) << i;
                if (t.expectRight)
                {
                    ASSERT_EQ(right[i], sample(1, i)) << i;
                }
            }
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudioFileTest, IntegerSamplesAreScaled)
{
    const auto f = writeWav("int16.wav", 2, 2000, 48000.0, 16);
    alignedbuffer<float> left, right;
    ASSERT_EQ(loadAudioFile(f.getFullPathName(), left, right, 48000.0, false, 0, nullptr, true, false), 2000);
    for (int i = 0; i < 2000; ++i)
    {
        // The tolerance is one 16-bit step, which leaves room for rounding but not for a wrong
        // scale.
        ASSERT_NEAR(left[i], sample(0, i), 1.0 / 32768.0) << i;
        ASSERT_NEAR(right[i], sample(1, i), 1.0 / 32768.0) << i;
    }
}

TEST_F(AudioFileTest, FailuresAreReported)
{
    alignedbuffer<float> left, right;
    // The buffer starts with a known value to show what a failed load leaves in it.
    left.allocate(3);
    left[0] = 1.0f;
    const auto missing = dir.getChildFile("nothing.wav").getFullPathName();
    // The second last argument turns messages on: the same missing file is silent here and
    // reported in the next call.
    EXPECT_EQ(loadAudioFile(missing, left, right, 48000.0, false, 0, nullptr, false, true), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(left[0], 0.0f);   // cleared at the start, length kept
    EXPECT_EQ(left.size, 3);

    EXPECT_EQ(loadAudioFile(missing, left, right, 48000.0, false, 0, nullptr, true, true), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Could not load file " + missing + "\n\nPlease check file permissions or path.");
    EXPECT_EQ(messages[0].title, "Notification message");

    const auto junk = dir.getChildFile("junk.wav");
    // The name ends in .wav but the content decides, so this gives the unknown format message and
    // not the one for a file that can't be opened.
    ASSERT_TRUE(junk.replaceWithText("this is not audio at all, not even close"));
    EXPECT_EQ(loadAudioFile(junk.getFullPathName(), left, right, 48000.0, false, 0, nullptr, true, true), 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Unknown file format " + junk.getFullPathName());
}

TEST_F(AudioFileTest, ReadsArchiveEntriesAndOpusFiles)
{
    const auto wav = writeWav("cab.wav", 2, 3000, 48000.0, 32);
    std::vector<jSimpleArchiveCreate::Entry> entries(1);
    entries[0].name = "cab.wav";
    ASSERT_TRUE(wav.loadFileAsData(entries[0].data));
    const auto pack = dir.getChildFile("pack.sa");
    ASSERT_TRUE(jSimpleArchiveCreate::writeArchive(pack.getFullPathName(), entries));
    // With the original gone, the samples can only come from the archive.
    ASSERT_TRUE(wav.deleteFile());

    alignedbuffer<float> left, right;
    // An entry is addressed as if the archive were a folder: the archive's path, a slash and the
    // entry's name.
    ASSERT_EQ(loadAudioFile(pack.getFullPathName() + "/cab.wav", left, right, 48000.0, false, 0, nullptr, true, true),
              3000);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(right[i], sample(1, i)) << i;

    std::vector<float> signal(2 * 4800);
    for (int i = 0; i < 4800; ++i)
        for (int c = 0; c < 2; ++c)
            signal[static_cast<std::size_t>(2 * i + c)] = sample(c, i);
    const auto opus = dir.getChildFile("ir.opus");
    ASSERT_TRUE(writeOggOpus(opus, signal, 2));
    int ch = 0;
    // Opus is lossy, so the loader is compared with a separate decode of the same file and not
    // with the signal that went in.
    const auto ref = decodeOggOpus(opus, ch);
    ASSERT_EQ(loadAudioFile(opus.getFullPathName(), left, right, 48000.0, false, 0, nullptr, true, true), 4800);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ(left[i], ref[static_cast<std::size_t>(2 * i)]) << i;
    EXPECT_TRUE(messages.empty());
}

TEST(JSimpleResample, PolynomialPassesThroughTheSamples)
{
    std::vector<float> in(1000);
    for (int i = 0; i < 1000; ++i)
        in[static_cast<std::size_t>(i)] = std::sin(0.37f * i) + 0.1f * std::cos(1.3f * i);
    // Doubling the rate puts every second output exactly on an input sample, where the
    // interpolating polynomial has to return that sample.
    jsimpleresample<float> up(24000.0, 48000.0);
    int n = 0;
    // The caller owns the returned array, hence the unique_ptr. The frame count comes back through
    // n and is per channel: 3 for the six interleaved values further down.
    std::unique_ptr<float[]> out(up.resample(in.data(), 1000, 1, n, false));
    ASSERT_EQ(n, 2000);
    for (int j = 0; j < 1000; ++j)
        ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(2 * j)], in[static_cast<std::size_t>(j)]) << j;

    // Equal rates copy; interleaved channels stay apart.
    std::vector<double> st { 1, -1, 2, -2, 3, -3 };
    jsimpleresample<double> same(44100.0, 44100.0);
    std::unique_ptr<double[]> copy(same.resample(st.data(), 3, 2, n, false));
    ASSERT_EQ(n, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(copy[static_cast<std::size_t>(i)], st[static_cast<std::size_t>(i)]);
}

// A smooth tone resampled 44.1 -> 48 kHz stays on the ideal curve, to the end of
// a long file (where a float position would have no fraction left).
TEST(JSimpleResample, LongFilesKeepTheirPhase)
{
    // That is 17.64 million samples, more than 2^24 (16.78 million), above which a float can't
    // hold a fraction.
    const int count = 44100 * 400;   // 400 s
    const double w = 2.0 * M_PI * 100.0 / 44100.0;
    std::vector<float> in(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        in[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(w * i));
    jsimpleresample<float> rs(44100.0, 48000.0);
    int n = 0;
    std::unique_ptr<float[]> out(rs.resample(in.data(), count, 1, n, false));
    // The step is rounded in float before it is widened, so that the ideal curve advances by the
    // same step as the output. A difference of 1e-8 over some 19.2 million outputs would already
    // be a shift of 0.19 samples, far beyond the tolerance.
    const double step = static_cast<double>(1.0f / (48000.0f / 44100.0f));
    double err = 0;
    // Only the last second is measured, where a drift would be largest. The final 10 outputs are
    // left out because the input runs out there.
    for (int j = n - 48000; j < n - 10; ++j)
        err = std::max(err, std::abs(out[static_cast<std::size_t>(j)] - std::sin(w * j * step)));
    EXPECT_LT(err, 1e-4);
}

TEST(JSimpleResample, AntiAliasFilterAroundDownsampling)
{
    // 30 kHz at 96 kHz has no place at 44.1 kHz: the filter before the change removes it.
    const int count = 96000;
    alignedbuffer<float> b(count);
    for (int i = 0; i < count; ++i)
        b[i] = static_cast<float>(std::sin(2.0 * M_PI * 30000.0 * i / 96000.0));
    jsimpleresample<float> rs(96000.0, 44100.0);
    rs.antiAliasFilter(b, true, 20000.0);
    // The peak is taken over the second half, after the filter's start-up transient has died away.
    EXPECT_LT(b.getPeak(count / 2, count), 0.001f);

    // Upsampling 32 -> 48 kHz: nothing to do before (20 kHz is above 16 kHz).
    alignedbuffer<float> c(1000);
    for (int i = 0; i < 1000; ++i)
        c[i] = static_cast<float>(std::sin(0.3 * i));
    jsimpleresample<float> up(32000.0, 48000.0);
    up.antiAliasFilter(c, true, 20000.0);
    // Exact equality, because the filter must leave the buffer untouched and not merely pass the
    // tone at nearly the same level.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(c[i], static_cast<float>(std::sin(0.3 * i)));
}

TEST_F(AudioFileTest, ConvolverLoadsImpulseFiles)
{
    const auto f = writeWav("ir.wav", 2, 1500, 48000.0, 32);
    irconvolver c;
    ASSERT_TRUE(c.loadImpulse(f.getFullPathName(), 48000.0, false, -1, nullptr, 1024, false));
    EXPECT_TRUE(c.isLoaded());
    // The response is split: 256 samples go to the head and the other 1244 of the 1500 to the
    // tail, so the comparison below crosses the join.
    EXPECT_EQ(c.headLength, 256);
    EXPECT_TRUE(c.hasTail);
    // Each channel's impulse response comes back as it is in the file.
    for (int ch = 0; ch < 2; ++ch)
    {
        std::vector<float> x(1600, 0.0f);
        x[0] = 1.0f;
        // Clears what the previous channel's run left behind before the next impulse goes in.
        c.reset();
        c.processBlock(x.data(), 1600, ch);
        // Output i is compared with file sample i, so any delay added by the tail would fail as
        // well as a wrong value.
        for (int i = 0; i < 1500; ++i)
            ASSERT_NEAR(x[static_cast<std::size_t>(i)], sample(ch, i), 2e-6f) << ch << "/" << i;
    }

    EXPECT_FALSE(c.loadImpulse(dir.getChildFile("none.wav").getFullPathName(), 48000.0, false, -1, nullptr, 1024,
                               false));
    // A failed load also drops the impulse loaded before: the convolver returns to passing its
    // input through and doesn't go on playing the old one.
    EXPECT_FALSE(c.isLoaded());
    EXPECT_EQ(c.processSample(0.25f, 0), 0.25f);
    EXPECT_EQ(messages.size(), 1u);
}
