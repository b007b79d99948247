/*
 * These tests compare the Ogg Opus reader, sample for sample, with a direct opusfile decode of the
 * same file. The fixture encodes a stereo signal and decodes it once as the reference; the tests
 * then open their own readers through the format class and read ranges through the JUCE float
 * read. Reads that run on from frame 0 are held against the straight decode, and a read after a
 * jump against an opusfile decode that made the same seek. The remaining tests cover mono,
 * down-mixed, empty, foreign and cut streams.
 */
#include "common/convolution/OggOpusAudioFormat.h"
#include "opus_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{
// The seed is fixed, so the samples repeat from run to run. The channels differ in pitch, phase
// and noise, so swapped channels fail the comparisons, and the peak stays within 0.5 + 0.05 =
// 0.55, short of clipping.
std::vector<float> stereoSignal(int frames)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-0.05f, 0.05f);
    std::vector<float> v(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
        v[static_cast<std::size_t>(2 * i)] = 0.5f * std::sin(0.031f * i) + d(rng);
        v[static_cast<std::size_t>(2 * i + 1)] = 0.4f * std::sin(0.017f * i + 1.0f) + d(rng);
    }
    return v;
}

// Gives an empty pointer when the format refuses the file or returns another reader type, so
// callers assert on it first. The reader outlives the local format object.
std::unique_ptr<OpusReader> openReader(const juce::File& f)
{
    OggOpusAudioFormat format;
    auto* r = format.createReaderFor(new juce::FileInputStream(f), true);
    return std::unique_ptr<OpusReader>(dynamic_cast<OpusReader*>(r));
}

// Reads [start, start + n) of both channels through the framework's float read.
std::vector<float> readRange(juce::AudioFormatReader& r, juce::int64 start, int n, int channels = 2)
{
    juce::AudioBuffer<float> b(channels, n);
    b.clear();
    // The last flag asks for the right channel, which a mono read leaves off.
    r.read(&b, 0, n, start, true, channels > 1);
    std::vector<float> out(static_cast<std::size_t>(n) * static_cast<std::size_t>(channels));
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<std::size_t>(i * channels + c)] = b.getSample(c, i);
    return out;
}

// Each test gets its own folder and a freshly encoded file. A failed assertion in SetUp skips the
// test body, but TearDown still runs.
class OpusReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("tw_opus_" + juce::String(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(dir.createDirectory());
        stereo = dir.getChildFile("stereo.opus");
        ASSERT_TRUE(writeOggOpus(stereo, stereoSignal(frames), 2));
        int ch = 0;
        reference = decodeOggOpus(stereo, ch);
        ASSERT_EQ(ch, 2);
        ASSERT_EQ(reference.size(), static_cast<std::size_t>(frames) * 2);
    }
    // Readers are locals of the test bodies, so their file streams are closed before the folder
    // goes, along with files a test added.
    void TearDown() override { dir.deleteRecursively(); }

    // Not a multiple of the 960-frame packet (20000 / 960 is about 20.8), so the exact length
    // check also covers the trimming of the last packet. It spans four full 4096-frame caches and
    // 3616 frames more.
    static constexpr int frames = 20000;
    juce::File dir, stereo;
    std::vector<float> reference;
};
} // namespace

TEST_F(OpusReaderTest, ReportsStreamProperties)
{
    auto r = openReader(stereo);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sampleRate, 48000.0);
    EXPECT_EQ(r->numChannels, 2u);
    EXPECT_EQ(r->lengthInSamples, frames);
    EXPECT_TRUE(r->usesFloatingPointData);
    EXPECT_EQ(r->getFormatName(), "Ogg-Opus file");

    OggOpusAudioFormat f;
    EXPECT_EQ(f.getFormatName(), "Ogg-Opus file");
    EXPECT_EQ(f.getFileExtensions(), juce::StringArray { ".opus" });
    EXPECT_EQ(f.getPossibleSampleRates().size(), 12);
    EXPECT_EQ(f.getQualityOptions().size(), 11);
    EXPECT_EQ(f.getQualityOptions()[0], "64 kbps");
    EXPECT_EQ(f.createWriterFor(nullptr, 48000.0, 2, 32, {}, 0), nullptr);
}

