/*
 * Runs the standalone program's window: it shows the editor in a scrolling viewport, lays a panel
 * of eight gig slots over it and answers menu items and text commands. Slot clicks and preset
 * choices change the processor directly, then post refreshSlotsCommand to the window, which
 * highlights the slot whose engine is current and prepares the slot left behind. A program change
 * on the audio thread ends in the same refresh through a flag that the window's timer polls.
 * Processor, editor and device manager are held by reference, so they must outlive the window and
 * its views. Gig files go through two free functions at the end, called from the window's file
 * choosers.
 */
#include "common/standalone/mainwindow.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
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
// Period of the window's timer in milliseconds; the tick count below is derived from it, so the
// half second stays the same when it changes.
constexpr int pollMs = 50;
// 500 / 50 gives 10 ticks between two looks for the device state file.
constexpr int deviceWaitTicks = 500 / pollMs;
const char* const gigModeRefusal = "Please select an audio interface to enable Gigmode.";
const char* const websiteFailure = "Could not open the website. Unknown reason.";

// Null when the editor is of another class; callers test the result and then go without the
// archive, the About box or the editor's own gig mode.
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
    // The scaling is copied from the host before the icons are made, because their pixel size is
    // computed from it.
    setGuiScaling(this, getGuiScaling(&host));
    // Taken once here and used for the cross, the ring and the playing slot's name;
    // makeDeleteIcons needs it set.
    pulseColour = findColour(juce::GroupComponent::outlineColourId);
    makeDeleteIcons();
    refreshName();
    startTimer(changeTimer, 1000);
}

// The browser was made with a plain new and may have closed by itself. The SafePointer is null in
// that case, and deleting null does nothing.
gigSlot::~gigSlot()
{
    stopTimer(pulseTimer);
    stopTimer(changeTimer);
    // the browser reports to this view: it goes first
    delete browserRef.getComponent();
}

float gigSlot::scale() const
{
    return (float) getGuiScaling(const_cast<gigSlot*>(this));
}

