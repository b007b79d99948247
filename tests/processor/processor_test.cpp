#include "tests/processor/processorFixture.h"
#include "common/processor/AudioProcessorParameterTarnwick.h"
#include "common/engine/automationtypes.h"
#include "common/processor/jAudioProcessor.h"
#include "tests/support/engine_settle.h"
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
struct Processor : ::testing::Test
{
    void SetUp() override
    {
        testModules::install();
        testAttention::clear();
    }

    static AudioProcessorParameterTarnwick* parameter(jAudioProcessor& p, int i)
    {
        return dynamic_cast<AudioProcessorParameterTarnwick*>(p.getParameters()[i]);
    }

    // A module of the catalogue whose "Gain" control is tied to an automation type.
    static jcModule* addMapped(jcEngine& e, const juce::String& uuid, int chain, int sub, int type)
    {
        juce::ValueTree state("module");
        juce::ValueTree map("automationmap");
        juce::ValueTree one("one");
        one.setProperty("automation_type", type, nullptr).setProperty("param_map", "Gain", nullptr);
        one.setProperty("iTargetType", 0, nullptr).setProperty("fMin", -20.0, nullptr).setProperty("fMax", 20.0, nullptr);
        map.appendChild(one, nullptr);
        state.appendChild(map, nullptr);
        juce::MemoryOutputStream out;
        state.writeToStream(out);
        return e.insertModule(nullptr, uuid, chain, sub, out.getMemoryBlock(), {}, -1, false, false);
    }

    // The state of a processor whose boost, tied to type 11, stands at 4.5 dB, and the value
    // that processor's parameter 11 reports for it.
    static void saveBoostedState(juce::MemoryBlock& state, float& restored)
    {
        jAudioProcessor a;
        auto* boost = addMapped(*a.getEngine(), testModules::boost, 0, 0, 11);
        ASSERT_NE(boost, nullptr);
        boost->setParameter("Gain", 4.5, false);
        a.getStateInformation(state);
        restored = a.getParameters()[11]->getValue();
    }

    // The value a module's automation map holds for the type (-1: none). The
    // module passes it on to its circuits through the parameter queue.
    static float mapped(jcModule* m, int type)
    {
        float v = -1.0f;
        return m->getAutomationValue(type, v) ? v : -1.0f;
    }

    // The change reaches the circuit through the parameter thread; while it is on
    // its way, a further host value for the control takes its place.
    static double settledGain(jcModule* m, double expected)
    {
        // read only while the parameter thread is idle: it writes the circuit's values
        auto& thread = m->getEngine()->getParamThread();
        auto idleGain = [&] {
            while (! thread.isIdle())
                juce::Thread::sleep(1);
            return gainOf(m);
        };
        for (int i = 0; i < 400 && idleGain() != expected; ++i)
            juce::Thread::sleep(5);
        return idleGain();
    }
};
} // namespace

