// The parameter queue with MIDI hand-over, and the free-running sample pump.
#include "engineTestSupport.h"
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Entries are keyed by module and name, so the five calls leave three: the gain values 1, 2 and 3
// for a fold into one entry holding 3, while a's tone and b's gain keep their own. The fixture
// runs no threads here, so nothing drains the queue before processPending and the size can be
// checked exactly.
TEST(EngineParamQueue, CoalescesPerModuleAndName)
{
    engineFixture f;
    auto* a = f.add("a", 0, 0);
    auto* b = f.add("b", 0, 1);
    auto& pt = f.engine->getParamThread();
    pt.queueParameterChange(a, "gain", 1, true);
    pt.queueParameterChange(b, "gain", 5, false);
    pt.queueParameterChange(a, "gain", 2, false);
    pt.queueParameterChange(a, "tone", 9, false);
    pt.queueParameterChange(a, "gain", 3, false);
    EXPECT_EQ(pt.getQueueSize(), 3);
    EXPECT_EQ(static_cast<int>(pt.getQueuedValue(a, "gain")), 3);
    // A void value means that nothing is queued under that name.
    EXPECT_TRUE(pt.getQueuedValue(a, "other").isVoid());
    pt.processPending();
    // The overwritten 1 and 2 never reach the module, and gain is applied ahead of tone although
    // its last value was queued after it.
    EXPECT_EQ(a->applied, juce::StringArray({ "gain=3", "tone=9" }));
    EXPECT_EQ(b->applied, juce::StringArray({ "gain=5" }));
    EXPECT_EQ(pt.getQueueSize(), 0);
}

TEST(EngineParamQueue, InFlightValueAndNewerQueuedValue)
{
    engineFixture f;
    auto* a = f.add("a", 0, 0);
    auto& pt = f.engine->getParamThread();
    juce::var during, queuedDuring;
    a->onSetParameter = [&](const juce::String& name, const juce::var&) {
        // Only the first gain change gets past this guard, as `during` is void just until then.
        // Without it, applying 8 would queue another 8 into the same pass, and the pass would
        // never end.
        if (name != "gain" || ! during.isVoid())
            return;
        during = pt.getInFlightValue(a, "gain");
        pt.queueParameterChange(a, "gain", 8, false);   // queued while applying: joins the same pass
        queuedDuring = pt.getQueuedValue(a, "gain");
    };
    pt.queueParameterChange(a, "gain", 4, false);
    pt.processPending();
    EXPECT_EQ(static_cast<int>(during), 4);
    // One key can hold two values at once: 4 is being applied while 8 waits. The newer value must
    // neither replace the one in flight nor get lost when that one finishes.
    EXPECT_EQ(static_cast<int>(queuedDuring), 8);
    EXPECT_EQ(a->applied, juce::StringArray({ "gain=4", "gain=8" }));
    EXPECT_TRUE(pt.getInFlightValue(a, "gain").isVoid());
}

TEST(EngineParamQueue, ChangesForModulesThatLeftTheGridAreDropped)
{
    engineFixture f;
    auto* a = f.add("a", 0, 0);
    auto& pt = f.engine->getParamThread();
    // Built for this engine but never added to its grid, so the test keeps ownership and deletes
    // it at the end.
    auto* stranger = new fakeModule(f.engine.get(), "s", "s", 0, 0, {});
    pt.queueParameterChange(stranger, "gain", 1, false);
    pt.queueParameterChange(a, "gain", 2, false);
    pt.processPending();
    EXPECT_TRUE(stranger->applied.isEmpty());
    // Dropping the stranger's entry must not stop the pass: the change queued behind it is still
    // applied.
    EXPECT_EQ(a->applied.size(), 1);
    delete stranger;
}

TEST(EngineParamQueue, ModuleDeletedWhileItsChangeIsAppliedIsFreedAfterIt)
{
    engineFixture f;
    auto* a = f.add("a", 0, 0);
    auto& pt = f.engine->getParamThread();
    bool deleted = false, deletedDuringApply = false;
    a->onDelete = [&](fakeModule*) { deleted = true; };
    a->onSetParameter = [&](const juce::String&, const juce::var&) {
        // This lambda is stored in the module it deletes. Freeing the module at once would destroy
        // the closure while it runs, so the module may leave the grid now but must stay alive
        // until the setter has returned.
        f.engine->deleteModule(a, false);   // the change itself removes its module
        deletedDuringApply = deleted;
    };
    pt.queueParameterChange(a, "gain", 1, false);
    pt.processPending();
    EXPECT_FALSE(deletedDuringApply);
    // By the end of the pass the postponed delete has happened, so `a` must not be used from here
    // on.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(f.engine->getModuleCount(0, 0), 0);
}

