#include "common/standalone/mainwindow.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/guiscale.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/updatecheck.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/standalone/gigprocessor.h"
#include "common/standalone/livestate.h"
#include "common/ui/dialogs/aboutmodal.h"
#include "common/ui/skins/lookandfeel.h"

#ifndef TW_USER_GUIDE_URL
#define TW_USER_GUIDE_URL ""
#endif
#ifndef TW_SUPPORT_URL
#define TW_SUPPORT_URL ""
#endif

namespace
{
constexpr int pollMs = 50;
constexpr int deviceWaitTicks = 500 / pollMs;
const char* const gigModeRefusal = "Please select an audio interface to enable Gigmode.";
const char* const websiteFailure = "Could not open the website. Unknown reason.";

jEngineGUI* asMainEditor(juce::AudioProcessorEditor& e)
{
    return dynamic_cast<jEngineGUI*>(&e);
}
}   // namespace

// ---- gig slot views ----

gigSlot::gigSlot(jAudioProcessorGigEnabled& p, int index, theWindow& w, juce::Component& h)
    : processor(p), slotIndex(index), window(w), host(h)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    refreshName();
}

gigSlot::~gigSlot()
{
    // the browser reports to this view: it goes first
    delete browserRef.getComponent();
}

juce::var gigSlot::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&)
{
    if (name != "load preset")
        return {};
    if (! processor.loadGigSlot(slotIndex, a.toString(), b.toString()))
        showAttentionBox("The preset could not be loaded into gig slot " + juce::String(slotIndex + 1) + ".");
    refreshName();
    window.postCommandMessage(theWindow::refreshSlotsCommand);
    // the browser is closed once its own message handling has returned
    postCommandMessage(closeBrowserCommand);
    return {};
}

void gigSlot::handleCommandMessage(int commandId)
{
    if (commandId == closeBrowserCommand)
        if (auto* browser = browserRef.getComponent())
            browser->closeWithMessage({}, {}, {}, {});
}

void gigSlot::refreshName()
{
    presetName.clear();
    if (! processor.slotHasEngine(slotIndex))
        return;
    const auto& s = processor.getSlot(slotIndex);
    if (auto* manager = s.engine->getPresetManager())
        presetName = manager->getPresetName(s.bankUuid, s.presetUuid);
    if (presetName.isEmpty())
        presetName = s.presetUuid;
}

juce::Rectangle<int> gigSlot::deleteIconArea() const
{
    const int d = juce::jmax(8, getHeight() / 6);
    return { getWidth() - d - 4, 4, d, d };
}

void gigSlot::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(1.0f);
    const bool filled = processor.slotHasEngine(slotIndex);
    g.setColour(juce::Colour(tarnwickPalette::overlay).withAlpha(hovered ? 0.95f : 0.85f));
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(active ? juce::Colour(tarnwickPalette::highlight) : juce::Colour(tarnwickPalette::control));
    g.drawRoundedRectangle(area, 6.0f, active ? 3.0f : 1.0f);
    g.setColour(juce::Colour(tarnwickPalette::text));
    g.setFont(juce::Font(18.0f, active ? juce::Font::bold : juce::Font::plain));
    const auto label = juce::String(slotIndex + 1) + "\n" + (filled ? presetName : juce::String("empty"));
    g.drawFittedText(label, getLocalBounds().reduced(6), juce::Justification::centred, 3);
    if (filled)
    {
        const auto x = deleteIconArea().toFloat();
        g.setColour(juce::Colours::red.withAlpha(0.8f));
        g.drawLine(x.getX(), x.getY(), x.getRight(), x.getBottom(), 2.0f);
        g.drawLine(x.getRight(), x.getY(), x.getX(), x.getBottom(), 2.0f);
    }
}

