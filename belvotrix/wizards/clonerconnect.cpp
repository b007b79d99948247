/*
 * Lets the user choose driver, devices and channels, and hands the choice to the audio device and
 * the cloning engine. Data runs one way: selectDriver() fills the device lists, openDevices()
 * fills the channel lists from them, updateReadiness() judges the selections, and applyRouting()
 * opens the device and tells the engine where each signal lies. The engine is put in mode 4 before
 * each such change and reaches mode 1 only after a setup that succeeded. With a hosted plug-in,
 * return input and send output drop out of all this. The list texts are saved on Next and restored
 * by enter().
 */
#include "belvotrix/wizards/clonerconnect.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/pluginhost/doNotUseListEditor.h"
#include "common/pluginhost/knownPluginList.h"
#include "common/pluginhost/pluginScanLauncher.h"
#include "common/standalone/livestate.h"
#include <algorithm>
#include <tuple>
#include <cmath>

namespace
{
// A null state, or one without an archive, falls back to the GUI archive.
jSimpleArchive* archiveOf(const ClonerWizardState* s)
{
    return s != nullptr && s->archive != nullptr ? s->archive : getGuiArchive();
}

// Ids start at 1 because a ComboBox uses 0 for "nothing selected"; the channel number is therefore
// the id minus 1. Clearing drops the old selection, and it does so silently, so that
// comboBoxChanged() does not run in the middle of a refill.
void fillList(juce::ComboBox& list, const juce::StringArray& items)
{
    list.clear(juce::dontSendNotification);
    for (int i = 0; i < items.size(); ++i)
        list.addItem(items[i], i + 1);
}
}   // namespace

// Offers ALSA and JACK alone; any other type that JUCE knows is left out, and the result may be
// empty.
juce::StringArray deviceManagerAccess::getTypeNames()
{
    juce::StringArray names;
    for (auto* t : manager.getAvailableDeviceTypes())
        if (t->getTypeName() == "ALSA" || t->getTypeName() == "JACK")
            names.add(t->getTypeName());
    return names;
}

juce::AudioIODeviceType* deviceManagerAccess::currentType()
{
    return manager.getCurrentDeviceTypeObject();
}

bool deviceManagerAccess::hasSeparateInputsAndOutputs()
{
    auto* t = currentType();
    return t != nullptr && t->hasSeparateInputsAndOutputs();
}

// JUCE requires a scan before the device names of a type are read, so callers run this ahead of
// getDeviceNames().
void deviceManagerAccess::scanDevices()
{
    if (auto* t = currentType())
        t->scanForDevices();
}

juce::StringArray deviceManagerAccess::getDeviceNames(bool inputs)
{
    auto* t = currentType();
    return t != nullptr ? t->getDeviceNames(inputs) : juce::StringArray();
}

// The setup can still name a device when none is open, hence the check on the device itself first.
juce::String deviceManagerAccess::getOpenDeviceName(bool input)
{
    if (manager.getCurrentAudioDevice() == nullptr)
        return {};
    const auto setup = manager.getAudioDeviceSetup();
    return input ? setup.inputDeviceName : setup.outputDeviceName;
}

// Creates a device object just to ask for its channel names and deletes it on return; it is not
// opened here. If there is no type or no device can be created, both arrays stay as the caller
// passed them.
void deviceManagerAccess::getChannelNames(const juce::String& output, const juce::String& input,
                                          juce::StringArray& inputs, juce::StringArray& outputs)
{
    auto* t = currentType();
    if (t == nullptr)
        return;
    std::unique_ptr<juce::AudioIODevice> device(t->createDevice(output, input));
    if (device == nullptr)
        return;
    inputs = device->getInputChannelNames();
    outputs = device->getOutputChannelNames();
}

