/*
 * Fills the two settings pages from the options file and writes them back when their dialogs
 * report a result. Each constructor starts from built-in defaults, replaces them with stored
 * attributes where the file can be read, and sets the controls to match. On closing,
 * aboutToSendResult() calls saveOptions(), which updates the file and then the process-wide flags,
 * so running code that asks the flags sees the new choice. Each page sets just its own attributes,
 * which lets both share one file without wiping the other's settings.
 */
#include "common/editor/optionsdialogs.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/genericlistener.h"
#include "common/editor/updatecheck.h"
#include <cmath>

namespace
{
// Beside the options file, in the shared data folder.
juce::File keepGuiSettingsMarker()
{
    // An empty File means there is no options location, so callers must test for it before
    // touching the marker.
    const auto options = optionsFile::location();
    return options != juce::File() ? options.getSiblingFile("keepguisettings") : juce::File();
}
}   // namespace

// ---------------------------------------------------------------- the options page

bool optionsdialog::isStandalone()
{
    return juce::JUCEApplicationBase::createInstance != nullptr;
}

optionsdialog::optionsdialog(juce::Component* h, genericlistener* l) : host(h), listener(l)
{
    for (auto* g : { &devicesGroup, &resizeGroup, &preferencesGroup })
        addAndMakeVisible(g);
    addAndMakeVisible(audioMidi);
    audioMidi.setName("AudioMidiSettingsButton");
    audioMidi.addListener(this);
    audioMidiLabel.setFont(juce::Font(14.0f, juce::Font::plain));
    audioMidiLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(audioMidiLabel);
    addAndMakeVisible(sharedResources);
    sharedResources.addListener(this);
    for (auto* t : { &onTopToggle, &focusToggle })
    {
        addAndMakeVisible(t);
        t->addListener(this);
    }
    focusToggle.setTooltip(
        "Some DAWs have the bad habit of stealing keyboard focus from plug-ins' text editing "
        "fields. This workaround will attempt to regain that keyboard focus.");
    // The shared radio group turns the other two off when one goes on, and saveOptions() relies on
    // that. The page does not listen to these buttons: a click changes their toggle state and
    // nothing else until the page is saved.
    for (auto* b : sizeButtons)
    {
        b->setClickingTogglesState(true);
        b->setRadioGroupId(1);
        b->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        b->setWantsKeyboardFocus(false);
        addAndMakeVisible(b);
    }

    bool focus = false, onTop = false;
    if (const auto xml = optionsFile::read(optionsFile::location()))
    {
        // A missing attribute gives 1.5, the same value openedScale starts with when there is no
        // usable file. It is kept as a member because saveOptions() compares the final choice with
        // it.
        openedScale = xml->getDoubleAttribute("gui_scaling", 1.5);
        focus = xml->getBoolAttribute("bRetainTextEditorFocus", false);
        onTop = xml->getBoolAttribute("bAlwaysOnTopPlugins", false);
    }
    // A stored scale need not match a button exactly: 1.0 or less selects Small, 1.25 selects
    // Medium and 1.75 selects Large.
    auto* on = openedScale <= 1.0 ? &small : (openedScale <= 1.5 ? &medium : &large);
    on->setToggleState(true, juce::sendNotification);
    onTopToggle.setToggleState(onTop, juce::dontSendNotification);
    focusToggle.setToggleState(focus, juce::dontSendNotification);
    for (juce::Component* c : { (juce::Component*) &onTopToggle, (juce::Component*) &focusToggle,
                                (juce::Component*) &audioMidi, (juce::Component*) &sharedResources })
        c->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setMouseClickGrabsKeyboardFocus(false);
    // Setting the size runs resized(), so the controls are laid out from here on. The heights
    // follow the lowest group: 192 + 130 = 322 plus a margin of 16 gives 338 with the devices
    // group, and 96 + 130 = 226 plus 17 gives 243 without it.
    setSize(400, isStandalone() ? 338 : 243);
}

optionsdialog::~optionsdialog()
{
    audioMidi.removeListener(this);
    sharedResources.removeListener(this);
    onTopToggle.removeListener(this);
    focusToggle.removeListener(this);
}