// Draws the cross once in the pulse colour and derives a grey copy, so that paint only has to pick
// one. The images keep the scale they were made at: a scale of 1.5 gives 30 x 30 pixels with the
// cross running from 7.5 to 22.5.
void gigSlot::makeDeleteIcons()
{
    const int side = juce::jmax(1, (int) (20.0f * scale()));
    const float s = (float) side;
    deleteIcon = juce::Image(juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    {
        // The inner block ends the drawing context before the pixels are copied below.
        juce::Graphics g(deleteIcon);
        juce::Path cross;
        cross.addLineSegment({ s / 4, s / 4, 3 * s / 4, 3 * s / 4 }, 2.0f * scale());
        cross.addLineSegment({ s / 4, 3 * s / 4, 3 * s / 4, s / 4 }, 2.0f * scale());
        g.setColour(pulseColour);
        g.fillPath(cross);
    }
    deleteIconGrey = juce::Image(juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    copyImagePixels(deleteIconGrey, deleteIcon);
    multiplyImageSaturation(deleteIconGrey, 0.0f);
}

// Receives the browser's choice, since this view is passed to it as the listener. After a failed
// load the name is refreshed and the browser closed all the same, so the view shows whatever the
// slot then holds.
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
    // The SafePointer makes a late or repeated close command harmless: with no browser left,
    // nothing happens.
    if (commandId == closeBrowserCommand)
        if (auto* browser = browserRef.getComponent())
            browser->closeWithMessage({}, {}, {}, {});
}

bool gigSlot::isFilled() const
{
    return processor.slotHasEngine(slotIndex);
}

// An empty slot gets an empty name. For a filled one the engine's preset manager looks the name
// up, and the preset's uuid stands in when there is no manager or it returns no name.
void gigSlot::refreshName()
{
    presetName.clear();
    if (! isFilled())
        return;
    // The slot's engine is used below without a null test, which the isFilled check above makes
    // possible.
    const auto& s = processor.getSlot(slotIndex);
    if (auto* manager = s.engine->getPresetManager())
        presetName = manager->getPresetName(s.bankUuid, s.presetUuid);
    if (presetName.isEmpty())
        presetName = s.presetUuid;
}

void gigSlot::setActive(bool playing)
{
    // The window calls this for each slot at every refresh; without the early return a playing
    // slot's pulse would jump back to its start each time.
    if (playing == active)
        return;
    active = playing;
    pulsePhase = 0.0f;
    if (playing)
        startTimer(pulseTimer, 50);
    else
        stopTimer(pulseTimer);
    repaint();
}

void gigSlot::timerCallback(int timerId)
{
    if (timerId == pulseTimer)
    {
        // With a step of 0.03925 the phase is 0.98125 after 25 ticks and passes 1 on the 26th,
        // where it wraps to 0. One pulse therefore lasts 26 x 50 ms, or 1.3 seconds.
        pulsePhase += pulseStep;
        if (pulsePhase >= 1.0f)
            pulsePhase = 0.0f;
        repaint();
    }
    else if (timerId == changeTimer)
    {
        const auto& s = processor.getSlot(slotIndex);
        // An empty slot counts as -1, so filling or emptying it shows up as a change as well.
        // lastChangeCount starts at -2, which makes the first tick on an empty slot repaint too.
        const int count = isFilled() ? s.engine->getPresetChangeCounter() : -1;
        if (count != lastChangeCount)
        {
            lastChangeCount = count;
            refreshName();
            repaint();
        }
    }
}

// The margin is left out at the bottom: the box starts at m and is getHeight() - m high, so it
// ends on the component's lower edge.
juce::Rectangle<float> gigSlot::box() const
{
    const float m = 5.0f * scale();
    return { m, m, (float) getWidth() - 2 * m, (float) getHeight() - m };
}

juce::Rectangle<int> gigSlot::plusSignArea() const
{
    const int side = (int) (20.0f * scale());
    return { (getWidth() - side) / 2, (getHeight() - side) / 2, side, side };
}

// Shared by paint, the hover test and the click test, so the cross is drawn where it reacts. For a
// view 200 wide at scale 1 it is the 20 x 20 square at x = 170, y = 10.
juce::Rectangle<int> gigSlot::deleteIconArea() const
{
    const float m = 5.0f * scale();
    return { (int) ((float) getWidth() - (float) deleteIcon.getWidth() - 2 * m), (int) (2 * m), deleteIcon.getWidth(),
             deleteIcon.getHeight() };
}

void gigSlot::paint(juce::Graphics& g)
{
    const float s = scale(), m = 5.0f * s;
    // the shown preset follows the processor's slot at every render
    refreshName();
    const bool filled = isFilled();
    const auto area = box();
    const auto labelColour = findColour(juce::Label::textColourId);
    const auto alertBackground = findColour(juce::AlertWindow::backgroundColourId);
    // Two thirds of the colour's own alpha, so the gradient of the panel shows through the box.
    g.setColour(alertBackground.withAlpha(juce::jmin(1.0f, alertBackground.getFloatAlpha() * 0.66f)));
    g.fillRoundedRectangle(area, 10.0f);

    const int tm = (int) m;
    const juce::Rectangle<int> textArea(tm, tm, juce::jmax(0, getWidth() - 2 * tm),
                                        juce::jmax(0, getHeight() - 2 * tm));
    g.setFont(juce::Font(18.0f * s, juce::Font::bold));
    g.setColour(active ? pulseColour : labelColour);
    g.drawFittedText(filled ? presetName : juce::String(), textArea, juce::Justification::centred, 2, 1.0f);

    const juce::Colour outline(0x88FFFFFF);
    if (filled && active)
    {
        // a ring that grows from inside the box to its edge and fades as it goes
        const float inset = 5.0f - 5.0f * pulsePhase;
        // jmax keeps the ring's size from going negative in a view that has not been laid out or
        // is very small.
        const auto ring = juce::Rectangle<float>(area.getX() + inset, area.getY() + inset,
                                                 juce::jmax(0.0f, area.getWidth() - 2 * inset),
                                                 juce::jmax(0.0f, area.getHeight() - 2 * inset));
        g.setColour(pulseColour.withMultipliedAlpha(1.0f - pulsePhase));
        g.drawRoundedRectangle(ring, 10.0f, 5.0f * pulsePhase * pulsePhase);
    }
    else if (filled || hovered)
    {
        g.setColour(outline);
        g.drawRoundedRectangle(area, 10.0f, 1.0f);
    }
    if (! filled)
    {
        const auto plus = plusSignArea().toFloat();
        // The plus sign is opaque under the mouse and at 102 / 255, or 40 %, otherwise.
        g.setColour(labelColour.withAlpha((juce::uint8)(hovered ? 255 : 102)));
        g.drawLine(plus.getCentreX(), plus.getY(), plus.getCentreX(), plus.getBottom(), s);
        g.drawLine(plus.getX(), plus.getCentreY(), plus.getRight(), plus.getCentreY(), s);
    }
    else
        g.drawImageAt(getDeleteIcon(overDeleteIcon), deleteIconArea().getX(), deleteIconArea().getY());
}

void gigSlot::mouseMove(const juce::MouseEvent& e)
{
    // The tooltip is chosen again on each move because it depends on the slot's content, on
    // whether it plays and on whether the mouse is over the cross. The program number in it is the
    // index counted from 0, while error messages count slots from 1.
    hovered = true;
    overDeleteIcon = deleteIconArea().contains(e.getPosition());
    if (! isFilled())
        setTooltip("Load a preset into this slot.");
    else if (overDeleteIcon)
        setTooltip("Delete " + presetName + " from this slot.");
    else if (! active)
        setTooltip("Switch to this preset, by either clicking on it or sending MIDI Program Change "
                   + juce::String(slotIndex));
    else
        setTooltip({});
    repaint();
}

// Three cases: the corner deletes, an empty slot opens the browser, a filled one starts playing.
// Deleting and playing end in a posted refresh; opening the browser returns early, because say
// posts the refresh once a preset has been chosen.
void gigSlot::mouseDown(const juce::MouseEvent& e)
{
    // The delete area comes first, also on an empty slot: a click there never opens a browser.
    if (deleteIconArea().contains(e.getPosition()))
    {
        processor.deleteGigSlot(slotIndex);
        refreshName();
        // A browser opened for this slot earlier may still be up; it is closed along with the
        // deletion.
        postCommandMessage(closeBrowserCommand);
        repaint();
    }
    else if (! isFilled())
    {
        // at most one browser per view: the one still open goes before a new one opens
        handleCommandMessage(closeBrowserCommand);
        browserRef = new presetmanagerPRESETS(&host, processor.getEngine(), this);
        return;
    }
    else
    {
        // The slot left behind starts clean when it is played again.
        const int playing = processor.getPlayingSlot();
        if (playing >= 0 && playing != slotIndex)
            processor.setPendingPrepareSlot(playing);
        processor.playSlot(slotIndex);
    }
    // Posted, so the window updates the highlights after this click has been handled.
    window.postCommandMessage(theWindow::refreshSlotsCommand);
}

// ---- gig panel ----

gigControls::gigControls(jAudioProcessorGigEnabled& p, juce::Component& host, jSimpleArchive* archive)
    : jControlPanel(&host, archive), processor(p)
{
    setGuiScaling(this, getGuiScaling(&host));
    // Without an archive no skin is loaded and the strip stays unbuilt; gigPanel then keeps it
    // hidden.
    built = archive != nullptr && loadSkinFile("gigpanel.xml");
    if (built)
        refreshControls(false);
}

// A control reports a change under the name "jControl", with its key in a and the new value in b;
// other messages are ignored. query below reads the same keys back, which is how refreshControls
// can show the processor's values.
juce::var gigControls::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&)
{
    if (name == "jControl")
        processor.setGigValue(a.toString(), b);
    return {};
}

