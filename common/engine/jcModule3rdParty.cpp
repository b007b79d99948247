/*
 * Hosts one external plug-in as a module: the stream is scaled by an input gain, run through the
 * plug-in in a scratch buffer and scaled by an output gain on its way back. Loading goes from a
 * message through paramToCoreInternal to hostPluginInstance, which swaps the instance and prepares
 * it if audio is running. preparedBlock ties the two sides together: a swap zeroes it,
 * preparePlugin sets it again, and process bypasses the plug-in while it is zero or too small for
 * the block.
 */
#include "common/engine/jcModule3rdParty.h"
#include "common/engine/jcEngine.h"
#include "common/engine/moduleEngineServices.h"
#include "common/pluginhost/knownPluginList.h"
#include <cmath>
#include <limits>

namespace
{
constexpr int workCapacity = 16384;

// The trims' gain; the lowest float stands for silence.
float gainFromDb(double dB) noexcept
{
    // 0 dB gives exp(0) = 1 and -6 dB gives exp(-0.693), about 0.5.
    return dB <= -(double) std::numeric_limits<float>::max() ? 0.0f : (float) std::exp(dB / 8.656);
}

bool isFinite(float x) noexcept
{
    return std::isfinite(x);
}
}   // namespace

// The base class gets an empty state block, since the saved bytes belong to the plug-in and can be
// applied only once it exists.
jcModule3rdParty::jcModule3rdParty(jcEngine* e, jSimpleArchive* a, juce::ValueTree state,
                                   const juce::MemoryBlock& pluginState, const juce::String& id, int defaultPreference,
                                   int subChain, bool disableWhenKyp)
    : jcModule(e, a, state, juce::MemoryBlock(), id, defaultPreference, subChain, disableWhenKyp)
{
    if (! settings.hasProperty("INPUTDB"))
        settings.setProperty("INPUTDB", 0.0, nullptr);
    if (! settings.hasProperty("OUTPUTDB"))
        settings.setProperty("OUTPUTDB", 0.0, nullptr);
    handleGuiMessage("INPUTDB", settings.getProperty("INPUTDB"), false);
    handleGuiMessage("OUTPUTDB", settings.getProperty("OUTPUTDB"), false);
    inputGain.settle();
    outputGain.settle();
    work.setSize(2, workCapacity);

    const auto identifier = settings.getProperty("identifier").toString();
    if (identifier.isNotEmpty())
    {
        paramToCoreInternal("LOAD", identifier);
        if (plugin != nullptr && pluginState.getSize() > 0)
            plugin->setStateInformation(pluginState.getData(), (int) pluginState.getSize());
    }
}

jcModule3rdParty::~jcModule3rdParty()
{
    midi.clear();
    // Uses the same replacement as a swap, so the editors go before the plug-in they show.
    replacePluginInstance(nullptr);
}

void jcModule3rdParty::deleteEditors()
{
    if (plugin == nullptr)
        return;
    // If the active editor is also the generic one, deleting it empties the SafePointer, so
    // nothing is deleted twice.
    if (auto* active = plugin->getActiveEditor())
        delete active;
    // The generic editor is not the processor's own: its window may still hold it.
    if (auto* generic = genericEditor.getComponent())
        delete generic;
}

// The editors refer to their processor, so they go first; the move then destroys the old instance.
// With preparedBlock at zero, process does not call the new one until preparePlugin has run.
void jcModule3rdParty::replacePluginInstance(std::unique_ptr<juce::AudioPluginInstance> next)
{
    deleteEditors();
    plugin = std::move(next);
    preparedBlock = 0;
}

void jcModule3rdParty::getStateData(juce::MemoryBlock& out) const
{
    if (plugin != nullptr)
        plugin->getStateInformation(out);
    else
        out.setSize(0);
}