TEST(EngineMidi, ControllersNotesAndPitchWheelReachChainAThenB)
{
    engineFixture f;
    auto* b = f.add("b", 1, 0);
    auto* a = f.add("a", 0, 2);
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::programChange(1, 5), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 1);
    buffer.addEvent(juce::MidiMessage::channelPressureChange(1, 20), 2);
    buffer.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 3);
    buffer.addEvent(juce::MidiMessage::pitchWheel(1, 9000), 4);
    buffer.addEvent(juce::MidiMessage::noteOff(1, 60), 5);
    f.engine->pushMidi(buffer);
    f.engine->getParamThread().processPending();
    // Of the six events, the program change and the channel pressure are left out; the other four
    // arrive in buffer order.
    ASSERT_EQ(a->midi.size(), 4);
    EXPECT_TRUE(a->midi[0].isController());
    EXPECT_TRUE(a->midi[1].isNoteOn());
    EXPECT_TRUE(a->midi[2].isPitchWheel());
    EXPECT_TRUE(a->midi[3].isNoteOff());
    EXPECT_EQ(b->midi.size(), 4);
}

TEST(EngineMidi, LearnCapturesTheFirstEventAndDispatchesNothing)
{
    engineFixture f;
    auto* a = f.add("a", 0, 0);
    f.engine->setMidiLearnActive(true);
    juce::MidiBuffer onlyProgram;
    onlyProgram.addEvent(juce::MidiMessage::programChange(1, 3), 0);
    f.engine->pushMidi(onlyProgram);
    // A program change can't be learned, so a buffer holding nothing else leaves learning still
    // waiting.
    EXPECT_FALSE(f.engine->isMidiLearnCaptured());

    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::programChange(1, 5), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(2, 11, 64), 1);
    buffer.addEvent(juce::MidiMessage::noteOn(1, 61, 0.5f), 2);
    f.engine->pushMidi(buffer);
    // The program change is passed over again, and controller 11 on channel 2 is the first event
    // that counts. The note behind it is ignored.
    ASSERT_TRUE(f.engine->isMidiLearnCaptured());
    const auto m = f.engine->getCapturedMidi();
    EXPECT_TRUE(m.isController());
    EXPECT_EQ(m.getControllerNumber(), 11);
    EXPECT_EQ(m.getChannel(), 2);

    juce::MidiBuffer later;
    later.addEvent(juce::MidiMessage::controllerEvent(1, 12, 1), 0);
    f.engine->pushMidi(later);
    // The first capture stays: controller 12 does not replace 11 while learning is on.
    EXPECT_EQ(f.engine->getCapturedMidi().getControllerNumber(), 11);
    // Running a pass shows that the learned events were not just waiting in the queue: the module
    // gets none of them.
    f.engine->getParamThread().processPending();
    EXPECT_TRUE(a->midi.isEmpty());
    f.engine->setMidiLearnActive(false);
}

TEST(EngineMidi, HandOverDoesNotWaitForARunningOperation)
{
    engineFixture f;
    auto* a = f.add("a", 0, 0);
    engineOperation op(f.engine->getLocks());   // as a preset load would
    std::atomic<bool> done { false };
    // The push runs on a thread that does not hold the operation, as an audio callback would.
    std::thread audio([&] {
        juce::MidiBuffer buffer;
        buffer.addEvent(juce::MidiMessage::controllerEvent(1, 1, 1), 0);
        f.engine->pushMidi(buffer);
        done = true;
    });
    // The operation lasts until the end of the test, so a push that waited for it would show up as
    // a hang here rather than as a failed check.
    audio.join();
    EXPECT_TRUE(done.load());
    (void) a;
}

