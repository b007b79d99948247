// The device a first start chooses, and the JACK server going away and coming back, on JACK
// servers the test starts (the dummy backend, each under a name of its own).
#include "common/archive/attention.h"
#include "common/standalone/devicechoice.h"
#include "common/standalone/livestate.h"
#include "tests/standalone/jack_probe.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{

// A server name of the test's own, made the default that the framework's JACK client uses.
std::string useOwnServerName(const char* what)
{
    const auto name = std::string("tw_") + what + "_" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    return name;
}

// Starts a JACK server of that name and opens its system ports as the saved device.
void startServerAndOpenItsSystemPorts(const std::string& name, std::unique_ptr<jackProbe::dummyJackServer>& server,
                                      juce::AudioDeviceManager& manager)
{
    server = std::make_unique<jackProbe::dummyJackServer>(name);
    ASSERT_TRUE(server->started) << "jackd (Debian package jackd2) must be installed";
    {
        jackProbe::probeClient up(name);
        ASSERT_TRUE(up.ok()) << "the test's JACK server did not come up";
    }
    juce::XmlElement state("DEVICESETUP");
    state.setAttribute("deviceType", "JACK");
    state.setAttribute("audioOutputDeviceName", "system");
    state.setAttribute("audioInputDeviceName", "system");
    manager.initialise(2, 2, &state, false, {}, nullptr);
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
}

// Plays the first input to every output, so a probe hears the program's ports.
struct passThrough : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext(const float* const* in, int ins, float* const* out, int outs, int n,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < outs; ++c)
            for (int i = 0; i < n; ++i)
                out[c][i] = ins > 0 && in[0] != nullptr ? in[0][i] : 0.0f;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};
}   // namespace

TEST(firstDeviceChoice, WithAJackServerRunningJackIsOpenedWithTwoChannelsEachWayAndNamed)
{
    const auto folder = makeTestFolder("tw_choice_");
    const auto name = useOwnServerName("choice");
    jackProbe::dummyJackServer server(name);
    ASSERT_TRUE(server.started) << "jackd (Debian package jackd2) must be installed";
    jackProbe::probeClient probe(name);
    ASSERT_TRUE(probe.ok()) << "the test's JACK server did not come up";
    {
        juce::AudioDeviceManager manager;
        // a first start: no device state to restore leaves the manager without a device
        liveState::restoreDeviceState(manager, folder);
        ASSERT_EQ(manager.getCurrentAudioDevice(), nullptr);
        const auto chosen = deviceChoice::openWorkingDevice(manager);
        EXPECT_EQ(chosen, "JACK (system)");
        auto* device = manager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->isOpen());
        EXPECT_EQ(device->getActiveOutputChannels().countNumberOfSetBits(), 2);
        EXPECT_EQ(device->getActiveInputChannels().countNumberOfSetBits(), 2);
        EXPECT_TRUE(pumpUntil([&] { return probe.otherClients().contains("Tarnwick"); }, 5000));
        EXPECT_EQ(deviceChoice::chosenMessage("Tarnwick", chosen),
                  "No audio device was set up yet: Tarnwick plays through JACK (system). You can choose another in "
                  "the Audio/MIDI settings menu.");
        // asked again with the device open, it changes nothing
        EXPECT_EQ(deviceChoice::openWorkingDevice(manager), chosen);
        EXPECT_EQ(manager.getCurrentAudioDevice(), device);
        // the state the run's end writes names it, so the next start opens it again
        ASSERT_TRUE(liveState::saveDeviceState(manager, folder));
    }
    juce::AudioDeviceManager next;
    liveState::restoreDeviceState(next, folder);
    ASSERT_NE(next.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(next.getCurrentAudioDeviceType(), "JACK");
    EXPECT_TRUE(next.getCurrentAudioDevice()->isOpen());
    next.closeAudioDevice();
    folder.deleteRecursively();
}

