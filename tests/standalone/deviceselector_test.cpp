// The program's own device selector, on device types of the test's own making: layout,
// channel limits, device and buffer choices, the lists and the dialog round it.
#include "common/standalone/deviceselector.h"
#include "common/standalone/livestate.h"
#include "common/standalone/mainwindow.h"
#include "tests/support/temp_folder.h"
#include "common/archive/guiscale.h"
#include "tests/support/dialog_layout.h"
#include <gtest/gtest.h>

namespace juce
{
// Declared here for pump(), which drains waiting messages by hand; with true it returns false at
// once when the queue is empty, instead of waiting for a message.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// A device with no hardware behind it: open() records what the manager asked for and the getters
// hand it back, so a test can follow its choices through the real device manager without any sound
// running.
class fakeDevice : public juce::AudioIODevice
{
public:
    fakeDevice(const juce::String& name, int outs, int ins)
        : juce::AudioIODevice(name, "Test"), outputs(outs), inputs(ins)
    {
    }
    juce::StringArray getOutputChannelNames() override { return channelNames("Out", outputs); }
    juce::StringArray getInputChannelNames() override { return channelNames("In", inputs); }
    // The tests count on these two lists: three buffer sizes give three items in the buffer box,
    // and 48000, 128 and 512 are later chosen with the value itself as the item id.
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 128, 256, 512 }; }
    int getDefaultBufferSize() override { return 256; }
    // Input bits come before output bits. A rate or buffer size of zero or less falls back to
    // 44100 or 256, and the empty string returned means success.
    juce::String open(const juce::BigInteger& in, const juce::BigInteger& out, double rate, int buffer) override
    {
        activeIn = in;
        activeOut = out;
        sampleRate = rate > 0 ? rate : 44100.0;
        bufferSize = buffer > 0 ? buffer : 256;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    // The callback is dropped, so playing is just a flag and no blocks are delivered.
    void start(juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOut; }
    juce::BigInteger getActiveInputChannels() const override { return activeIn; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    // Names count from 1 while channel bits count from 0: bit 4 of the outputs is "Out 5".
    static juce::StringArray channelNames(const juce::String& prefix, int n)
    {
        juce::StringArray names;
        for (int i = 0; i < n; ++i)
            names.add(prefix + " " + juce::String(i + 1));
        return names;
    }
    int outputs, inputs;
    juce::BigInteger activeIn, activeOut;
    double sampleRate = 44100.0;
    int bufferSize = 256;
    bool opened = false, playing = false;
};

class fakeType : public juce::AudioIODeviceType
{
public:
    explicit fakeType(const juce::String& name) : juce::AudioIODeviceType(name) {}
    void scanForDevices() override {}
    // Inputs and outputs share the same names, so the flag is ignored and getIndexOfDevice() may
    // pass either value.
    juce::StringArray getDeviceNames(bool) const override { return { "Eight Out", "Stereo" }; }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* d, bool) const override
    {
        return d == nullptr ? -1 : getDeviceNames(false).indexOf(d->getName());
    }
    // Tells the manager that output and input may be different devices, so "Stereo" can be chosen
    // as output while the input stays "Eight Out".
    bool hasSeparateInputsAndOutputs() const override { return true; }
    // One object stands for both directions. The output name wins and the input name is used when
    // there is no output, which is the case after "<< none >>" is chosen; with both empty there is
    // no device. The caller owns the result.
    juce::AudioIODevice* createDevice(const juce::String& out, const juce::String& in) override
    {
        const auto name = out.isNotEmpty() ? out : in;
        if (name.isEmpty())
            return nullptr;
        return new fakeDevice(name, name == "Eight Out" ? 8 : 2, 2);
    }
};