TEST_F(Processor, ThirtyOneParametersInOrderWithTheirNames)
{
    const char* names[] = { "Amp gain", "Bass", "Mid", "Treble", "Volume", "Stomp gain", "Stomp tone",
                            "Stomp volume", "Eq 1", "Eq 2", "Eq 3", "Knob 1", "Knob 2", "Knob 3", "Knob 4",
                            "Knob 5", "Switch 1", "Switch 2", "Switch 3", "Switch 4", "Switch 5", "Misc 1",
                            "Misc 2", "Misc 3", "Misc 4", "Misc 5", "Enable 1", "Enable 2", "Enable 3",
                            "Enable 4", "Enable 5" };
    jAudioProcessor first;
    jAudioProcessor second;   // the table is filled once
    EXPECT_EQ(getNumAutomationTypes(), 31);
    for (auto* p : { &first, &second })
    {
        const auto& params = p->getParameters();
        ASSERT_EQ(params.size(), 31);
        for (int i = 0; i < 31; ++i)
        {
            EXPECT_EQ(params[i]->getName(100), juce::String(names[i])) << i;
            EXPECT_EQ(params[i]->getParameterIndex(), i);
            EXPECT_EQ(parameter(*p, i)->getAutomationType(), i);
        }
    }
    EXPECT_EQ(getAutomationTypeName(31), "Un-named automation type");
    EXPECT_EQ(getAutomationTypeName(-1), "Un-named automation type");
    auto* knob = first.getParameters()[11];
    EXPECT_FLOAT_EQ(knob->getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ(knob->getValueForText("anything"), 0.45f);
    EXPECT_TRUE(knob->isAutomatable());
    EXPECT_EQ(knob->getLabel(), "");
}

TEST_F(Processor, IdentityAndFixedAnswers)
{
    jAudioProcessor p;
    EXPECT_EQ(p.getName(), "Tarnwick");
    EXPECT_EQ(p.getNumPrograms(), 0);
    EXPECT_EQ(p.getProgramName(3), "");
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FLOAT_EQ(p.getTempo(), 120.0f);
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);

    using layout = juce::AudioProcessor::BusesLayout;
    auto make = [](juce::AudioChannelSet in, juce::AudioChannelSet out) {
        layout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE(p.checkBusesLayoutSupported(make(stereo, stereo)));
    EXPECT_TRUE(p.checkBusesLayoutSupported(make(mono, stereo)));
    EXPECT_FALSE(p.checkBusesLayoutSupported(make(stereo, mono)));
    EXPECT_FALSE(p.checkBusesLayoutSupported(make(mono, mono)));
    // no host listener: nothing to ask
    p.requestAutosave();
}

TEST_F(Processor, SecondPrepareWithoutReleaseKeepsTheFirstRate)
{
    jAudioProcessor p;
    p.prepareToPlay(48000.0, 256);
    p.prepareToPlay(96000.0, 256);
    EXPECT_EQ(p.getPreparedSampleRate(), 48000.0);
    EXPECT_FLOAT_EQ(p.getEngine()->getSampleRate(), 48000.0f);
    p.releaseResources();
    p.prepareToPlay(96000.0, 256);
    EXPECT_FLOAT_EQ(p.getEngine()->getSampleRate(), 96000.0f);
    p.releaseResources();
}

TEST_F(Processor, StateSaveRestoresIntoAFreshProcessor)
{
    jAudioProcessor a;
    auto* e = a.getEngine();
    auto* boost = addMapped(*e, testModules::boost, 0, 0, 11);
    ASSERT_NE(boost, nullptr);
    boost->setParameter("Gain", 4.5, false);
    e->insertModule(nullptr, testModules::trim, 1, 1, {}, {}, -1, false, false);
    e->setEngineValue("noisegate", 0.35, true, true);
    e->setEngineValue("chain_mix", 0.2, true, true);
    juce::MemoryBlock state;
    a.getStateInformation(state);

    jAudioProcessor b;
    b.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    auto* f = b.getEngine();
    ASSERT_EQ(f->getModuleCount(0, 0), 1);
    ASSERT_EQ(f->getModuleCount(1, 1), 1);
    EXPECT_DOUBLE_EQ(gainOf(f->getModule(0, 0, 0)), 4.5);
    EXPECT_EQ(f->getModule(0, 0, 0)->getAutomationType("Gain"), 11);
    EXPECT_DOUBLE_EQ(static_cast<double>(f->getEngineValue("noisegate")), 0.35);
    juce::MemoryBlock again;
    b.getStateInformation(again);
    EXPECT_EQ(again, state);
    EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
}

TEST_F(Processor, ARestoredStateReportsItsParametersWhileTheEngineIsBusy)
{
    juce::MemoryBlock state;
    float restored = 0.0f;
    ASSERT_NO_FATAL_FAILURE(saveBoostedState(state, restored));
    ASSERT_NEAR(restored, (4.5f + 20.0f) / 40.0f, 1e-6f);

    jAudioProcessor b;
    b.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Another thread holds the engine's values (as automation from the host's audio thread
    // does): the host's read right after the restore must still see the restored value.
    std::atomic<bool> held { false }, release { false };
    std::thread holder([&] {
        const juce::ScopedLock sl(b.getEngine()->getValueLock());
        held = true;
        while (! release)
            juce::Thread::sleep(1);
    });
    while (! held)
        juce::Thread::sleep(1);
    const float seen = b.getParameters()[11]->getValue();
    release = true;
    holder.join();
    EXPECT_NEAR(seen, restored, 1e-6f);
    EXPECT_NEAR(b.getParameters()[11]->getValue(), restored, 1e-6f);
}

// A host that restores a state may then send the values it held before the restore and only
// afterwards the restored ones, all while the parameter thread is still busy (a loaded machine):
// the restored values must be what the modules end with, and what the host reads back.
TEST_F(Processor, ARestoredStateSurvivesTheHostsOldValuesSentWhileChangesWait)
{
    jAudioProcessor a;
    auto* first = addMapped(*a.getEngine(), testModules::boost, 0, 0, 11);
    auto* second = addMapped(*a.getEngine(), testModules::trim, 0, 1, 12);
    ASSERT_TRUE(first && second);
    first->setParameter("Gain", 4.5, false);
    second->setParameter("Gain", -6.0, false);
    juce::MemoryBlock state;
    a.getStateInformation(state);
    const float restoredFirst = a.getParameters()[11]->getValue();
    const float restoredSecond = a.getParameters()[12]->getValue();

    jAudioProcessor b;
    auto* e = b.getEngine();
    b.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_TRUE(waitUntilSettled(*e));
    auto* restored = e->getModule(0, 0, 0);
    ASSERT_NE(restored, nullptr);
    ASSERT_NEAR(b.getParameters()[11]->getValue(), restoredFirst, 1e-6f);   // the host's read after the restore

    {
        // A block holds the processing lock: the parameter thread stops at the first change it
        // applies (the second module's), and the first module's changes wait in its queue.
        std::atomic<bool> held { false }, release { false };
        std::thread block([&] {
            const juce::ScopedLock sl(e->getProcessingLock());
            held = true;
            while (! release)
                juce::Thread::sleep(1);
        });
        while (! held)
            juce::Thread::sleep(1);
        // as from the host's audio thread: the old values, then the restored ones
        std::thread audio([&] {
            b.getParameters()[12]->setValue(0.0f);
            b.getParameters()[11]->setValue(0.0f);
            b.getParameters()[11]->setValue(restoredFirst);
            b.getParameters()[12]->setValue(restoredSecond);
        });
        audio.join();
        release = true;
        block.join();
    }
    ASSERT_TRUE(waitUntilSettled(*e));
    EXPECT_NEAR(gainOf(restored), 4.5, 1e-5);
    EXPECT_NEAR(gainOf(e->getModule(0, 1, 0)), -6.0, 1e-5);
    EXPECT_NEAR(b.getParameters()[11]->getValue(), restoredFirst, 1e-6f);
    EXPECT_NEAR(b.getParameters()[12]->getValue(), restoredSecond, 1e-6f);
}

// Until the message thread has told the host the restored values, the host holds the ones it
// read before the restore and may send them back (Ardour writes its copy into the controller
// whenever it reads a parameter): those copies must not undo the restore. Once told, a host
// value is applied again, whatever it is.
TEST_F(Processor, TheHostsCopyFromBeforeARestoreDoesNotUndoItUntilTheHostIsTold)
{
    juce::MemoryBlock state;
    float restored = 0.0f;
    ASSERT_NO_FATAL_FAILURE(saveBoostedState(state, restored));

    struct heard : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> values;
        void parameterValueChanged(int, float v) override { values.push_back(v); }
        void parameterGestureChanged(int, bool) override {}
    } host;
    jAudioProcessor b;
    auto* e = b.getEngine();
    auto* knob = b.getParameters()[11];
    const float copy = knob->getValue();   // what the host read before the restore
    ASSERT_NE(copy, restored);
    knob->addListener(&host);
    b.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_TRUE(waitUntilSettled(*e));
    auto* module = e->getModule(0, 0, 0);
    ASSERT_NE(module, nullptr);

    std::thread audio([&] { knob->setValue(copy); });   // the host's audio thread
    audio.join();
    knob->setValue(copy);   // the host's controller, on the message thread
    ASSERT_TRUE(waitUntilSettled(*e));
    EXPECT_NEAR(gainOf(module), 4.5, 1e-5);
    EXPECT_NEAR(knob->getValue(), restored, 1e-6f);
    EXPECT_TRUE(host.values.empty());   // told only after the host's call has returned

    pumpMessages();
    ASSERT_EQ(host.values.size(), 1u);
    EXPECT_NEAR(host.values[0], restored, 1e-6f);
    knob->setValue(copy);   // now a decision of the host's
    EXPECT_NEAR(settledGain(module, -20.0), -20.0, 1e-5);
    knob->removeListener(&host);
}