juce::AudioProcessorEditor* jcModule3rdParty::createPluginEditor()
{
    if (plugin == nullptr)
        return nullptr;
    // Hands back the open editor if there is one, and null for a plug-in without its own. The
    // generic editor then stands in and is reused for as long as it is alive.
    juce::AudioProcessorEditor* editor = plugin->createEditorIfNeeded();
    if (editor == nullptr)
    {
        if (genericEditor == nullptr)
            genericEditor = new juce::GenericAudioProcessorEditor(*plugin);
        editor = genericEditor.getComponent();
    }
    editor->setName(plugin->getName());
    return editor;
}

juce::String jcModule3rdParty::getPluginName() const
{
    return plugin != nullptr ? plugin->getName() : juce::String();
}

void jcModule3rdParty::releaseResources()
{
    if (plugin != nullptr)
        plugin->releaseResources();
}

// Needs a plug-in; both callers test for null first. At 48000 Hz preference 1 gives mode 1 and a
// plug-in rate of 96000 Hz; at 96000 Hz preference 2 gives mode 2 and 48000 Hz, while preference 1
// changes nothing.
void jcModule3rdParty::preparePlugin()
{
    const double rate = getSampleRate();
    resamplingMode = 0;
    if (rate < 88000.0 && resamplePreference == 1)
        resamplingMode = 1;
    else if (rate > 23000.0 && resamplePreference == 2)
        resamplingMode = 2;
    const double pluginRate = rate * (resamplingMode == 1 ? 2.0 : resamplingMode == 2 ? 0.5 : 1.0);
    // The plug-in sees the engine's largest block, doubled at twice the rate.
    const int engineBlock = engine != nullptr ? engine->getMaximumModuleBlock() : jcEngine::engineBufferCapacity;
    preparedBlock = engineBlock * (resamplingMode == 1 ? 2 : 1);
    const int channels = std::max({ 2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels() });
    workChannels = channels;
    // Sized for the larger figure, so that setSize in process stays within this memory and does
    // not allocate during a block.
    workSamples = std::max(preparedBlock, workCapacity);
    work.setSize(workChannels, workSamples, false, false, true);
    plugin->prepareToPlay(pluginRate > 0.0 ? pluginRate : 44100.0, preparedBlock);
}

// The rebuild mark is kept even when there is no plug-in to prepare.
void jcModule3rdParty::prepare(bool, bool, bool reapplyParameters, bool markRebuild)
{
    if (markRebuild)
        reorderPending = true;
    if (plugin == nullptr || ! reapplyParameters)
        return;
    withOperation([&] { preparePlugin(); });
}

bool jcModule3rdParty::handleGuiMessage(const juce::String& name, const juce::var& value, bool)
{
    // A toggle: the value sent with the message is ignored.
    if (name == "MODULE_ENABLE")
    {
        setEnabled(! isEnabled());
        return true;
    }
    return paramToCoreInternal(name, value);
}

bool jcModule3rdParty::paramToCoreInternal(const juce::String& name, const juce::var& value)
{
    if (name == "INPUTDB" || name == "OUTPUTDB")
    {
        settings.setProperty(juce::Identifier(name), value, nullptr);
        (name == "INPUTDB" ? inputGain : outputGain).setTarget(gainFromDb(static_cast<double>(value)), getSampleRate());
    }
    else if (name == "LOAD")
    {
        const auto identifier = value.toString();
        // The new plug-in is made before the audio is held off, so a slow
        // plug-in does not silence the chain while it loads.
        std::unique_ptr<juce::AudioPluginInstance> next;
        if (identifier.isNotEmpty())
        {
            const double rate = getSampleRate();
            next = jKnownPluginList::createPluginInstance(identifier, rate > 0.0 ? rate : 44100.0);
        }
        // Written whether or not an instance came back, so the settings go on naming the wanted
        // plug-in.
        if (identifier.isNotEmpty())
            settings.setProperty("identifier", identifier, nullptr);
        else
            settings.removeProperty("identifier", nullptr);
        hostPluginInstance(std::move(next));
    }
    if (engine != nullptr)
        moduleEngine::setPresetModified(*engine);
    return true;
}