juce::var gigControls::query(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    return name == "jControl" ? processor.getGigValue(a.toString()) : juce::var();
}

gigPanel::gigPanel(jAudioProcessorGigEnabled& processor, theWindow& window, juce::Component& host,
                   jSimpleArchive* archive)
    : controls(processor, host, archive)
{
    setOpaque(false);
    // Set before the slot views are made; they take their own scaling from the editor passed as
    // host, not from this panel.
    setGuiScaling(this, getGuiScaling(&host));
    for (int i = 0; i < 8; ++i)
    {
        slots[(size_t) i] = std::make_unique<gigSlot>(processor, i, window, host);
        slots[(size_t) i]->setName("slot_" + juce::String(i));
        addAndMakeVisible(*slots[(size_t) i]);
    }
    exitButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // The handler holds a SafePointer and posts the command, so the panel with this button is
    // hidden only after the click has been dealt with.
    juce::Component::SafePointer<theWindow> w(&window);
    exitButton.onClick = [w] {
        if (w != nullptr)
            w->postCommandMessage(theWindow::toggleGigCommand);
    };
    addAndMakeVisible(exitButton);
    addChildComponent(controls);
    controls.setVisible(controls.isBuilt());
}

juce::Rectangle<int> gigPanel::hintArea() const
{
    // For a height of 600 the band is 30 high and starts at 285 + 138 = 423, between the lower row
    // of slots, which ends at 400, and the exit button at 465.
    const int H = getHeight(), band = juce::roundToInt(0.05 * H);
    return { 0, (H - band) / 2 + juce::roundToInt(0.23 * H), getWidth(), band };
}

