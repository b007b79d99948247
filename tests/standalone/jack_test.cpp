// Audio through the program's processor on a JACK server that the test starts
// (the dummy backend, no sound card): the tone a probe client sends comes back,
// a program change switches the gig slot, and the live preset survives a restart.
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/standalone/livestate.h"
#include "tests/standalone/jack_probe.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/temp_folder.h"
#include <jack/jack.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <atomic>
#include <cmath>

// Plays a probe tone through the processor on a real JACK connection in two runs that share one
// folder, server and probe. Each run builds a new processor, device manager and player, so what
// the second run knows of the first comes from the files in the folder. The first run also
// switches to a gig slot by MIDI, then goes back to the main engine, loads a preset and saves it
// as the live preset. The second run must find the same rig after its restore.
extern char** environ;

namespace
{
using jackProbe::dummyJackServer;
using jackProbe::probeClient;
}   // namespace

TEST(jackAudio, ToneFlowsProgramChangeSwitchesSlotAndLivePresetSurvivesARestart)
{
    const auto folder = makeTestFolder("tw_jack_");
    ASSERT_TRUE(folder.isDirectory());
    const std::string serverName = "tw_shell_" + std::to_string(::getpid());
    // The defaults of 44100 Hz and a period of 512 apply here; setPlayConfigDetails below names
    // the same two values.
    dummyJackServer server(serverName);
    ASSERT_TRUE(server.started) << "jackd (Debian package jackd2) must be installed";
    // the framework's JACK client connects to the default server, named here
    ::setenv("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
    probeClient probe(serverName);
    ASSERT_TRUE(probe.ok()) << "the test's JACK server did not come up";

    const auto presets = factoryPresets(2);
    ASSERT_EQ(presets.size(), 2u);
    ASSERT_TRUE(liveState::liveDevicesFile(folder).replaceWithText(
        "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\"/>"));

    juce::StringArray savedRig;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "first run" : "after the restart");
        auto processor = std::make_unique<jAudioProcessorGigEnabled>();
        juce::AudioDeviceManager manager;
        juce::AudioProcessorPlayer player;
        liveState::applyCrashGuard(folder);
        // The device is restored in the callback, so that opening it falls under the same crash
        // guard as the live preset.
        liveState::restoreUnderGuard(*processor, folder, [&] { liveState::restoreDeviceState(manager, folder); });
        auto* device = manager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr) << "the JACK device did not open";
        EXPECT_EQ(manager.getCurrentAudioDeviceType(), "JACK");
        processor->setPlayConfigDetails(2, 2, 44100.0, 512);
        manager.addAudioCallback(&player);
        player.setProcessor(processor.get());

        if (run == 1)
        {
            EXPECT_EQ(rigOf(*processor), savedRig) << "the live preset brought the last run's preset back";
        }

        juce::StringArray clients;
        ASSERT_TRUE(pumpUntil([&] { return ! (clients = probe.otherClients()).isEmpty(); }, 5000));
        EXPECT_EQ(clients, juce::StringArray({ "Tarnwick" })) << "the program's JACK client is named after it";
        ASSERT_TRUE(probe.connectTo(clients[0]));
        // connectTo reports only whether the tone reached an input. Whether the way back works
        // shows in the level, which keeps its peak until it is reset, so the second run must not
        // inherit the first one's.
        probe.resetLevel();
        EXPECT_TRUE(pumpUntil([&] { return probe.level() > 0.01f; }, 10000))
            << "no audio came back through the program";

        if (run == 0)
        {
            // a gig slot, selected by a MIDI program change through the player's MIDI intake
            ASSERT_TRUE(processor->loadGigSlot(2, presets[1].bank, presets[1].preset));
            processor->setGigMode(true);
            // Program 2 on channel 1 selects slot 2, the one loaded above. The collector places
            // messages by time, so the stamp is the millisecond counter turned into seconds.
            player.getMidiMessageCollector().addMessageToQueue(
                juce::MidiMessage::programChange(1, 2).withTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001));
            EXPECT_TRUE(pumpUntil([&] { return processor->getPlayingSlot() == 2; }, 10000));
            EXPECT_TRUE(processor->takeEngineChangeNotice());
            probe.resetLevel();
            EXPECT_TRUE(pumpUntil([&] { return probe.level() > 0.0f; }, 10000)) << "the slot played nothing";
            // Leaves the slot, so that the rig saved below is presets[0] in the main engine and
            // not presets[1] from the slot.
            processor->playMainEngine();

            ASSERT_TRUE(presetOperations::loadPreset(*processor->getEngine(), getPresetManager(), presets[0].bank,
                                                     presets[0].preset));
            savedRig = rigOf(*processor);
            // More than one entry is required, so that the comparison in the second run has a rig
            // to compare.
            ASSERT_GT(savedRig.size(), 1);
            juce::String error;
            ASSERT_TRUE(liveState::saveLivePreset(*processor, folder, error)) << error;
        }
        player.setProcessor(nullptr);
        manager.removeAudioCallback(&player);
        // The JACK client has to be gone before the next run, which expects exactly one client
        // under the plain name.
        manager.closeAudioDevice();
        processor->releaseResources();
    }
    folder.deleteRecursively();
}
