// Damaged audio files and impulse names from presets: refused, never trusted.
#include "common/convolution/ircontent.h"
#include "common/convolution/irconvolver.h"
#include "common/engine/audiofile/audiofileloader.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Gives each test its own randomly named temporary folder and collects in said the messages the
// loader would otherwise show. Tests that count messages clear said first if earlier steps may
// have added some.
struct AudioFileFaults : ::testing::Test
{
    void SetUp() override
    {
        dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("tw_audiofaults_" + juce::String(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(dir.createDirectory());
        setAudioFileMessageSink(
            [this](juce::Component*, const juce::String& text, const juce::String&) { said.add(text); });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it has to be taken out before the fixture
        // is destroyed; a later message would otherwise reach a dead object.
        setAudioFileMessageSink({});
        dir.deleteRecursively();
    }

    // Writes the low 16 bits, low byte first, as WAV requires: 0x1234 becomes 34 12. Higher bits
    // are dropped.
    static void put16(std::vector<uint8_t>& b, uint32_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void put32(std::vector<uint8_t>& b, uint32_t v)
    {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    }
    static void tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

    // A mono 16-bit WAV: plain PCM, or extensible with the given channel mask; the data
    // chunk claims dataClaim bytes and holds two frames.
    static std::vector<uint8_t> wav(uint32_t dataClaim, bool extensible = false, uint32_t mask = 4)
    {
        std::vector<uint8_t> b;
        tag(b, "RIFF");
        // A placeholder: the RIFF size is known only once everything is written, so it is patched
        // at offset 4 below. It counts all but the first 8 bytes, 40 for the plain 48-byte file.
        put32(b, 0);
        tag(b, "WAVE");
        tag(b, "fmt ");
        // The extensible form adds 24 bytes to the 16 of plain PCM: a 2-byte extension size and
        // the 22 bytes it announces.
        put32(b, extensible ? 40 : 16);
        put16(b, extensible ? 0xFFFE : 1);
        put16(b, 1);
        put32(b, 48000);
        put32(b, 96000);
        put16(b, 2);
        put16(b, 16);
        if (extensible)
        {
            put16(b, 22);
            put16(b, 16);
            put32(b, mask);
            static const uint8_t pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71 };
            b.insert(b.end(), pcm, pcm + 16);
        }
        tag(b, "data");
        put32(b, dataClaim);
        // The two frames are 4096 and -4096, or 0.125 and -0.125 of full scale, whatever length
        // the chunk claims.
        put16(b, 0x1000);
        put16(b, 0xF000);
        const auto riff = static_cast<uint32_t>(b.size() - 8);
        std::memcpy(b.data() + 4, &riff, 4);
        return b;
    }

    // A 32-bit float WAV of the given channels and frames (interleaved samples).
    static std::vector<uint8_t> floatWav(int channels, const std::vector<float>& interleaved)
    {
        std::vector<uint8_t> b;
        const auto bytes = static_cast<uint32_t>(interleaved.size() * 4);
        tag(b, "RIFF");
        // 36 is the 4 bytes of the WAVE tag, the 24 of the whole format chunk and the 8 of the
        // data chunk's header.
        put32(b, 36 + bytes);
        tag(b, "WAVE");
        tag(b, "fmt ");
        put32(b, 16);
        put16(b, 3);
        put16(b, static_cast<uint32_t>(channels));
        put32(b, 48000);
        put32(b, 48000u * 4u * static_cast<uint32_t>(channels));
        put16(b, 4u * static_cast<uint32_t>(channels));
        put16(b, 32);
        tag(b, "data");
        put32(b, bytes);
        for (const float x : interleaved)
        {
            uint32_t v;
            // The bits are copied, not converted, so NaN and infinity reach the file unchanged.
            std::memcpy(&v, &x, 4);
            put32(b, v);
        }
        return b;
    }

    juce::File write(const juce::String& name, const std::vector<uint8_t>& bytes)
    {
        const auto f = dir.getChildFile(name);
        EXPECT_TRUE(f.replaceWithData(bytes.data(), bytes.size()));
        return f;
    }

    // Returns the frame count, 0 on refusal. The right channel is thrown away, so use this only
    // where the left one is enough.
    int load(const juce::File& f, alignedbuffer<float>& left)
    {
        alignedbuffer<float> right;
        return loadAudioFile(f.getFullPathName(), left, right, 48000.0, false, 0, nullptr, true, false);
    }

    juce::File dir;
    juce::StringArray said;
};
}   // namespace

TEST_F(AudioFileFaults, LengthClaimsBeyondTheFileAreCutToWhatItHolds)
{
    const auto honest = write("honest.wav", wav(4));
    const auto lying = write("lying.wav", wav(200000000));   // 48 bytes claiming 100 million frames
    ASSERT_EQ(lying.getSize(), 48);
    for (const auto& f : { honest, lying })
    {
        alignedbuffer<float> left;
        EXPECT_EQ(load(f, left), 2) << f.getFileName();
        // The buffer has to be sized by the data present: two frames may be rounded up a little,
        // but not to the claimed length.
        EXPECT_LE(left.size, 64) << f.getFileName();
    }
    EXPECT_LE(maxAudioFileFrames, 1 << 26);

    // 2,000 honest frames at 1 Hz would grow to 88 million at 44.1 kHz: refused
    auto slow = wav(4000);
    // wav already holds 4 data bytes, so 3996 more make the claimed 4000, or 2000 frames. The
    // length is honest here and only the rate is extreme.
    slow.resize(slow.size() + 3996, 0);
    // Bytes 24 to 27 hold the sample rate, low byte first, so this makes it 1 Hz. Then 2000 *
    // 44100 is 88.2 million frames, above the limit of at most 2^26, about 67.1 million.
    slow[24] = 1;
    slow[25] = slow[26] = slow[27] = 0;
    alignedbuffer<float> left, right;
    said.clear();
    EXPECT_EQ(
        loadAudioFile(write("slow.wav", slow).getFullPathName(), left, right, 44100.0, true, 0, nullptr, true, false),
        0);
    EXPECT_LE(left.size, maxAudioFileFrames);
    EXPECT_EQ(said.size(), 1);
}

TEST_F(AudioFileFaults, ExtensibleHeaderWithTheTopChannelMaskBitIsRefused)
{
    alignedbuffer<float> left;
    // The same extensible header with an ordinary mask must load, so the refusal that follows can
    // only come from bit 31.
    EXPECT_EQ(load(write("plain.wav", wav(4, true, 4)), left), 2);
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(load(write("mask31.wav", wav(4, true, 0x80000004u)), left), 0);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains("mask31.wav")) << said[0];
}