// Starts from the current setup so that fields not named here keep their values. Returns JUCE's
// error text, empty on success.
juce::String deviceManagerAccess::applySetup(const juce::String& output, const juce::String& input, double sampleRate,
                                             const juce::BigInteger& inputChannels,
                                             const juce::BigInteger& outputChannels)
{
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = output;
    setup.inputDeviceName = input;
    setup.sampleRate = sampleRate;
    // Zero asks JUCE for the device's default buffer size.
    setup.bufferSize = 0;
    setup.inputChannels = inputChannels;
    setup.outputChannels = outputChannels;
    // While these flags are set, JUCE picks default channels and ignores the bits given above.
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    // The false tells JUCE not to treat this as the user's own chosen device, so it is not
    // recorded as such in the manager's saved state.
    return manager.setAudioDeviceSetup(setup, false);
}

// Refuses a missing file, one over 1 MB and one with another root tag, and leaves the texts
// untouched in those cases. A missing attribute reads as an empty text.
bool liveDevicesProfile::read(const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > 1024 * 1024)
        return false;
    auto xml = parseBoundedXml(file);
    if (xml == nullptr || ! xml->hasTagName("livedevices"))
        return false;
    for (size_t i = 0; i < attributes.size(); ++i)
        texts[i] = xml->getStringAttribute(attributes[i]);
    return true;
}

bool liveDevicesProfile::write(const juce::File& file) const
{
    juce::XmlElement root("livedevices");
    for (size_t i = 0; i < attributes.size(); ++i)
        root.setAttribute(attributes[i], texts[i]);
    return replaceFileWithText(file, root.toString());
}

// Makes the direction visible in lists that may hold bare names: "capture_1" becomes "[IN]
// capture_1", while "Input 1" already says it and stays. These item texts are also what the
// profile stores, so a change here stops saved channels from matching.
juce::String channelItemName(const juce::String& name, bool input)
{
    if (input)
        return name.containsIgnoreCase("INPUT") ? name : "[IN] " + name;
    return name.containsIgnoreCase("OUTPUT") ? name : "[OUT] " + name;
}

