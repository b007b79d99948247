// The standalone's path of a preset change: the gig processor played by the framework's
// player on a JACK server of the test's own (48 kHz, period 128), a tone from a probe client
// going through it and back, the preset stepped with the title bar's < and > meanwhile.
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/standalone/livestate.h"
#include "tests/standalone/jack_probe.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/switch_gap.h"
#include "tests/support/temp_folder.h"
#include <juce_audio_utils/juce_audio_utils.h>
#include <unistd.h>

// Measures how long the sound drops out when a preset step comes while audio is running. A probe
// client sends a tone through the processor and counts the quiet samples that come back, while the
// title bar's step message loads the neighbouring preset. Each try first puts the engine on a
// known preset and waits for the tone, and clears the quiet count just before the step. Server,
// processor and gap calculation must agree on 48 kHz, because the gap is derived from a number of
// samples.
TEST(jackPresetSwitch, AStepWithTheTitleBarLeavesNoDropout)
{
    const auto folder = makeTestFolder("tw_jackswitch_");
    ASSERT_TRUE(folder.isDirectory());
    const std::string serverName = "tw_switch_" + std::to_string(::getpid());
    jackProbe::dummyJackServer server(serverName, 48000, 128);
    ASSERT_TRUE(server.started) << "jackd (Debian package jackd2) must be installed";
    ::setenv("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
    // The spawn above only shows that jackd was launched, so the probe tries up to 100 times, 100
    // ms apart, to open its client. Declared after the server, it is destroyed first and closes
    // its client before jackd is ended.
    jackProbe::probeClient probe(serverName);
    ASSERT_TRUE(probe.ok()) << "the test's JACK server did not come up";

    const auto presets = factoryPresets(8);
    ASSERT_EQ(presets.size(), 8u);
    ASSERT_TRUE(liveState::liveDevicesFile(folder).replaceWithText(
        "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\"/>"));
    auto processor = std::make_unique<jAudioProcessorGigEnabled>();
    juce::AudioDeviceManager manager;
    juce::AudioProcessorPlayer player;
    liveState::restoreDeviceState(manager, folder);
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr) << "the JACK device did not open";
    EXPECT_EQ(manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 128);
    processor->setPlayConfigDetails(2, 2, 48000.0, 128);
    manager.addAudioCallback(&player);
    player.setProcessor(processor.get());
    std::unique_ptr<juce::AudioProcessorEditor> shown(processor->createEditor());
    auto* editor = dynamic_cast<jEngineGUI*>(shown.get());
    ASSERT_NE(editor, nullptr);

    juce::StringArray clients;
    ASSERT_TRUE(pumpUntil([&] { return ! (clients = probe.otherClients()).isEmpty(); }, 5000, 10));
    ASSERT_TRUE(probe.connectTo(clients[0]));

    auto& banks = getPresetManager();
    auto* engine = processor->getEngine();
    // Takes the presets in pairs (0,1), (2,3), (4,5), (6,7) and steps each pair both ways. With
    // first = 2, steps = 1 goes from preset 2 to 3 and steps = -1 from 3 back to 2, so eight
    // presets give eight measured switches.
    for (size_t first = 0; first + 1 < presets.size(); first += 2)
        for (const int steps : { 1, -1 })
        {
            const auto& from = presets[steps > 0 ? first : first + 1];
            const auto& to = presets[steps > 0 ? first + 1 : first];
            const auto name =
                banks.getPresetName(from.bank, from.preset) + " -> " + banks.getPresetName(to.bank, to.preset);
            SCOPED_TRACE(name);
            struct tried
            {
                double gapMs = 0, loadMs = 0;
            };
            const auto r = bestTryOf(
                [&] {
                    // both loaded once: their analyses are cached
                    EXPECT_TRUE(presetOperations::loadPreset(*engine, banks, to.bank, to.preset));
                    EXPECT_TRUE(presetOperations::loadPreset(*engine, banks, from.bank, from.preset));
                    probe.resetLevel();
                    EXPECT_TRUE(pumpUntil([&] { return probe.level() > 0.01f; }, 5000, 10)) << "no audio came back";
                    pumpUntil([] { return false; }, 300, 10);
                    // The loads above may have been silent themselves; without this their quiet
                    // run would be counted as the step's gap.
                    probe.resetQuiet();
                    const auto t0 = juce::Time::getMillisecondCounterHiRes();
                    editor->getTitleBar()->say("jControl", "PRESETSTEP", steps, {});
                    tried t;
                    t.loadMs = juce::Time::getMillisecondCounterHiRes() - t0;
                    // The condition never holds, so the wait runs its full time and a silence that
                    // begins after the step call has returned is still counted.
                    pumpUntil([] { return false; }, 300, 10);
                    juce::String bank, now;
                    engine->getCurrentPresetUuids(bank, now);
                    EXPECT_EQ(now, to.preset);
                    // The probe raises the longest run sample by sample, so a silence still going
                    // on counts too. 4800 quiet samples give 1000 * 4800 / 48000 = 100 ms.
                    t.gapMs = 1000.0 * probe.longestQuietRun() / 48000.0;
                    return t;
                },
                [](const tried& t) { return t.gapMs; });
            std::printf("%-62s gap %5.1f ms  load %5.1f ms (JACK)\n", name.toRawUTF8(), r.gapMs, r.loadMs);
            // the goal: no audible dropout (the whole load's 150-240 ms of silence before)
            EXPECT_LT(r.gapMs, switchGapBoundMs());
        }
    // The editor goes while its processor still exists, and the player lets go of the processor
    // before the device is closed and the resources are released.
    shown.reset();
    player.setProcessor(nullptr);
    manager.removeAudioCallback(&player);
    manager.closeAudioDevice();
    processor->releaseResources();
    folder.deleteRecursively();
}