TEST_F(AudioFileFaults, ImpulseNamesNeverLeaveTheContentFolder)
{
    const auto content = dir.getChildFile("content");
    ASSERT_TRUE(content.getChildFile("Cabs/a.wav").create());
    // The file outside the folder really exists, so a refusal can't be put down to a missing file.
    ASSERT_TRUE(dir.getChildFile("secret.wav").create());
    const auto base = content.getFullPathName();
    // Names match without regard to case, and the result carries the spelling found on disk.
    EXPECT_EQ(ircontent::resolvePath(base, "cabs/A.WAV"), content.getChildFile("Cabs/a.wav").getFullPathName());
    // A step up is allowed as long as the path ends inside the folder; the names below climb out
    // with forward or back slashes, a leading slash or several steps.
    EXPECT_EQ(ircontent::resolvePath(base, "Cabs/../Cabs/a.wav"), content.getChildFile("Cabs/a.wav").getFullPathName());
    for (const char* escaping :
         { "../secret.wav", "Cabs/../../secret.wav", "..\\secret.wav", "/../secret.wav", "./Cabs/../../../etc/passwd" })
    {
        SCOPED_TRACE(escaping);
        const auto path = ircontent::resolvePath(base, escaping);
        EXPECT_TRUE(path.isEmpty()) << path;
        said.clear();
        // An empty resolved path marks the refusal: the call reports the name and returns true.
        // With a resolved path it returns false, as the last check shows.
        EXPECT_TRUE(ircontent::refusedOutsideContent(escaping, path));
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(escaping));
    }
    EXPECT_FALSE(ircontent::refusedOutsideContent("Cabs/a.wav", content.getChildFile("Cabs/a.wav").getFullPathName()));
}

TEST_F(AudioFileFaults, FloatImpulsesWithPoisonedSamplesAreRefusedByName)
{
    // a decaying response of 300 frames with one sample replaced
    auto response = [](int channels, int at, float value) {
        std::vector<float> x;
        for (int i = 0; i < 300; ++i)
            for (int c = 0; c < channels; ++c)
                x.push_back(0.8f * std::exp(-0.02f * static_cast<float>(i)) * (i % 2 == 0 ? 1.0f : -1.0f));
        // The position counts interleaved samples, not frames: with two channels, 11 is frame 5 of
        // the right channel and 299 is frame 149 of the right.
        x[static_cast<std::size_t>(at)] = value;
        return x;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The limit is on magnitude: 2000 is refused and 999 loads. The 3e38 case is a finite float,
    // so a test for NaN and infinity alone would let it in.
    struct Case
    {
        const char* name;
        int channels, at;
        float value;
        bool loads;
    } cases[] = {
        { "nan.wav", 1, 40, std::numeric_limits<float>::quiet_NaN(), false },
        { "inf.wav", 1, 0, inf, false },
        { "minusinf.wav", 2, 299, -inf, false },
        { "huge.wav", 1, 7, 3e38f, false },
        { "right_huge.wav", 2, 11, -2000.0f, false },   // the second channel
        { "hot.wav", 2, 3, 2.5f, true },                // an unnormalised response above full scale is fine
        { "loud.wav", 1, 5, -999.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto f = write(c.name, floatWav(c.channels, response(c.channels, c.at, c.value)));
        said.clear();
        irconvolver conv;
        EXPECT_EQ(conv.loadImpulse(f.getFullPathName(), 48000.0, false, -1, nullptr, 64, false), c.loads);
        EXPECT_EQ(conv.isLoaded(), c.loads);
        if (c.loads)
        {
            EXPECT_TRUE(said.isEmpty());
            continue;
        }
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(c.name)) << said[0];
        // what plays is the pass-through, finite
        float y = 0.0f;
        // A single 1 followed by zeros: the pass-through makes the absolute sum exactly 1, while
        // any remaining response would add to it and a NaN would fail the comparison.
        for (int i = 0; i < 400; ++i)
            y += std::fabs(conv.processSample(i == 0 ? 1.0f : 0.0f, 0));
        EXPECT_EQ(y, 1.0f);
    }
}