TEST(firstDeviceChoice, WithoutAJackServerTheDefaultAlsaDeviceOrNoDeviceAtAll)
{
    const auto folder = makeTestFolder("tw_choice_");
    useOwnServerName("absent");   // no server of that name runs
    juce::AudioDeviceManager manager;
    liveState::restoreDeviceState(manager, folder);
    const auto chosen = deviceChoice::openWorkingDevice(manager);
    EXPECT_FALSE(chosen.startsWith("JACK")) << chosen;
    if (auto* device = manager.getCurrentAudioDevice())
    {
        // a machine with a sound card (or ALSA's own default device)
        EXPECT_TRUE(device->isOpen());
        EXPECT_EQ(device->getTypeName(), "ALSA");
        EXPECT_TRUE(chosen.startsWith("ALSA (")) << chosen;
    }
    else
    {
        // none to be had: nothing half-open, and the caller is told nothing was chosen
        EXPECT_TRUE(chosen.isEmpty()) << chosen;
    }
    manager.closeAudioDevice();
    folder.deleteRecursively();
}

// The server ends under the running program: it says so once, keeps waiting without a word,
// and once a server of that name runs again it opens the same device, its ports carry audio
// again and it says so.
TEST(jackServerWatch, SaysWhenTheServerGoesAndConnectsAgainWhenItReturns)
{
    const auto name = useOwnServerName("watch");
    std::unique_ptr<jackProbe::dummyJackServer> server;
    juce::AudioDeviceManager manager;
    ASSERT_NO_FATAL_FAILURE(startServerAndOpenItsSystemPorts(name, server, manager));
    passThrough through;
    manager.addAudioCallback(&through);
    juce::StringArray said;
    jackServerWatch watch(
        manager, [&](const juce::String& m) { said.add(m); }, 50);
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(said.isEmpty()) << "nothing to say while the server runs";

    server.reset();   // ended, and waited for
    ASSERT_TRUE(pumpUntil([&] { return watch.isWaitingForServer(); }, 10000)) << "the loss went unnoticed";
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], deviceChoice::serverLostMessage(getProductName()));
    EXPECT_TRUE(said[0].contains("JACK server has stopped"));
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(said.size(), 1) << "said once, not at every look";

    server = std::make_unique<jackProbe::dummyJackServer>(name);
    jackProbe::probeClient probe(name);
    ASSERT_TRUE(probe.ok()) << "the second server did not come up";
    ASSERT_TRUE(pumpUntil([&] { return ! watch.isWaitingForServer(); }, 15000)) << "no reconnection";
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[1], deviceChoice::serverBackMessage(getProductName(), "JACK (system)"));
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isOpen());
    // the program's ports are there again and carry audio
    ASSERT_TRUE(pumpUntil([&] { return probe.otherClients().contains("Tarnwick"); }, 5000));
    ASSERT_TRUE(probe.connectTo("Tarnwick"));
    probe.resetLevel();
    EXPECT_TRUE(pumpUntil([&] { return probe.level() > 0.01f; }, 10000)) << "no audio through the new ports";
    manager.removeAudioCallback(&through);
    manager.closeAudioDevice();
}

// A driver the user chooses while the server is away ends the wait: a server that comes back
// later does not take the program back from that choice.
TEST(jackServerWatch, ADriverChosenWhileTheServerIsAwayEndsTheWait)
{
    const auto name = useOwnServerName("chosen");
    std::unique_ptr<jackProbe::dummyJackServer> server;
    juce::AudioDeviceManager manager;
    ASSERT_NO_FATAL_FAILURE(startServerAndOpenItsSystemPorts(name, server, manager));
    juce::StringArray said;
    jackServerWatch watch(
        manager, [&](const juce::String& m) { said.add(m); }, 50);
    server.reset();
    ASSERT_TRUE(pumpUntil([&] { return watch.isWaitingForServer(); }, 10000));

    manager.setCurrentAudioDeviceType("ALSA", true);   // as the devices dialog's driver box does
    EXPECT_TRUE(pumpUntil([&] { return ! watch.isWaitingForServer(); }, 2000));
    server = std::make_unique<jackProbe::dummyJackServer>(name);
    jackProbe::probeClient probe(name);
    ASSERT_TRUE(probe.ok());
    pumpUntil([] { return false; }, 1000);
    EXPECT_EQ(manager.getCurrentAudioDeviceType(), "ALSA");
    EXPECT_FALSE(probe.otherClients().contains("Tarnwick")) << "taken back to JACK";
    EXPECT_EQ(said.size(), 1) << said.joinIntoString(" | ");
    manager.closeAudioDevice();
}