tqWizConnect::tqWizConnect(float scale, ClonerWizardState* s, connectDeviceAccess* d)
    : genWizardPage(scale), state(s), devices(d)
{
    // Without an access object from the caller the page makes and owns one around the program's
    // device manager; an object passed in stays the caller's and must outlive its use here.
    if (devices == nullptr)
    {
        ownDevices = std::make_unique<deviceManagerAccess>(getAudioDeviceManager());
        devices = ownDevices.get();
    }
    // Without a shared folder profileFile stays empty, and both loading and saving the profile are
    // skipped.
    const auto folder = getSharedFolderPath();
    if (folder.isNotEmpty())
        profileFile = juce::File(folder).getChildFile(liveDevicesProfile::fileName);
    readSetting = [](const juce::String& key, double fallback) { return readSettingDouble(key, fallback); };
    writeSetting = [](const juce::String& key, const juce::String& value) { return writeSettingString(key, value); };

    for (auto* b : { &back, &next })
    {
        b->setSize(100, 24);
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    struct listText
    {
        juce::ComboBox* list;
        const char* nothing;
    };
    const listText lists[] = { { &driverList, "" },
                               { &outputDeviceList, "" },
                               { &returnInputList, "Select an input" },
                               { &pluginList, "Select a plugin" },
                               { &instrumentInputList, "Select an input" },
                               { &deviceOutputList, "Select an output" },
                               { &leftMonitorList, "Select an output" },
                               { &rightMonitorList, "Select an output" },
                               { &inputDeviceList, "" } };
    for (const auto& l : lists)
    {
        l.list->setTextWhenNothingSelected(l.nothing);
        l.list->setTextWhenNoChoicesAvailable("(no choices)");
        l.list->setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xFF393B40));
        l.list->setColour(juce::ComboBox::arrowColourId, juce::Colour(0xFFFFFFFF));
        l.list->setJustificationType(juce::Justification::centredLeft);
        l.list->addListener(this);
        addAndMakeVisible(*l.list);
    }
    driverList.setSize(219, 29);
    outputDeviceList.setSize(219, 29);
    inputDeviceList.setSize(219, 29);
    returnInputList.setSize(177, 28);
    pluginList.setSize(174, 28);
    instrumentInputList.setSize(177, 28);
    for (auto* l : { &deviceOutputList, &leftMonitorList, &rightMonitorList })
        l->setSize(116, 28);
    // Clicks pass through to the page, whose mouseDown() opens the plug-in menu in place of the
    // box's own list.
    pluginList.setInterceptsMouseClicks(false, false);

    outputLevel.setRange(-40.0, 20.0, 0.5);
    outputLevel.setDoubleClickReturnValue(true, -12.0);
    outputLevel.setSize(116, 43);
    outputLevel.addListener(this);
    addAndMakeVisible(outputLevel);

    const std::pair<juce::Label*, const char*> labels[] = { { &driverLabel, "Driver" },
                                                            { &inputDeviceLabel, "Input device" },
                                                            { &outputDeviceLabel, "Output device" } };
    for (auto [label, text] : labels)
    {
        label->setText(text, juce::dontSendNotification);
        label->setFont(juce::Font(15.0f, juce::Font::plain));
        label->setJustificationType(juce::Justification::centredLeft);
        label->setEditable(false);
        label->setSize(119, 29);
        addAndMakeVisible(*label);
    }
    const std::pair<juce::Label*, const char*> channelLabels[] = { { &returnLabel, "Return input" },
                                                                   { &instrumentLabel, "Instrument input" },
                                                                   { &sendLabel, "Send output" },
                                                                   { &leftMonitorLabel, "Monitor left" },
                                                                   { &rightMonitorLabel, "Monitor right" } };
    for (auto [label, text] : channelLabels)
    {
        label->setText(text, juce::dontSendNotification);
        label->setFont(juce::Font(12.0f, juce::Font::plain));
        label->setJustificationType(juce::Justification::bottomLeft);
        label->setBorderSize({ 0, 2, 0, 2 });
        label->setEditable(false);
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    for (auto* m : { &returnMeter, &instrumentMeter })
    {
        m->setSize(32, 149);
        addAndMakeVisible(*m);
    }
    hint.setText("Please make a selection from all drop down boxes to continue.", juce::dontSendNotification);
    hint.setFont(juce::Font(14.0f, juce::Font::italic));
    hint.setJustificationType(juce::Justification::centredRight);
    hint.setEditable(false);
    // right of the output slider, above the signal path
    hint.setBounds(372, 398, 350, 22);
    addAndMakeVisible(hint);
    // between the picture's subtitle and the lists they warn about (meters and lists start at 190)
    // (ending above the lists' names)
    returnWarning.setBounds(130, 134, 270, 40);
    instrumentWarning.setBounds(420, 136, 220, 38);
    // Added without being made visible, unlike the other widgets.
    addChildComponent(returnWarning);
    addChildComponent(instrumentWarning);

    const auto types = devices->getTypeNames();
    // A single driver leaves no choice to make, so the list then stays empty and the box just
    // shows the current type's name.
    if (types.size() > 1)
        for (int i = 0; i < types.size(); ++i)
            driverList.addItem(types[i], i + 1);
    driverList.setText(devices->getCurrentTypeName(), juce::dontSendNotification);
    setSize(pageWidth, pageHeight);
}

tqWizConnect::~tqWizConnect()
{
    stopTimer(levelTimer);
}