// While the host plays, its next block may still carry values it queued for its audio thread
// before it was told the restored ones (Ardour delivers the old values it queued for a new
// plug-in with the plug-in's first block): those copies are not applied either. From the second
// block after the notice on, a host value is applied again, whatever it is.
TEST_F(Processor, APlayingHostsQueuedCopyFromBeforeARestoreWaitsForTheSecondBlockAfterTheNotice)
{
    juce::MemoryBlock state;
    float restored = 0.0f;
    ASSERT_NO_FATAL_FAILURE(saveBoostedState(state, restored));

    jAudioProcessor b;
    auto* e = b.getEngine();
    auto* knob = b.getParameters()[11];
    const float copy = knob->getValue();
    ASSERT_NE(copy, restored);
    b.prepareToPlay(48000.0, 64);
    b.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_TRUE(waitUntilSettled(*e));
    auto* module = e->getModule(0, 0, 0);
    ASSERT_NE(module, nullptr);
    pumpMessages();   // the host is told

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    for (int block = 0; block < 2; ++block)
    {
        knob->setValue(copy);   // queued before the notice, delivered ahead of this block
        buffer.clear();
        b.processBlock(buffer, midi);
        ASSERT_TRUE(waitUntilSettled(*e));
        EXPECT_NEAR(gainOf(module), 4.5, 1e-5) << "block " << block;
        EXPECT_NEAR(knob->getValue(), restored, 1e-6f) << "block " << block;
    }
    knob->setValue(copy);   // now a decision of the host's
    EXPECT_NEAR(settledGain(module, -20.0), -20.0, 1e-5);
    b.releaseResources();
}

