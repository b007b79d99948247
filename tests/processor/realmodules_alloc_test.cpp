// The audio thread allocates nothing while real modules play: netlist stages, the cabinet's
// convolution and the engine reverb, through the processor's processBlock, in steady state,
// while knobs turn and while the host automates.
#include "tests/processor/realmodules.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/engine_settle.h"

namespace
{
void fill(juce::AudioBuffer<float>& b, juce::Random& noise)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample(c, i, 0.1f * (2.0f * noise.nextFloat() - 1.0f));
}
}   // namespace

TEST(RealModulesAudioThread, ProcessBlockAllocatesNothing)
{
    jAudioProcessor p;
    auto& e = *p.getEngine();
    ASSERT_TRUE(realModules::build(e));
    ASSERT_EQ(e.getModuleCount(0, 0), 1);
    ASSERT_EQ(e.getModuleCount(0, 1), 2);
    p.prepareToPlay(48000.0, 4096);
    juce::MidiBuffer midi;
    juce::Random noise(11);
    auto* overdrive = e.getModule(0, 0, 0);
    auto* preamp = e.getModule(0, 1, 0);

    for (const int n : { 64, 512, 4096 })
    {
        juce::AudioBuffer<float> buffer(2, n);
        auto block = [&] {
            fill(buffer, noise);
            p.processBlock(buffer, midi);
        };
        ASSERT_TRUE(realModules::settle(e, block));
        float peak = 0.0f;
        long steady = 0;
        for (int i = 0; i < 20; ++i)
        {
            fill(buffer, noise);
            allocCounter::scope counter;
            p.processBlock(buffer, midi);
            steady += counter.allocations();
            peak = std::max(peak, buffer.getMagnitude(0, n));
        }
        EXPECT_EQ(steady, 0) << "steady state, blocks of " << n;
        EXPECT_GT(peak, 0.001f) << "the chain plays, blocks of " << n;

        // knobs turned from the editor's thread; the parameter thread applies them while blocks run
        long turning = 0;
        for (const double v : { 0.2, 0.8 })
        {
            overdrive->handleGuiMessage("Drive", v, false);
            preamp->handleGuiMessage("Treble", 1.0 - v, false);
            for (int i = 0; i < 200 && ! engineSettled(e); ++i)
            {
                fill(buffer, noise);
                allocCounter::scope counter;
                p.processBlock(buffer, midi);
                turning += counter.allocations();
            }
        }
        EXPECT_EQ(turning, 0) << "while knobs turn, blocks of " << n;

        // host automation arrives on the audio thread, between and inside its blocks
        long automated = 0;
        for (int i = 0; i < 40; ++i)
        {
            fill(buffer, noise);
            allocCounter::scope counter;
            p.getParameters()[14]->setValue(0.25f + 0.5f * static_cast<float>(i % 2));
            p.getParameters()[15]->setValue(0.75f - 0.5f * static_cast<float>(i % 2));
            p.processBlock(buffer, midi);
            automated += counter.allocations();
        }
        EXPECT_EQ(automated, 0) << "under automation, blocks of " << n;
    }
    p.releaseResources();
}
