/*
 * Chooses for each audio block between the player engine and the cloning path, and manages a
 * third-party plug-in with the panel that shows its editor. Loading ends in hostPlugin, which
 * first drops the old plug-in, then prepares the new one and lends the cloning part a raw pointer
 * to it. On release the editor panel goes first, then that pointer is withdrawn, and only then is
 * the plug-in destroyed.
 */
#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/wizards/playerchainrule.h"
#include "common/engine/jcEngine.h"

#include "common/pluginhost/knownPluginList.h"

// The match ignores case and finds the name anywhere in the text, so an identifier that holds it
// only in a folder part is refused too.
bool isOwnProductName(const juce::String& name)
{
    return name.containsIgnoreCase("Tarnwick");
}

//==============================================================================
editorProxyPseudoModalTQ::editorProxyPseudoModalTQ(juce::Component* e, const juce::String& title) : editor(e)
{
    setName(title);
    addAndMakeVisible(done);
    done.onClick = [this] { close(); };
    // Without an editor the panel gets a fixed size, and the first timer tick closes it.
    if (editor != nullptr)
    {
        addAndMakeVisible(editor.getComponent());
        editor->addComponentListener(this);
        setSize(editor->getWidth(), editor->getHeight() + titleHeight + buttonHeight);
    }
    else
        setSize(500, 500);
    startTimer(250);
}

// The panel owns the editor, but the SafePointer is null if it was deleted elsewhere, which
// prevents a second delete.
editorProxyPseudoModalTQ::~editorProxyPseudoModalTQ()
{
    stopTimer();
    if (auto* e = editor.getComponent())
    {
        e->removeComponentListener(this);
        removeChildComponent(e);
        delete e;
    }
}

// Only hides the panel; the editor is deleted in the destructor.
void editorProxyPseudoModalTQ::close()
{
    stopTimer();
    setVisible(false);
}

void editorProxyPseudoModalTQ::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff202020));
    g.setColour(juce::Colours::white);
    g.drawText(getName(), getLocalBounds().removeFromTop(titleHeight), juce::Justification::centred);
}

void editorProxyPseudoModalTQ::resized()
{
    auto r = getLocalBounds();
    r.removeFromTop(titleHeight);
    done.setBounds(r.removeFromBottom(buttonHeight).withSizeKeepingCentre(100, buttonHeight - 6));
    if (auto* e = editor.getComponent())
        e->setTopLeftPosition(r.getTopLeft());
}

void editorProxyPseudoModalTQ::timerCallback()
{
    if (editor == nullptr)
        close();
}

void editorProxyPseudoModalTQ::componentMovedOrResized(juce::Component& c, bool, bool wasResized)
{
    if (wasResized)
        setSize(c.getWidth(), c.getHeight() + titleHeight + buttonHeight);
}

//==============================================================================
belvotrixProcessor::belvotrixProcessor()
{
    // The main engine was made during the base construction, when a virtual call could not yet
    // reach this override, so it gets its rule here.
    engineMade(*getEngine());
    setFitter(&fitter);
    startTimer(50);
}

belvotrixProcessor::~belvotrixProcessor()
{
    // The timer stops first so that no tick meets a half-ended session; the fitter is detached
    // only after the session has ended.
    stopTimer();
    endSession();
    setFitter(nullptr);
    releasePlugin();
}

void belvotrixProcessor::engineMade(jcEngine& engine)
{
    // exactly one clone player first in chain A, through every clearing and preset load,
    // on the main engine and on every further one (gig slots)
    engine.setChainShapeRule([&engine](bool loaded, juce::StringArray& issues) {
        return loaded ? playerChainRule::acceptLoadedPreset(engine, issues) : playerChainRule::clearProgram(engine);
    });
    playerChainRule::clearProgram(engine);
}

void belvotrixProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    jAudioProcessorGigEnabled::prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
    prepareCloning(sampleRate);
}

void belvotrixProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Read once, so a mode change in the middle cannot split a block. Mode 4 gives silence, 0 the
    // player, and any other value the cloning path, which gets no MIDI.
    const int32_t mode = getMode();
    if (mode == 4)
        buffer.clear();
    else if (mode != 0)
        processCloningBlock(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
    else
        jAudioProcessorGigEnabled::processBlock(buffer, midi);
}

void belvotrixProcessor::timerCallback()
{
    cloningTimerTick();
}

void belvotrixProcessor::releasePlugin()
{
    showPluginEditor(false);
    // JUCE needs an editor deleted before its processor, and closing the panel only hides it.
    editorDialog.reset();
    setHostedPlugin(nullptr);
    if (plugin != nullptr)
    {
        plugin->releaseResources();
        plugin.reset();
    }
    pluginName.clear();
}

bool belvotrixProcessor::hostPlugin(std::unique_ptr<juce::AudioPluginInstance> p, const juce::String& name)
{
    // The old plug-in goes even when the new one is refused, so a false result leaves none hosted.
    releasePlugin();
    if (p == nullptr || isOwnProductName(name) || isOwnProductName(p->getName()))
        return false;
    p->prepareToPlay(cloningSampleRate, 2048);
    plugin = std::move(p);
    pluginName = name;
    setHostedPlugin(plugin.get());
    return true;
}

bool belvotrixProcessor::loadPlugin(const juce::String& identifier)
{
    if (identifier.isEmpty() || isOwnProductName(identifier))
    {
        releasePlugin();
        return false;
    }
    return hostPlugin(jKnownPluginList::createPluginInstance(identifier, cloningSampleRate), identifier);
}

void belvotrixProcessor::showPluginEditor(bool open)
{
    if (! open)
    {
        if (editorDialog != nullptr)
            editorDialog->close();
        return;
    }
    if (plugin == nullptr || (editorDialog != nullptr && editorDialog->isVisible()))
        return;
    juce::Component* editor = plugin->hasEditor() ? plugin->createEditorIfNeeded() : nullptr;
    if (editor == nullptr)
        editor = new juce::GenericAudioProcessorEditor(*plugin);
    editor->setName(pluginName);
    editorDialog = std::make_unique<editorProxyPseudoModalTQ>(editor, "3rd party plugin \"" + pluginName + "\"");
    if (auto* host = editorHost.getComponent())
    {
        host->addAndMakeVisible(editorDialog.get());
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const int w = area != nullptr ? area->userArea.getWidth() : 1000,
                  h = area != nullptr ? area->userArea.getHeight() : 1000;
        // For a 1920 x 1080 area and a host at 200, 100 this gives 510, 190; the limit of 0 keeps
        // the panel from starting left of or above the host.
        editorDialog->setTopLeftPosition(juce::jmax(0, w / 2 - 250 - host->getScreenX()),
                                         juce::jmax(0, h / 2 - 250 - host->getScreenY()));
    }
    else
        editorDialog->setVisible(true);
}

juce::String belvotrixProcessor::getPluginName()
{
    return plugin != nullptr ? pluginName : juce::String();
}

bool belvotrixProcessor::isPluginEditorShowing()
{
    return editorDialog != nullptr && editorDialog->isVisible();
}
