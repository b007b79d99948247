// The audio thread allocates nothing while real modules play: netlist stages, the cabinet's
// convolution and the engine reverb, through the processor's processBlock, in steady state,
// while knobs turn and while the host automates.
#include "tests/processor/realmodules.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/engine_settle.h"
#include "tests/support/host_transport.h"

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

// What the host drives besides parameters: tempo (through its transport and as the standalone's
// tap tempo sets it), play state, position and bypass. A tempo-synced delay follows the tempo.
TEST(RealModulesAudioThread, HostTempoTransportAndBypassAllocateNothing)
{
    testModules::install();
    jAudioProcessor p;
    auto& e = *p.getEngine();
    auto* delay = e.insertModule(nullptr, testModules::tempoDelay, 0, 2, {}, {}, -1, false, false);
    ASSERT_NE(delay, nullptr);
    delay->handleGuiMessage("Sync", 1, false);
    hostTransport head;
    head.signature = juce::AudioPlayHead::TimeSignature { 4, 4 };
    p.setPlayHead(&head);
    p.prepareToPlay(48000.0, 512);
    juce::MidiBuffer midi;
    juce::Random noise(5);
    juce::AudioBuffer<float> buffer(2, 256);
    auto block = [&] {
        fill(buffer, noise);
        p.processBlock(buffer, midi);
        head.samples += buffer.getNumSamples();
    };
    ASSERT_TRUE(realModules::settle(e, block));
    ASSERT_DOUBLE_EQ(static_cast<double>(delay->getCircuitParameter("fTempo")), 120.0);

    long allocations = 0;
    for (int i = 0; i < 40; ++i)
    {
        // a new tempo every block: the host's (read at most ten times a second) and the same one
        // set as the standalone sets it
        head.bpm = 90.0 + i;
        head.playing = i % 3 != 0;
        if (i % 7 == 0)
            head.samples = 1000 * i;   // the host jumps
        p.setTempo(static_cast<float>(head.bpm));
        fill(buffer, noise);
        {
            allocCounter::scope counter;
            if (i % 5 == 4)
                p.processBlockBypassed(buffer, midi);
            else
                p.processBlock(buffer, midi);
            allocations += counter.allocations();
        }
        head.samples += buffer.getNumSamples();
        if (i % 10 == 0)
            juce::Thread::sleep(110);   // past the tempo query's interval: the host is asked again
    }
    EXPECT_EQ(allocations, 0);

    // the last tempo reached the delay's circuit, off the audio thread
    ASSERT_TRUE(realModules::settle(e, block));
    EXPECT_DOUBLE_EQ(static_cast<double>(delay->getCircuitParameter("fTempo")), 129.0);
    p.setPlayHead(nullptr);
    p.releaseResources();
}

// A tempo map that moves over a silent bar changes no sound: the tempo reaches the synced delay
// without waking the chain (a wake holds every module running for a second of silence, so a
// tempo ramp kept the whole chain running).
TEST(RealModulesAudioThread, ATempoChangeInSilenceWakesNoModule)
{
    jAudioProcessor p;
    auto& e = *p.getEngine();
    ASSERT_TRUE(realModules::build(e));
    auto* delay = e.insertModule(nullptr, testModules::tempoDelay, 0, 0, {}, {}, -1, false, false);
    ASSERT_NE(delay, nullptr);
    delay->handleGuiMessage("Sync", 1, false);
    p.prepareToPlay(48000.0, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, 512);
    auto silentBlock = [&] {
        buffer.clear();
        p.processBlock(buffer, midi);
    };
    ASSERT_TRUE(realModules::settle(e, silentBlock));
    std::vector<jcModule*> chain;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < e.getModuleCount(0, c); ++i)
            chain.push_back(e.getModule(0, c, i));
    ASSERT_EQ(chain.size(), 4u);

    for (const float bpm : { 97.0f, 143.5f })
    {
        silentBlock();   // takes any wake left from before
        p.setTempo(bpm);
        silentBlock();   // hands the new tempo to the parameter thread
        for (int i = 0; i < 300 && static_cast<double>(delay->getCircuitParameter("fTempo")) != bpm; ++i)
            juce::Thread::sleep(10);
        ASSERT_DOUBLE_EQ(static_cast<double>(delay->getCircuitParameter("fTempo")), bpm);
        for (auto* m : chain)
            EXPECT_FALSE(m->wakeFlag.load()) << m->getModuleName() << " woken by the tempo " << bpm;
    }
    p.releaseResources();
}