// A manager that knows only the test's device types, with "Eight Out" open on outputs 1+2.
struct testDevices
{
    // The first type is "Test" and each further one "Other"; the count decides whether the
    // selector has anything to offer in a type box.
    explicit testDevices(int types = 1)
    {
        for (int i = 0; i < types; ++i)
            manager.addAudioDeviceType(std::make_unique<fakeType>(i == 0 ? "Test" : "Other"));
        // The type is chosen before the setup is read and applied, because the device names in a
        // setup are looked up in the current type.
        manager.setCurrentAudioDeviceType("Test", true);
        auto setup = manager.getAudioDeviceSetup();
        setup.outputDeviceName = "Eight Out";
        setup.inputDeviceName = "Eight Out";
        // With the default flags left on, the manager would fill in channels of its own and ignore
        // the two masks below.
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
        // The masks hold one bit per channel: 3 is 0b11, outputs 1 and 2, and 1 is the first
        // input.
        setup.outputChannels = 3;
        setup.inputChannels = 1;
        setup.sampleRate = 44100.0;
        setup.bufferSize = 256;
        // An empty string is success. EXPECT is used because a gtest ASSERT returns from the
        // function and does not compile in a constructor.
        EXPECT_EQ(manager.setAudioDeviceSetup(setup, true), juce::String());
    }
    juce::AudioDeviceManager manager;
};