void gigPanel::paint(juce::Graphics& g)
{
    const auto bottom = getLookAndFeel().findColour(juce::AlertWindow::backgroundColourId);
    g.setGradientFill(juce::ColourGradient(juce::Colours::black, 0.0f, 0.0f, bottom, 0.0f, (float) getHeight(), false));
    g.fillAll();
    // The hint goes as soon as one slot is filled, and comes back when the last one is emptied and
    // the panel repaints.
    if (std::none_of(slots.begin(), slots.end(), [](const auto& s) { return s->isFilled(); }))
    {
        g.setColour(findColour(juce::Label::textColourId));
        g.setFont(juce::Font(16.0f * (float) getGuiScaling(this)));
        g.drawText(emptyHint, hintArea(), juce::Justification::centred, false);
    }
}

void gigPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // Four columns of a fifth of the width share the remaining fifth as five gaps; the rows are a
    // quarter of the height each. For 1000 x 600 this gives w = 200, g = 40, h = 150 and u = 50:
    // columns at x = 40, 280, 520 and 760, rows at y = 87 and 250.
    const int w = W / 5, g = (W - 4 * w) / 5, h = H / 4, u = (H - 2 * h) / 6;
    for (int i = 0; i < 4; ++i)
    {
        // Slot i and slot i + 4 share a column, so slots 0 to 3 form the upper row and 4 to 7 the
        // lower one.
        const int x = g + i * (w + g);
        slots[(size_t) i]->setBounds(x, (int) (1.75 * u), w, h);
        slots[(size_t) i + 4]->setBounds(x, h + 2 * u, w, h);
    }
    const int bw = juce::roundToInt(0.24 * W), bh = juce::roundToInt(0.05 * H);
    exitButton.setBounds((W - bw) / 2, juce::roundToInt(0.3 * H) + (H - bh) / 2, bw, bh);
    // the equaliser strip sits centred in the band above the slots
    controls.setTopLeftPosition((W - controls.getWidth()) / 2,
                                juce::jmax(0, ((int) (1.75 * u) - controls.getHeight()) / 2));
}