void optionsdialog::resized()
{
    // Offsets count from the group's top left corner, so a group must have its bounds before
    // anything is placed in it. In the standalone layout Small lands at 8 + 24 = 32 across and 96
    // + 37 = 133 down.
    auto at = [](juce::Component& c, const juce::Component& group, int dx, int dy, int w, int h) {
        c.setBounds(group.getX() + dx, group.getY() + dy, w, h);
    };
    if (isStandalone())
    {
        devicesGroup.setBounds(8, 0, 384, 92);
        resizeGroup.setBounds(8, 96, 384, 92);
        preferencesGroup.setBounds(8, 192, 384, 130);
        at(audioMidi, devicesGroup, 113, 46, 156, 29);
        at(audioMidiLabel, devicesGroup, 32, 20, 301, 19);
    }
    else
    {
        resizeGroup.setBounds(8, 0, 384, 92);
        preferencesGroup.setBounds(8, 96, 384, 130);
        // A plug-in has no device settings of its own to offer, so these three are hidden and
        // emptied, and the remaining groups move up by 96.
        for (juce::Component* c :
             { (juce::Component*) &devicesGroup, (juce::Component*) &audioMidi, (juce::Component*) &audioMidiLabel })
        {
            c->setBounds({});
            c->setVisible(false);
        }
    }
    at(small, resizeGroup, 24, 37, 107, 29);
    at(medium, resizeGroup, 137, 37, 107, 29);
    at(large, resizeGroup, 250, 37, 107, 29);
    at(onTopToggle, preferencesGroup, 16, 24, 352, 24);
    at(focusToggle, preferencesGroup, 16, 50, 352, 24);
    at(sharedResources, preferencesGroup, 112, 88, 160, 28);
}

void optionsdialog::buttonClicked(juce::Button* button)
{
    // the toggles and size buttons take effect when the dialog closes
    if (button == &audioMidi)
    {
        // The page only passes the request on; without a listener the click does nothing.
        if (listener != nullptr)
            listener->say("audioMidiSettings", {}, {}, {});
    }
    else if (button == &sharedResources)
    {
        const auto folder = getSharedFolderPath();
        if (folder.isNotEmpty())
            openWithSystem(juce::File(folder), launcher);
    }
}

void optionsdialog::saveOptions()
{
    // Large is the fall-through, which is right because the radio group leaves exactly one button
    // on.
    const double s = small.getToggleState() ? 1.0 : (medium.getToggleState() ? 1.5 : 2.0);
    const bool focus = focusToggle.getToggleState(), onTop = onTopToggle.getToggleState();
    optionsFile::update(optionsFile::location(), [&](juce::XmlElement& e) {
        e.setAttribute("gui_scaling", s);
        e.setAttribute("bRetainTextEditorFocus", focus ? 1 : 0);
        e.setAttribute("bAlwaysOnTopPlugins", onTop ? 1 : 0);
    });
    // The flags are set apart from the file, so the current process follows the toggles without
    // reading the file again.
    setRetainTextEditorFocus(focus);
    setAlwaysOnTopPlugins(onTop);
    // The tolerance keeps rounding in the stored number from counting as a change. Opened at 1.5
    // with Large chosen, the difference is 0.5 and the user is told; with Medium still on it is 0
    // and both the message and the marker are skipped.
    if (std::abs(openedScale - s) > 0.02)
    {
        showAttentionBox("The GUI scaling will be applied when " + getProductName() + " is relaunched.", {});
        const auto marker = keepGuiSettingsMarker();
        if (marker != juce::File())
        {
            // The marker file exists to say that the scale differs from the default 1.5: Small and
            // Large create it, and going back to Medium deletes it.
            if (std::abs(s - 1.5) > 0.02)
                marker.create();
            else
                marker.deleteFile();
        }
    }
}

// ---------------------------------------------------------------- the desktop dialog

