#pragma once
// Helpers of the standalone shell's tests: factory presets of the build's shared
// data folder and a prepared gig processor.
#include "common/engine/jcEngine.h"
#include "tests/support/buildpath.h"
#include "common/presets/jPresetManager.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/standalone/gigprocessor.h"
#include <gtest/gtest.h>

struct factoryPreset
{
    juce::String bank, preset;
};

// The first presets of the first bank that has at least `count` of them. A bank
// counts only once its modules are known, so a processor (which scans the module
// catalogue) exists first.
inline std::vector<factoryPreset> factoryPresets(size_t count)
{
    static const auto warm = [] {
        // the amplifier stages run the circuit simulator in the build's helper program,
        // with time for a loaded machine
        setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
        setSimulatorTimeout(60000);
        return std::make_unique<jAudioProcessor>();
    }();
    std::vector<factoryPreset> out;
    for (const auto& bank : getPresetManager().getBanks())
        if (bank.presets.size() >= count)
        {
            for (size_t i = 0; i < count; ++i)
                out.push_back({ bank.getId(), bank.presets[i].id });
            break;
        }
    return out;
}

// What a restored state must bring back: the preset's identifiers and its modules in
// chain order (the bytes differ once the circuits have run: they store what they measured).
inline juce::StringArray rigOf(jAudioProcessor& p)
{
    juce::String bank, preset;
    p.getEngine()->getCurrentPresetUuids(bank, preset);
    auto rig = p.getEngine()->getModuleUuids();
    rig.insert(0, bank + "/" + preset);
    return rig;
}

// The framework's own loop step (modal loops are off, so there is no public one).
namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

// Delivers the messages posted so far (command messages, async updates).
inline void pumpShellMessages()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Delivers messages until the condition holds or the time is up; true once it holds.
template <typename F>
bool pumpUntil(F&& condition, int milliseconds, int stepMilliseconds = 20)
{
    for (int waited = 0; waited < milliseconds; waited += stepMilliseconds)
    {
        if (condition())
            return true;
        pumpShellMessages();
        juce::Thread::sleep(stepMilliseconds);
    }
    return condition();
}

inline juce::MidiBuffer programChange(int program, int samplePosition = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::programChange(1, program), samplePosition);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), samplePosition);
    return midi;
}

inline bool holdsProgramChange(const juce::MidiBuffer& midi)
{
    for (const auto meta : midi)
        if (meta.getMessage().isProgramChange())
            return true;
    return false;
}

class preparedGigProcessor : public ::testing::Test
{
protected:
    static constexpr double rate = 44100.0;
    static constexpr int block = 512;

    void SetUp() override
    {
        presets = factoryPresets(2);
        ASSERT_EQ(presets.size(), 2u) << "the build's shared data folder has a factory bank";
        processor = std::make_unique<jAudioProcessorGigEnabled>();
        processor->setPlayConfigDetails(2, 2, rate, block);
        processor->prepareToPlay(rate, block);
    }
    void TearDown() override
    {
        if (processor != nullptr)
            processor->releaseResources();
        processor.reset();
    }

    // One block of a 220 Hz tone through the processor.
    juce::AudioBuffer<float> runBlock(juce::MidiBuffer midi = {}, int samples = block)
    {
        juce::AudioBuffer<float> buffer(2, samples);
        for (int i = 0; i < samples; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(c, i, 0.25f * std::sin(6.2831853f * 220.0f * (float) (phase + i) / (float) rate));
        phase += samples;
        processor->processBlock(buffer, midi);
        return buffer;
    }

    std::vector<factoryPreset> presets;
    std::unique_ptr<jAudioProcessorGigEnabled> processor;
    long phase = 0;
};