// The device manager tells its listeners asynchronously.
void pump()
{
    // Stops when the queue is empty, and after 200 messages at the latest, so a message that keeps
    // posting itself cannot hang the test.
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// A single click at x within the component, with no modifiers. The event keeps a pointer to c, so
// c must outlive it; the tests vary x alone, since that decides between tick area and name.
juce::MouseEvent clickAt(juce::Component& c, float x)
{
    const juce::Point<float> p(x, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0, 0, 0, 0, &c, &c,
                            juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}
}   // namespace

TEST(deviceSelection, FlipBitKeepsTheChannelCountWithinItsLimits)
{
    struct row
    {
        int before, index, minimum, maximum, after;
    };
    // Masks read from the right, bit 0 being the first channel. In the first row bits 0 and 1 are
    // on and 2 is flipped: three would exceed the maximum of two, so bit 0 goes and bits 1 and 2
    // remain.
    for (const auto& r : { row { 0b11, 2, 1, 2, 0b110 },      // full: the lowest below the new one goes
                           row { 0b1100, 1, 1, 2, 0b0110 },   // full, nothing below: the highest goes
                           row { 0b1, 0, 1, 2, 0b1 },         // the last one stays
                           row { 0b11, 0, 1, 2, 0b10 },       // above the minimum: unticked
                           row { 0b1, 1, 1, 1, 0b10 },        // one allowed: the other goes
                           row { 0b1, 3, 1, 2, 0b1001 } })    // room left: added
    {
        // A fresh copy for each row, as flipBit() changes its argument in place.
        juce::BigInteger bits(r.before);
        deviceSelection::flipBit(bits, r.index, r.minimum, r.maximum);
        EXPECT_EQ(bits.toInteger(), r.after) << r.before << " flip " << r.index;
    }
    // 256 / 44100 is 5.80 ms. With a rate of zero the text still gives a time, 5.3 ms, which is
    // 256 / 48000, so a missing rate does not lead to a division by zero.
    EXPECT_EQ(deviceSelection::bufferSizeText(256, 44100.0), "256 samples (5.8 ms)");
    EXPECT_EQ(deviceSelection::bufferSizeText(256, 0.0), "256 samples (5.3 ms)");
    // Eight rows of 22 would need 176 pixels; the list stays at whole rows below its limit and
    // scrolls the rest.
    EXPECT_EQ(deviceSelection::channelListHeight(22, 8, 0), 88);   // 100 / 22 = 4 rows
    EXPECT_EQ(deviceSelection::channelListHeight(22, 1, 0), 44);   // at least two
}

TEST(deviceSelection, FitToChildrenUsesTheChildrensOwnMarginOrMovesThem)
{
    juce::Component parent, a, b;
    parent.addAndMakeVisible(a);
    parent.addChildComponent(b);
    a.setBounds(10, 20, 100, 50);
    b.setBounds(0, 0, 400, 400);   // hidden: left out
    // A margin of -1 takes the visible child's own offset and repeats it on the far side: 10 + 100
    // + 10 is 120 wide and 20 + 50 + 20 is 90 high. The child stays where it is.
    fitComponentToChildren(parent, -1, 0, 0, true, false);
    EXPECT_EQ(parent.getBounds().getWidth(), 120);
    EXPECT_EQ(parent.getBounds().getHeight(), 90);
    EXPECT_EQ(a.getPosition(), juce::Point<int>(10, 20));
    // A given margin moves the children instead: the child goes to 5, 5 and the width becomes 5 +
    // 100 + 5.
    fitComponentToChildren(parent, 5, 0, 0, true, false);
    EXPECT_EQ(a.getPosition(), juce::Point<int>(5, 5));
    EXPECT_EQ(parent.getWidth(), 110);
    // The content needs just 110, so the least width of 300 decides.
    fitComponentToChildren(parent, 5, 300, 0, true, true);
    EXPECT_EQ(parent.getWidth(), 300);
}

TEST(deviceSelector, OneDeviceTypeGivesNoTypeBoxAndAColumnOfLabelledControls)
{
    testDevices devices;
    jAudioDeviceSelectorComponent selector(devices.manager);
    EXPECT_EQ(selector.getTypeBox(), nullptr);
    auto* panel = selector.getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBounds().getTopLeft(), juce::Point<int>(10, 4));
    EXPECT_EQ(panel->getWidth(), 500);

    auto* output = panel->getOutputBox();
    ASSERT_NE(output, nullptr);
    // The 24 pixels above the box are left for its label.
    EXPECT_EQ(output->getBounds(), juce::Rectangle<int>(0, 24, 500, 24));
    EXPECT_EQ(output->getText(), "Eight Out");
    // The two devices and the entry for none, which has id -1 because a ComboBox uses 0 for
    // "nothing selected".
    EXPECT_EQ(output->getNumItems(), 3);
    EXPECT_EQ(output->getItemText(2), "<< none >>");
    EXPECT_EQ(output->getItemId(2), -1);
    ASSERT_NE(panel->getInputBox(), nullptr);
    // Each control takes 58 pixels: 24 for the label, 24 for the box and 10 of gap. The third row
    // therefore starts at 116.
    EXPECT_EQ(panel->getInputBox()->getY(), 58 + 24);

    auto* rate = panel->getRateBox();
    auto* buffer = panel->getBufferBox();
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(buffer, nullptr);
    // Rate and buffer share one row: 245 + 10 + 245 fills the panel's 500.
    EXPECT_EQ(rate->getBounds(), juce::Rectangle<int>(0, 116 + 24, 245, 24));
    EXPECT_EQ(buffer->getBounds(), juce::Rectangle<int>(255, 116 + 24, 245, 24));
    EXPECT_EQ(rate->getText(), "44100 Hz");
    EXPECT_EQ(buffer->getText(), "256 samples (5.8 ms)");
    EXPECT_EQ(buffer->getNumItems(), 3);

    // labels above their controls, with the texts of the program
    juce::StringArray labels;
    // A std::function, because the lambda has to call itself to go down through all the children.
    std::function<void(juce::Component&)> collect = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* l = dynamic_cast<juce::Label*>(child))
            {
                labels.add(l->getText());
                if (auto* owner = l->getAttachedComponent())
                {
                    // An attached label is a sibling of its control, so both positions are in the
                    // same parent's coordinates and can be compared directly.
                    EXPECT_LE(l->getBottom(), owner->getY()) << l->getText();
                }
            }
            collect(*child);
        }
    };
    collect(selector);
    for (const char* text :
         { "Output:", "Input:", "Sample rate:", "Buffer size:", "Output channels:", "Input channels:", "Midi inputs:" })
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_FALSE(labels.contains("Audio device type:"));

    // the MIDI list sits below the panel; no inputs on this machine gives its text
    EXPECT_EQ(selector.getMidiList().getY(), panel->getBottom() + 10 + 34);
    EXPECT_EQ(selector.getWidth(), 520);
}