// Shifts the widgets to fit the picture of the clone type: for type 1 the return list moves from
// (246, 191) to (230, 204). Called on every entry, since the type may have changed on an earlier
// page. The plug-in list and the return list share one place because enter() shows just one of
// them.
void tqWizConnect::layout()
{
    int dx = 0, dy = 0;
    if (! software())
    {
        switch (state->cloneType)
        {
            case 0: dx = 2; break;
            case 1: dx = -16, dy = 13; break;
            case 2: dx = 1, dy = 20; break;
            default: break;
        }
    }
    back.setTopLeftPosition(40, 530);
    next.setTopLeftPosition(602, 530);
    driverList.setTopLeftPosition(373 + dx, 233 + dy);
    outputDeviceList.setTopLeftPosition(373 + dx, 267 + dy);
    returnInputList.setTopLeftPosition(246 + dx, 191 + dy);
    pluginList.setTopLeftPosition(246 + dx, 191 + dy);
    outputLevel.setTopLeftPosition(247 + dx, 375 + dy);
    instrumentInputList.setTopLeftPosition(428 + dx, 191 + dy);
    deviceOutputList.setTopLeftPosition(246 + dx, 343 + dy);
    leftMonitorList.setTopLeftPosition(367 + dx, 343 + dy);
    rightMonitorList.setTopLeftPosition(488 + dx, 343 + dy);
    inputDeviceList.setTopLeftPosition(373 + dx, 301 + dy);
    // the names move with their lists (at a shift to the left they would run under them)
    driverLabel.setTopLeftPosition(250 + dx, 233 + dy);
    inputDeviceLabel.setTopLeftPosition(250 + dx, 301 + dy);
    outputDeviceLabel.setTopLeftPosition(250 + dx, 267 + dy);
    // Each name sits directly on top of its list and takes its width: a list at y 191 has its 15
    // high label at 176.
    for (auto [label, list, height] : { std::tuple { &returnLabel, &returnInputList, 15 },
                                        { &instrumentLabel, &instrumentInputList, 15 },
                                        { &sendLabel, &deviceOutputList, 13 },
                                        { &leftMonitorLabel, &leftMonitorList, 13 },
                                        { &rightMonitorLabel, &rightMonitorList, 13 } })
        label->setBounds(list->getX(), list->getY() - height, list->getWidth(), height);
    // The shift cancels out, so the height is 343 - 191 - 3 = 149 for every clone type.
    const int meterHeight = rightMonitorList.getY() - instrumentInputList.getY() - 3;
    returnMeter.setBounds(returnInputList.getX() - returnMeter.getWidth() - 5, returnInputList.getY() - 1, 32,
                          meterHeight);
    instrumentMeter.setBounds(instrumentInputList.getRight() + 5, instrumentInputList.getY() - 1, 32, meterHeight);
}

// Null switches back to the page's own access, made here if it does not exist yet. The lists are
// not refilled by this; that happens at the next enter().
void tqWizConnect::useDevices(connectDeviceAccess* access)
{
    if (access == nullptr && ownDevices == nullptr)
        ownDevices = std::make_unique<deviceManagerAccess>(getAudioDeviceManager());
    devices = access != nullptr ? access : ownDevices.get();
}

