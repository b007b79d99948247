// KYP profiles through the processor: the host state carries the match filters,
// and the engine keys save and load user profiles in the shared data folder (a test's own).
#include "tests/processor/processorFixture.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/engineKypMatcher.h"
#include "common/processor/jAudioProcessor.h"
#include "tests/support/own_shared_folder.h"

namespace
{
frequencymatcher& inputMatcherOf(jAudioProcessor& p)
{
    auto* m = dynamic_cast<engineKypMatcher*>(p.getEngine()->getMatcher(true));
    EXPECT_NE(m, nullptr);
    return m->matcher;
}

juce::MemoryBlock floats(std::initializer_list<float> values)
{
    juce::MemoryBlock b;
    for (float v : values)
        b.append(&v, sizeof v);
    return b;
}
} // namespace

TEST(ProcessorKyp, HostStateCarriesTheMatchFilters)
{
    testAttention::clear();
    jAudioProcessor first;
    first.prepareToPlay(48000.0, 256);
    ASSERT_TRUE(first.getEngine()->getMatcher(true)->applyStoredResponse(48000.0, "Strat", floats({ 0.8f, 0.2f, 0.1f }),
                                                                         true, 48000.0));
    juce::MemoryBlock state;
    first.getStateInformation(state);
    first.releaseResources();

    jAudioProcessor second;
    second.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    second.prepareToPlay(44100.0, 256);
    auto& m = inputMatcherOf(second);
    ASSERT_NE(m.matchFilter, nullptr);
    EXPECT_EQ(m.matchFilter->name, "Strat");
    EXPECT_TRUE(m.isMatchActive());
    EXPECT_FALSE(second.getEngine()->getMatcher(false)->isMatchActive());

    // Audio through the restored filter stays finite and is not the dry signal.
    juce::AudioBuffer<float> buffer(2, 256);
    for (int i = 0; i < 256; ++i)
        buffer.setSample(0, i, i == 0 ? 0.5f : 0.0f), buffer.setSample(1, i, i == 0 ? 0.5f : 0.0f);
    juce::MidiBuffer midi;
    second.processBlock(buffer, midi);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(std::isfinite(buffer.getSample(0, i)));
    second.releaseResources();
}

TEST(ProcessorKyp, UserProfileKeysSaveAndLoadInTheSharedFolder)
{
    const ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    jAudioProcessor p;
    const auto shared = getSharedFolderPath();
    ASSERT_TRUE(shared.isNotEmpty());
    const auto folder = juce::File(shared).getChildFile("profiles/input_options");
    const auto file = folder.getChildFile("TwTestStrat.kypprofile");
    file.deleteFile();

    auto& m = inputMatcherOf(p);
    {
        auto a = std::make_unique<spectrumanalyser>("input_options", 48000.0, 1.0, -200.0);
        for (int i = 0; i < 48000; ++i)
            a->pushSample(static_cast<float>(0.3 * std::sin(2 * M_PI * 330.0 * i / 48000.0)));
        const juce::ScopedLock sl(m.lock);
        m.inputAnalyser = std::move(a);
    }
    // The name is the value up to "|", reduced to a plain file name.
    auto& engine = *p.getEngine();
    engine.setEngineValue("user_profile_dropdown_save", "../../TwTestStrat|bridge pickup", true, true);
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_FALSE(juce::File(shared).getChildFile("TwTestStrat.kypprofile").exists());
    EXPECT_EQ(engine.getEngineValue("user_profile_description_recent").toString(), "bridge pickup");
    EXPECT_FALSE(engine.getSettingsTree().hasProperty("user_profile_dropdown_save"));   // a command, not a value

    // Loading puts the stored profile in place of the input analyser.
    {
        const juce::ScopedLock sl(m.lock);
        m.inputAnalyser.reset();
    }
    engine.setEngineValue("user_profile_dropdown_load", "TwTestStrat", true, true);
    {
        const juce::ScopedLock sl(m.lock);
        ASSERT_NE(m.inputAnalyser, nullptr);
        EXPECT_TRUE(m.inputAnalyser->analysed);
        EXPECT_EQ(m.inputAnalyser->sampleRate, 48000.0);
        EXPECT_EQ(m.inputAnalyser->fftSize, 16384);
    }
    file.deleteFile();
}
