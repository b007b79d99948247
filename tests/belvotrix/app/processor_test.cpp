// The companion processor in the test process: its cloning interface, the modes of its
// block, and a hosted plug-in standing in for the amplifier (never one of ours).
#include "belvotrix/app/belvotrixprocessor.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/stub_plugin.h"
#include "belvotrix/wizards/playerchainrule.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/presetcompose.h"

#include <gtest/gtest.h>

namespace
{
// A plug-in that halves its input: the "amplifier" of the hosted-plug-in path.
class halvingPlugin : public stubPluginInstance
{
public:
    explicit halvingPlugin(juce::String n)
        : stubPluginInstance(std::move(n), BusesProperties()
                                               .withInput("In", juce::AudioChannelSet::stereo())
                                               .withOutput("Out", juce::AudioChannelSet::stereo()))
    {
    }
    void prepareToPlay(double, int) override { prepared = true; }
    void processBlock(juce::AudioBuffer<float>& b, juce::MidiBuffer&) override { b.applyGain(0.5f); }

    bool prepared = false;
};
}   // namespace

TEST(BelvotrixProcessor, HostsAPluginInPlaceOfTheAmplifierButNeverOneOfOurs)
{
    const ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    belvotrixProcessor p;
    ASSERT_NE(p.getCloningInterface(), nullptr);
    auto* cloning = static_cast<CloningInterface*>(p.getCloningInterface());
    EXPECT_EQ(cloning->getSessionState(), 5);
    p.setPlayConfigDetails(5, 5, 48000.0, 256);
    p.prepareToPlay(48000.0, 256);

    EXPECT_FALSE(p.hostPlugin(std::make_unique<halvingPlugin>("Tarnwick"), "Tarnwick"));
    EXPECT_FALSE(p.loadPlugin("Moldaven Tarnwick VST3"));
    EXPECT_EQ(p.getPluginName(), "");
    auto plugin = std::make_unique<halvingPlugin>("Half");
    auto* raw = plugin.get();
    ASSERT_TRUE(p.hostPlugin(std::move(plugin), "Half"));
    EXPECT_TRUE(raw->prepared);
    EXPECT_EQ(p.getPluginName(), "Half");
    EXPECT_FALSE(p.isPluginEditorShowing());

    // connect mode through the plug-in: what goes to the amplifier comes back halved one block later
    cloning->startSession();
    cloning->setRouting(0, 1, 3, 4, 2, true);
    cloning->setOutputGainDb(0.0f);
    cloning->setMode(1);
    juce::AudioBuffer<float> buffer(5, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 2; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 256; ++i)
            buffer.setSample(0, i, 0.8f);
        p.processBlock(buffer, midi);
    }
    EXPECT_FLOAT_EQ(buffer.getSample(3, 100), 0.4f) << "the monitor plays the plug-in's answer";
    EXPECT_EQ(buffer.getSample(2, 100), 0.0f) << "with a plug-in nothing goes to the amplifier output";

    // silence mode clears everything
    cloning->setMode(4);
    for (int c = 0; c < 5; ++c)
        buffer.copyFrom(c, 0, buffer, 0, 0, 256);
    buffer.setSample(0, 0, 1.0f);
    p.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(0, 256), 0.0f);

    // without the plug-in the return is silent
    EXPECT_FALSE(p.loadPlugin(""));
    EXPECT_EQ(p.getPluginName(), "");
    cloning->setMode(1);
    p.processBlock(buffer, midi);
    p.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getSample(3, 100), 0.0f);
    cloning->endSession();
}

// The companion's chain holds exactly one clone player first in chain A: from the start,
// after the preset is cleared, and after a preset that would break the shape (which is
// refused, leaving the empty program).
TEST(BelvotrixProcessor, TheChainKeepsOnePlayerFirstInChainA)
{
    const ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    belvotrixProcessor p;
    auto& engine = *p.getEngine();
    const auto shape = [&engine] {
        juce::StringArray out;
        for (int sub = 0; sub < 3; ++sub)
            for (int i = 0; i < engine.getModuleCount(0, sub); ++i)
                out.add(juce::String(sub) + ":" + engine.getModule(0, sub, i)->getUuid());
        for (int sub = 0; sub < 3; ++sub)
            for (int i = 0; i < engine.getModuleCount(1, sub); ++i)
                out.add("B" + juce::String(sub) + ":" + engine.getModule(1, sub, i)->getUuid());
        return out;
    };
    const juce::String player = juce::String("1:") + playerChainRule::playerUuid;
    auto start = shape();
    ASSERT_FALSE(start.isEmpty());
    EXPECT_EQ(start[0], player);
    EXPECT_FALSE(engine.isPresetModified());

    // a boost in chain A's stomps: the preset it makes is refused on loading
    ASSERT_NE(engine.insertModule(nullptr, "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01", 0, 0, {}, {}, -1, false, false),
              nullptr);
    juce::MemoryBlock preset;
    bool failed = false;
    ASSERT_TRUE(getPresetFromEngine(engine, preset, failed, nullptr));
    engine.clearEverythingRelatedToPreset();
    EXPECT_EQ(shape(), start);
    EXPECT_FALSE(setPresetToEngineCompose(engine, preset, false, {}, {}, nullptr, nullptr));
    EXPECT_EQ(shape(), start);
}
