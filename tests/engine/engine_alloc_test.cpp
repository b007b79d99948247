// Heap allocations on the audio thread during steady-state blocks: none.
#include "engineTestSupport.h"
#include "tests/support/alloc_counter.h"
#include <cstdlib>
#include <new>

namespace
{
void* volatile sink = nullptr;
} // namespace

TEST(EngineAudioThread, SteadyStateBlocksAllocateNothing)
{
    engineFixture f;
    f.prepare(48000.0f);
    // every stage that can run: two chains with a branch group, gate, EQ, pan,
    // delay, learn, limiter and a playing clip
    for (int i = 0; i < 4; ++i)
    {
        auto* m = f.add("m" + juce::String(i), i % 2, i % 3);
        m->onProcess = [](engineBufferSet& s, auto*, auto*, auto*, auto*, int n, int) {
            for (int k = 0; k < n; ++k)
                s.left.data[k] *= 1.5f;
        };
    }
    f.add("b1", 0, 2)->setKind(2);
    f.add("b2", 0, 2)->setKind(3);
    f.add("mg", 0, 2)->setKind(7);
    f.engine->rebuildActiveLists();
    f.engine->setEngineValue("noisegate", 0.3, true, true);
    f.engine->setEngineValue("outputfilter_enable", 1, true, true);
    f.engine->setEngineValue("chain_a_pan", 0.7, true, true);
    f.engine->setEngineValue("chain_b_delay_ms", 3.0, true, true);
    f.engine->setEngineValue("input_learn", 1, true, true);
    f.engine->setEngineValue("output_learn", 1, true, true);
    f.engine->setTunerShown(true);
    f.engine->setEngineValue("compression_enable", 1, true, true);
    f.engine->setEngineValue("global_reverb_enable", 1, true, true);
    auto clip = std::make_unique<auditionPlayer>();
    clip->clip.allocate(1 << 16);
    clip->length = 1 << 16;
    f.engine->replaceAuditionPlayer(std::move(clip));

    // the counter sees an allocation on this thread
    {
        allocCounter::scope counter;
        sink = new int(1);
        ASSERT_GE(counter.allocations(), 1);
    }
    delete static_cast<int*>(sink);

    for (int n : { 32, 128, 512 })
    {
        std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
        auto fillIn = [&] {
            for (int i = 0; i < n; ++i)
                l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = 0.9f * std::sin(0.01f * i);
        };
        fillIn();
        runBlock(*f.engine, l, r);   // a new block size settles first
        long total = 0;
        for (int block = 0; block < 50; ++block)
        {
            fillIn();
            allocCounter::scope counter;
            runBlock(*f.engine, l, r);
            total += counter.allocations();
        }
        EXPECT_EQ(total, 0) << "block size " << n;
    }

    // MIDI hand-over from the audio thread
    juce::MidiBuffer midi;
    midi.ensureSize(256);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 1), 0);
    allocCounter::scope counter;
    f.engine->pushMidi(midi);
    EXPECT_EQ(counter.allocations(), 0);
}
