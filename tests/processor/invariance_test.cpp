// The output of a preset does not depend on how the host cuts the audio into
// blocks. The output peak stays below 0.75, the ceiling of the block-peak limiter,
// and the input stays far above the silence threshold of the modules, so the two
// stages that do depend on the block are not engaged.
#include "tests/processor/processorFixture.h"
#include "tests/processor/realmodules.h"
#include "common/processor/jAudioProcessor.h"
#include <cmath>

namespace
{
// Plays seeded noise through a fresh processor for each block size and compares the interleaved
// output, sample by sample, with a reference rendering. This preset, a stream of one settings
// chunk and three gain modules, feeds the gain tests, which call testModules::install() before
// loading it; the real modules are built straight into the engine instead. A last test follows
// noise with silence and looks for values that are not finite or are subnormal.
juce::MemoryBlock invariancePreset()
{
    using namespace presetStream;
    juce::MemoryBlock b;
    juce::MemoryOutputStream out(b, false);
    juce::ValueTree settings("preset");
    settings.setProperty("noisegate", 0.0, nullptr);
    writeChunk(out, engineSettingsId, settings, {});
    struct place { const char* uuid; int chain, sub; double db; };
    for (const auto& p : { place { testModules::boost, 0, 0, 6.0 }, place { testModules::trim, 0, 1, -3.0 },
                           place { testModules::boost, 1, 2, 2.0 } })
    {
        juce::ValueTree m("module");
        m.setProperty("iChain", p.chain, nullptr).setProperty("iSubChain", p.sub, nullptr);
        m.setProperty("bEnabled", true, nullptr).setProperty("ChannelsInUse", 2, nullptr);
        juce::ValueTree c("circuit");
        c.setProperty("circuitname", "simplegainDb", nullptr).setProperty("suid", 2, nullptr);
        c.setProperty("m_fGainDb", p.db, nullptr);
        m.appendChild(c, nullptr);
        writeChunk(out, p.uuid, m, {});
    }
    out.flush();
    return b;
}

// Renders the same noise through a fresh processor in blocks of `block` samples: the gain
// modules of the preset, or the real modules (netlist stages, cabinet, reverb).
std::vector<float> render(double rate, int block, int total, bool real = false)
{
    // A new processor for each rendering, so no filter state or tail of an earlier block size
    // reaches the next comparison.
    jAudioProcessor p;
    if (real)
        EXPECT_TRUE(realModules::build(*p.getEngine()));
    else
    {
        const auto preset = invariancePreset();
        p.setStateInformation(preset.getData(), static_cast<int>(preset.getSize()));
    }
    // Holds for both sources: the preset puts a single module at chain 0, sub-chain 0, and the
    // real chain must do so too. An engine left empty would otherwise pass the comparison by
    // playing the same nothing in any block size.
    EXPECT_EQ(p.getEngine()->getModuleCount(0, 0), 1);
    p.prepareToPlay(rate, block);
    juce::Random noise(42);
    std::vector<float> out;
    out.reserve(static_cast<size_t>(total) * 2);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int done = 0; done < total; done += block)
    {
        // The last block may be shorter: 11025 samples in blocks of 1000 give eleven full blocks
        // and one of 25. The buffer shrinks without a new allocation and never exceeds the size
        // given to prepareToPlay.
        const int n = std::min(block, total - done);
        buffer.setSize(2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            // Left and right are drawn in turn for each frame. Filling one channel after the other
            // would hand the random numbers out differently for each block size, and the inputs
            // would no longer be the same.
            buffer.setSample(0, i, 0.1f * (2.0f * noise.nextFloat() - 1.0f));
            buffer.setSample(1, i, 0.1f * (2.0f * noise.nextFloat() - 1.0f));
        }
        p.processBlock(buffer, midi);
        for (int i = 0; i < n; ++i)
        {
            out.push_back(buffer.getSample(0, i));
            out.push_back(buffer.getSample(1, i));
        }
    }
    p.releaseResources();
    return out;
}
} // namespace

TEST(Invariance, BlockSizeDoesNotChangeTheOutput)
{
    testModules::install();
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
    {
        const int total = static_cast<int>(rate / 4);
        // The reference is the whole quarter second in one block, 11025 samples at 44100 Hz.
        const auto reference = render(rate, total, total);
        float peak = 0.0f;
        for (float v : reference)
            peak = std::max(peak, std::abs(v));
        ASSERT_GT(peak, 0.11f) << rate;   // above the input peak: the modules play
        ASSERT_LT(peak, 0.75f) << rate;   // clear of the limiter
        for (const int block : { 1, 31, 64, 96, 128, 1000 })
        {
            const auto out = render(rate, block, total);
            ASSERT_EQ(out.size(), reference.size());
            double worst = 0.0;
            for (size_t i = 0; i < out.size(); ++i)
                worst = std::max(worst, static_cast<double>(std::abs(out[i] - reference[i])));
            // The tolerance follows the peak, so a peak of 0.2 allows a difference of 2e-6;
            // rounding may differ between block sizes, but nothing audible may.
            EXPECT_LT(worst, peak * 1e-5) << rate << " Hz, blocks of " << block;   // -100 dB
        }
    }
}

TEST(Invariance, RealModulesPlayTheSameInEveryBlockSize)
{
    constexpr double rate = 48000.0;
    constexpr int total = 12000;
    const auto reference = render(rate, 512, total, true);
    float peak = 0.0f;
    for (float v : reference)
        peak = std::max(peak, std::abs(v));
    ASSERT_GT(peak, 0.001f);   // the chain plays
    ASSERT_LT(peak, 0.75f);    // clear of the limiter
    // The sizes lie on both sides of the reference's 512; with 4096 the 12000 samples split into
    // 4096, 4096 and 3808.
    for (const int block : { 1, 31, 64, 4096 })
    {
        const auto out = render(rate, block, total, true);
        ASSERT_EQ(out.size(), reference.size());
        double worst = 0.0;
        size_t at = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (const double d = std::abs(out[i] - reference[i]); d > worst)
            {
                worst = d;
                at = i;
            }
        // The output is interleaved, so index 7 is the right channel of frame 3. The strict
        // comparison above keeps the earliest of equal differences.
        EXPECT_LT(worst, peak * 1e-5) << "blocks of " << block << ", first worst at frame " << at / 2;
    }
}

TEST(Invariance, NoiseThenSilenceLeavesNoBadNumbers)
{
    testModules::install();
    jAudioProcessor p;
    const auto preset = invariancePreset();
    p.setStateInformation(preset.getData(), static_cast<int>(preset.getSize()));
    p.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    juce::Random noise(7);
    // 100 blocks of noise, then 300 of silence: 76800 samples, or 1.6 seconds, in which decaying
    // state can shrink towards the subnormal range. The buffer still holds the previous output, so
    // the silence has to be written anew for each block.
    for (int b = 0; b < 400; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample(c, i, b < 100 ? 0.3f * (2.0f * noise.nextFloat() - 1.0f) : 0.0f);
        p.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
            {
                const float v = buffer.getSample(c, i);
                ASSERT_TRUE(std::isfinite(v)) << "block " << b;
                ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << "block " << b;
            }
    }
    p.releaseResources();
}
