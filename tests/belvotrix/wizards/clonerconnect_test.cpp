// The cloner's routing page over a stand-in of the audio devices: when Next is allowed, the
// routing and device set-up it applies, the software target, the send level setting and the
// remembered choices in the profile file (round trip and damaged files).
#include "belvotrix/wizards/clonerconnect.h"
#include "tests/belvotrix/wizards/fake_cloning.h"
#include "tests/belvotrix/wizards/fake_devices.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>
#include <map>

namespace
{
using wizardTest::fakeCloning;
using wizardTest::fakeDevices;

// Runs a tqWizConnect page against fakeDevices and fakeCloning, with its settings in a map and its
// profile in a temporary folder. entered() builds a fresh page and calls enter(); choose() and
// chooseAll() then change the lists, and the page responds by checking the routing, opening the
// devices and passing the routing to the engine. Tests read the outcome from the Next button, the
// recorded calls and setups, cloning.mode and the wizard flags. Those flags are shared between
// tests, so the fixture clears them before and after each one.
struct ConnectPage : ::testing::Test
{
    fakeCloning cloning;
    fakeDevices devices;
    ClonerWizardState state;
    juce::File folder = makeTestFolder("tw_connect_");
    std::map<juce::String, juce::String> settings;
    std::unique_ptr<tqWizConnect> page;

