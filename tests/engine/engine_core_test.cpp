// Construction, teardown, the lock protocol and silence during operations.
#include "engineTestSupport.h"
#include "common/engine/notifications.h"
#include "common/archive/attention.h"
#include <future>
#include <thread>

TEST(EngineLifecycle, FreshEngineIsEmptyWithDefaultsAndNoOperation)
{
    engineFixture f;
    EXPECT_EQ(f.engine->getOperationCounter(), 0);
    EXPECT_EQ(f.engine->getSampleRate(), -1.0f);
    EXPECT_FALSE(f.engine->isPrepared());
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(f.engine->getModuleCount(c, s), 0);
    EXPECT_FALSE(f.engine->isPresetModified());
    EXPECT_EQ(f.engine->getPresetChangeCounter(), 2);   // reset sets 1, construction counts once more
}

TEST(EngineLifecycle, TeardownWithRunningThreadsIsQuickAndDeletesModules)
{
    // Declared outside the scope because the delete callbacks run while the fixture is torn down
    // at its closing brace.
    int deleted = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    {
        engineFixture f(true);
        for (int i = 0; i < 3; ++i)
            f.add("m" + juce::String(i), i % 2, i % 3)->onDelete = [&](fakeModule*) { ++deleted; };
        // A worker blocked on the processing lock must not hold teardown up.
        f.engine->getParamThread().queueParameterChange(f.engine->getModule(0, 0, 0), "x", 1, false);
    }
    // The modules land in (0, 0), (1, 1) and (0, 2), so both chains and all three stages take
    // part, and each must be deleted once: 3 in total.
    EXPECT_EQ(deleted, 3);
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
}

TEST(EngineLocks, NestedOperationsRestoreTheCounter)
{
    engineFixture f;
    auto& locks = f.engine->getLocks();
    {
        engineOperation outer(locks);
        EXPECT_EQ(f.engine->getOperationCounter(), 1);
        // clearAllModules raises and lowers the count itself. It has to go back to the 1 it found;
        // setting 0 would let blocks run while outer is still open.
        f.engine->clearAllModules();   // an operation inside an operation
        EXPECT_EQ(f.engine->getOperationCounter(), 1);
        {
            engineOperation inner(locks, false);
            EXPECT_EQ(f.engine->getOperationCounter(), 2);
        }
        EXPECT_EQ(f.engine->getOperationCounter(), 1);
    }
    EXPECT_EQ(f.engine->getOperationCounter(), 0);
}

TEST(EngineLocks, ScopedGuardsAcceptNoLock)
{
    // Starting at 3 makes the result telling: the scope takes one count off, leaving 2, where a
    // guard that cleared the counter would leave 0. With a null lock there is nothing to enter or
    // leave, and the guards must cope with that.
    std::atomic<int> counter { 3 };
    {
        ScopedSectionLock none(nullptr);
        ScopedOperationCount plain(&counter, nullptr);
    }
    EXPECT_EQ(counter.load(), 2);
}

TEST(EngineLocks, BlockDuringOperationIsExactSilenceButTheClipPlays)
{
    engineFixture f;
    f.prepare();
    auto* m = f.add("gain", 0, 0);
    m->onProcess = [](engineBufferSet& s, auto*, auto*, auto*, auto*, int n, int) {
        for (int i = 0; i < n; ++i)
            s.left.data[i] *= 0.5f;
    };

    // blocks run on their own thread, as the host's audio thread would
    auto audioBlock = [&](std::vector<float>& a, std::vector<float>& b) {
        std::thread audio([&] { runBlock(*f.engine, a, b); });
        audio.join();
    };
    std::vector<float> l(64, 0.25f), r(64, -0.25f);
    {
        engineOperation op(f.engine->getLocks());
        audioBlock(l, r);
    }
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ(l[i], 0.0f);
        ASSERT_EQ(r[i], 0.0f);
    }
    EXPECT_EQ(m->blocks.load(), 0);

    auto clip = std::make_unique<auditionPlayer>();
    clip->clip.allocate(100);
    clip->length = 100;
    for (int i = 0; i < 100; ++i)
        clip->clip[i] = 0.01f * static_cast<float>(i + 1);
    f.engine->replaceAuditionPlayer(std::move(clip));
    std::fill(l.begin(), l.end(), 0.9f);
    std::fill(r.begin(), r.end(), 0.9f);
    {
        engineOperation op(f.engine->getLocks());
        audioBlock(l, r);   // 64 of 100 samples
        audioBlock(l, r);   // the last 36, then silence
    }
    // The clip is a ramp, sample i being 0.01 * (i + 1). The second block starts at clip index 64,
    // giving 0.65, and reaches the end, index 99, at output sample 35, giving 1.0; sample 36 is
    // past the end and so silent.
    EXPECT_FLOAT_EQ(l[0], 0.65f);
    EXPECT_FLOAT_EQ(r[35], 1.0f);
    EXPECT_EQ(l[36], 0.0f);
    EXPECT_EQ(m->blocks.load(), 0);
    EXPECT_TRUE(f.engine->hasAuditionPlayer());
    runBlock(*f.engine, l, r);   // finds the clip finished
    EXPECT_FALSE(f.engine->hasAuditionPlayer());
}