void tqWizConnect::enter()
{
    auto* c = state->cloning;
    if (c != nullptr)
    {
        c->setMode(4);
        c->startSession();
        // An empty identifier unloads the plug-in, so that one left from a software run does not
        // stay in the session of a hardware clone.
        if (! software())
            c->loadPlugin({});
        c->showPluginEditor(true);
    }
    if (software())
        setBackgroundImage("wiz_connect_software.svg", archiveOf(state));
    else if (state->cloneType >= 0 && state->cloneType <= 2)
    {
        const char* pictures[] = { "wiz_connect_stack.svg", "wiz_connect_pre.svg", "wiz_connect_stomp.svg" };
        setBackgroundImage(pictures[state->cloneType], archiveOf(state));
    }
    if (auto* a = archiveOf(state))
        instrumentPicture = a->loadImage(
            state->instrument != 0 ? "wiz_instrument_bass.svg" : "wiz_instrument_guitar.svg", true, guiScale);
    returnWarning.setWarning(juce::String("The return from the ") + (state->cloneType == 2 ? "pedal" : "amp")
                                 + " is too hot.\nPlease lower the output volume on the device.",
                             warningThreshold);
    instrumentWarning.setWarning("The instrument level is a bit hot.\nYou may want to lower it.", warningThreshold);
    layout();

    // The order matters: the driver fills the device lists, the devices fill the channel lists,
    // and each fill clears the selections. Only then can the saved texts be put back.
    liveDevicesProfile profile;
    if (profileFile != juce::File() && profile.read(profileFile))
    {
        remembered = profile;
        const auto& t = remembered.texts;
        selectDriver(t[0]);
        driverList.setText(t[0], juce::dontSendNotification);
        openDevices(t[1], t[2]);
        juce::ComboBox* lists[] = { &outputDeviceList, &inputDeviceList, &returnInputList, &instrumentInputList,
                                    &deviceOutputList, &leftMonitorList, &rightMonitorList };
        // Text 0 is the driver, so list i takes text i + 1: the return input, list 2, takes text
        // 3. A saved channel that no longer exists is still displayed, but its selected id is 0,
        // which keeps the page from being ready.
        for (size_t i = 0; i < 7; ++i)
            lists[i]->setText(t[i + 1], juce::dontSendNotification);
    }
    else
        refreshDriver();

    pluginList.setEnabled(software());
    pluginList.setVisible(software());
    pluginList.setInterceptsMouseClicks(false, false);
    if (software())
    {
        const auto name = c != nullptr ? c->getPluginName() : juce::String();
        pluginList.setText(name.isNotEmpty() ? name : "Select a plugin", juce::sendNotificationAsync);
    }
    for (auto* l : { &returnInputList, &deviceOutputList })
    {
        l->setVisible(! software());
        l->setEnabled(! software());
    }
    // a hosted plug-in answers in place of the return input; nothing is sent to a device
    returnLabel.setText(software() ? "Plug-in" : "Return input", juce::dontSendNotification);
    sendLabel.setVisible(! software());

    // The send level matters for hardware alone. A plug-in runs at 0 dB with the slider dimmed,
    // and the stored value is left for the next hardware clone.
    const double stored = readSetting ? readSetting("tq_cloner_output_db", -12.0) : -12.0;
    outputLevel.setEnabled(! software());
    outputLevel.setAlpha(software() ? 0.25f : 1.0f);
    state->outputLevelDb = software() ? 0.0f : (float) stored;
    if (c != nullptr)
        c->setOutputGainDb(state->outputLevelDb);
    outputLevel.setValue(state->outputLevelDb, juce::sendNotificationAsync);

    startTimer(levelTimer, 25);
    // Restored selections may already be complete; this enables Next and opens the device without
    // a further click.
    updateReadiness();
}

// The 0 dB of a software run is not written, as it would replace the user's hardware level.
void tqWizConnect::leave(bool)
{
    stopTimer(levelTimer);
    if (! software() && writeSetting)
        writeSetting("tq_cloner_output_db", juce::String(state->outputLevelDb));
}

void tqWizConnect::paint(juce::Graphics& g)
{
    paintBackground(g);
    if (! instrumentPicture.isValid())
        return;
    // Starts as the place for clone type 2. The software case is tested first because its picture
    // uses the same place as type 0, whatever the clone type is.
    juce::Point<int> at { 644, 240 };
    if (software() || state->cloneType == 0)
        at = { 642, 195 };
    else if (state->cloneType == 1)
        at = { 630, 253 };
    g.drawImage(instrumentPicture, juce::Rectangle<float>((float) at.x, (float) at.y, 70.0f, 195.0f),
                juce::RectanglePlacement::centred);
}

// The event arrives here because the list lets clicks through, so its position and the list's
// bounds are both in page coordinates.
void tqWizConnect::mouseDown(const juce::MouseEvent& e)
{
    if (software() && pluginList.getBounds().contains(e.getPosition()))
        openPluginMenu();
}

void tqWizConnect::timerCallback(int id)
{
    if (id == levelTimer)
        showLevels();
}

// Runs every 25 ms while the page is shown. Without an engine the levels stay zero, so the meters
// and warnings still get a value.
void tqWizConnect::showLevels()
{
    float instrument = 0, ret = 0, monitor = 0, toAmp = 0;
    if (state->cloning != nullptr)
        state->cloning->getLevels(instrument, ret, monitor, toAmp);
    returnMeter.setLevel(ret, true, false);
    instrumentMeter.setLevel(instrument, true, false);
    instrumentWarning.updateLevel(instrument);
    returnWarning.updateLevel(ret);
}

