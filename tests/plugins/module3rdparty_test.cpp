// The external plug-in module: gains, commands, and a real plug-in (ZamComp) in a
// chain with its state in the preset.
#include "common/engine/jcModule3rdParty.h"
#include "common/engine/presetcompose.h"
#include "common/pluginhost/knownPluginList.h"
#include "tests/engine/engineTestSupport.h"
#include "tests/plugins/pluginTestSupport.h"
#include "tests/support/stub_plugin.h"
#include <cmath>

namespace
{
const juce::String externalUuid = jcModule::externalPluginUuid;

// A known-plug-in list that holds ZamComp, as a scan would leave it.
juce::String listZamComp()
{
    // A folder per test: the tests of this program run side by side in their own processes.
    const auto folder =
        scratchFolder(juce::String("module-list-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // This list serves only for the scan. The modules look plug-ins up in jKnownPluginList, which
    // takes over the result from the file written below.
    juce::KnownPluginList list;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_TRUE(zamComp.isDirectory()) << "zam-plugins is installed by scripts/install-deps.sh";
    list.scanAndAddFile(zamComp.getFullPathName(), false, found, format);
    EXPECT_EQ(found.size(), 1);
    // The EXPECT above does not end the function, so an empty result has to leave here before
    // found[0] is used.
    if (found.isEmpty())
        return {};
    list.createXml()->writeTo(folder.getChildFile("VST_plugins_64bit.xml"));
    jKnownPluginList::setFolder(folder);
    // Loading by identifier works only after this, so tests call the helper before they send LOAD.
    jKnownPluginList::reload();
    return found[0]->createIdentifierString();
}

// Compares names without regard to case and returns the first match. A missing parameter records a
// failure and gives null.
juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* q : p.getParameters())
        if (q->getName(64).equalsIgnoreCase(name))
            return q;
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

// Shared by the module tests and, as a base class, by the channel mapping tests: an engine, plus a
// record of what the module tells the user.
struct externalModule : ::testing::Test
{
    engineFixture f;
    // Text of each attention request raised during the test. Tests count these, and failed loads
    // print them as the reason.
    juce::StringArray messages;

    void SetUp() override
    {
        // The request is only noted and its reply function is left uncalled, so these tests suit
        // messages, not questions that need an answer.
        setAttentionTestHook(
            [this](const jAttentionRequest& r, std::function<void(bool)>) { messages.add(r.message); });
    }
    void TearDown() override { quietAttention(); }

    jcModule3rdParty* insert(const juce::ValueTree& state = {})
    {
        // The 0 and 2 here are the same pair that getModuleCount(0, 2) and getModule(0, 2, 0) use
        // to find the module after a preset is restored.
        auto* m = f.engine->insertModule(nullptr, externalUuid, 0, 2, {}, {}, -1, false, false, state);
        // Null if the engine made no module or one of another type, so an assertion on the result
        // covers both.
        return dynamic_cast<jcModule3rdParty*>(m);
    }

    // One block through the module alone; returns the output channels.
    static std::pair<std::vector<float>, std::vector<float>> run(jcModule& m, const std::vector<float>& l,
                                                                 const std::vector<float>& r)
    {
        engineBufferSet s;
        // The buffers are sized from l alone, so r must have the same length. The module works in
        // place: what is copied out below is what process() left in them.
        s.resize((int) l.size());
        std::copy(l.begin(), l.end(), s.left.data);
        std::copy(r.begin(), r.end(), s.right.data);
        s.channels = 2;
        m.process(&s, nullptr, nullptr, nullptr, nullptr, (int) l.size(), 2, false);
        return { std::vector<float>(s.left.data, s.left.data + l.size()),
                 std::vector<float>(s.right.data, s.right.data + l.size()) };
    }

    // Each call starts at phase zero. At 48000 Hz one period is about 109 samples, so a block of
    // 256 holds more than two and reaches its peak.
    static std::vector<float> sine(int n, float amplitude, double rate = 48000.0)
    {
        std::vector<float> x((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = amplitude * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
        return x;
    }

    static float peak(const std::vector<float>& x, size_t from = 0)
    {
        // An empty range gives 0. A NaN compares false, so std::max keeps the old value and the
        // NaN goes unnoticed; a test that cares has to check for finite samples itself.
        float p = 0.0f;
        for (size_t i = from; i < x.size(); ++i)
            p = std::max(p, std::abs(x[i]));
        return p;
    }
};

TEST_F(externalModule, FreshModuleHostsNothingAndPassesTheStream)
{
    auto* m = insert();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(static_cast<double>(m->getSettings().getProperty("INPUTDB")), 0.0);
    // 0 dB in the settings corresponds to the gain of exactly 1 expected below.
    EXPECT_EQ(static_cast<double>(m->getSettings().getProperty("OUTPUTDB")), 0.0);
    EXPECT_FALSE(m->getSettings().hasProperty("identifier"));
    EXPECT_EQ(m->getInputGain(), 1.0f);
    EXPECT_EQ(m->getOutputGain(), 1.0f);
    EXPECT_EQ(m->getHostedPlugin(), nullptr);
    EXPECT_TRUE(m->getPluginName().isEmpty());
    EXPECT_EQ(m->createPluginEditor(), nullptr);
    // Starts with one byte in it, so that a size of 0 proves getStateData() emptied the block and
    // did not merely leave it alone.
    juce::MemoryBlock state("x", 1);
    m->getStateData(state);
    EXPECT_EQ(state.getSize(), 0u);
    const auto in = sine(256, 0.5f);
    const auto [l, r] = run(*m, in, in);
    // Exact equality: with nothing hosted the samples must come through bit for bit, without even
    // a rounding error from a gain.
    EXPECT_EQ(l, in);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(externalModule, StoredInputGainStartsWithoutRamp)
{
    juce::ValueTree state("module");
    state.setProperty("UUID", externalUuid, nullptr);
    state.setProperty("INPUTDB", -6.0, nullptr);
    f.prepare(48000.0f);
    auto* m = insert(state);
    ASSERT_NE(m, nullptr);
    // exp(-6 / 8.656) is about 0.5. No block has run yet, so a gain that still had to ramp from 1
    // would fail here.
    EXPECT_NEAR(m->getInputGain(), std::exp(-6.0 / 8.656), 1e-6);
}

TEST_F(externalModule, CommandsToggleAndUnload)
{
    const auto id = listZamComp();
    f.prepare(48000.0f);
    auto* m = insert();
    ASSERT_NE(m, nullptr);
    const bool was = m->isEnabled();
    // The command toggles whatever value comes with it: 0, 1 and a word all do the same. The
    // second message in each pass restores the state for the next value.
    for (const juce::var& v : { juce::var(0), juce::var(1), juce::var("anything") })
    {
        EXPECT_TRUE(m->handleGuiMessage("MODULE_ENABLE", v, false));
        EXPECT_NE(m->isEnabled(), was);
        m->handleGuiMessage("MODULE_ENABLE", v, false);
        EXPECT_EQ(m->isEnabled(), was);
    }
    m->handleGuiMessage("LOAD", id, false);
    ASSERT_NE(m->getHostedPlugin(), nullptr) << messages.joinIntoString("\n");
    // Loading also stores the identifier in the settings, which is where a restored module finds
    // out what to host.
    EXPECT_EQ(m->getSettings()["identifier"].toString(), id);
    EXPECT_EQ(m->getPluginName(), "ZamComp");
    m->handleGuiMessage("LOAD", "", false);
    EXPECT_EQ(m->getHostedPlugin(), nullptr);
    EXPECT_FALSE(m->getSettings().hasProperty("identifier"));
}

TEST_F(externalModule, OutputGainRampsIn50Milliseconds)
{
    const auto id = listZamComp();
    f.prepare(48000.0f);
    auto* m = insert();
    m->handleGuiMessage("LOAD", id, false);
    ASSERT_NE(m->getHostedPlugin(), nullptr) << messages.joinIntoString("\n");
    m->handleGuiMessage("OUTPUTDB", -6.0, false);
    const auto target = (float) std::exp(-6.0 / 8.656);
    // The command only sets a target. The gain moves as blocks are processed, so it is still 1
    // here.
    EXPECT_EQ(m->getOutputGain(), 1.0f);
    // 50 ms at 48000 Hz are 2400 samples. Two blocks of 1199 make 2398, two short of the end, so
    // the gain must still be above its target.
    const std::vector<float> quiet(1199, 0.0f);
    run(*m, quiet, quiet);
    run(*m, quiet, quiet);
    EXPECT_GT(m->getOutputGain(), target);
    // Four more samples bring the total to 2402, past the end of the ramp. The gain must then
    // equal the target exactly, not just approach it.
    const std::vector<float> rest(4, 0.0f);
    run(*m, rest, rest);
    EXPECT_EQ(m->getOutputGain(), target);
    // A longer block after a shorter one still runs through the plug-in (open, so only the trim acts).
    parameterNamed(*m->getHostedPlugin(), "Threshold")->setValueNotifyingHost(1.0f);
    parameterNamed(*m->getHostedPlugin(), "Ratio")->setValueNotifyingHost(0.0f);
    const auto loud = sine(2048, 0.5f);
    // The first loud block lets the new parameter values take effect; only the second is measured.
    // The expected peak is 0.5 times about 0.5, so near 0.25.
    run(*m, loud, loud);
    const auto [l, r] = run(*m, loud, loud);
    EXPECT_NEAR(peak(l), 0.5f * target, 0.03f);
}

// The plug-in is prepared for the longest block the engine hands a module, not a fixed 256.
TEST_F(externalModule, PluginIsPreparedForTheEnginesLongestBlock)
{
    const auto id = listZamComp();
    // Has to come before prepare() and the load, since the plug-in is prepared with the engine's
    // limit as it stands then.
    f.engine->setMaximumBlockSize(4096);
    f.prepare(48000.0f);
    auto* m = insert();
    m->handleGuiMessage("LOAD", id, false);
    ASSERT_NE(m->getHostedPlugin(), nullptr) << messages.joinIntoString("\n");
    // Compared with the engine's own figure, since the longest module block may exceed the 4096
    // asked for; the next line only sets the lower bound.
    EXPECT_EQ(m->getPreparedBlockSize(), f.engine->getMaximumModuleBlock());
    EXPECT_GE(m->getPreparedBlockSize(), 4096);
    const auto in = sine(4096, 0.25f);
    const auto [l, r] = run(*m, in, in);
    EXPECT_GT(peak(l), 0.1f);   // processed, not passed over
}

TEST_F(externalModule, ZamCompCompressesAsItsSettingsSay)
{
    const auto id = listZamComp();
    f.prepare(48000.0f);
    auto* m = insert();
    m->handleGuiMessage("LOAD", id, false);
    auto* plugin = m->getHostedPlugin();
    ASSERT_NE(plugin, nullptr) << messages.joinIntoString("\n");
    // A mono plug-in in a stereo stream: it hears the left channel, both channels carry its output.
    ASSERT_EQ(plugin->getTotalNumInputChannels(), 1);
    auto* threshold = parameterNamed(*plugin, "Threshold");
    auto* ratio = parameterNamed(*plugin, "Ratio");
    ASSERT_TRUE(threshold != nullptr && ratio != nullptr);

    const auto in = sine(480, 0.5f);   // whole periods of 440 Hz do not fit: the phase moves on, the level stays
    // Silence on the right shows which channel is heard: a plug-in fed from the right would give
    // nothing, and a mix of both would miss the expected 0.5.
    const std::vector<float> silence(in.size(), 0.0f);
    // Sets both parameters as normalised values from 0 to 1 and returns the peak of the last pass.
    // The same plug-in instance is used for each call, so the detector must first settle away from
    // the previous setting.
    auto levelWith = [&](float thresholdValue, float ratioValue) {
        threshold->setValueNotifyingHost(thresholdValue);
        ratio->setValueNotifyingHost(ratioValue);
        float out = 0.0f;
        for (int pass = 0; pass < 60; ++pass)   // 0.6 s: the detector settles
        {
            const auto [l, r] = run(*m, in, silence);
            // ADD_FAILURE is used because the fatal assertions return without a value, which a
            // lambda returning float does not allow.
            if (l != r)
                ADD_FAILURE() << "the mono output is not on both channels";
            out = peak(l);
        }
        return out;
    };
    const float open = levelWith(1.0f, 0.0f);       // threshold at the top, ratio 1
    const float squeezed = levelWith(0.0f, 1.0f);   // lowest threshold, highest ratio
    EXPECT_NEAR(open, 0.5f, 0.05f);
    // Half the open level is a loose bound: it shows clear compression without depending on the
    // plug-in's exact curve.
    EXPECT_LT(squeezed, open * 0.5f);
}

TEST_F(externalModule, PluginStateTravelsInThePreset)
{
    const auto id = listZamComp();
    f.prepare(48000.0f);
    auto* m = insert();
    m->handleGuiMessage("LOAD", id, false);
    m->handleGuiMessage("INPUTDB", -3.0, false);
    ASSERT_NE(m->getHostedPlugin(), nullptr) << messages.joinIntoString("\n");
    auto* threshold = parameterNamed(*m->getHostedPlugin(), "Threshold");
    ASSERT_NE(threshold, nullptr);
    threshold->setValueNotifyingHost(0.25f);
    // Read back from the parameter, so that the comparison after the restore uses the value it
    // really holds, even if that is not quite 0.25.
    const float stored = threshold->getValue();
    const std::vector<float> block(256, 0.0f);
    run(*m, block, block);   // the plug-in's processor takes the change with its next block

    juce::MemoryBlock preset;
    bool failed = false;
    // Success and the `failed` flag are reported separately, so both are checked before the preset
    // is used.
    ASSERT_TRUE(getPresetFromEngine(*f.engine, preset, failed));
    EXPECT_FALSE(failed);

    // A second engine with its own modules: the parameter value and gain found in it can only have
    // come through the preset. The known plug-in list is still the one set up above, so the
    // identifier can be resolved.
    engineFixture other;
    other.prepare(48000.0f);
    ASSERT_TRUE(restorePresetState(*other.engine, preset, false, {}, {}));
    ASSERT_EQ(other.engine->getModuleCount(0, 2), 1);
    auto* restored = dynamic_cast<jcModule3rdParty*>(other.engine->getModule(0, 2, 0));
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(restored->getHostedPlugin(), nullptr) << messages.joinIntoString("\n");
    pumpMessages();   // the framework takes the plug-in's restored values on the message thread
    EXPECT_NEAR(parameterNamed(*restored->getHostedPlugin(), "Threshold")->getValue(), stored, 1e-4);
    // Shows that the module's own settings travel along with the plug-in's state.
    EXPECT_EQ(static_cast<double>(restored->getSettings()["INPUTDB"]), -3.0);
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}

TEST_F(externalModule, MissingPluginOnRestoreLeavesAMessageAndAPlayingChain)
{
    // The list is valid and holds ZamComp, so the lookup fails because of the identifier and not
    // for want of a list.
    listZamComp();
    juce::ValueTree state("module");
    state.setProperty("UUID", externalUuid, nullptr);
    state.setProperty("identifier", "VST3-Gone-1234-5678", nullptr);
    f.prepare(48000.0f);
    auto* m = insert(state);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getHostedPlugin(), nullptr);
    // The identifier stays in the settings although nothing is hosted, so the module still knows
    // which plug-in it is meant to hold.
    EXPECT_EQ(m->getSettings()["identifier"].toString(), "VST3-Gone-1234-5678");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              "The 3rd party plug-in with the identifier \"VST3-Gone-1234-5678\" was not found. Was it uninstalled?");
    auto l = sine(512, 0.5f), r = l;
    for (int i = 0; i < 8; ++i)
    {
        // The block is processed in place, so fresh input is needed for each pass. Only the output
        // of the eighth is judged, which leaves the chain time to get going.
        l = sine(512, 0.5f);
        r = l;
        runBlock(*f.engine, l, r);
    }
    EXPECT_GT(peak(l), 0.01f);
    // Needed beside the peak check, because peak() skips NaN samples.
    for (float x : l)
        ASSERT_TRUE(std::isfinite(x));
}

TEST_F(externalModule, OurOwnBundleIsNeverLoaded)
{
    listZamComp();
    auto* m = insert();
    // A list entry pointing at a Tarnwick bundle (a foreign list, or a renamed plug-in).
    juce::PluginDescription own;
    own.name = "Tarnwick";
    own.pluginFormatName = "VST3";
    own.fileOrIdentifier = fixtureBundle("Tarnwick").getFullPathName();
    own.uniqueId = 42;
    own.deprecatedUid = 42;
    // The entry is added to the existing list and written back to the same file. After the reload
    // its identifier can be found, so the refusal must come from the module and not from a failed
    // lookup.
    auto xml = jKnownPluginList::readKnownPluginFiles(true);
    xml->addChildElement(own.createXml().release());
    xml->writeTo(jKnownPluginList::getFolder().getChildFile("VST_plugins_64bit.xml"));
    jKnownPluginList::reload();
    m->handleGuiMessage("LOAD", own.createIdentifierString(), false);
    EXPECT_EQ(m->getHostedPlugin(), nullptr);
    // The refusal is reported to the user exactly once.
    EXPECT_EQ(messages.size(), 1);
}
}   // namespace

namespace
{
// A plug-in of given channel counts: each output channel is input 0 (or 1) scaled,
// and one chosen sample of output channel 1 is NaN.
class shapedPlugin : public stubPluginInstance
{
public:
    shapedPlugin(int ins, int outs, int nanAt) : stubPluginInstance("shaped", busesFor(ins, outs)), nanSample(nanAt) {}

    static BusesProperties busesFor(int ins, int outs)
    {
        // withInput() and withOutput() return a changed copy, hence the assignments. A count of 0
        // adds no bus at all, which is how the generator case gets no inputs.
        BusesProperties b;
        if (ins > 0)
            b = b.withInput("in", juce::AudioChannelSet::canonicalChannelSet(ins));
        if (outs > 0)
            b = b.withOutput("out", juce::AudioChannelSet::canonicalChannelSet(outs));
        return b;
    }

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // Inputs and outputs share one buffer. All inputs are copied before any output is written,
        // otherwise writing channel 0 could change what a later channel reads. Only the last block
        // is kept.
        seenInputs.clear();
        const int ins = getTotalNumInputChannels();
        for (int c = 0; c < ins; ++c)
            seenInputs.push_back(
                std::vector<float>(buffer.getReadPointer(c), buffer.getReadPointer(c) + buffer.getNumSamples()));
        for (int c = 0; c < getTotalNumOutputChannels(); ++c)
        {
            auto* out = buffer.getWritePointer(c);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // An output without an input of its own takes the last input; with no inputs at
                // all it gets the constant 0.25. The factor of 0.5 beyond channel 0 makes the
                // outputs distinguishable.
                const float x = ins == 0 ? 0.25f : seenInputs[(size_t) std::min(c, ins - 1)][(size_t) i];
                out[i] = x * (c == 0 ? 1.0f : 0.5f);
            }
        }
        // A nanSample of -1 switches this off, and a plug-in with fewer than two outputs has no
        // channel 1 to spoil.
        if (nanSample >= 0 && getTotalNumOutputChannels() > 1 && nanSample < buffer.getNumSamples())
            buffer.setSample(1, nanSample, std::numeric_limits<float>::quiet_NaN());
    }

    std::vector<std::vector<float>> seenInputs;
    const int nanSample;
};

struct channelCase
{
    // nanAt is the sample index of the NaN, or -1 for none. In a mono stream the test does not
    // compare `right`.
    int ins, outs, streamChannels, nanAt;
    // expected stream output for input l = 1, r = 3 at every sample (NaN sample: both 0)
    float left, right;
    std::vector<float> pluginInputs;   // what the plug-in's input channels saw
};

class channelMapping : public externalModule, public ::testing::WithParamInterface<channelCase>
{
};

TEST_P(channelMapping, StreamAndPluginChannelsMeetAsTheCountsSay)
{
    const auto& c = GetParam();
    f.prepare(48000.0f);
    auto* m = insert();
    ASSERT_NE(m, nullptr);
    auto owned = std::make_unique<shapedPlugin>(c.ins, c.outs, c.nanAt);
    // Ownership moves to the module on the next line. The plain pointer stays valid while the
    // module hosts the plug-in and lets the test read seenInputs.
    auto* plugin = owned.get();
    // Hands the instance over directly, so neither a scan nor a list entry is needed.
    m->hostPluginInstance(std::move(owned));

    constexpr int n = 64;
    engineBufferSet s;
    s.resize(n);
    // Different constants on the two channels reveal which one reached which plug-in input.
    std::fill(s.left.data, s.left.data + n, 1.0f);
    std::fill(s.right.data, s.right.data + n, 3.0f);
    m->process(&s, nullptr, nullptr, nullptr, nullptr, n, c.streamChannels, false);

    // Fatal on a mismatch, because the loop below indexes both lists. One sample per input is
    // enough there, as the stream is constant.
    ASSERT_EQ(plugin->seenInputs.size(), c.pluginInputs.size());
    for (size_t k = 0; k < c.pluginInputs.size(); ++k)
        EXPECT_EQ(plugin->seenInputs[k][10], c.pluginInputs[k]) << "plug-in input " << k;
    for (int i = 0; i < n; ++i)
    {
        // With nanAt at -1 no index matches, so each sample is expected at its normal level.
        const bool silenced = i == c.nanAt;
        ASSERT_EQ(s.left.data[i], silenced ? 0.0f : c.left) << i;
        if (c.streamChannels == 2)
        {
            ASSERT_EQ(s.right.data[i], silenced ? 0.0f : c.right) << i;
        }
    }
}

// Traced for the stereo plug-in in a mono stream: both inputs see 1, the outputs are 1 and 0.5,
// and their average is 0.75. In a stereo stream the outputs are 1 and 3 * 0.5 = 1.5, with both
// channels 0 at sample 7. These values are exact in binary, so the test can compare without a
// tolerance.
INSTANTIATE_TEST_SUITE_P(
    counts, channelMapping,
    ::testing::Values(
        // mono plug-in in a stereo stream: it hears the left channel, both channels carry its output
        channelCase { 1, 1, 2, -1, 1.0f, 1.0f, { 1.0f } },
        // stereo plug-in in a mono stream: both inputs get the stream, the output is the average
        channelCase { 2, 2, 1, -1, (1.0f + 1.0f * 0.5f) * 0.5f, 0.0f, { 1.0f, 1.0f } },
        // stereo in stereo; a NaN on one output channel silences both for that sample
        channelCase { 2, 2, 2, 7, 1.0f, 1.5f, { 1.0f, 3.0f } },
        // a generator without inputs: the stream is replaced by its output
        channelCase { 0, 2, 2, -1, 0.25f, 0.125f, {} }));
}   // namespace