TEST(deviceSelector, TwoDeviceTypesGetATypeBoxAboveThePanel)
{
    testDevices devices(2);
    jAudioDeviceSelectorComponent selector(devices.manager);
    ASSERT_NE(selector.getTypeBox(), nullptr);
    // The box ends at 38 + 24 = 62, and the panel follows 10 pixels below it, at 72.
    EXPECT_EQ(selector.getTypeBox()->getBounds(), juce::Rectangle<int>(10, 38, 150, 24));
    EXPECT_EQ(selector.getTypeBox()->getText(), "Test");
    ASSERT_NE(selector.getPanel(), nullptr);
    EXPECT_EQ(selector.getPanel()->getY(), 72);
}

TEST(deviceSelector, ChannelListsHoldTheLimits)
{
    testDevices devices;
    jAudioDeviceSelectorComponent selector(devices.manager);
    auto* outputs = selector.getPanel()->getOutputChannels();
    ASSERT_NE(outputs, nullptr);
    EXPECT_EQ(outputs->getNumRows(), 8);
    // Reads the mask from the manager each time, so the checks show that a tick reached the device
    // setup and not just the list.
    const auto active = [&] { return devices.manager.getAudioDeviceSetup().outputChannels.toInteger(); };
    EXPECT_EQ(active(), 0b11);
    outputs->flipEnablement(4);   // a third: the lowest below it goes
    EXPECT_EQ(active(), 0b10010);
    EXPECT_TRUE(outputs->isOn(4));
    // Takes 0b10010 back to 0b10. Flipping bit 1 after that would leave no output at all, so it
    // has no effect.
    outputs->flipEnablement(4);
    outputs->flipEnablement(1);   // the last one stays
    EXPECT_EQ(active(), 0b10);

    // a click on the name only selects; a click in the tick area toggles
    outputs->listBoxItemClicked(5, clickAt(*outputs, 200.0f));
    EXPECT_TRUE(outputs->isRowSelected(5));
    EXPECT_EQ(active(), 0b10);
    // Output 6 joins the one still on, which makes two, so nothing has to go. The return key then
    // toggles the same row off again.
    outputs->listBoxItemClicked(5, clickAt(*outputs, 3.0f));
    EXPECT_EQ(active(), 0b100010);
    outputs->returnKeyPressed(5);
    EXPECT_EQ(active(), 0b10);

    // the companion build: one input channel only
    jAudioDeviceSelectorComponent companion(devices.manager, 1);
    // This selector shares the manager with the first. Input bit 0 is on from the setup, and with
    // a limit of one the flip of bit 1 replaces it.
    auto* inputs = companion.getPanel()->getInputChannels();
    ASSERT_NE(inputs, nullptr);
    inputs->flipEnablement(1);
    EXPECT_EQ(devices.manager.getAudioDeviceSetup().inputChannels.toInteger(), 0b10);
}

TEST(deviceSelector, ChoicesGoStraightToTheDeviceManager)
{
    testDevices devices;
    jAudioDeviceSelectorComponent selector(devices.manager);
    auto* panel = selector.getPanel();
    // The synchronous notification runs the box's handler before the call returns, so the setup
    // can be read on the next line without pump().
    panel->getBufferBox()->setSelectedId(128, juce::sendNotificationSync);
    EXPECT_EQ(devices.manager.getAudioDeviceSetup().bufferSize, 128);
    panel->getRateBox()->setSelectedId(48000, juce::sendNotificationSync);
    EXPECT_EQ(devices.manager.getAudioDeviceSetup().sampleRate, 48000.0);
    // The controls are refreshed by the manager's asynchronous change message. Afterwards the text
    // uses the new rate: 128 / 48000 is 2.7 ms.
    pump();
    EXPECT_EQ(panel->getBufferBox()->getText(), "128 samples (2.7 ms)");

    // Device ids count from 1 in the order of getDeviceNames(), so 2 is "Stereo".
    panel->getOutputBox()->setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(devices.manager.getAudioDeviceSetup().outputDeviceName, "Stereo");
    pump();
    // The panel is fetched again after the device change, so the checks do not rest on the earlier
    // pointer.
    panel = selector.getPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getOutputChannels(), nullptr);
    EXPECT_EQ(panel->getOutputChannels()->getNumRows(), 2);

    // "<< none >>" as output: an empty output name
    panel->getOutputBox()->setSelectedId(-1, juce::sendNotificationSync);
    EXPECT_EQ(devices.manager.getAudioDeviceSetup().outputDeviceName, juce::String());
    pump();

    // no current device: no rate or buffer boxes, nothing selected
    devices.manager.closeAudioDevice();
    ASSERT_EQ(devices.manager.getCurrentAudioDevice(), nullptr);
    panel = selector.getPanel();
    ASSERT_NE(panel, nullptr);
    // Called directly, so the refresh does not depend on the manager's message having been
    // delivered.
    panel->updateAllControls();
    EXPECT_EQ(panel->getRateBox(), nullptr);
    EXPECT_EQ(panel->getBufferBox(), nullptr);
    EXPECT_EQ(panel->getOutputBox()->getSelectedId(), 0);
}