// A null instance unloads. While audio is not running the new plug-in stays unprepared, and a
// later prepare call does that work.
void jcModule3rdParty::hostPluginInstance(std::unique_ptr<juce::AudioPluginInstance> next)
{
    withOperation([&] {
        if (plugin != nullptr)
            plugin->releaseResources();
        replacePluginInstance(std::move(next));
        if (plugin != nullptr && engine != nullptr && engine->isAudioRunning())
            preparePlugin();
    });
}

void jcModule3rdParty::process(engineBufferSet* main, engineBufferSet*, engineBufferSet*, engineBufferSet*,
                               engineBufferSet*, int numSamples, int numChannels, bool)
{
    if (plugin == nullptr || main == nullptr || numSamples <= 0)
        return;
    const int C = numChannels == 2 ? 2 : 1;
    if (! resampledBuffersFit(numSamples))
        resamplingMode = 0;
    // enterResampledDomain may redirect these: 512 samples become 1024 in the up buffers in mode
    // 1, or 256 in the down buffers in mode 2. In mode 0 they stay on main, which is then
    // processed in place.
    float* l = main->left.data;
    float* r = C == 2 ? main->right.data : nullptr;
    int n = numSamples;
    enterResampledDomain(l, r, *main, numSamples, C, n);

    const int I = plugin->getTotalNumInputChannels();
    const int O = plugin->getTotalNumOutputChannels();
    const int channels = std::max(I, O);
    // Not prepared for a block this long (or at all): the stream passes unchanged.
    if (preparedBlock <= 0 || n > preparedBlock || n > workSamples || channels > workChannels)
    {
        // The way back is needed here too: in mode 2 main has already been filtered in place.
        leaveResampledDomain(*main, numSamples, C, n);
        return;
    }
    work.setSize(channels, n, false, false, true);
    // Channels that get no input below, such as a third one, reach the plug-in as silence.
    for (int ch = 0; ch < channels; ++ch)
        work.clear(ch, 0, n);

    float* w0 = channels > 0 ? work.getWritePointer(0) : nullptr;
    float* w1 = channels > 1 ? work.getWritePointer(1) : nullptr;
    // The ramp advances once per sample even if the plug-in has no inputs. A plug-in with two
    // inputs gets the left sample twice in a mono chain.
    for (int i = 0; i < n; ++i)
    {
        const float g = inputGain.advance();
        if (I == 1)
            w0[i] = g * l[i];
        else if (I >= 2)
        {
            w0[i] = g * l[i];
            w1[i] = g * (C == 2 ? r[i] : l[i]);
        }
    }

    plugin->processBlock(work, midi);

    // Non-finite output becomes zero before it can enter the filters of leaveResampledDomain,
    // which keep state between blocks. A plug-in without outputs leaves l and r untouched, so
    // neither gain applies.
    for (int j = 0; j < n; ++j)
    {
        const float g = outputGain.advance();
        if (O == 1)
        {
            float y = g * w0[j];
            if (! isFinite(y))
                y = 0.0f;
            l[j] = y;
            if (C == 2)
                r[j] = y;
        }
        else if (O >= 2)
        {
            if (C == 1)
            {
                // The mean of the two outputs: 0.6 and 0.2 at gain 1 give 0.4.
                float y = g * (w0[j] + w1[j]) * 0.5f;
                l[j] = isFinite(y) ? y : 0.0f;
            }
            else
            {
                float a = g * w0[j], b = g * w1[j];
                // One non-finite side silences both for this sample.
                if (! isFinite(a) || ! isFinite(b))
                    a = b = 0.0f;
                l[j] = a;
                r[j] = b;
            }
        }
    }
    leaveResampledDomain(*main, numSamples, C, n);
}