TEST(EngineMidi, RealThreadDispatchesAndApplies)
{
    engineFixture f(true);
    auto* a = f.add("a", 0, 0);
    f.engine->getParamThread().queueParameterChange(a, "gain", 2, false);
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 1, 1), 0);
    f.engine->pushMidi(buffer);
    // Polls for at most 400 x 5 ms = 2 s and stops as soon as both counts have moved.
    for (int i = 0; i < 400 && (a->appliedCount.load() == 0 || a->midiCount.load() == 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // These checks are fatal so that, on failure, the test does not read lists the thread may
    // still be filling.
    ASSERT_EQ(a->appliedCount.load(), 1);   // the counts publish the lists the thread filled
    ASSERT_EQ(a->midiCount.load(), 1);
    EXPECT_EQ(a->applied, juce::StringArray({ "gain=2" }));
    EXPECT_EQ(a->midi.size(), 1);
}

TEST(EnginePump, RegistrationIsOnceAndRemovalComplete)
{
    engineFixture f;
    auto* a = f.add("a", 0, 0);
    auto& pump = f.engine->getSamplePump();
    f.engine->registerFreeRunningModule(a);
    f.engine->registerFreeRunningModule(a);
    EXPECT_EQ(pump.getRegisteredCount(), 1);
    EXPECT_TRUE(pump.pumpOnce());
    // Registering twice gives one entry, so one pump pass processes one block, not two.
    EXPECT_EQ(a->blocks.load(), 1);
    EXPECT_TRUE(a->lastAlways);
    EXPECT_EQ(a->lastChannels, 1);
    f.engine->unregisterFreeRunningModule(a);
    EXPECT_EQ(pump.getRegisteredCount(), 0);
    // With nothing registered, pumpOnce reports that it had nothing to do.
    EXPECT_FALSE(pump.pumpOnce());

    // a registered module that leaves the grid is no longer pumped
    f.engine->registerFreeRunningModule(a);
    f.engine->deleteModule(a, false);
    EXPECT_EQ(pump.getRegisteredCount(), 0);
}

TEST(EnginePump, RegistrationWakesThePumpAndPumpedBlocksSilenceTheOutput)
{
    engineFixture f(true);
    f.prepare();
    auto* a = f.add("a", 0, 0);
    std::atomic<bool> inside { false };
    std::atomic<int> silentBlocks { 0 };
    a->onProcess = [&](engineBufferSet&, auto*, auto*, auto*, auto*, int n, int) {
        if (n != 1024)
            return;   // the audio block of the test below
        inside = true;
        std::vector<float> l(32, 0.3f), r(32, 0.3f);
        // The audio block runs while the pump is still inside this callback, and the join keeps it
        // there until the block is through, so the two are sure to overlap. The input is 0.3, so a
        // zero can only come from the engine silencing the output.
        std::thread audio([&] {
            runBlock(*f.engine, l, r);
            if (l[0] == 0.0f)
                ++silentBlocks;
        });
        audio.join();
    };
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    // The hook is set before this call because the pump thread may enter it right away.
    f.engine->registerFreeRunningModule(a);
    while (! inside && juce::Time::getMillisecondCounterHiRes() - t0 < 3000.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(inside.load());   // well before the 5 s first wait
    f.engine->unregisterFreeRunningModule(a);
    // `inside` turns true before the audio block has run, so the block under way gets time to
    // finish and be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(silentBlocks.load(), 1);
}

// Offline (a host's export) a block waits for the engine's pending work; real time plays on,
// with the settings it has or the silence of an operation.
namespace
{
// One gain module on a prepared engine with its threads; the gain is a deferred parameter.
struct offlineRig
{
    explicit offlineRig(bool offline, int waitLimitMs = jcEngine::offlineWaitLimitMs) : f(true)
    {
        f.prepare();
        module = f.add("gain", 0, 0);
        module->onSetParameter = [this](const juce::String&, const juce::var& v) {
            // Runs before the gain is stored, so a hook that sleeps or blocks holds the new value
            // back.
            if (onApply)
                onApply();
            gain = static_cast<float>(static_cast<double>(v));
        };
        module->onProcess = [this](engineBufferSet& s, auto*, auto*, auto*, auto*, int n, int c) {
            for (int i = 0; i < n; ++i)
            {
                s.left.data[i] *= gain.load();
                if (c == 2)
                    s.right.data[i] *= gain.load();
            }
        };
        f.engine->setNonRealtime(offline, waitLimitMs);
    }

    // The first sample of a block of 0.4 in both channels.
    float block()
    {
        std::vector<float> l(32, 0.4f), r(32, 0.4f);
        runBlock(*f.engine, l, r);
        // The result tells the cases apart: 0.4 is gain 1, 0.2 is gain 0.5 and 0 is silence.
        return l[0];
    }

    // before the engine, so they outlive its parameter thread
    std::atomic<float> gain { 1.0f };
    std::function<void()> onApply;
    engineFixture f;
    fakeModule* module = nullptr;
};

// Holds an engine operation on a thread of its own (an editor loading a module) until released.
struct heldOperation
{
    explicit heldOperation(jcEngine& e)
        : holder([this, &e] {
              engineOperation op(e.getLocks());
              raised = true;
              while (! released)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
          })
    {
        // The constructor returns only once the operation is in force, so a block played next is
        // sure to meet it.
        while (! raised)
            std::this_thread::yield();
    }
    ~heldOperation() { release(); }
    void release()
    {
        released = true;
        // A second call finds nothing to join, so the destructor can follow an explicit release.
        if (holder.joinable())
            holder.join();
    }

    // Declared before the thread, which reads and sets them as soon as it starts; members are
    // initialised in this order.
    std::atomic<bool> raised { false }, released { false };
    std::thread holder;
};
}   // namespace

TEST(EngineOffline, ABlockPlaysAQueuedChangeOfflineAndTheEarlierValueInRealTime)
{
    for (const bool offline : { true, false })
    {
        std::atomic<bool> mayApply { offline };   // outlives the rig's parameter thread
        offlineRig rig(offline);
        // offline the change takes its time; in real time it is held until the block has played
        rig.onApply = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (! mayApply)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        // The hook has to be in place first, since the parameter thread can apply the change at
        // once.
        rig.f.engine->getParamThread().queueParameterChange(rig.module, "gain", 0.5, false);
        // Offline the block waits for the change and plays 0.4 x 0.5 = 0.2. In real time the
        // change is still stuck in the hook, so gain 1 gives 0.4.
        EXPECT_FLOAT_EQ(rig.block(), offline ? 0.2f : 0.4f) << (offline ? "offline" : "real time");
        // Frees the parameter thread from the hook's loop in the real-time round, before the rig
        // is torn down.
        mayApply = true;
    }
}

TEST(EngineOffline, ABlockWaitsForAnOperationWhoseSilenceRealTimePlays)
{
    for (const bool offline : { true, false })
    {
        offlineRig rig(offline);
        heldOperation op(*rig.f.engine);
        std::thread releaser;
        // Offline, block() holds up this thread until the operation ends, so another thread has to
        // release it. In real time the block returns at once and the destructor releases.
        if (offline)
            releaser = std::thread([&op] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                op.release();
            });
        EXPECT_FLOAT_EQ(rig.block(), offline ? 0.4f : 0.0f) << (offline ? "offline" : "real time");
        // Joined before `op` goes out of scope, so that its destructor does not run release()
        // alongside the releaser.
        if (releaser.joinable())
            releaser.join();
    }
}

TEST(EngineOffline, AWaitEndsAtItsLimitWithTheSilenceOfTheOperation)
{
    offlineRig rig(true, 20);
    heldOperation op(*rig.f.engine);
    // the operation is still held when each block ends: they played its silence
    EXPECT_FLOAT_EQ(rig.block(), 0.0f);
    // A counter above zero proves that the block gave up waiting rather than outlasting the
    // operation.
    EXPECT_GT(rig.f.engine->getOperationCounter(), 0);
    EXPECT_FLOAT_EQ(rig.block(), 0.0f);
    EXPECT_GT(rig.f.engine->getOperationCounter(), 0);
    op.release();
    // the blocks after an operation fade in (5 ms): the value plays once the fade is through
    for (int i = 0; i < 16; ++i)
        rig.block();
    EXPECT_FLOAT_EQ(rig.block(), 0.4f);
    // the engine was idle once: the next pending work is waited for again (under the full limit)
    rig.f.engine->setNonRealtime(true);
    rig.onApply = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    rig.f.engine->getParamThread().queueParameterChange(rig.module, "gain", 0.5, false);
    // 0.2 shows that the block waited for the slow change; playing on would have given 0.4.
    EXPECT_FLOAT_EQ(rig.block(), 0.2f);
}