OptionsDialogViewport::OptionsDialogViewport(juce::Component* host, genericlistener* listener, jSimpleArchive* archive)
    : jpseudomodaldialog(host, listener, archive, "Settings"), page(host, listener)
{
    const float c = archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
    page.resized();
    // The page lays itself out in unscaled units, so each child gets a scaling transform and the
    // page itself is enlarged to fit. At 1.5 a page of 400 by 338 becomes 600 by 507. The resize
    // runs resized() again, which sets the same unscaled bounds and leaves the transforms in
    // place.
    for (auto* child : page.getChildren())
        child->setTransform(juce::AffineTransform::scale(c));
    page.setSize(juce::roundToInt((float) page.getWidth() * c), juce::roundToInt((float) page.getHeight() * c));
    addAndMakeVisible(viewport);
    // The view takes at most 70% of the host's height and scrolls the rest: a page 507 high over a
    // host 600 high shows 420. Without a host the page's own height is used in its place.
    const int hostHeight = host != nullptr ? host->getHeight() : page.getHeight();
    viewport.setBounds(0, 0, page.getWidth(), juce::jmin(page.getHeight(), juce::roundToInt(0.7 * hostHeight)));
    // The false keeps ownership here: the page is a member, so the viewport must not delete it.
    viewport.setViewedComponent(&page, false);
    viewport.setScrollBarsShown(true, false, false, false);
    setContentSize(viewport.getWidth(), viewport.getHeight());
}

OptionsDialogViewport::~OptionsDialogViewport()
{
    // The page is declared after the viewport and is therefore destroyed first, so the viewport
    // has to let go of it while both are still whole.
    viewport.setViewedComponent(nullptr, false);
}

// The result itself is ignored, so there is no way of cancelling here: whichever answer is sent,
// the settings are saved.
void OptionsDialogViewport::aboutToSendResult(const juce::String&, juce::var, juce::var, juce::var)
{
    page.saveOptions();
}

// ---------------------------------------------------------------- the reduced page

optionsdialog_tablet::optionsdialog_tablet(juce::Component* host, jSimpleArchive* archive)
    : jpseudomodaldialog(host, nullptr, archive, "Options")
{
    addAndMakeVisible(group);
    qualityToggle.setName("new toggle button");
    irToggle.setName("new toggle button");
    qualityToggle.setTooltip(
        "Normally, the Quality mode menu setting for each module will only upsample if the "
        "sample rate is below a certain threshold. This option makes sure the upsampling always "
        "occur, regardless of the sample rate (more CPU). This option does not affect "
        "downsampling.\n\nYou may have to restart the program to apply this option.");
    irToggle.setTooltip(
        "In some versions of Tarnwick, Impulse Responses had different volumes depending on the "
        "sample rate of the DAW. Enabling this options correctly normalize the volume, but may "
        "change the tone of old presets.");
    addAndMakeVisible(qualityToggle);
    addAndMakeVisible(irToggle);
    // The defaults differ: without a usable file, or without the attribute, upsampling stays off
    // but IR normalization is on.
    bool quality = false, ir = true;
    if (const auto xml = optionsFile::read(optionsFile::location()))
    {
        quality = xml->getBoolAttribute("bQualityModeIgnoreSR", false);
        ir = xml->getBoolAttribute("bIRnormalization", true);
    }
    qualityToggle.setToggleState(quality, juce::dontSendNotification);
    irToggle.setToggleState(ir, juce::dontSendNotification);
    // The size set first makes resized() place the group and toggles, so they have their bounds by
    // the time fitToChildren() runs.
    setSize(600, 1000);
    fitToChildren(false, true);
}

void optionsdialog_tablet::resized()
{
    jpseudomodaldialog::resized();
    // laid out in page units, then scaled again: the same bounds at every resize
    group.setBounds(8, 10, 384, 86);
    qualityToggle.setBounds(24, 33, 352, 24);
    irToggle.setBounds(24, 57, 352, 24);
    applyGuiScaling(true);
}

void optionsdialog_tablet::aboutToSendResult(const juce::String&, juce::var, juce::var, juce::var)
{
    saveOptions();
}

void optionsdialog_tablet::saveOptions()
{
    const bool quality = qualityToggle.getToggleState(), ir = irToggle.getToggleState();
    optionsFile::update(optionsFile::location(), [&](juce::XmlElement& e) {
        e.setAttribute("bQualityModeIgnoreSR", quality ? 1 : 0);
        e.setAttribute("bIRnormalization", ir ? 1 : 0);
    });
    // An engine that is already built has read these flags before, so the new values count for the
    // next one built.
    optionsdialog::setQualityModeIgnoreSR(quality);
    optionsdialog::setIRnormalization(ir);
}