// A host that restores from a thread that does not run the message loop (one that gave the
// plug-in no run loop, as Ardour's headless tools) is never called back from the message
// thread, which is then the plug-in's own: it reads the restored values on its thread. Its
// queued copies from before the restore still wait for the second block after the restore.
TEST_F(Processor, ARestoreFromAThreadWithoutTheMessageLoopIsNeverAnsweredFromTheMessageThread)
{
    juce::MemoryBlock state;
    float restored = 0.0f;
    ASSERT_NO_FATAL_FAILURE(saveBoostedState(state, restored));

    struct heard : juce::AudioProcessorParameter::Listener
    {
        std::atomic<int> onMessageThread { 0 };
        void parameterValueChanged(int, float) override
        {
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++onMessageThread;
        }
        void parameterGestureChanged(int, bool) override {}
    } host;
    jAudioProcessor b;
    auto* e = b.getEngine();
    auto* knob = b.getParameters()[11];
    const float copy = knob->getValue();
    ASSERT_NE(copy, restored);
    knob->addListener(&host);
    ASSERT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());

    float readByHost = -1.0f;
    std::thread hostThread([&] {
        b.prepareToPlay(48000.0, 64);
        b.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        readByHost = knob->getValue();
    });
    hostThread.join();
    EXPECT_NEAR(readByHost, restored, 1e-6f);
    ASSERT_TRUE(waitUntilSettled(*e));
    auto* module = e->getModule(0, 0, 0);
    ASSERT_NE(module, nullptr);
    pumpMessages();
    EXPECT_EQ(host.onMessageThread.load(), 0);

    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        for (int block = 0; block < 2; ++block)
        {
            knob->setValue(copy);   // queued before the restore, delivered ahead of this block
            buffer.clear();
            b.processBlock(buffer, midi);
        }
    });
    audio.join();
    ASSERT_TRUE(waitUntilSettled(*e));
    EXPECT_NEAR(gainOf(module), 4.5, 1e-5);
    EXPECT_NEAR(knob->getValue(), restored, 1e-6f);
    knob->setValue(copy);   // now a decision of the host's
    EXPECT_NEAR(settledGain(module, -20.0), -20.0, 1e-5);
    pumpMessages();
    EXPECT_EQ(host.onMessageThread.load(), 0);
    knob->removeListener(&host);
    b.releaseResources();
}