    void SetUp() override
    {
        getClonerWizardFlags() = {};
        // Starts as true so that a test can see the page clear it once a routing has been applied.
        getClonerWizardFlags().globalAudioSetupActive = true;
        state.cloning = &cloning;
        state.cloneType = 0;
        state.instrument = 0;
    }
    void TearDown() override
    {
        page.reset();
        getClonerWizardFlags() = {};
        folder.deleteRecursively();
    }
    juce::File profile() const { return folder.getChildFile("livedevices_profile.xml"); }
    // Builds a page without entering it. A second call destroys the earlier page, so references to
    // that one must not be used any more.
    tqWizConnect& make()
    {
        page = std::make_unique<tqWizConnect>(1.0f, &state, &devices);
        // The profile path and both setting hooks are in place before enter() runs, since entering
        // already reads them.
        page->profileFile = profile();
        page->readSetting = [this](const juce::String& key, double fallback) {
            auto it = settings.find(key);
            // A key missing from the map gives the page's own fallback; a stored text such as "-6"
            // is read as a number.
            return it != settings.end() ? it->second.getDoubleValue() : fallback;
        };
        page->writeSetting = [this](const juce::String& key, const juce::String& value) {
            settings[key] = value;
            return true;
        };
        return *page;
    }
    tqWizConnect& entered()
    {
        auto& p = make();
        p.enter();
        return p;
    }
    // Ids start at 1 and 0 means nothing selected. The notification is synchronous, so the page
    // has reacted by the time this returns and no pump is needed.
    void choose(juce::ComboBox& list, int id) { list.setSelectedId(id, juce::sendNotificationSync); }
    // The page reacts after each of the five changes, so it passes through incomplete routings
    // before the last one; the tests therefore look at the final state or the last call.
    void chooseAll(int r, int g, int o, int L, int R)
    {
        choose(page->returnInputList, r);
        choose(page->instrumentInputList, g);
        choose(page->deviceOutputList, o);
        choose(page->leftMonitorList, L);
        choose(page->rightMonitorList, R);
    }
    // Searches from the end, because earlier choices may have recorded a routing and other calls
    // may follow it. Gives an empty string when no routing was sent.
    juce::String lastRouting() const
    {
        for (int i = cloning.calls.size(); --i >= 0;)
            if (cloning.calls[i].startsWith("routing"))
                return cloning.calls[i];
        return {};
    }
};

TEST_F(ConnectPage, WithoutAProfileTheDevicesShowWithTheirChannelsAndNoChannelIsChosen)
{
    auto& p = entered();
    EXPECT_EQ(p.driverList.getNumItems(), 2);
    EXPECT_EQ(p.driverList.getText(), "ALSA");
    EXPECT_EQ(p.outputDeviceList.getNumItems(), 2);
    // the driver's first devices show, their channels are listed, no channel is chosen
    EXPECT_EQ(p.outputDeviceList.getText(), "Card A");
    EXPECT_EQ(p.inputDeviceList.getText(), "Card A");
    EXPECT_EQ(p.deviceOutputList.getNumItems(), 3);
    EXPECT_EQ(p.instrumentInputList.getNumItems(), 2);
    for (auto* channels :
         { &p.returnInputList, &p.instrumentInputList, &p.deviceOutputList, &p.leftMonitorList, &p.rightMonitorList })
        EXPECT_EQ(channels->getSelectedId(), 0);
    EXPECT_FALSE(p.next.isEnabled());
    EXPECT_TRUE(p.hint.isVisible());
    // The order matters: the target is silenced with mode 4 before the session starts and a
    // plug-in left from before is unloaded.
    EXPECT_TRUE(cloning.calls.joinIntoString(",").startsWith("mode 4,startSession,loadPlugin '',showEditor,"))
        << cloning.calls.joinIntoString(",");
    EXPECT_TRUE(cloning.calls.contains("outputGain -12.0")) << "the setting's default";
    EXPECT_EQ(cloning.mode, 4);

    // choosing the devices lists their channels, named as inputs and outputs
    choose(p.outputDeviceList, 1);
    ASSERT_EQ(p.instrumentInputList.getNumItems(), 2);
    EXPECT_EQ(p.instrumentInputList.getItemText(0), "Input 1");
    // "Mic 2" and "Out 1" carry a direction tag, while names that contain "Input" or "Output"
    // stand without one. The profile stores these same texts, so a change to them affects which
    // saved choices are found again.
    EXPECT_EQ(p.instrumentInputList.getItemText(1), "[IN] Mic 2");
    ASSERT_EQ(p.deviceOutputList.getNumItems(), 3);
    EXPECT_EQ(p.deviceOutputList.getItemText(0), "[OUT] Out 1");
    EXPECT_EQ(p.deviceOutputList.getItemText(2), "Main Output 3");
    wizardTest::saveShot(p, "cloner_routing");
}

// The devices the program has open are the ones the boxes show, also after a change of driver.
TEST_F(ConnectPage, TheBoxesShowTheDevicesTheDriverHasOpen)
{
    // Set before the page is entered, since entering picks the devices to show.
    devices.openDevice = "Stereo B";
    auto& p = entered();
    EXPECT_EQ(p.outputDeviceList.getText(), "Stereo B");
    EXPECT_EQ(p.inputDeviceList.getText(), "Stereo B");
    // Stereo B has two outputs and Card A three, so the count tells whose channels are listed.
    EXPECT_EQ(p.deviceOutputList.getNumItems(), 2) << "the open device's channels";
    EXPECT_FALSE(p.next.isEnabled());
    devices.openDevice = "Card A";
    // Choosing the second driver has to ask for the open device anew: the boxes go from Stereo B
    // to Card A without being touched.
    choose(p.driverList, 2);
    EXPECT_EQ(devices.type, "JACK");
    EXPECT_EQ(p.outputDeviceList.getText(), "Card A");
    EXPECT_EQ(p.deviceOutputList.getNumItems(), 3);
}

TEST_F(ConnectPage, EveryChannelListIsNamedAndNothingOverlaps)
{
    for (const int cloneType : { 0, 1, 2 })
    {
        SCOPED_TRACE(cloneType);
        state.cloneType = cloneType;
        auto& p = entered();
        // Both warnings are normally hidden until a level is too hot; they are shown here so that
        // the overlap check covers them as well.
        p.returnWarning.setVisible(true);
        p.instrumentWarning.setVisible(true);
        struct named
        {
            juce::Label& label;
            juce::ComboBox& list;
            const char* text;
        };
        for (const auto& n : { named { p.returnLabel, p.returnInputList, "Return input" },
                               named { p.instrumentLabel, p.instrumentInputList, "Instrument input" },
                               named { p.sendLabel, p.deviceOutputList, "Send output" },
                               named { p.leftMonitorLabel, p.leftMonitorList, "Monitor left" },
                               named { p.rightMonitorLabel, p.rightMonitorList, "Monitor right" } })
        {
            EXPECT_TRUE(n.label.isVisible()) << n.text;
            EXPECT_EQ(n.label.getText(), n.text);
            // The label ends exactly where its list begins. Rectangles that only share an edge do
            // not intersect, so this also passes the overlap check below.
            EXPECT_EQ(n.label.getBottom(), n.list.getY()) << n.text << ": right above its list";
            EXPECT_EQ(n.label.getX(), n.list.getX()) << n.text;
        }
        // no two visible children overlap: lists, names, meters, warnings, slider, hint
        for (int i = 0; i < p.getNumChildComponents(); ++i)
            for (int j = i + 1; j < p.getNumChildComponents(); ++j)
            {
                auto* a = p.getChildComponent(i);
                auto* b = p.getChildComponent(j);
                if (! a->isVisible() || ! b->isVisible())
                    continue;
                EXPECT_FALSE(a->getBounds().intersects(b->getBounds()))
                    << a->getName() << " " << a->getBounds().toString() << " / " << b->getName() << " "
                    << b->getBounds().toString() << " (children " << i << ", " << j << ")";
            }
        if (cloneType == 0)
            wizardTest::saveShot(p, "cloner_routing_named");
        page.reset();
    }
}

TEST_F(ConnectPage, NextIsAllowedOnlyForACompleteRouting)
{
    struct routingCase
    {
        int r, g, o, L, R;
        bool ready;
        const char* why;
    };
    // Ids in the order return, instrument, send output, left and right monitor. All five must be
    // chosen, the two inputs must differ, and the send output must be neither monitor, though the
    // monitors may share an output.
    const routingCase cases[] = {
        { 1, 2, 1, 2, 3, true, "all different" },
        { 1, 1, 1, 2, 3, false, "the same input for return and instrument" },
        { 1, 2, 2, 2, 3, false, "the device output is the left monitor" },
        { 1, 2, 3, 2, 3, false, "the device output is the right monitor" },
        { 1, 2, 1, 2, 2, true, "both monitors on one output" },
        { 1, 2, 1, 2, 0, false, "no right monitor" },
        { 0, 2, 1, 2, 3, false, "no return input" },
    };
    auto& p = entered();
    choose(p.outputDeviceList, 1);
    for (const auto& c : cases)
    {
        // Clears all five lists, so that no case inherits a channel from the one before.
        chooseAll(0, 0, 0, 0, 0);
        cloning.calls.clear();
        // An earlier complete case has set this to false, so it is put back before the next case
        // is judged.
        getClonerWizardFlags().globalAudioSetupActive = true;
        chooseAll(c.r, c.g, c.o, c.L, c.R);
        EXPECT_EQ(p.next.isEnabled(), c.ready) << c.why;
        EXPECT_EQ(p.hint.isVisible(), ! c.ready) << c.why;
        // The test never resets mode itself: finding 4 after a complete case shows that the page
        // silenced the target again when the choices were cleared.
        EXPECT_EQ(cloning.mode, c.ready ? 1 : 4) << c.why << ": the target is heard once the routing is applied";
        EXPECT_EQ(getClonerWizardFlags().globalAudioSetupActive, ! c.ready) << c.why;
    }
}

TEST_F(ConnectPage, TheRoutingGivesPositionsAmongTheActiveChannelsAndOpens48kHz)
{
    auto& p = entered();
    choose(p.outputDeviceList, 1);
    // Drops the setups recorded while entering and choosing the device, so those left come from
    // the channel choices.
    devices.setups.clear();
    // device on output 3 (index 2), monitors on 1 and 2; return on input 2, instrument on input 1
    chooseAll(2, 1, 3, 1, 2);
    ASSERT_TRUE(p.next.isEnabled());
    // The numbers are instrument, return, left, right and send output, counted from 0. Instrument
    // id 1 gives 0, return id 2 gives 1, the monitors on 1 and 2 give 0 and 1, and send id 3 gives
    // 2.
    EXPECT_EQ(lastRouting(), "routing 0 1 0 1 2");
    ASSERT_FALSE(devices.setups.isEmpty());
    // Output device, input device, rate, then one digit for each channel opened: two inputs and
    // three outputs.
    EXPECT_EQ(devices.setups[devices.setups.size() - 1], "Card A|Card A|48000|11|111");

    // a two-output interface: the left monitor's output is copied to the right one
    choose(p.outputDeviceList, 2);
    choose(p.returnInputList, 1);
    choose(p.instrumentInputList, 2);
    choose(p.deviceOutputList, 1);
    choose(p.leftMonitorList, 2);
    // The test never touches the right list. With the send on output 1 only output 2 is left, so
    // the page fills it in from the left monitor.
    EXPECT_EQ(p.rightMonitorList.getSelectedId(), 2);
    EXPECT_TRUE(p.next.isEnabled());
    // Both monitors stand at position 1 and the send at 0, by the same order as above.
    EXPECT_EQ(lastRouting(), "routing 1 0 1 1 0");
}

TEST_F(ConnectPage, ASetupErrorLeavesTheTargetSilentAndTheGlobalSetupInForce)
{
    devices.setupError = "Device not available";
    auto& p = entered();
    choose(p.outputDeviceList, 1);
    chooseAll(1, 2, 1, 2, 3);
    // Next depends on the choices alone, while hearing the target and releasing the global setup
    // also need the devices to open.
    EXPECT_TRUE(p.next.isEnabled());
    EXPECT_EQ(cloning.mode, 4);
    EXPECT_TRUE(getClonerWizardFlags().globalAudioSetupActive);
}

TEST_F(ConnectPage, ASoftwareTargetNeedsAHostedPluginAndNoDeviceChannels)
{
    // Kind 1 is the software target: the return and send lists are hidden and a hosted plug-in
    // takes their place.
    state.deviceKind = 1;
    settings["tq_cloner_output_db"] = "-6";
    auto& p = entered();
    EXPECT_TRUE(p.pluginList.isVisible());
    EXPECT_FALSE(p.returnInputList.isVisible());
    EXPECT_FALSE(p.deviceOutputList.isVisible());
    EXPECT_FALSE(p.outputLevel.isEnabled());
    // Components keep their alpha in 8 bits, so 0.25 comes back as 64/255, about 0.251, and needs
    // a tolerance.
    EXPECT_NEAR(p.outputLevel.getAlpha(), 0.25f, 0.01f);
    // The stored -6 is not used here, as a software target is sent at 0 dB.
    EXPECT_FLOAT_EQ(state.outputLevelDb, 0.0f);
    EXPECT_FALSE(cloning.calls.contains("loadPlugin ''")) << "a software target keeps its plug-in";

    choose(p.outputDeviceList, 1);
    choose(p.instrumentInputList, 1);
    choose(p.leftMonitorList, 1);
    choose(p.rightMonitorList, 2);
    EXPECT_FALSE(p.next.isEnabled()) << "no plug-in hosted";
    cloning.pluginName = "Soft Amp";
    // The name changes behind the page's back, so the check has to be run by hand.
    p.updateReadiness();
    EXPECT_TRUE(p.next.isEnabled());
    // -1 stands for the return and the send output, which a software target does not have.
    EXPECT_EQ(lastRouting(), "routing 0 -1 0 1 -1 plugin");
    // Only the channels in use are opened: one input for the instrument and two outputs for the
    // monitors.
    EXPECT_EQ(devices.setups[devices.setups.size() - 1], "Card A|Card A|48000|1|11");

    const auto menu = p.buildPluginMenu();
    juce::StringArray texts;
    // The iterator does not go into submenus, so texts holds the top level only and its first two
    // entries can be checked by position.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.add(it.getItem().text);
    EXPECT_EQ(texts[0], "Remove \"Soft Amp\"");
    EXPECT_EQ(texts[1], "Reopen GUI");
    EXPECT_TRUE(texts.contains("Scan system for (64 bit) VST plug-ins..."));

    p.handlePluginMenuResult(-2);   // remove
    // Second from the end, because removing the plug-in is followed by one more call to the
    // engine.
    EXPECT_EQ(cloning.calls[cloning.calls.size() - 2], "loadPlugin ''");
    EXPECT_EQ(p.pluginList.getText(), "Select a plugin");
    EXPECT_FALSE(p.next.isEnabled());

    p.leave(false);
    EXPECT_EQ(settings["tq_cloner_output_db"], "-6") << "the software target writes no send level";
}

TEST_F(ConnectPage, TheSendLevelComesFromTheSettingAndIsStoredOnLeaving)
{
    settings["tq_cloner_output_db"] = "-6";
    auto& p = entered();
    EXPECT_TRUE(p.outputLevel.isEnabled());
    EXPECT_FLOAT_EQ(state.outputLevelDb, -6.0f);
    EXPECT_TRUE(cloning.calls.contains("outputGain -6.0"));
    p.outputLevel.setValue(-3.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(state.outputLevelDb, -3.5f);
    // The slider reaches the engine at once, but the setting is written only when the page is
    // left.
    EXPECT_EQ(cloning.calls[cloning.calls.size() - 1], "outputGain -3.5");
    p.leave(false);
    EXPECT_EQ(settings["tq_cloner_output_db"], "-3.5");
}

TEST_F(ConnectPage, AHotReturnShowsTheWarningNamingThePedal)
{
    state.cloneType = 2;
    auto& p = entered();
    EXPECT_TRUE(p.returnWarning.message.contains("pedal"));
    EXPECT_FALSE(p.returnWarning.isVisible());
    cloning.hasSession = true;
    // Only the return is raised, to about -1.9 dB, so the instrument's warning must stay hidden.
    cloning.levels[1] = 0.8f;   // above -3 dB
    for (int i = 0; i < 5; ++i)
        p.showLevels();
    EXPECT_TRUE(p.returnWarning.isVisible());
    EXPECT_FALSE(p.instrumentWarning.isVisible());
}

TEST_F(ConnectPage, NextRemembersTheChoicesAndTheNextVisitRestoresThem)
{
    {
        auto& p = entered();
        choose(p.outputDeviceList, 2);
        chooseAll(1, 2, 1, 2, 2);
        ASSERT_TRUE(p.next.isEnabled());
        p.next.triggerClick();
        // The click is posted, so the profile is written while messages are pumped.
        wizardTest::pump();
    }
    ASSERT_TRUE(profile().existsAsFile());
    const auto text = profile().loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "livedevices");
    EXPECT_EQ(xml->getAttributeName(0), "m_pDriverType");
    // Indices 0 and 7 pin the order of the eight attributes, not just their presence.
    EXPECT_EQ(xml->getAttributeName(7), "m_pChannelOutputMonitorR");
    EXPECT_EQ(xml->getStringAttribute("m_pOneDevice"), "Stereo B");
    EXPECT_EQ(xml->getStringAttribute("m_pChannelInputGuitar"), "[IN] Mic 2");
    EXPECT_EQ(xml->getStringAttribute("m_pChannelOutputMonitorL"), "[OUT] Out 2");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1) << "no temporary file left";