// ---- device dialog ----

namespace
{
// Falls back to 1 when there is no host or its scaling is not positive, so the dialog cannot end
// up with a zero size.
float hostScale(juce::Component* host)
{
    const auto s = host != nullptr ? (float) getGuiScaling(host) : 1.0f;
    return s > 0.0f ? s : 1.0f;
}
}   // namespace

// The global GUI scale wins when it is positive, otherwise the host's is used. The wrapper is
// built from scale, so scale must stay declared before wrapper in the class.
jAudioDevices::jAudioDevices(juce::Component* host, juce::AudioDeviceManager& m, jSimpleArchive* archive,
                             const juce::File& folder)
    : jpseudomodaldialog(host, nullptr, archive, "Audio & MIDI devices"), manager(m), stateFolder(folder),
      scale(getGuiScale() > 0.0f ? getGuiScale() : hostScale(host)), wrapper(m, scale)
{
    // The false leaves the wrapper owned by this class as a member; the viewport must not delete
    // it.
    viewport.setViewedComponent(&wrapper, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
    // The selector's size may change with the chosen device; each change message measures the
    // dialog again through fitToSelector.
    wrapper.addChangeListener(this);
    fitToSelector();
}

jAudioDevices::~jAudioDevices()
{
    // The listener is removed first, so no change message reaches a dialog that is half destroyed.
    // The settings are saved here, whichever way the dialog was closed.
    wrapper.removeChangeListener(this);
    if (! liveState::saveDeviceState(manager, stateFolder))
        showAttentionBox("Could not save the audio device settings.");
}

void jAudioDevices::fitToSelector()
{
    // With a host 800 high the limit is 520. A selector of 600 is then shown at 520 and the dialog
    // gets wider by the scroll bar, so the bar does not cover the controls. A limit of 0 shows the
    // selector at its full height.
    maximumViewportHeight = getHostHeight() * 0.65;
    const int w = wrapper.getWidth(), h = wrapper.getHeight();
    const int limit = (int) maximumViewportHeight;
    const int shown = limit > 0 ? juce::jmin(h, limit) : h;
    const int bar = shown < h ? viewport.getScrollBarThickness() : 0;
    viewport.setBounds(0, 0, w + bar, shown);
    setContentSize(w + bar, shown);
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

    // Passed to the scroller further down, which owns and deletes it; the editor inside is only a
    // child and belongs to the caller.
    content = new juce::Component();
    content->addAndMakeVisible(editor);
    panel = std::make_unique<gigPanel>(processor, *this, editor,
                                       asMainEditor(editor) != nullptr ? asMainEditor(editor)->getArchive() : nullptr);
    panel->setVisible(true);
    editor.addChildComponent(*panel);
    if (auto* main = asMainEditor(editor))
        if (auto* archive = main->getArchive())
            gigTopOffset = (int) (36.0 * archive->getGuiScale());

    panel->setBounds(0, 0, editor.getWidth(), editor.getHeight());
    editor.setTopLeftPosition(0, panel->getHeight());
    panel->setVisible(false);
    content->setSize(10, 10);

    // The viewport owns the editor's holder: at a large GUI scale the editor can be taller or wider
    // than the screen, and must stay reachable.
    scroller.setViewedComponent(content, true);
    scroller.setSize(10, 10);
    setContentNonOwned(&scroller, true);
    setUsingNativeTitleBar(true);
    setMenuBar(this, (int) (24.0 * getGuiScaling(&editor)));
    // Needs panel, content and scroller in place, since it positions and resizes them. It also
    // gives the window its first real size in place of the 10 x 10 placeholders and starts on the
    // main engine.
    setGigMode(false);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    // the window manager's frame is known once the window shows
    fitToScreen();
    startTimer(pollMs);
}

theWindow::~theWindow()
{
    stopTimer();
    // An open file dialog goes first, followed by the panel while the editor it hosts its browsers
    // in still exists. The editor is then taken out of the content, as it is not the window's to
    // delete.
    chooser.reset();
    if (panel != nullptr)
        editor.removeChildComponent(panel.get());
    panel.reset();
    if (content != nullptr)
        content->removeChildComponent(&editor);
    // The window is its own menu model and the scroller is one of its members; both are detached
    // here, before the base class destructor runs without them.
    setMenuBar(nullptr);
    clearContentComponent();
}

void theWindow::closeButtonPressed()
{
    // Only asks the application to end; the window is not deleted inside its own button callback.
    juce::JUCEApplicationBase::quit();
}

// Commands arrive by name from the processor and its engine; an unknown name is ignored and the
// result is empty in each case.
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
        // Preparing may not succeed at once. A slot still pending is tried again by a posted
        // command, then at timer ticks, so the message thread does not wait for it.
        refreshSlotHighlights();
        processor.preparePendingSlot();
        if (processor.getPendingPrepareSlot() >= 0)
            postCommandMessage(prepareAgainCommand);
        repaint();
    }
    else if (commandId == prepareAgainCommand)
    {
        processor.preparePendingSlot();
        // The timer already runs; starting it again sets the next try a full 50 ms away.
        if (processor.getPendingPrepareSlot() >= 0)
            startTimer(pollMs);   // asked again at the next tick
    }
    else if (commandId == toggleGigCommand)
        toggleGigMode();
}