TEST(EngineLocks, OperationStartedDuringABlockWaitsForItsEnd)
{
    engineFixture f;
    f.prepare();
    // Two flags make the timing certain: inBlock says the module is being processed, and release
    // keeps it there until the test lets go.
    std::atomic<bool> inBlock { false }, release { false };
    auto* m = f.add("slow", 0, 1);
    m->onProcess = [&](engineBufferSet&, auto*, auto*, auto*, auto*, int, int) {
        inBlock = true;
        while (! release)
            std::this_thread::yield();
    };
    std::vector<float> l(32, 0.1f), r(32, 0.1f);
    std::thread audio([&] { runBlock(*f.engine, l, r); });
    while (! inBlock)
        std::this_thread::yield();
    std::atomic<bool> raised { false };
    // raise is called on its own thread because it waits until the block ends; called here, the
    // test could never reach release = true.
    std::thread op([&] {
        f.engine->getLocks().raise();
        raised = true;
    });
    // The pause gives raise time to return if it did not wait. raised is set after the call, so
    // false means it is still blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(raised.load());   // the block holds the engine lock
    release = true;
    audio.join();
    op.join();
    EXPECT_EQ(f.engine->getOperationCounter(), 1);
    m->onProcess = nullptr;
    const int before = m->blocks.load();
    runBlock(*f.engine, l, r);
    EXPECT_EQ(m->blocks.load(), before);   // the next block is silent
    f.engine->getLocks().lower();
}