void tqWizConnect::sliderValueChanged(juce::Slider*)
{
    state->outputLevelDb = (float) outputLevel.getValue();
    if (state->cloning != nullptr)
        state->cloning->setOutputGainDb(state->outputLevelDb);
}

// Changes the driver and rebuilds everything that depends on it. The engine goes to mode 4 first,
// before the device type under it is replaced. If the type has no separate inputs and outputs, the
// input box is hidden and openDevices() uses the output device for both.
void tqWizConnect::selectDriver(const juce::String& typeName)
{
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
    devices->setCurrentType(typeName);
    const bool separate = devices->hasSeparateInputsAndOutputs();
    inputDeviceLabel.setVisible(separate);
    inputDeviceList.setVisible(separate);
    devices->scanDevices();
    const auto outputs = devices->getDeviceNames(false), inputs = devices->getDeviceNames(true);
    fillList(outputDeviceList, outputs);
    fillList(inputDeviceList, inputs);
    // The boxes show the devices the driver has open (else its first ones), with their channels
    // listed; the channels stay for the user to choose.
    auto shown = [this](juce::ComboBox& list, const juce::StringArray& names, bool input) {
        const auto open = devices->getOpenDeviceName(input);
        // An unknown name gives -1, which becomes 0, the first entry. With the names A and B and B
        // open, the index is 1 and the selected id 2; with neither open, id 1.
        const int index = juce::jmax(0, names.indexOf(open));
        list.setSelectedId(names.isEmpty() ? 0 : index + 1, juce::dontSendNotification);
    };
    shown(outputDeviceList, outputs, false);
    shown(inputDeviceList, inputs, true);
    if (! outputs.isEmpty())
        openDevices(outputDeviceList.getText(), inputDeviceList.getText());
}

// Despite its name this opens no device: it lists the channels of the chosen pair, and the device
// is opened by applyRouting(). A name the driver does not report is replaced by its first one; if
// there is none at all, the channel lists stay as they are.
void tqWizConnect::openDevices(const juce::String& outputName, const juce::String& inputName)
{
    auto output = outputName, input = inputName;
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
    devices->scanDevices();
    const auto outputs = devices->getDeviceNames(false), inputs = devices->getDeviceNames(true);
    if (! outputs.contains(output))
    {
        if (outputs.isEmpty())
            return;
        output = outputs[0];
    }
    if (! inputs.contains(input))
    {
        if (inputs.isEmpty())
            return;
        input = inputs[0];
    }
    // A type whose devices carry both directions needs the same name on both sides.
    if (input.isEmpty() || ! devices->hasSeparateInputsAndOutputs())
        input = output;
    juce::StringArray inputChannels, outputChannels;
    devices->getChannelNames(output, input, inputChannels, outputChannels);
    juce::StringArray inItems, outItems;
    for (const auto& n : inputChannels)
        inItems.add(channelItemName(n, true));
    for (const auto& n : outputChannels)
        outItems.add(channelItemName(n, false));
    // The five channel lists lose their selections here, since channel numbers of one device mean
    // nothing on another.
    fillList(returnInputList, inItems);
    fillList(instrumentInputList, inItems);
    for (auto* l : { &deviceOutputList, &leftMonitorList, &rightMonitorList })
        fillList(*l, outItems);
}

void tqWizConnect::refreshDriver()
{
    // Clears the levels of the old device so that they do not linger while the driver changes.
    if (state->cloning != nullptr)
        state->cloning->setLevels(0, 0, 0, 0);
    repaint();
    // The program runs without nested message loops: the driver is selected again at once.
    selectDriver(driverList.getText());
}