TEST_F(Processor, DamagedHostStateLeavesACleanEngine)
{
    jAudioProcessor p;
    p.getEngine()->insertModule(nullptr, testModules::boost, 0, 0, {}, {}, -1, false, false);
    juce::MemoryBlock junk(1000);
    juce::Random(3).fillBitsRandomly(junk.getData(), junk.getSize());
    p.setStateInformation(junk.getData(), static_cast<int>(junk.getSize()));
    EXPECT_EQ(p.getEngine()->getModuleCount(0, 0), 0);
    EXPECT_EQ(testAttention::messages().size(), 1);
    p.setStateInformation(nullptr, 0);   // nothing: an empty preset
    juce::MemoryBlock state;
    p.getStateInformation(state);
    std::vector<presetStream::chunk> chunks;
    EXPECT_EQ(presetStream::readAll(state, chunks), presetStream::reader::status::end);
    EXPECT_EQ(chunks.size(), 1u);
}

TEST_F(Processor, AutomationFansOutToEveryModuleThatMapsTheType)
{
    jAudioProcessor p;
    auto* e = p.getEngine();
    auto* a = addMapped(*e, testModules::boost, 0, 0, 12);
    auto* b = addMapped(*e, testModules::trim, 1, 2, 12);
    auto* other = addMapped(*e, testModules::familyMember, 0, 1, 13);
    ASSERT_TRUE(a && b && other);
    const float otherBefore = mapped(other, 13);

    auto* knob2 = p.getParameters()[12];
    knob2->setValue(0.75f);
    EXPECT_FLOAT_EQ(mapped(a, 12), 0.75f);
    EXPECT_FLOAT_EQ(mapped(b, 12), 0.75f);
    EXPECT_DOUBLE_EQ(settledGain(a, 10.0), 10.0);   // -20 + 40 * 0.75
    EXPECT_DOUBLE_EQ(settledGain(b, 10.0), 10.0);
    EXPECT_FLOAT_EQ(mapped(other, 13), otherBefore);
    EXPECT_FLOAT_EQ(mapped(other, 12), -1.0f);
    EXPECT_NEAR(knob2->getValue(), 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(p.getParameters()[20]->getValue(), 0.0f);   // no module maps "Switch 5"

    // while the user drags a control of the type, host values are ignored
    e->beginGesture(12);
    knob2->setValue(0.25f);
    EXPECT_FLOAT_EQ(mapped(a, 12), 0.75f);
    e->endGesture(12);
    knob2->setValue(0.25f);
    EXPECT_FLOAT_EQ(mapped(a, 12), 0.25f);
    EXPECT_FLOAT_EQ(mapped(b, 12), 0.25f);
    EXPECT_DOUBLE_EQ(settledGain(a, -10.0), -10.0);

    // a closed gate drops host values
    p.setAutomationIntake(false);
    knob2->setValue(1.0f);
    EXPECT_FLOAT_EQ(mapped(a, 12), 0.25f);
    p.setAutomationIntake(true);
}

TEST_F(Processor, AutomationDuringAnEngineOperationIsAppliedAfterIt)
{
    jAudioProcessor p;
    auto* e = p.getEngine();
    auto* a = addMapped(*e, testModules::boost, 0, 0, 14);
    auto* knob4 = p.getParameters()[14];
    const float before = mapped(a, 14);
    {
        // another thread holds the grid: the host's value must neither wait nor be lost
        std::atomic<bool> held { false }, release { false };
        std::thread holder([&] {
            engineOperation op(e->getLocks());
            held = true;
            while (! release)
                juce::Thread::sleep(1);
        });
        while (! held)
            juce::Thread::sleep(1);
        // as from the host's audio thread, which may not wait
        std::thread audio([&] { knob4->setValue(0.9f); });
        audio.join();
        EXPECT_FLOAT_EQ(mapped(a, 14), before);
        release = true;
        holder.join();
    }
    p.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    EXPECT_FLOAT_EQ(mapped(a, 14), 0.9f);
    EXPECT_NEAR(settledGain(a, -20.0 + 40.0 * 0.9f), -20.0 + 40.0 * 0.9f, 1e-5);
    p.releaseResources();
}

TEST_F(Processor, ProgramChangesAreRemovedFromMidi)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 3);
    midi.addEvent(juce::MidiMessage::programChange(1, 5), 4);
    midi.addEvent(juce::MidiMessage::noteOn(2, 60, (juce::uint8) 90), 10);
    midi.addEvent(juce::MidiMessage::programChange(3, 9), 12);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 9000), 20);
    EXPECT_EQ(jAudioProcessor::removeProgramChanges(midi), 9);
    juce::StringArray kept;
    for (const auto meta : midi)
        kept.add(juce::String(meta.samplePosition) + ":" + meta.getMessage().getDescription());
    juce::StringArray expected;
    expected.add("3:" + juce::MidiMessage::controllerEvent(1, 7, 100).getDescription());
    expected.add("10:" + juce::MidiMessage::noteOn(2, 60, (juce::uint8) 90).getDescription());
    expected.add("20:" + juce::MidiMessage::pitchWheel(1, 9000).getDescription());
    EXPECT_EQ(kept, expected);

    juce::MidiBuffer onlyPrograms;
    onlyPrograms.addEvent(juce::MidiMessage::programChange(1, 2), 0);
    EXPECT_EQ(jAudioProcessor::removeProgramChanges(onlyPrograms), 2);
    EXPECT_TRUE(onlyPrograms.isEmpty());

    juce::MidiBuffer none;
    EXPECT_EQ(jAudioProcessor::removeProgramChanges(none), -1);
    juce::MidiBuffer noPrograms;
    noPrograms.addEvent(juce::MidiMessage::noteOff(1, 40), 1);
    EXPECT_EQ(jAudioProcessor::removeProgramChanges(noPrograms), -1);
    EXPECT_EQ(noPrograms.getNumEvents(), 1);
}

