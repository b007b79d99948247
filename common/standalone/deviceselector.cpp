/*
 * Shows and edits the audio and MIDI set-up of a juce::AudioDeviceManager. The selector stacks an
 * optional driver type box, a settings panel for the current type and the MIDI input list. The
 * manager holds the state: controls read it to draw themselves, and a user's change goes back
 * through it. Sizes travel upwards: the panel sets its own height, the selector lays out and fits
 * itself around its children, and the wrapper follows with the scaled size after a change message.
 */
#include "common/standalone/deviceselector.h"

// Sizes a component around the union of its children. A negative margin takes over the gap already
// at the left and top: children spanning (10, 38) to (510, 400) give 520 x 438. With margin 5 and
// keepPositions false they move by (-5, -33) and the size is 510 x 372. A negative minimum sets no
// lower limit.
void fitComponentToChildren(juce::Component& component, int margin, int minimumWidth, int minimumHeight,
                            bool onlyVisible, bool keepPositions)
{
    juce::Rectangle<int> area;
    bool first = true;
    for (auto* child : component.getChildren())
    {
        if (onlyVisible && ! child->isVisible())
            continue;
        const auto b = child->getBoundsInParent();
        area = first ? b : area.getUnion(b);
        first = false;
    }
    const int L = area.getX(), T = area.getY(), R = area.getRight(), B = area.getBottom();
    const int mx = margin < 0 ? L : margin, my = margin < 0 ? T : margin;
    int w = R + mx, h = B + my;
    if (! keepPositions && (L != mx || T != my))
    {
        // Hidden children move too, even when they were left out of the union, so the layout among
        // all children stays the same.
        for (auto* child : component.getChildren())
            child->setTopLeftPosition(child->getPosition() + juce::Point<int>(mx - L, my - T));
        w = R + 2 * mx - L;
        h = B + 2 * my - T;
    }
    if (minimumWidth >= 0)
        w = juce::jmax(w, minimumWidth);
    if (minimumHeight >= 0)
        h = juce::jmax(h, minimumHeight);
    component.setSize(w, h);
}

namespace deviceSelection
{
// Toggles one channel while keeping the count within its limits. A set channel stays on when
// switching it off would go below the minimum.
void flipBit(juce::BigInteger& channels, int index, int minimum, int maximum)
{
    const int n = channels.countNumberOfSetBits();
    if (channels[index])
    {
        if (n > minimum)
            channels.setBit(index, false);
        return;
    }
    // At the maximum another channel makes room: the lowest one if it lies below the new index,
    // else the highest. With a maximum of 2, channels 0 and 1 on and a click on 3, the result is 1
    // and 3; with 2 and 3 on and a click on 0, it is 0 and 2.
    if (n >= maximum)
    {
        const int lowest = channels.findNextSetBit(0);
        channels.setBit(lowest >= 0 && lowest < index ? lowest : channels.getHighestBit(), false);
    }
    channels.setBit(index);
}

juce::String bufferSizeText(int samples, double sampleRate)
{
    // Without a known rate the time is worked out for 48000 Hz: 512 samples are then 10.7 ms.
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    return juce::String(samples) + " samples (" + juce::String(samples * 1000.0 / rate, 1) + " ms)";
}

int channelListHeight(int rowHeight, int rows, int outline)
{
    const int r = juce::jmax(1, rowHeight);
    // Shows as many whole rows as fit in 100 pixels, but at least 2 and otherwise no more than
    // exist. With rows of 22 and an outline of 1, 8 rows give 4 x 22 + 2 = 90, and a single row
    // gives 2 x 22 + 2 = 46. The inner jmax keeps the upper limit from falling below 2.
    return r * juce::jlimit(2, juce::jmax(2, rows), 100 / r) + 2 * outline;
}
}   // namespace deviceSelection

// ---------------------------------------------------------------- the lists

deviceToggleList::deviceToggleList(const juce::String& text) : juce::ListBox({}, nullptr), noItemsText(text)
{
    setOutlineThickness(0);
    getViewport()->setScrollBarsShown(true, false);
    getViewport()->setScrollBarThickness(12);
}