// Every sample equals a straight opusfile decode, whatever the read pattern;
// block edges around the 4096-frame cache (frames 4095, 8191) included.
TEST_F(OpusReaderTest, SequentialReadsEqualDirectDecode)
{
    // The third pattern starts reads at 0, 4095, 4096, 8191 and 8193: frame 4095 is read alone,
    // and the two-frame read straddles the edge at 8192. The last one drifts across the edges in
    // steps of 1003 frames.
    const std::vector<std::vector<int>> patterns = { { frames }, { 4096 }, { 4095, 1, 4095, 2, 4093 }, { 1000, 3 } };
    for (const auto& pattern : patterns)
    {
        // A new reader for each pattern, so no cache or decoder position carries over.
        auto r = openReader(stereo);
        ASSERT_TRUE(r);
        juce::int64 pos = 0;
        std::size_t p = 0;
        while (pos < frames)
        {
            const int n = static_cast<int>(std::min<juce::int64>(pattern[p++ % pattern.size()], frames - pos));
            const auto got = readRange(*r, pos, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ(got[static_cast<std::size_t>(2 * i + c)],
                              reference[static_cast<std::size_t>(2 * (pos + i) + c)])
                        << "frame " << pos + i << " channel " << c;
            pos += n;
        }
    }
}

TEST_F(OpusReaderTest, SeeksAndReadsPastTheEndAsZeros)
{
    auto r = openReader(stereo);
    ASSERT_TRUE(r);
    readRange(*r, 0, 100);
    // Jump forward: one seek, then the same samples as opusfile gives after that seek.
    const auto mid = readRange(*r, 10000, 3000);
    // Opus decoding depends on earlier packets, so samples after a seek need not equal the
    // straight decode bit for bit. The expected values therefore come from a seek to the same
    // frame.
    const auto midRef = decodeOggOpusFrom(stereo, 10000, 3000);
    ASSERT_EQ(mid.size(), midRef.size());
    for (std::size_t i = 0; i < mid.size(); ++i)
        ASSERT_EQ(mid[i], midRef[i]) << i;
    // Back to the start: decoded from 0 again, equal to the straight decode.
    const auto start = readRange(*r, 0, 500);
    for (std::size_t i = 0; i < start.size(); ++i)
        ASSERT_EQ(start[i], reference[i]) << i;

    // Frames 19900 to 19999 exist and 20000 to 20199 do not; only the latter are checked here.
    const auto tail = readRange(*r, frames - 100, 300);
    for (int i = 0; i < 300; ++i)
        for (int c = 0; c < 2; ++c)
        {
            const float v = tail[static_cast<std::size_t>(2 * i + c)];
            if (i >= 100)
            {
                ASSERT_EQ(v, 0.0f) << i;
            }
        }
    const auto beyond = readRange(*r, frames + 5000, 64);
    for (float v : beyond)
        ASSERT_EQ(v, 0.0f);
}

TEST_F(OpusReaderTest, MonoShortAndSurroundFiles)
{
    // Mono, shorter than one cache.
    std::vector<float> mono(1000);
    for (int i = 0; i < 1000; ++i)
        mono[static_cast<std::size_t>(i)] = 0.3f * std::sin(0.05f * i);
    const auto monoFile = dir.getChildFile("mono.opus");
    ASSERT_TRUE(writeOggOpus(monoFile, mono, 1));
    int ch = 0;
    const auto monoRef = decodeOggOpus(monoFile, ch);
    ASSERT_EQ(ch, 1);
    auto r = openReader(monoFile);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numChannels, 1u);
    EXPECT_EQ(r->lengthInSamples, 1000);
    const auto got = readRange(*r, 0, 4096, 1);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(got[static_cast<std::size_t>(i)], i < 1000 ? monoRef[static_cast<std::size_t>(i)] : 0.0f) << i;

    // Three channels come down-mixed to two, never uninitialised.
    std::vector<float> three(3 * 6000);
    for (int i = 0; i < 6000; ++i)
        for (int c = 0; c < 3; ++c)
            three[static_cast<std::size_t>(3 * i + c)] = 0.2f * std::sin(0.01f * (c + 1) * i);
    const auto surround = dir.getChildFile("three.opus");
    ASSERT_TRUE(writeOggOpus(surround, three, 3));
    const auto downmix = decodeOggOpus(surround, ch);
    ASSERT_EQ(ch, 2);
    auto rs = openReader(surround);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->numChannels, 2u);
    // 6000 frames from the start cross one cache edge without a seek, so the straight down-mix is
    // the right reference.
    const auto s = readRange(*rs, 0, 6000);
    for (std::size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ(s[i], downmix[i]) << i;
}

TEST_F(OpusReaderTest, ForeignAndBrokenStreamsAreRefused)
{
    OggOpusAudioFormat format;
    juce::MemoryBlock wav;
    {
        juce::WavAudioFormat wf;
        auto* mos = new juce::MemoryOutputStream(wav, false);
        // The writer owns the memory stream. Both must be destroyed at the end of this block,
        // which completes the WAV header and the memory block, before the bytes are used.
        std::unique_ptr<juce::AudioFormatWriter> w(wf.createWriterFor(mos, 48000.0, 1, 16, {}, 0));
        ASSERT_TRUE(w);
        juce::AudioBuffer<float> b(1, 100);
        b.clear();
        w->writeFromAudioSampleBuffer(b, 0, 100);
    }
    juce::MemoryBlock opusBytes;
    ASSERT_TRUE(stereo.loadFileAsData(opusBytes));
    // A stereo Opus header page takes 27 + 1 + 19 = 47 bytes, so 60 bytes keep it whole and break
    // off inside the next page.
    juce::MemoryBlock truncated(opusBytes.getData(), 60);
    juce::MemoryBlock empty;
    for (const juce::MemoryBlock* data : { &wav, &truncated, &empty })
    {
        // The stream survives a refusal when the caller keeps it.
        auto in = std::make_unique<juce::MemoryInputStream>(*data, false);
        EXPECT_EQ(format.createReaderFor(in.get(), false), nullptr);
        // Touches the stream after the refusal; the unique_ptr still owns it and frees it once.
        EXPECT_GE(in->getPosition(), 0);
    }

    // Cut in the middle of the audio: either refused or read to the end as zeros, never a hang.
    juce::MemoryBlock half(opusBytes.getData(), opusBytes.getSize() / 2);
    // The stream holds its own copy of the bytes, and the format deletes it if it refuses them.
    std::unique_ptr<juce::AudioFormatReader> r(format.createReaderFor(new juce::MemoryInputStream(half, true), true));
    if (r != nullptr)
        readRange(*r, 0, static_cast<int>(std::min<juce::int64>(r->lengthInSamples, frames)) + 100);
}

// A stream that holds no samples at all opens with length 0; reads end at once as zeros.
TEST_F(OpusReaderTest, EmptyStreamDoesNotLoop)
{
    const auto f = dir.getChildFile("empty.opus");
    ASSERT_TRUE(writeOggOpus(f, {}, 2));
    auto r = openReader(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lengthInSamples, 0);
    const auto got = readRange(*r, 0, 100);
    for (float v : got)
        ASSERT_EQ(v, 0.0f);
}