TEST_F(Processor, MonoInputReachesBothOutputs)
{
    jAudioProcessor p;
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add(juce::AudioChannelSet::mono());
    l.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(p.setBusesLayout(l));
    p.getEngine()->setEngineValue("noisegate", 0.0, true, true);
    p.prepareToPlay(48000.0, 128);
    juce::AudioBuffer<float> buffer(2, 128);
    juce::MidiBuffer midi;
    float peak1 = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < 128; ++i)
        {
            buffer.setSample(0, i, 0.25f * std::sin(0.05f * static_cast<float>(block * 128 + i)));
            buffer.setSample(1, i, 123.0f);   // whatever the host left there
        }
        p.processBlock(buffer, midi);
        peak1 = buffer.getMagnitude(1, 0, 128);
    }
    EXPECT_GT(peak1, 0.05f);
    EXPECT_LT(peak1, 1.0f);
    for (int i = 0; i < 128; ++i)
        EXPECT_FLOAT_EQ(buffer.getSample(0, i), buffer.getSample(1, i));
    p.releaseResources();
}

// Called directly, outside a plug-in wrapper that holds it, a block takes the callback lock: it
// waits while another thread holds it.
TEST_F(Processor, ADirectBlockWaitsForTheCallbackLock)
{
    jAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    std::atomic<bool> done { false };
    std::thread audio;
    {
        const juce::ScopedLock held(p.getCallbackLock());
        audio = std::thread([&] {
            p.processBlock(buffer, midi);
            done = true;
        });
        juce::Thread::sleep(200);
        EXPECT_FALSE(done.load());
    }
    audio.join();
    EXPECT_TRUE(done.load());
    p.releaseResources();
}