void deviceToggleList::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list box also paints the blank rows below its last item, and those have no name.
    if (! juce::isPositiveAndBelow(row, names.size()))
        return;
    if (selected)
        g.fillAll(findColour(juce::TextEditor::highlightColourId).withMultipliedAlpha(0.3f));
    const bool on = isOn(row);
    // The box is inset by 15 % of the row height. A row 24 high gives d = 3, so the tick box is 18
    // x 18 at (8, 3) and the text starts at 24 + 5 + 5 = 34.
    const int m = juce::jmin(width, height), d = (int) ((float) height * 0.15f);
    getLookAndFeel().drawTickBox(g, *this, (float) (d + 5), (float) d, (float) juce::jmax(0, m - 2 * d),
                                 (float) juce::jmax(0, height - 2 * d), on, true, false, false);
    g.setFont(juce::jmin((float) height * 0.75f, 15.0f));
    auto colour = findColour(juce::ListBox::textColourId, true);
    g.setColour(on ? colour : colour.withMultipliedAlpha(0.6f));
    const int gap = juce::jmin(width - m, 5);
    g.drawFittedText(names[row], m + gap + 5, 0, width - m - gap, height, juce::Justification::centredLeft, 1);
}

void deviceToggleList::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    selectRow(row);
    // A click counts as a toggle only over the tick box column, x below 29 for rows of 24; further
    // right it just selects the row.
    if (e.x < getRowHeight() + 5)
        flip(row);
}

void deviceToggleList::paint(juce::Graphics& g)
{
    juce::ListBox::paint(g);
    // Drawn over the empty list, centred in its upper half.
    if (names.isEmpty())
    {
        g.setColour(juce::Colour(0xFF808080));
        g.setFont(13.0f);
        g.drawText(noItemsText, 0, 0, getWidth(), getHeight() / 2, juce::Justification::centred, true);
    }
}

ChannelSelectorListBox::ChannelSelectorListBox(const deviceSelection::setupDetails& s, boxType t,
                                               const juce::String& noItemsText)
    : deviceToggleList(noItemsText), setup(s), type(t)
{
    refresh();
    // Set in this constructor's body, not handed to the ListBox base, because the object can act
    // as a model only once its own part is built. The names are filled by then.
    setModel(this);
}

void ChannelSelectorListBox::refresh()
{
    // Cleared first, so without a device the list is empty and shows its "no items" text.
    names.clear();
    if (auto* device = setup.manager->getCurrentAudioDevice())
        names = type == input ? device->getInputChannelNames() : device->getOutputChannelNames();
    updateContent();
    repaint();
}

int ChannelSelectorListBox::getBestHeight() const
{
    return deviceSelection::channelListHeight(getRowHeight(), names.size(), getOutlineThickness());
}

bool ChannelSelectorListBox::isOn(int row) const
{
    // Read anew for each painted row, so the ticks follow the manager without a copy to keep in
    // step. A channel beyond the highest set bit reads as off.
    const auto current = setup.manager->getAudioDeviceSetup();
    return (type == input ? current.inputChannels : current.outputChannels)[row];
}

void ChannelSelectorListBox::flipEnablement(int row)
{
    if (! juce::isPositiveAndBelow(row, names.size()))
        return;
    auto config = setup.manager->getAudioDeviceSetup();
    if (type == input)
    {
        // With the default flag still on, the manager would replace the chosen bits with its own
        // default channels.
        config.useDefaultInputChannels = false;
        deviceSelection::flipBit(config.inputChannels, row, setup.minInputs, setup.maxInputs);
    }
    else
    {
        config.useDefaultOutputChannels = false;
        deviceSelection::flipBit(config.outputChannels, row, setup.minOutputs, setup.maxOutputs);
    }
    // true marks the set-up as the user's choice, which makes it part of the state the manager can
    // save.
    setup.manager->setAudioDeviceSetup(config, true);
}

MidiInputSelectorComponentListBox::MidiInputSelectorComponentListBox(juce::AudioDeviceManager& m,
                                                                     const juce::String& noItemsText)
    : deviceToggleList(noItemsText), manager(m)
{
    // devices and names are filled in the same order, so one row number fits both.
    devices = juce::MidiInput::getAvailableDevices();
    for (const auto& d : devices)
        names.add(d.name);
    setModel(this);
}

bool MidiInputSelectorComponentListBox::isOn(int row) const
{
    return juce::isPositiveAndBelow(row, devices.size()) && manager.isMidiInputDeviceEnabled(devices[row].identifier);
}

void MidiInputSelectorComponentListBox::flip(int row)
{
    if (! juce::isPositiveAndBelow(row, names.size()))
        return;
    // by name among the inputs present now: a device that went away is left alone
    for (const auto& d : juce::MidiInput::getAvailableDevices())
        if (d.name == names[row])
        {
            manager.setMidiInputDeviceEnabled(d.identifier, ! manager.isMidiInputDeviceEnabled(d.identifier));
            // Ticks are read from the manager during painting, so a repaint is all it takes to
            // show the new state.
            repaint();
            return;
        }
}