namespace
{
// A host's audio thread: blocks of a constant level, paced near real time, the left
// output kept until stopped.
struct pacedAudioThread
{
    pacedAudioThread(jcEngine& e, int blockSize, float level) : engine(e), block(blockSize), input(level)
    {
        // Room for 30 seconds at 48 kHz, 1,440,000 samples. run stops when the next block would
        // not fit, so out is not reallocated while the thread plays.
        out.reserve(48000 * 30);
        worker = std::thread([this] { run(); });
    }
    ~pacedAudioThread() { stop(); }
    // May be called twice, by the test and again by the destructor; joinable skips the second
    // join. Another thread may read out after this returns, not before.
    void stop()
    {
        running = false;
        if (worker.joinable())
            worker.join();
    }
    // Counts from the moment of the call, so waits can follow one another. Checking running ends
    // the wait when run has stopped because out is full.
    void waitForBlocks(int more)
    {
        const int target = blocks.load() + more;
        while (blocks.load() < target && running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void run()
    {
        std::vector<float> l((size_t) block), r((size_t) block);
        // One block's length in real time, cut to whole microseconds: 128 samples give 2666.
        const auto period = std::chrono::microseconds((long) (1e6 * block / 48000.0));
        auto due = std::chrono::steady_clock::now();
        while (running && out.size() + (size_t) block <= out.capacity())
        {
            std::fill(l.begin(), l.end(), input);
            std::fill(r.begin(), r.end(), input);
            runBlock(engine, l, r);
            out.insert(out.end(), l.begin(), l.end());
            ++blocks;
            // The deadline moves on from the previous one and not from now, so a block that runs
            // late is caught up and the pace does not drift.
            due += period;
            std::this_thread::sleep_until(due);
        }
        running = false;
    }
    jcEngine& engine;
    const int block;
    const float input;
    std::vector<float> out;
    std::atomic<int> blocks { 0 };
    std::atomic<bool> running { true };
    std::thread worker;
};
}   // namespace

// An operation while the audio thread plays: the output glides to silence before the
// silent blocks and back after them, no sample step larger than the fade's, whatever
// the host's block size; the glide ends where the silent blocks begin.
TEST(EngineLocks, OperationFadesTheOutputOutBeforeItsSilenceAndInAfterIt)
{
    for (const int block : { 32, 128, 512 })
    {
        SCOPED_TRACE(block);
        engineFixture f;
        f.prepare(48000.0f);
        constexpr float level = 0.5f;   // an empty engine passes it unchanged
        pacedAudioThread audio(*f.engine, block, level);
        // The audio thread must be seen playing before the operation starts; without running
        // blocks an operation does not wait for a fade, as the next test shows.
        audio.waitForBlocks(8);
        {
            engineOperation op(f.engine->getLocks());
            EXPECT_TRUE(f.engine->getLocks().fade.silent.load()) << "raised before the output was silent";
            // 30 ms keeps the operation open over some silent blocks, even at 512 samples, where
            // one lasts about 10.7 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        audio.waitForBlocks(8 + 2 * (int) (jcEngine::operationFadeSeconds * 48000.0f) / block);
        audio.stop();

        const auto& y = audio.out;
        const float fadeStep = level / (jcEngine::operationFadeSeconds * 48000.0f);
        ASSERT_EQ(y.front(), level);
        ASSERT_EQ(y.back(), level) << "the output did not come back";
        const auto firstZero = std::find(y.begin(), y.end(), 0.0f) - y.begin();
        ASSERT_LT(firstZero, (long) y.size()) << "no silent block";
        // the fade ends with a block: the silence is the operation's blocks, no run of zeros
        // at the end of the block the fade reached zero in
        EXPECT_EQ(firstZero % block, 0) << "silent from sample " << firstZero << ", inside a block";
        // On the way back, with ramps of N samples, the product at k is (k/N)^2 and its step is
        // (2k - 1)/N^2, which stays below 2/N. The extra 1% leaves room for float rounding.
        for (size_t i = 1; i < y.size(); ++i)
        {
            // out: one ramp; back in: the input's and the output's ramps together, whose
            // product rises at most twice as steeply
            const float allowed = ((long) i <= firstZero ? 1.01f : 2.02f) * fadeStep;
            ASSERT_LE(std::abs(y[i] - y[i - 1]), allowed)
                << "a step at sample " << i << " (silent from " << firstZero << ")";
        }
    }
}

// With no audio thread playing elsewhere (it stopped, or the operation runs on it, as an
// offline render does) an operation starts without waiting for a fade, and the blocks
// after it play at once at unity.
TEST(EngineLocks, OperationWithoutARunningAudioThreadDoesNotWaitForTheFade)
{
    engineFixture f;
    f.prepare(48000.0f);
    {
        // The scope ends the thread, so the engine has had an audio thread but no more blocks come
        // to carry a fade.
        pacedAudioThread audio(*f.engine, 128, 0.5f);
        audio.waitForBlocks(4);
    }   // the host stopped calling
    // The operation runs on its own thread so that the test can put a time limit on it.
    auto finished = std::async(std::launch::async, [&] { engineOperation op(f.engine->getLocks()); });
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "waits for a fade forever";

    std::vector<float> l(64, 0.5f), r(64, 0.5f);
    runBlock(*f.engine, l, r);   // this thread is now the audio thread
    {
        engineOperation op(f.engine->getLocks());
    }
    std::fill(l.begin(), l.end(), 0.5f);
    runBlock(*f.engine, l, r);
    EXPECT_EQ(l.front(), 0.5f) << "a fade on the thread that ran the operation itself";
}

TEST(EngineOptions, OptionsFileSetsTheFourOptionsAndOthersAreIgnored)
{
    // The options belong to the class and not to one engine, so what this test sets is seen by
    // other engines in the process too.
    auto& o = jcEngine::getOptions();
    const juce::File dir = juce::File::createTempFile("opts");
    dir.createDirectory();
    const juce::File file = dir.getChildFile("Q6_options.xml");

    EXPECT_FALSE(jcEngine::readOptionsFile(file));   // missing: defaults stay
    EXPECT_TRUE(o.irNormalization.load());
    EXPECT_FALSE(o.qualityModeIgnoreSR.load());

    file.replaceWithText("<notoptions bQualityModeIgnoreSR=\"1\"/>");
    EXPECT_FALSE(jcEngine::readOptionsFile(file));
    EXPECT_FALSE(o.qualityModeIgnoreSR.load());

    file.replaceWithText("<options bQualityModeIgnoreSR=\"1\" bIRnormalization=\"0\" bKYPcomboDemo=\"1\"/>");
    EXPECT_TRUE(jcEngine::readOptionsFile(file));
    EXPECT_TRUE(o.qualityModeIgnoreSR.load());
    EXPECT_FALSE(o.irNormalization.load());
    EXPECT_TRUE(o.kypComboDemo.load());
    EXPECT_FALSE(o.ignoreOldKypProfiles.load());

    file.replaceWithText("<options/>");
    EXPECT_TRUE(jcEngine::readOptionsFile(file));
    // irNormalization was 0 from the previous file and is true again: an attribute left out puts
    // the default back and does not keep the last value.
    EXPECT_TRUE(o.irNormalization.load());
    dir.deleteRecursively();
}

namespace
{
struct recordingProcessor : jEngineProcessor
{
    bool isPreparedForPlayback() const override { return prepared; }
    genericlistener* getHostCallback() const override { return host; }
    void setAutomationIntake(bool open) override { log.add(open ? "open" : "close"); }
    void setParameterNotifyingHost(int i, float v) override { log.add("set " + juce::String(i) + " " + juce::String(v)); }
    void beginParameterGesture(int i) override { log.add("begin " + juce::String(i)); }
    void endParameterGesture(int i) override { log.add("end " + juce::String(i)); }
    float getTempo() const override { return tempo; }
    void setTempo(float t) override { tempo = t; }
    void setMuteIndicator(bool m) override { muted = m; }
    bool prepared = false, muted = false;
    float tempo = 120.0f;
    genericlistener* host = nullptr;
    juce::StringArray log;
};

struct recordingHost : genericlistener
{
    juce::var say(const juce::String& name, const juce::var&, const juce::var&, const juce::var&) override
    {
        said.add(name);
        return {};
    }
    juce::StringArray said;
};
} // namespace

TEST(EngineProcessorLink, GesturesAutomationGateAndPluginTest)
{
    recordingProcessor p;
    jcEngineConfig cfg;
    cfg.processor = &p;
    cfg.startThreads = false;
    cfg.readOptionsFile = false;
    jcEngine e(cfg);

    // Without a host callback the engine takes itself for a plugin; once one is set below,
    // isPlugin turns false and the settings request goes to that callback.
    EXPECT_TRUE(e.isPlugin());
    e.openAudioMidiSettings();   // no host callback: nothing
    e.beginGesture(3);
    EXPECT_TRUE(e.getGestureFlag(3));
    e.valueChangedByUser(3, 0.25f);
    e.endGesture(3);
    EXPECT_FALSE(e.getGestureFlag(3));
    // The automation intake is closed just around the value change, so a value the host sends back
    // meanwhile finds it shut; the gesture's begin and end enclose the lot.
    EXPECT_EQ(p.log, juce::StringArray({ "begin 3", "close", "set 3 0.25", "open", "end 3" }));

    recordingHost host;
    p.host = &host;
    EXPECT_FALSE(e.isPlugin());
    e.openAudioMidiSettings();
    EXPECT_EQ(host.said, juce::StringArray({ "audioMidiSettings" }));

    EXPECT_FALSE(e.isAudioRunning());
    // The running state is taken from the processor here, so no setAudioRunning call is needed for
    // the answer to change.
    p.prepared = true;
    EXPECT_TRUE(e.isAudioRunning());

    e.setEngineValue("tempoChanged", 98.5, true, true);
    EXPECT_FLOAT_EQ(p.tempo, 98.5f);
    // The toggle works from the current mode: 0 to 2 mutes, 2 to 0 unmutes, and the processor's
    // indicator follows. The value passed is 1 both times, so it is not the wanted state.
    e.setEngineValue("global_streaming_routing_mute_toggle", 1, true, true);
    EXPECT_TRUE(p.muted);
    EXPECT_EQ(static_cast<int>(e.getEngineValue("global_streaming_routing")), 2);
    e.setEngineValue("global_streaming_routing_mute_toggle", 1, true, true);
    EXPECT_FALSE(p.muted);
    EXPECT_EQ(static_cast<int>(e.getEngineValue("global_streaming_routing")), 0);
}

TEST(EngineNotifications, MessagesReachTheUserOnTheMessageThread)
{
    juce::StringArray shown;
    // The hook keeps a reference to the local list, so it must not be called after the test has
    // returned.
    setAttentionTestHook([&](const jAttentionRequest& r, std::function<void(bool)>) { shown.add(r.message); });
    engineFixture f;
    f.engine->notifyUser("title dropped", "on the message thread");
    EXPECT_EQ(shown, juce::StringArray({ "on the message thread" }));

    std::thread worker([&] { f.engine->notifyUser({}, "from a worker"); });
    worker.join();
    EXPECT_EQ(shown.size(), 1);   // not shown on the worker
    pumpMessages();
    EXPECT_EQ(shown, juce::StringArray({ "on the message thread", "from a worker" }));
    quietAttention();
}

namespace
{
// An editor that is never on screen; it drains notifications as the real one does.
struct hiddenEditor : juce::Component, jEngineEditor
{
    void rebuildChainViews() override { ++rebuilds; }
    void startRebuildTimer() override { ++timers; }
    bool isForChain(int, int) override { return true; }
    int getGigModeState() override { return 3; }
    void openProfilingProgress(const juce::String&, const juce::String&, const juce::String&, bool) override {}
    void handleCommandMessage(int id) override
    {
        // One command takes one text. takePendingNotification also reports whether it got one, and
        // without a text nothing is recorded.
        juce::String text;
        if (id == notificationCommandId && takePendingNotification(text))
            drained.add(text);
    }
    int rebuilds = 0, timers = 0;
    juce::StringArray drained;
};
} // namespace

TEST(EngineNotifications, TextsFromWorkersQueueForTheEditorInOrder)
{
    hiddenEditor editor;
    std::thread worker([&] {
        showNotificationMessage(&editor, "first", "ignored title", nullptr);
        showNotificationMessage(&editor, "second", {}, nullptr);
    });
    worker.join();
    // Both texts wait with no message delivered yet; pumping then hands them over first in, first
    // out, and the title is dropped.
    EXPECT_EQ(getPendingNotificationCount(), 2);
    pumpMessages();
    EXPECT_EQ(editor.drained, juce::StringArray({ "first", "second" }));
    EXPECT_EQ(getPendingNotificationCount(), 0);
}

TEST(EngineNotifications, AnEditorThatIsNotShowingGetsTheMessageBox)
{
    juce::StringArray shown;
    setAttentionTestHook([&](const jAttentionRequest& r, std::function<void(bool)>) { shown.add(r.message); });
    engineFixture f;
    hiddenEditor editor;
    f.engine->setEditor(&editor);
    // hiddenEditor has two bases, so the cast picks the jEngineEditor part, whose address may
    // differ from the object's.
    EXPECT_EQ(f.engine->getEngineGUI(), static_cast<jEngineEditor*>(&editor));
    f.engine->notifyUser({}, "hidden editor");
    EXPECT_EQ(shown, juce::StringArray({ "hidden editor" }));
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("gigmode")), 3);
    // the editor hears about chain changes
    f.engine->setEngineValue("bEnableAmpsB", 0, true, true);
    EXPECT_EQ(editor.rebuilds, 1);
    f.add("x", 0, 0);
    // The count includes the rebuild from the enable key, so adding one module asks for exactly
    // one more.
    EXPECT_EQ(editor.rebuilds, 2);
    quietAttention();
}