void tqWizConnect::comboBoxChanged(juce::ComboBox* box)
{
    // The plug-in box is set by code; loading and readiness are handled in
    // handlePluginMenuResult().
    if (box == &pluginList)
        return;
    if (box == &driverList)
        refreshDriver();
    else if (box == &outputDeviceList || box == &inputDeviceList)
        openDevices(outputDeviceList.getText(), inputDeviceList.getText());
    else if (box == &leftMonitorList || box == &rightMonitorList)
    {
        auto& other = box == &leftMonitorList ? rightMonitorList : leftMonitorList;
        // With two outputs the send needs one for itself, so both monitors must share the other:
        // choosing output 2 on the left sets the right to 2 as well and leaves output 1 for the
        // send.
        if (box->getNumItems() == 2)
            other.setText(box->getText(), juce::dontSendNotification);
        updateReadiness();
    }
    else
        updateReadiness();
}

// Decides whether Next is allowed, and applies the routing at once if so. Hardware needs all five
// channels, with return and instrument on different inputs and the send on neither monitor's
// output, as the capture signal would otherwise be heard in the monitors. Left and right may be
// equal. Software needs a loaded plug-in, an instrument input and two monitor selections.
void tqWizConnect::updateReadiness()
{
    const int r = returnInputList.getSelectedId(), g = instrumentInputList.getSelectedId(),
              o = deviceOutputList.getSelectedId(), L = leftMonitorList.getSelectedId(),
              R = rightMonitorList.getSelectedId();
    const bool hardwareReady = r > 0 && g > 0 && r != g && L > 0 && R > 0 && o > 0 && o != L && o != R;
    auto* c = state->cloning;
    const bool softwareReady =
        c != nullptr && c->getPluginName().isNotEmpty() && (hardwareReady || (g > 0 && L > 0 && R > 0));
    const bool ready = software() ? softwareReady : hardwareReady;
    next.setEnabled(ready);
    hint.setVisible(! ready);
    // Also done when nothing is ready, so that a selection made invalid takes the engine out of
    // mode 1.
    if (c != nullptr)
        c->setMode(4);
    if (ready)
        applyRouting();
}

// JUCE passes its callback only the enabled channels, packed in ascending order. The engine is
// therefore given positions among those, not channel numbers of the device, and the bits set
// further down must name the same channels. Call it only when updateReadiness() found the
// selection complete, since an unselected list gives -1.
void tqWizConnect::applyRouting()
{
    const int r = returnInputList.getSelectedId() - 1, g = instrumentInputList.getSelectedId() - 1,
              o = deviceOutputList.getSelectedId() - 1, L = leftMonitorList.getSelectedId() - 1,
              R = rightMonitorList.getSelectedId() - 1;
    const bool sw = software();
    enum role
    {
        device,
        left,
        right
    };
    std::vector<std::pair<int, role>> outputs;
    if (! sw)
        outputs.push_back({ o, device });
    outputs.push_back({ L, left });
    if (R != L)
        outputs.push_back({ R, right });
    // Sorting by channel number makes the index the position: a send on 0, left on 2 and right on
    // 3 become 0, 1 and 2; with left on 0, right on 1 and the send on 3, the send gets 2.
    std::sort(outputs.begin(), outputs.end());
    auto positionOf = [&](role x) {
        for (size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i].second == x)
                return (int) i;
        return -1;
    };
    const int leftPosition = positionOf(left), devicePosition = positionOf(device);
    // Equal monitors were entered once, so the right side takes the left's position.
    const int rightPosition = R == L ? leftPosition : positionOf(right);
    auto* c = state->cloning;
    // Instrument and return share two inputs, and the lower channel comes first: return 1 and
    // instrument 0 give position 0 for the instrument and 1 for the return. In software the
    // instrument is the sole input, and -1 marks the absent return and send.
    if (c != nullptr)
        c->setRouting(sw ? 0 : (g > r ? 1 : 0), sw ? -1 : (g < r ? 1 : 0), leftPosition, rightPosition, devicePosition,
                      sw);

    juce::BigInteger ins, outs;
    // In software the return list may have no selection, making r -1, which is no valid bit.
    if (! sw)
        ins.setBit(r);
    ins.setBit(g);
    if (! sw)
        outs.setBit(o);
    outs.setBit(L);
    outs.setBit(R);
    const auto output = outputDeviceList.getText();
    const auto input = inputDeviceList.getText().isNotEmpty() ? inputDeviceList.getText() : output;
    if (c != nullptr)
        c->setLevels(0, 0, 0, 0);
    const auto error = devices->applySetup(output, input, 48000.0, ins, outs);
    // A setup that failed leaves the engine in mode 4, set by updateReadiness() before this call,
    // and leaves the flag as it was.
    if (error.isEmpty())
    {
        if (c != nullptr)
            c->setMode(1);
        getClonerWizardFlags().globalAudioSetupActive = false;
    }
}