// ---------------------------------------------------------------- the settings panel

AudioDeviceSettingsPanel::AudioDeviceSettingsPanel(juce::AudioIODeviceType& t, const deviceSelection::setupDetails& s)
    : type(t), setup(s)
{
    // JUCE device types must be scanned before they can be asked for names, which
    // updateAllControls does.
    type.scanForDevices();
    setup.manager->addChangeListener(this);
    updateAllControls();
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    setup.manager->removeChangeListener(this);
}

// The label sits above its box and follows it when moved; that is why resized leaves 24 pixels
// over each box. The caller owns both, the label through the reference.
std::unique_ptr<juce::ComboBox> AudioDeviceSettingsPanel::makeBox(std::unique_ptr<juce::Label>& label,
                                                                  const juce::String& text)
{
    auto box = std::make_unique<juce::ComboBox>();
    addAndMakeVisible(*box);
    box->addListener(this);
    label = std::make_unique<juce::Label>(juce::String(), text);
    label->attachToComponent(box.get(), false);
    return box;
}

void AudioDeviceSettingsPanel::addNamesToDeviceBox(juce::ComboBox& box, juce::AudioIODeviceType& type, bool inputs)
{
    box.clear(juce::dontSendNotification);
    const auto names = type.getDeviceNames(inputs);
    // Item ids start at 1 because a ComboBox uses 0 for "nothing selected". The entry for no
    // device gets -1, so updateConfig can tell it by its sign.
    for (int i = 0; i < names.size(); ++i)
        box.addItem(names[i], i + 1);
    box.addItem("<< none >>", -1);
    box.setSelectedId(0, juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::showCurrentDevices()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    // getIndexOfDevice gives -1 for a device it does not find, which becomes id 0 and leaves the
    // box without a selection.
    if (outputBox != nullptr)
        outputBox->setSelectedId(device != nullptr ? type.getIndexOfDevice(device, false) + 1 : 0,
                                 juce::dontSendNotification);
    if (inputBox != nullptr)
        inputBox->setSelectedId(device != nullptr ? type.getIndexOfDevice(device, true) + 1 : 0,
                                juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::updateAllControls()
{
    const bool separate = type.hasSeparateInputsAndOutputs();
    // A type that opens input and output as one device gets this single box, even when no outputs
    // are wanted.
    if (setup.maxOutputs > 0 || ! separate)
    {
        if (outputBox == nullptr)
            outputBox = makeBox(outputLabel, separate ? "Output:" : "Device:");
        addNamesToDeviceBox(*outputBox, type, false);
    }
    if (setup.maxInputs > 0 && separate)
    {
        if (inputBox == nullptr)
            inputBox = makeBox(inputLabel, "Input:");
        addNamesToDeviceBox(*inputBox, type, true);
    }
    showCurrentDevices();
    updateControlPanelButton();

    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        // Makes, refreshes or removes one channel list with its label. A list is wanted only while
        // there is something to choose: a device with 2 outputs and a minimum of 2 gets none.
        const auto list = [this](std::unique_ptr<ChannelSelectorListBox>& box, std::unique_ptr<juce::Label>& label,
                                 bool wanted, ChannelSelectorListBox::boxType kind, const char* none,
                                 const char* text) {
            if (! wanted)
            {
                label.reset();
                box.reset();
                return;
            }
            if (box == nullptr)
            {
                box = std::make_unique<ChannelSelectorListBox>(setup, kind, none);
                addAndMakeVisible(*box);
                label = std::make_unique<juce::Label>(juce::String(), text);
                label->attachToComponent(box.get(), false);
            }
            // An existing list is kept when the device changes, so its channel names must be read
            // again.
            box->refresh();
        };
        list(outputChannels, outputChannelsLabel,
             setup.maxOutputs > 0 && setup.minOutputs < device->getOutputChannelNames().size(),
             ChannelSelectorListBox::output, "(no audio output channels found)", "Output channels:");
        list(inputChannels, inputChannelsLabel,
             setup.maxInputs > 0 && setup.minInputs < device->getInputChannelNames().size(),
             ChannelSelectorListBox::input, "(no audio input channels found)", "Input channels:");
        updateRateBox(*device);
        updateBufferBox(*device);
    }
    else
    {
        // Rates and buffer sizes belong to an open choice of device; resized skips their row when
        // the boxes are gone.
        rateLabel.reset();
        rateBox.reset();
        bufferLabel.reset();
        bufferBox.reset();
        if (outputBox != nullptr)
            outputBox->setSelectedId(0, juce::dontSendNotification);
        if (inputBox != nullptr)
            inputBox->setSelectedId(0, juce::dontSendNotification);
    }
    // The children are placed first, because the panel's height is then taken from the lowest of
    // them. Labels that are hidden do not count.
    resized();
    int bottom = 0;
    for (auto* child : getChildren())
        if (dynamic_cast<juce::Label*>(child) == nullptr || child->isVisible())
            bottom = juce::jmax(bottom, child->getBottom());
    // On the first pass the panel has no width yet and takes 500. A new height reaches the
    // selector through childBoundsChanged, which moves the MIDI list below it.
    setSize(getWidth() > 0 ? getWidth() : 500, bottom);
}

void AudioDeviceSettingsPanel::updateRateBox(juce::AudioIODevice& device)
{
    if (rateBox == nullptr)
        rateBox = makeBox(rateLabel, "Sample rate:");
    // The listener is off while the box is refilled, so the refill cannot come back as a user's
    // change through updateConfig.
    rateBox->removeListener(this);
    rateBox->clear(juce::dontSendNotification);
    for (const auto rate : device.getAvailableSampleRates())
    {
        const int r = juce::roundToInt(rate);
        // The rate itself serves as item id, so updateConfig can use the selected id directly as
        // the new sample rate.
        rateBox->addItem(juce::String(r) + " Hz", r);
    }
    rateBox->setSelectedId(juce::roundToInt(device.getCurrentSampleRate()), juce::dontSendNotification);
    rateBox->addListener(this);
}

void AudioDeviceSettingsPanel::updateBufferBox(juce::AudioIODevice& device)
{
    if (bufferBox == nullptr)
        bufferBox = makeBox(bufferLabel, "Buffer size:");
    bufferBox->removeListener(this);
    bufferBox->clear(juce::dontSendNotification);
    const double rate = device.getCurrentSampleRate();
    // The texts contain milliseconds at the current rate, so the items are rebuilt on each update.
    // The id is the size in samples.
    for (const int n : device.getAvailableBufferSizes())
        bufferBox->addItem(deviceSelection::bufferSizeText(n, rate), n);
    bufferBox->setSelectedId(device.getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferBox->addListener(this);
}

void AudioDeviceSettingsPanel::updateControlPanelButton()
{
    // Rebuilt each time, since the device now current may have no control panel.
    controlPanelButton.reset();
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device == nullptr || ! device->hasControlPanel())
        return;
    controlPanelButton = std::make_unique<juce::TextButton>("Device's control panel");
    controlPanelButton->setButtonText("Device's control panel");
    controlPanelButton->setTooltip("Opens the device's own control panel");
    addAndMakeVisible(*controlPanelButton);
    controlPanelButton->addListener(this);
    resized();
}

// Places the rows from top to bottom; one row takes 58 pixels: 24 for the label, 24 for the box
// and a gap of 10. With both device boxes, the output is at 24, the input at 82 and the rate row
// at 140, which leaves y at 174.
void AudioDeviceSettingsPanel::resized()
{
    int y = 0;
    if (outputBox != nullptr)
    {
        outputBox->setBounds(0, 24, 500, 24);
        y = 58;
    }
    if (inputBox != nullptr)
    {
        inputBox->setBounds(0, y + 24, 500, 24);
        y += 58;
    }
    if (rateBox != nullptr && bufferBox != nullptr)
    {
        rateBox->setVisible(true);
        bufferBox->setVisible(true);
        // Rate and buffer share a row: 245 + 10 + 245 = 500, the width of the boxes above.
        rateBox->setBounds(0, y + 24, 245, 24);
        bufferBox->setBounds(255, y + 24, 245, 24);
        y += 58;
    }
    for (auto* list : { outputChannels.get(), inputChannels.get() })
        if (list != nullptr)
        {
            const int h = list->getBestHeight();
            list->setBounds(0, y + 24, 500, h);
            // 34 is the label's 24 plus the gap of 10: a list 90 high that starts from y = 174
            // sits at 198 and ends at 288, and the next row begins at 298.
            y += h + 34;
        }
    if (controlPanelButton != nullptr)
    {
        controlPanelButton->setVisible(true);
        controlPanelButton->setBounds(0, y, 250, 24);
    }
}

void AudioDeviceSettingsPanel::comboBoxChanged(juce::ComboBox* box)
{
    // A box that was not created is a null pointer and cannot match the sender, so its flag stays
    // false.
    updateConfig(box == outputBox.get(), box == inputBox.get(), box == rateBox.get(), box == bufferBox.get());
}

void AudioDeviceSettingsPanel::updateConfig(bool outputChanged, bool inputChanged, bool rateChanged, bool bufferChanged)
{
    // Starts from the manager's present set-up, so the fields not touched below keep their values.
    auto config = setup.manager->getAudioDeviceSetup();
    juce::String error;
    if (outputChanged || inputChanged)
    {
        // The "none" entry has a negative id and becomes an empty name, which means no device on
        // that side.
        if (outputBox != nullptr)
            config.outputDeviceName = outputBox->getSelectedId() < 0 ? juce::String() : outputBox->getText();
        if (inputBox != nullptr)
            config.inputDeviceName = inputBox->getSelectedId() < 0 ? juce::String() : inputBox->getText();
        // One device serves both directions here, and there is no input box to supply a name.
        if (! type.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;
        // The old channel choice may not fit the new device, so the changed side goes back to
        // default channels.
        if (inputChanged)
            config.useDefaultInputChannels = true;
        else
            config.useDefaultOutputChannels = true;
        error = setup.manager->setAudioDeviceSetup(config, true);
        // Runs whether or not the opening worked, so the boxes show the device the manager really
        // has and not the one asked for.
        showCurrentDevices();
        updateControlPanelButton();
        // The control panel button may have come or gone, and the rows are placed again.
        resized();
    }
    else if (rateChanged && rateBox != nullptr && rateBox->getSelectedId() > 0)
    {
        config.sampleRate = rateBox->getSelectedId();
        error = setup.manager->setAudioDeviceSetup(config, true);
    }
    else if (bufferChanged && bufferBox != nullptr && bufferBox->getSelectedId() > 0)
    {
        config.bufferSize = bufferBox->getSelectedId();
        error = setup.manager->setAudioDeviceSetup(config, true);
    }
    // The box is asynchronous, so this callback returns before the user has closed it.
    if (error.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon,
                                               "Error when trying to open audio device!", error);
}

void AudioDeviceSettingsPanel::buttonClicked(juce::Button*)
{
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device == nullptr)
        return;
    // An empty modal component keeps the program's other windows from taking input while the
    // device's own panel is open.
    juce::Component blocker;
    blocker.setOpaque(true);
    blocker.addToDesktop(0);
    blocker.enterModalState(false);
    // True means that the device's settings may have changed and it has to be opened again, so the
    // manager closes it and restarts the last one.
    if (device->showControlPanel())
    {
        setup.manager->closeAudioDevice();
        setup.manager->restartLastAudioDevice();
        if (auto* top = getTopLevelComponent())
            top->toFront(true);
    }
    blocker.exitModalState(0);
}

// ---------------------------------------------------------------- the selector

jAudioDeviceSelectorComponent::jAudioDeviceSelectorComponent(juce::AudioDeviceManager& m, int maxInputs) : manager(m)
{
    // Filled in before updateAllControls, which hands this set-up on to the panel.
    setup.manager = &manager;
    setup.maxInputs = maxInputs;
    const auto& types = manager.getAvailableDeviceTypes();
    // With a single driver type there is nothing to choose; updateAllControls then takes index 0.
    if (types.size() > 1)
    {
        typeBox = std::make_unique<juce::ComboBox>();
        for (int i = 0; i < types.size(); ++i)
            typeBox->addItem(types.getUnchecked(i)->getTypeName(), i + 1);
        addAndMakeVisible(*typeBox);
        typeBox->addListener(this);
        typeLabel = std::make_unique<juce::Label>(juce::String(), "Audio device type:");
        typeLabel->setJustificationType(juce::Justification::topLeft);
        typeLabel->attachToComponent(typeBox.get(), false);
    }
    midiList = std::make_unique<MidiInputSelectorComponentListBox>(manager, "(No midi inputs available)");
    addAndMakeVisible(*midiList);
    midiLabel = std::make_unique<juce::Label>(juce::String(), "Midi inputs:");
    midiLabel->setJustificationType(juce::Justification::topLeft);
    midiLabel->attachToComponent(midiList.get(), false);
    // setSize calls resized, which uses midiList without a test, so the list has to exist by now.
    // The size is provisional: the fit at the end replaces it.
    setSize(700, 450);
    manager.addChangeListener(this);
    updateAllControls();
    fitComponentToChildren(*this, -1, 0, 0, true, false);
}

jAudioDeviceSelectorComponent::~jAudioDeviceSelectorComponent()
{
    manager.removeChangeListener(this);
}

void jAudioDeviceSelectorComponent::updateAllControls()
{
    // Setting the text also selects the item with that text, so the selected id read below belongs
    // to the manager's current type.
    if (typeBox != nullptr)
        typeBox->setText(manager.getCurrentAudioDeviceType(), juce::dontSendNotification);
    // A panel is tied to one device type. It is kept while the type name stays the same and
    // rebuilt when the name changes or the panel has been dropped.
    if (panel == nullptr || manager.getCurrentAudioDeviceType() != panelTypeName)
    {
        panelTypeName = manager.getCurrentAudioDeviceType();
        panel.reset();
        const auto& types = manager.getAvailableDeviceTypes();
        const int index = typeBox != nullptr ? typeBox->getSelectedId() - 1 : 0;
        // An index outside the array gives null, as when no item is selected (0 - 1 = -1), and the
        // selector then has no panel.
        if (auto* type = types[index])
        {
            panel = std::make_unique<AudioDeviceSettingsPanel>(*type, setup);
            addAndMakeVisible(*panel);
            panel->resized();
        }
    }
    midiList->updateContent();
    midiList->repaint();
    resized();
}

void jAudioDeviceSelectorComponent::resized()
{
    int y = 4;
    if (typeBox != nullptr)
    {
        typeBox->setBounds(10, 38, 150, 24);
        // 38 + 24 for the type box and a gap of 10.
        y = 72;
    }
    if (panel != nullptr)
    {
        panel->setBounds(10, y, 500, panel->getHeight());
        y += panel->getHeight() + 10;
    }
    const int rowHeight = midiList->getRowHeight(), outline = midiList->getOutlineThickness();
    // At least two rows and otherwise at most 100 pixels high: with rows of 22 and no outline, an
    // empty list gets 44 and ten rows get 100, with a scroll bar for the rest.
    const int h =
        juce::jmax(2 * rowHeight + 2 * outline, juce::jmin(midiList->getNumRows() * rowHeight + 2 * outline, 100));
    midiList->setBounds(10, y + 34, 500, h);
    // Delivered later on the message thread, by which time the new size is settled; the wrapper
    // then adapts its own.
    sendChangeMessage();
}

void jAudioDeviceSelectorComponent::childBoundsChanged(juce::Component* child)
{
    // The panel sets its own height, so what lies below it must be moved before the selector is
    // fitted again. JUCE reports real changes of bounds only, so the calls set off by this layout
    // come to rest once the positions agree.
    if (child == panel.get())
        resized();
    fitComponentToChildren(*this, -1, 0, 0, true, false);
}

void jAudioDeviceSelectorComponent::comboBoxChanged(juce::ComboBox*)
{
    const auto& types = manager.getAvailableDeviceTypes();
    if (auto* type = types[typeBox->getSelectedId() - 1])
    {
        // The old panel refers to the old type and listens to the manager, so it goes before the
        // switch. updateAllControls then builds one for the new type without waiting for the
        // manager's change message.
        panel.reset();
        manager.setCurrentAudioDeviceType(type->getTypeName(), true);
        updateAllControls();
    }
}

// ---------------------------------------------------------------- the wrapper

AudioDeviceSelectorWrapper::AudioDeviceSelectorWrapper(juce::AudioDeviceManager& manager, float s, int maxInputs)
    : selector(manager, maxInputs), scale(s)
{
    addAndMakeVisible(selector);
    selector.setTransform(juce::AffineTransform::scale(scale));
    // The transform does not alter the selector's own width and height, so they are multiplied
    // here: a selector 520 wide at scale 1.5 needs 780.
    setSize((int) ((float) selector.getWidth() * scale), (int) ((float) selector.getHeight() * scale));
    selector.addChangeListener(this);
}

AudioDeviceSelectorWrapper::~AudioDeviceSelectorWrapper()
{
    // The wrapper stops listening before its selector member is destroyed.
    selector.removeChangeListener(this);
}

void AudioDeviceSelectorWrapper::resized()
{
    selector.setTopLeftPosition(0, 0);
}

void AudioDeviceSelectorWrapper::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Follows the selector after each layout, then passes the message on, so that whatever holds
    // the wrapper can adapt to the new size.
    setSize((int) ((float) selector.getWidth() * scale), (int) ((float) selector.getHeight() * scale));
    sendChangeMessage();
}
