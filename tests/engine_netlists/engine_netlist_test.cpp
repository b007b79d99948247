#include "tests/modules/module_fixture.h"
#include "tests/support/buildpath.h"
#include "common/archive/attention.h"
#include "common/engine/jcEngine.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/helperbackend.h"
#include "common/spice/bridge/spicebridge.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

// While a module with a netlist stage is prepared, its analyses hold the simulator for as
// long as they need; the audio thread must keep getting blocks back (silence meanwhile).
namespace
{
// The helper program behind a gate: every simulator request waits until the test opens it.
class gatedBackend : public SimulatorBackend
{
public:
    gatedBackend() { helper.setPath(TW_SPICE_HELPER_PATH); }

    SimReply load(const std::vector<std::string>& cards) override { wait(); return helper.load(cards); }
    SimReply run(const std::vector<std::string>& commands) override { wait(); return helper.run(commands); }
    SimReply listing() override { return helper.listing(); }
    void endRun() override { helper.endRun(); }

    std::atomic<bool> open { false };
    std::atomic<int> requests { 0 };

private:
    void wait()
    {
        ++requests;
        while (! open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HelperBackend helper;
};

// The audio thread: blocks of a 220 Hz sine, counting blocks and the loud ones.
struct audioThread
{
    explicit audioThread(jcEngine& e) : engine(e), worker([this] { run(); }) {}
    ~audioThread()
    {
        stop = true;
        worker.join();
    }

    void run()
    {
        std::vector<float> left(blockSize), right(blockSize);
        float* channels[] = { left.data(), right.data() };
        double phase = 0.0;
        while (! stop.load())
        {
            for (int n = 0; n < blockSize; ++n)
            {
                left[(size_t) n] = right[(size_t) n] = (float) (0.1 * std::sin(phase));
                phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 48000.0;
            }
            engine.processEngineBlock(channels, blockSize);
            float peak = 0.0f;
            for (int n = 0; n < blockSize; ++n)
                peak = std::max(peak, std::abs(left[(size_t) n]));
            if (peak > 0.0f)
                ++loudBlocks;
            ++blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    // Waits until `count` more blocks came back; false when the audio thread is stuck.
    bool waitForBlocks(int count)
    {
        const int target = blocks.load() + count;
        for (int i = 0; i < 20000 && blocks.load() < target; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return blocks.load() >= target;
    }

    static constexpr int blockSize = 256;
    jcEngine& engine;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, loudBlocks { 0 };
    std::thread worker;
};
} // namespace

TEST(EngineWithNetlists, AudioKeepsFlowingWhileAStageIsAnalysed)
{
    setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)>) {});
    registerAllCircuitTypes();
    installSpiceAnalyses();
    auto backend = std::make_shared<gatedBackend>();
    setSimulatorBackend(backend);

    jcEngineConfig cfg;
    cfg.startThreads = false;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    jcEngine engine(cfg);
    engine.setAudioRunning(true);
    engine.setSampleRate(48000.0f);
    engine.setMaximumBlockSize(audioThread::blockSize);
    ASSERT_TRUE(engine.prepareEngine());

    moduleFixture f;
    f.meta("5b0e6c1d2a3f4e5d8c7b6a5f4e3d2c1b", "Tube Stage")
        .network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                 + circuitXml("tubecircuit_standard_01", 2, "InA=\"a\" OutA=\"b\"")
                 + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\""));
    fixtureSource source;
    source.fixture = &f;
    engine.setModuleSource(&source);

    audioThread audio(engine);
    ASSERT_TRUE(audio.waitForBlocks(10));
    EXPECT_GT(audio.loudBlocks.load(), 0);   // the empty engine passes the sine

    std::atomic<jcModule*> inserted { nullptr };
    std::thread inserter([&] {
        inserted = engine.insertModule(nullptr, "5b0e6c1d2a3f4e5d8c7b6a5f4e3d2c1b", 0, 1, {}, {}, -1, false, false);
    });
    for (int i = 0; i < 20000 && backend->requests.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(backend->requests.load(), 0) << "the stage was not analysed";

    // the simulator is held: blocks still come back, and they are silent
    const int loudBefore = audio.loudBlocks.load();
    const bool flowing = audio.waitForBlocks(50);
    const int loudWhileHeld = audio.loudBlocks.load() - loudBefore;
    backend->open = true;
    inserter.join();
    EXPECT_TRUE(flowing) << "the audio thread waited for the simulator";
    EXPECT_EQ(loudWhileHeld, 0);
    ASSERT_NE(inserted.load(), nullptr);

    // once prepared, the stage plays
    const int loudAfterInsert = audio.loudBlocks.load();
    ASSERT_TRUE(audio.waitForBlocks(50));
    EXPECT_GT(audio.loudBlocks.load(), loudAfterInsert);
    setSimulatorBackend(nullptr);
}