TEST(deviceSelector, TheDialogScalesTheSelectorAndLimitsItsHeight)
{
    testDevices devices;
    const auto folder = makeTestFolder("tw_devices_");
    for (const float scale : { 1.0f, 2.0f })
    {
        AudioDeviceSelectorWrapper wrapper(devices.manager, scale);
        EXPECT_EQ(wrapper.getWidth(), (int) (wrapper.getSelector().getWidth() * scale));
        EXPECT_EQ(wrapper.getHeight(), (int) (wrapper.getSelector().getHeight() * scale));
    }
    juce::Component host;
    host.setBounds(0, 0, 1000, 600);
    {
        auto* dialog = new jAudioDevices(&host, devices.manager, nullptr, folder);
        // Closing may already delete the dialog. The safe pointer turns null in that case, and
        // only a dialog still alive is deleted by hand, which avoids a double delete.
        juce::Component::SafePointer<jAudioDevices> safe(dialog);
        EXPECT_LE(dialog->getViewport().getHeight(), 390);
        // Content lower than 390 keeps its own height; anything higher is cut there and scrolled.
        EXPECT_EQ(dialog->getViewport().getHeight(), juce::jmin(390, dialog->getWrapper().getHeight()));
        EXPECT_FALSE(dialog->getViewport().isHorizontalScrollBarShown());
        // a changed buffer size is in the state file as soon as the dialog closes
        dialog->getSelector().getPanel()->getBufferBox()->setSelectedId(512, juce::sendNotificationSync);
        dialog->closeWithMessage({}, {}, {}, {});
        if (safe != nullptr)
            delete safe.getComponent();
    }
    const auto xml = juce::parseXML(liveState::liveDevicesFile(folder));
    ASSERT_NE(xml, nullptr);
    // A missing attribute would read as 0, so this also shows that the setting was written.
    EXPECT_EQ(xml->getIntAttribute("audioDeviceBufferSize"), 512);
    folder.deleteRecursively();
}

// The devices dialog at each scale: every text fits its box by the font's metrics and no two
// visible parts overlap.
TEST(deviceSelector, TheDialogsTextsFitAndNothingOverlapsAtEachScale)
{
    testDevices devices;
    const auto folder = makeTestFolder("tw_devices_");
    juce::StringArray faults;
    for (const double scale : { 1.0, 1.5, 2.0 })
    {
        juce::Component host;
        host.setBounds(0, 0, 2400, 1600);
        // The scale is set on the host before the dialog is made, so the dialog is built with it
        // in place. Each scale gets a new host.
        setGuiScaling(&host, scale);
        auto* dialog = new jAudioDevices(&host, devices.manager, nullptr, folder);
        juce::Component::SafePointer<jAudioDevices> safe(dialog);
        juce::StringArray found;
        // Something must have been measured, otherwise an empty fault list would prove nothing.
        EXPECT_GT(dialogLayout::check(*dialog->getParentComponent(), found), 0) << "no text measured";
        for (const auto& f : found)
            faults.add("x" + juce::String(scale) + ": " + f);
        dialog->closeWithMessage({}, {}, {}, {});
        if (safe != nullptr)
            delete safe.getComponent();
    }
    // Faults of all the scales are gathered with their scale in front and reported together, so
    // one run shows the whole picture.
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString("\n");
    folder.deleteRecursively();
}
