// Grid changes, automation reads, meter reads, parameter changes, MIDI and the
// sample pump against block processing, all at once. Its own program, so that a
// ThreadSanitizer build can run it alone (one cmake command over three lines):
//   cmake -S . -B build-engine-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_BENCH=OFF
//     -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread
//     -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DTW_ONLY_AREAS=engine
//   ninja -C build-engine-tsan tw_tests_engine_tsan && build-engine-tsan/tests/engine/tw_tests_engine_tsan
#include "engineTestSupport.h"
#include <chrono>
#include <thread>

TEST(EngineHammer, GridChangesAgainstBlocksAndHostReads)
{
    engineFixture f(true);
    f.prepare(48000.0f);
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, reads { 0 };

    std::thread audio([&] {
        std::vector<float> l(128), r(128);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 1), 0);
        while (! stop)
        {
            for (int i = 0; i < 128; ++i)
                l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = 0.1f;
            f.engine->pushMidi(midi);
            runBlock(*f.engine, l, r);
            ++blocks;
        }
    });
    std::thread host([&] {
        while (! stop)
        {
            f.engine->getAutomationValue(static_cast<int>(reads % 31));
            ++reads;
        }
    });
    std::thread meters([&] {
        const char* keys[] = { "outputlevel", "inputdb", "cpuusage", "limitingamount", "global_streaming_routing",
                               "tuner_frequency", "noisegate_opened_coeff", "iStompsA", "chains_enabled" };
        int i = 0;
        while (! stop)
            f.engine->getEngineValue(keys[i++ % 9]);
    });
    std::thread knobs([&] {
        int i = 0;
        while (! stop)
        {
            f.engine->setEngineValue("chain_mix", (i % 10) * 0.1, true, true);
            f.engine->setEngineValue("global_streaming_routing", i % 4 == 2 ? 2 : 0, true, true);
            if (auto* m = f.engine->getModule(0, 0, 0))
                f.engine->getParamThread().queueParameterChange(m, "gain", i, false);
            ++i;
            std::this_thread::yield();
        }
    });

    // On a loaded machine the threads may start late: the grid changes begin once blocks run and
    // the host reads, so that they really overlap.
    for (int i = 0; i < 10000 && (blocks == 0 || reads == 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // the message thread: insert, move, replace, delete, clear
    for (int round = 0; round < 200; ++round)
    {
        auto* m = f.add("m" + juce::String(round % 7), round % 2, round % 3);
        if (m != nullptr)
        {
            m->setAutomation(round % 31, 0.5f);
            if (round % 6 == 0)
                f.engine->registerFreeRunningModule(m);   // pumped until it is deleted
        }
        if (round % 3 == 0)
            f.engine->moveModuleWithinSubChain(0, 0, 0, 2);
        if (round % 5 == 0 && f.engine->getModuleCount(1, 1) > 0)
            f.engine->insertModule(nullptr, "r", 1, 1, {}, {}, 0, true, false);
        if (round % 4 == 0)
            f.engine->deleteModule(f.engine->getModule(round % 2, round % 3, 0), false);
        if (round % 50 == 49)
            f.engine->clearAllModules();
    }
    stop = true;
    audio.join();
    host.join();
    knobs.join();
    meters.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(reads.load(), 0);
}