void gigSlot::mouseDown(const juce::MouseEvent& e)
{
    if (! processor.slotHasEngine(slotIndex))
    {
        if (browserRef == nullptr)
            browserRef = new presetmanagerPRESETS(&host, processor.getEngine(), this);
        return;
    }
    if (deleteIconArea().contains(e.getPosition()))
    {
        processor.clearGigSlot(slotIndex);
        refreshName();
    }
    else
    {
        // The slot left behind starts clean when it is played again.
        const int playing = processor.getPlayingSlot();
        if (playing >= 0 && playing != slotIndex)
            processor.setPendingPrepareSlot(playing);
        processor.playSlot(slotIndex);
    }
    window.postCommandMessage(theWindow::refreshSlotsCommand);
}

// ---- gig panel ----

gigPanel::gigPanel(jAudioProcessorGigEnabled& processor, theWindow& window, juce::Component& host)
{
    setOpaque(false);
    for (int i = 0; i < 8; ++i)
    {
        slots[(size_t) i] = std::make_unique<gigSlot>(processor, i, window, host);
        slots[(size_t) i]->setName("slot_" + juce::String(i));
        addAndMakeVisible(*slots[(size_t) i]);
    }
    exitButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    juce::Component::SafePointer<theWindow> w(&window);
    exitButton.onClick = [w] {
        if (w != nullptr)
            w->postCommandMessage(theWindow::toggleGigCommand);
    };
    addAndMakeVisible(exitButton);
}

void gigPanel::paint(juce::Graphics& g)
{
    const auto bottom = getLookAndFeel().findColour(juce::AlertWindow::backgroundColourId);
    g.setGradientFill(juce::ColourGradient(juce::Colours::black, 0.0f, 0.0f, bottom, 0.0f, (float) getHeight(), false));
    g.fillAll();
}

void gigPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int w = W / 5, g = (W - 4 * w) / 5, h = H / 4, u = (H - 2 * h) / 6;
    for (int i = 0; i < 4; ++i)
    {
        const int x = g + i * (w + g);
        slots[(size_t) i]->setBounds(x, (int) (1.75 * u), w, h);
        slots[(size_t) i + 4]->setBounds(x, h + 2 * u, w, h);
    }
    const int bw = juce::roundToInt(0.24 * W), bh = juce::roundToInt(0.05 * H);
    exitButton.setBounds((W - bw) / 2, juce::roundToInt(0.3 * H) + (H - bh) / 2, bw, bh);
}

// ---- device dialog ----

jAudioDevices::jAudioDevices(juce::Component* host, juce::AudioDeviceManager& m, jSimpleArchive* archive,
                             const juce::File& folder)
    : jpseudomodaldialog(host, nullptr, archive, "Audio & MIDI devices"), manager(m), stateFolder(folder),
      selector(m, 1, 2, 1, 2, true, false, false, false)
{
    scale = getGuiScale() > 0.0f ? getGuiScale() : 1.0f;
    selector.setTransform(juce::AffineTransform::scale(scale));
    wrapper.addAndMakeVisible(selector);
    viewport.setViewedComponent(&wrapper, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
    selector.addComponentListener(this);
    selector.setSize(500, 400);   // the selector sets its own height for its rows
    fitToSelector();
}

jAudioDevices::~jAudioDevices()
{
    selector.removeComponentListener(this);
    if (! liveState::saveDeviceState(manager, stateFolder))
        showAttentionBox("Could not save the audio device settings.");
}

void jAudioDevices::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        fitToSelector();
}

void jAudioDevices::fitToSelector()
{
    const int w = (int) std::ceil(selector.getWidth() * scale);
    const int h = (int) std::ceil(selector.getHeight() * scale);
    wrapper.setSize(w, h);
    const int limit = (int) (0.65 * getHostHeight());
    const int shown = limit > 0 ? juce::jmin(h, limit) : h;
    const int bar = shown < h ? viewport.getScrollBarThickness() : 0;
    setContentSize(w + bar, shown);
    viewport.setBounds(0, 0, w + bar, shown);
}

// ---- main window ----