void theWindow::refreshSlotHighlights()
{
    // Finds the playing slot by comparing engine pointers, which also covers switches made by a
    // program change. While the main engine plays, no slot matches, playing stays -1 and each
    // pulse stops.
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
        view.setActive(j == playing);
    }
}

void theWindow::timerCallback()
{
    // The audio thread only raises a flag when a program change switched slots.
    if (processor.takeEngineChangeNotice())
        handleCommandMessage(refreshSlotsCommand);
    else if (processor.getPendingPrepareSlot() >= 0)
        processor.preparePendingSlot();
    // The bare name is the member that counts ticks, the one with :: the limit of 10. While the
    // processor waits for a device, the state file is looked for every half second, and the wait
    // ends once it exists.
    if (processor.isDeviceWait() && ++deviceWaitTicks >= ::deviceWaitTicks)
    {
        deviceWaitTicks = 0;
        if (liveState::liveDevicesFile(stateFolder).existsAsFile())
            processor.setDeviceWait(false);
    }
}

juce::PopupMenu theWindow::getMenuForIndex(int index, const juce::String&)
{
    // The item ids must match the cases in menuItemSelected. Load and save are enabled only while
    // the gig panel shows, which is why setGigMode calls menuItemsChanged.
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
    // also on stderr: at the end of the program no box shows any more
    showAttentionBox(error);
    std::fprintf(stderr, "%s: %s\n", getProductName().toRawUTF8(), error.toRawUTF8());
    return false;
}

void theWindow::toggleGigMode()
{
    auto* e = processor.getEngine();
    // Gig mode needs an engine that is really running on a device. setGigMode makes no such test,
    // so the constructor can call it before there is any audio.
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
    // Sized after the editor has switched its own mode, so a size changed by that switch is the
    // one used here.
    content->setSize(editor.getWidth(), editor.getHeight());
    fitToScreen();
    editor.setTopLeftPosition(0, 0);
    panel->setTopLeftPosition(0, gigTopOffset);
    if (on)
        panel->toFront(false);
    else
        processor.playMainEngine();
}