    cloning.calls.clear();
    // Put back to the starting state, so that mode 1 and an enabled Next can only come from the
    // second visit.
    getClonerWizardFlags().globalAudioSetupActive = true;
    auto& again = entered();
    EXPECT_EQ(again.outputDeviceList.getText(), "Stereo B");
    EXPECT_EQ(again.instrumentInputList.getSelectedId(), 2);
    EXPECT_EQ(again.rightMonitorList.getSelectedId(), 2);
    EXPECT_TRUE(again.next.isEnabled()) << "restored choices are applied at once";
    EXPECT_EQ(cloning.mode, 1);
}

TEST_F(ConnectPage, ADamagedOrForeignProfileIsIgnoredAndLeftAsItWas)
{
    // Among these are a tag that is never closed and well-formed XML with another root element.
    // Each must be treated like a missing profile.
    const char* files[] = { "<livedevices m_pDriverType=\"ALSA", "\xff\xfe\x00garbage", "<options a=\"1\"/>", "" };
    for (const char* content : files)
    {
        ASSERT_TRUE(profile().replaceWithText(content));
        auto& p = entered();
        // as without a profile: the first device, no channel chosen
        EXPECT_EQ(p.outputDeviceList.getText(), "Card A");
        EXPECT_EQ(p.instrumentInputList.getSelectedId(), 0);
        EXPECT_FALSE(p.next.isEnabled());
        // Entering must not rewrite a file that it could not use.
        EXPECT_EQ(profile().loadFileAsString(), juce::String(content));
    }
    // 100,000 levels overflowed the stack when the page opened
    const auto deep = "<livedevices m_pDriverType=\"ALSA\">" + juce::String::repeatedString("<a>", 100000);
    ASSERT_TRUE(profile().replaceWithText(deep));
    {
        auto& p = entered();
        EXPECT_EQ(p.outputDeviceList.getText(), "Card A");
        EXPECT_EQ(p.instrumentInputList.getSelectedId(), 0);
        EXPECT_FALSE(p.next.isEnabled());
        EXPECT_EQ(profile().loadFileAsString(), deep);
    }
    // a remembered device that has gone: the lists come from the first device, the channel texts match nothing
    liveDevicesProfile gone;
    // Eight texts in the order of the profile's attributes, from the driver to the right monitor.
    // The fifth is the instrument input, which is why its box reads "[IN] Gone 2" below.
    gone.texts = { "ALSA",        "Gone card",    "Gone card",    "[IN] Gone 1",
                   "[IN] Gone 2", "[OUT] Gone 1", "[OUT] Gone 2", "[OUT] Gone 2" };
    ASSERT_TRUE(gone.write(profile()));
    auto& p = entered();
    // The remembered name stays visible although no such device exists; only the channel lists
    // fall back to the first card.
    EXPECT_EQ(p.outputDeviceList.getText(), "Gone card");
    EXPECT_EQ(p.deviceOutputList.getNumItems(), 3) << "the first card's channels";
    EXPECT_EQ(p.instrumentInputList.getText(), "[IN] Gone 2");
    // A text that matches no entry can stand in the box while the id remains 0, and the id is what
    // keeps Next disabled.
    EXPECT_EQ(p.instrumentInputList.getSelectedId(), 0);
    EXPECT_FALSE(p.next.isEnabled());
}
}   // namespace