theWindow::theWindow(jAudioProcessorGigEnabled& p, juce::AudioProcessorEditor& e, juce::AudioDeviceManager& m,
                     const juce::File& folder)
    : juce::DocumentWindow("Tarnwick", juce::Colour(0xFFD3D3D3),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      processor(p), editor(e), deviceManager(m), stateFolder(folder)
{
    setGuiPlatform(this, getGuiPlatform(&editor));
    setGuiScaling(this, getGuiScaling(&editor));

    content = new juce::Component();
    content->addAndMakeVisible(editor);
    panel = std::make_unique<gigPanel>(processor, *this, editor);
    panel->setVisible(true);
    editor.addChildComponent(*panel);
    if (auto* main = asMainEditor(editor))
        if (auto* archive = main->getArchive())
            gigTopOffset = (int) (36.0 * archive->getGuiScale());

    panel->setBounds(0, 0, editor.getWidth(), editor.getHeight());
    editor.setTopLeftPosition(0, panel->getHeight());
    panel->setVisible(false);
    content->setSize(10, 10);

    setContentOwned(content, true);
    setUsingNativeTitleBar(true);
    setMenuBar(this, (int) (24.0 * getGuiScaling(&editor)));
    setGigMode(false);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    startTimer(pollMs);
}

theWindow::~theWindow()
{
    stopTimer();
    chooser.reset();
    if (panel != nullptr)
        editor.removeChildComponent(panel.get());
    panel.reset();
    if (content != nullptr)
        content->removeChildComponent(&editor);
    setMenuBar(nullptr);
    clearContentComponent();
}

void theWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

juce::var theWindow::say(const juce::String& name, const juce::var&, const juce::var&, const juce::var&)
{
    if (name == "autosave")
        saveLivePreset();
    else if (name == "toggle_gigmode")
        toggleGigMode();
    else if (name == "audioMidiSettings")
        openAudioMidiSettings();
    return {};
}

void theWindow::handleCommandMessage(int commandId)
{
    if (commandId == refreshSlotsCommand)
    {
        refreshSlotHighlights();
        processor.preparePendingSlot();
        if (processor.getPendingPrepareSlot() >= 0)
            postCommandMessage(prepareAgainCommand);
        repaint();
    }
    else if (commandId == prepareAgainCommand)
    {
        processor.preparePendingSlot();
        if (processor.getPendingPrepareSlot() >= 0)
            startTimer(pollMs);   // asked again at the next tick
    }
    else if (commandId == toggleGigCommand)
        toggleGigMode();
}

void theWindow::refreshSlotHighlights()
{
    if (panel == nullptr)
        return;
    const auto* current = processor.getCurrentEngine();
    int playing = -1;
    for (int j = 0; j < jAudioProcessorGigEnabled::numSlots; ++j)
        if (current != nullptr && processor.slotHasEngine(j) && processor.getSlot(j).engine.get() == current)
            playing = j;
    for (int j = 0; j < jAudioProcessorGigEnabled::numSlots; ++j)
    {
        auto& view = panel->getSlot(j);
        view.refreshName();
        if (view.active != (j == playing))
            view.repaint();
        view.active = j == playing;
    }
}

void theWindow::timerCallback()
{
    // The audio thread only raises a flag when a program change switched slots.
    if (processor.takeEngineChangeNotice())
        handleCommandMessage(refreshSlotsCommand);
    else if (processor.getPendingPrepareSlot() >= 0)
        processor.preparePendingSlot();
    if (processor.isDeviceWait() && ++deviceWaitTicks >= ::deviceWaitTicks)
    {
        deviceWaitTicks = 0;
        if (liveState::liveDevicesFile(stateFolder).existsAsFile())
            processor.setDeviceWait(false);
    }
}

juce::PopupMenu theWindow::getMenuForIndex(int index, const juce::String&)
{
    juce::PopupMenu menu;
    if (index == 0)
    {
        const bool gigShown = panel != nullptr && panel->isVisible();
        menu.addItem(1, "Global Audio & Midi Devices...");
        menu.addSeparator();
        menu.addItem(8, "Load gig", gigShown);
        menu.addItem(9, "Save gig", gigShown);
        menu.addSeparator();
    }
    else if (index == 1)
    {
        menu.addItem(3, "About...");
        menu.addSeparator();
        menu.addItem(4, "User Guide...");
        menu.addItem(5, "Support...");
    }
    return menu;
}

void theWindow::menuItemSelected(int itemId, int)
{
    switch (itemId)
    {
        case 1: openAudioMidiSettings(); break;
        case 3:
            if (auto* main = asMainEditor(editor))
                new AboutModal(main, main->getArchive());
            break;
        case 4:
        case 5:
            if (! openInBrowser(itemId == 4 ? TW_USER_GUIDE_URL : TW_SUPPORT_URL))
                showAttentionBox(websiteFailure);
            break;
        case 8: loadGigFile(); break;
        case 9: saveGigFile(); break;
        default: break;
    }
}

bool theWindow::saveLivePreset()
{
    juce::String error;
    if (liveState::saveLivePreset(processor, stateFolder, error))
        return true;
    showAttentionBox(error);
    return false;
}

void theWindow::toggleGigMode()
{
    auto* e = processor.getEngine();
    if (e != nullptr && e->getSampleRate() > 0.0f && e->isAudioRunning())
        setGigMode(! gigMode);
    else
        showAttentionBox(gigModeRefusal);
}

void theWindow::setGigMode(bool on)
{
    gigMode = on;
    processor.setGigMode(on);
    if (auto* main = asMainEditor(editor))
        main->setGigMode(on);
    panel->setVisible(on);
    menuItemsChanged();
    content->setSize(editor.getWidth(), editor.getHeight());
    editor.setTopLeftPosition(0, 0);
    panel->setTopLeftPosition(0, gigTopOffset);
    if (on)
        panel->toFront(false);
    else
        processor.playMainEngine();
}

void theWindow::openAudioMidiSettings()
{
    auto* main = asMainEditor(editor);
    new jAudioDevices(content, deviceManager, main != nullptr ? main->getArchive() : getGuiArchive(), stateFolder);
}

juce::File theWindow::getGigFolder() const
{
    auto folder = juce::File(getSharedFolderPath()).getChildFile("presets").getChildFile("gigs");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

void theWindow::loadGigFile()
{
    chooser = std::make_unique<juce::FileChooser>("Load gig-file", getGigFolder(), "*.xml");
    juce::Component::SafePointer<theWindow> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [self](const juce::FileChooser& fc) {
                             const auto file = fc.getResult();
                             if (self == nullptr || file == juce::File())
                                 return;
                             juce::String error;
                             if (! readGigFile(self->processor, file, error))
                                 showAttentionBox(error);
                             self->refreshSlotHighlights();
                             self->repaint();
                         });
}

void theWindow::saveGigFile()
{
    chooser = std::make_unique<juce::FileChooser>("Save gig-file", getGigFolder(), "*.xml");
    juce::Component::SafePointer<theWindow> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::warnAboutOverwriting,
                         [self](const juce::FileChooser& fc) {
                             const auto file = fc.getResult();
                             if (self == nullptr || file == juce::File())
                                 return;
                             if (! writeGigFile(self->processor, file.withFileExtension("xml")))
                                 showAttentionBox("Could not write the gig file " + file.getFullPathName());
                         });
}

bool readGigFile(jAudioProcessorGigEnabled& processor, const juce::File& file, juce::String& error)
{
    juce::String why;
    const auto xml = file.existsAsFile() ? parseBoundedXml(file, &why) : nullptr;
    if (xml == nullptr)
    {
        // The slots are emptied: half a gig would play the wrong presets.
        processor.readGigXml(juce::XmlElement("gig"));
        error = "The gig file " + file.getFileName() + " could not be read"
                + (why.isNotEmpty() ? ": " + why : juce::String(".")) + " The gig slots are empty.";
        return false;
    }
    const auto failed = processor.readGigXml(*xml);
    if (failed.isEmpty())
        return true;
    juce::StringArray numbers;
    for (int i : failed)
        numbers.add(juce::String(i + 1));
    error = "The presets of gig slot " + numbers.joinIntoString(", ") + " could not be loaded; the slot stays empty.";
    return false;
}

bool writeGigFile(jAudioProcessorGigEnabled& processor, const juce::File& file)
{
    const auto gig = processor.buildGigXml();
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return replaceFileWithText(file, gig->toString(format));
}