// The order must match the attribute names and the indexes used in enter(). Texts are kept, not
// ids, because an id is just a place in a list that can change with the devices.
liveDevicesProfile tqWizConnect::currentTexts() const
{
    liveDevicesProfile p;
    const juce::ComboBox* lists[] = { &driverList,          &outputDeviceList, &inputDeviceList, &returnInputList,
                                      &instrumentInputList, &deviceOutputList, &leftMonitorList, &rightMonitorList };
    for (size_t i = 0; i < p.texts.size(); ++i)
        p.texts[i] = lists[i]->getText();
    return p;
}

void tqWizConnect::buttonClicked(juce::Button* b)
{
    // Saved on Next alone, so going back does not overwrite the last profile. It comes before the
    // wizard test and works without one.
    if (b == &next && profileFile != juce::File())
        currentTexts().write(profileFile);
    if (wizard == nullptr)
        return;
    wizard->pendingPageIndex = wizard->currentPageIndex + (b == &next ? 1 : -1);
    wizard->goToPendingPage();
}

// The page's own commands have negative ids, so they stay apart from the positive results, which
// are looked up as plug-ins, and from 0, which JUCE returns when the menu is dismissed. The engine
// needs no second null test inside the block, since a name can come only from it.
juce::PopupMenu tqWizConnect::buildPluginMenu()
{
    juce::PopupMenu menu;
    auto* c = state->cloning;
    const auto name = c != nullptr ? c->getPluginName() : juce::String();
    if (name.isNotEmpty())
    {
        menu.addItem(-2, "Remove \"" + name + "\"");
        if (c->isPluginEditorShowing())
            menu.addItem(-5, "Close GUI");
        else
            menu.addItem(-6, "Reopen GUI");
        menu.addSeparator();
    }
    menu.addItem(-1, juce::String("Scan system for ") + "(64 bit)" + " VST plug-ins...");
    menu.addItem(-4, "Manage scanned plug-ins...");
    menu.addSeparator();
    jKnownPluginList::addPluginsToMenu(menu, state->archive);
    return menu;
}

void tqWizConnect::openPluginMenu()
{
    // The menu answers later, when the page may already be gone; the safe pointer is then null and
    // the result is dropped.
    juce::Component::SafePointer<tqWizConnect> self(this);
    buildPluginMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&pluginList), [self](int result) {
        if (self != nullptr)
            self->handlePluginMenuResult(result);
    });
}

void tqWizConnect::handlePluginMenuResult(int result)
{
    auto* c = state->cloning;
    if (c != nullptr)
    {
        if (result == -1)
            runPluginScanner("VST", [] { jKnownPluginList::reload(); });
        else if (result == -2)
        {
            c->loadPlugin({});
            pluginList.setText("Select a plugin", juce::dontSendNotification);
        }
        else if (result == -4)
            jDoNotUseListEditor::show(state->parent, state->archive);
        else if (result == -5 || result == -6)
            c->showPluginEditor(result == -6);
        else if (result > 0)
        {
            // The name is read back from the engine, not taken from the menu: if it is empty after
            // loading, the box returns to "Select a plugin" and the page is not ready.
            c->loadPlugin(jKnownPluginList::getIdentifierForMenuResult(result));
            c->showPluginEditor(true);
            const auto name = c->getPluginName();
            pluginList.setText(name.isNotEmpty() ? name : "Select a plugin", juce::dontSendNotification);
        }
    }
    // Run for every result, even a dismissed menu, because a plug-in loaded or removed changes
    // whether Next is allowed. It also applies the routing again.
    updateReadiness();
}