void theWindow::fitToScreen()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(getScreenBounds());
    // A window that is not on a display yet is measured against the primary one.
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    const int w = content->getWidth(), h = content->getHeight();
    if (display == nullptr)
    {
        scroller.setSize(w, h);
        return;
    }
    // Stays zero until the window has a peer with a known frame; the constructor therefore calls
    // this method a second time after showing the window.
    juce::BorderSize<int> frame;
    if (auto* peer = getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;
    const auto area = frame.subtractedFrom(display->userArea);
    const auto border = getContentComponentBorder();
    // The lower bound of 100 keeps the viewport usable when frame and menu leave hardly any room.
    const int maxW = juce::jmax(100, area.getWidth() - border.getLeftAndRight());
    const int maxH = juce::jmax(100, area.getHeight() - border.getTopAndBottom());
    const int bar = scroller.getScrollBarThickness();
    // a scroll bar along one side takes room from the other
    const bool wide = w > maxW, tall = h > maxH || (wide && h + bar > maxH);
    // With room for 1000 x 700, a bar of 8 and content of 900 x 800, the result is 908 x 700: the
    // height is cut and the width grows by the vertical bar, so the full 900 stays visible.
    const int shownW = juce::jmin(maxW, w + (tall ? bar : 0));
    const int shownH = juce::jmin(maxH, h + (wide || shownW < w ? bar : 0));
    scroller.setSize(shownW, shownH);   // the window follows its content's size
    if (isOnDesktop())
        setBounds(getBounds().constrainedWithin(area));
}

void theWindow::openAudioMidiSettings()
{
    auto* main = asMainEditor(editor);
    // No pointer is kept: the dialog lives on its own over the content and writes the device state
    // when it is destroyed.
    new jAudioDevices(content, deviceManager, main != nullptr ? main->getArchive() : getGuiArchive(), stateFolder);
}

void theWindow::reportNoAudioDevice()
{
    // The dialog writes this file when it closes, so once that has worked a later report shows the
    // message instead of opening the dialog again.
    if (! liveState::liveDevicesFile(stateFolder).existsAsFile())
        openAudioMidiSettings();
    else
        showAttentionBox("No audio device set up. Please set up your Audio Device in the Audio/MIDI settings menu");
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
    // Kept in a member because launchAsync returns at once and the chooser must live until the
    // dialog is finished.
    chooser = std::make_unique<juce::FileChooser>("Load gig-file", getGigFolder(), "*.xml");
    juce::Component::SafePointer<theWindow> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [self](const juce::FileChooser& fc) {
                             const auto file = fc.getResult();
                             // The window may have gone while the dialog was open, and a cancelled
                             // dialog yields an empty File.
                             if (self == nullptr || file == juce::File())
                                 return;
                             juce::String error;
                             if (! readGigFile(self->processor, file, error))
                                 showAttentionBox(error);
                             // Done after a failure too, because readGigFile changes the slots in
                             // that case as well.
                             self->refreshSlotHighlights();
                             // controls bound to the equaliser keys show the loaded values
                             self->panel->getControls().refreshControls(false);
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
                             // The extension is forced to match the filter of the load dialog:
                             // "live" becomes "live.xml".
                             if (! writeGigFile(self->processor, file.withFileExtension("xml")))
                                 showAttentionBox("Could not write the gig file " + file.getFullPathName());
                         });
}

bool readGigFile(jAudioProcessorGigEnabled& processor, const juce::File& file, juce::String& error)
{
    juce::String why;
    // A missing file skips the parser and leaves why empty; the message then goes without a
    // reason.
    const auto xml = file.existsAsFile() ? parseBoundedXml(file, &why) : nullptr;
    if (xml == nullptr)
    {
        // The slots are emptied: half a gig would play the wrong presets.
        processor.readGigXml(juce::XmlElement("gig"));
        error = "The gig file " + file.getFileName() + " could not be read"
                + (why.isNotEmpty() ? ": " + why : juce::String(".")) + " The gig slots are empty.";
        return false;
    }
    // Holds the indices of slots whose preset did not load. The other slots keep what was read, so
    // false can also mean a gig that is partly loaded.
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