TEST_F(Processor, NonFiniteSamplesNeverReachTheHost)
{
    jAudioProcessor p;
    p.getEngine()->setEngineValue("noisegate", 0.0, true, true);
    p.prepareToPlay(48000.0, 128);
    juce::AudioBuffer<float> buffer(2, 128);
    juce::MidiBuffer midi;
    const float poison[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
    float before = 0.0f;
    for (int block = 0; block < 60; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                buffer.setSample(c, i, 0.25f * std::sin(0.05f * static_cast<float>(block * 128 + i)));
        if (block >= 20 && block < 23)   // one poisoned input sample in each of three blocks, both channels
        {
            buffer.setSample(0, 17, poison[block - 20]);
            buffer.setSample(1, 90, poison[block - 20]);
        }
        p.processBlock(buffer, midi);
        if (block < 20)
            before = buffer.getMagnitude(0, 128);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(c, i))) << "block " << block << ", channel " << c;
    }
    EXPECT_GT(before, 0.05f);   // the rig played before the poison
    p.releaseResources();
}

TEST_F(Processor, ProcessorsShareOneTooltipWindow)
{
    jAudioProcessor a;
    auto* window = jAudioProcessor::getSharedTooltipWindow();
    ASSERT_NE(window, nullptr);
    jAudioProcessor b;
    EXPECT_EQ(jAudioProcessor::getSharedTooltipWindow(), window);
}

namespace
{
// A host transport at a fixed tempo that counts how often it is asked.
struct countingPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        ++queries;
        PositionInfo info;
        info.setBpm(bpm);
        return info;
    }
    double bpm = 90.0;
    mutable int queries = 0;
};
} // namespace

TEST_F(Processor, HostTempoIsReadAtMostTenTimesASecond)
{
    jAudioProcessor p;
    EXPECT_FLOAT_EQ(p.getTempo(), 120.0f);   // no play head yet
    countingPlayHead head;
    p.setPlayHead(&head);
    p.prepareToPlay(48000.0, 32);
    juce::AudioBuffer<float> buffer(2, 32);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock(buffer, midi);
    EXPECT_FLOAT_EQ(p.getTempo(), 90.0f);
    head.bpm = 140.0;
    for (int i = 0; i < 5; ++i)
        p.processBlock(buffer, midi);
    EXPECT_EQ(head.queries, 1);   // all within 100 ms of the first
    EXPECT_FLOAT_EQ(p.getTempo(), 90.0f);
    juce::Thread::sleep(120);
    p.processBlock(buffer, midi);
    EXPECT_EQ(head.queries, 2);
    EXPECT_FLOAT_EQ(p.getTempo(), 140.0f);
    p.setPlayHead(nullptr);
    p.releaseResources();
}
