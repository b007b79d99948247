// Audio through the program's processor on a JACK server that the test starts
// (the dummy backend, no sound card): the tone a probe client sends comes back,
// a program change switches the gig slot, and the live preset survives a restart.
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/standalone/livestate.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/temp_folder.h"
#include <jack/jack.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <atomic>
#include <cmath>

extern char** environ;

namespace
{
// jackd with the dummy backend under a server name of its own, ended with the test.
class dummyJackServer
{
public:
    explicit dummyJackServer(const std::string& serverName) : name(serverName)
    {
        std::vector<std::string> args {
            "jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "44100", "-p", "512"
        };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        started = posix_spawnp(&pid, "jackd", nullptr, nullptr, argv.data(), environ) == 0;
    }
    ~dummyJackServer()
    {
        if (! started)
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i)
        {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return;
            juce::Thread::sleep(50);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    bool started = false;
    std::string name;
    pid_t pid = 0;
};

// A JACK client that plays a tone and measures what comes back.
class probeClient
{
public:
    explicit probeClient(const std::string& server)
    {
        jack_status_t status {};
        for (int i = 0; i < 100 && client == nullptr; ++i)
        {
            client = jack_client_open("twprobe", (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                      server.c_str());
            if (client == nullptr)
                juce::Thread::sleep(100);
        }
        if (client == nullptr)
            return;
        out = jack_port_register(client, "tone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        in = jack_port_register(client, "back", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client, &probeClient::process, this);
        jack_activate(client);
    }
    ~probeClient()
    {
        if (client != nullptr)
        {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }
    // Connects the tone to every input of the program's client and its first output back.
    bool connectTo(const juce::String& otherClient)
    {
        bool any = false;
        if (const char** ports = jack_get_ports(client, (otherClient + ":").toRawUTF8(), nullptr, 0))
        {
            for (int i = 0; ports[i] != nullptr; ++i)
            {
                auto* port = jack_port_by_name(client, ports[i]);
                const int flags = jack_port_flags(port);
                if ((flags & JackPortIsInput) != 0)
                    any |= jack_connect(client, jack_port_name(out), ports[i]) == 0;
                else if ((flags & JackPortIsOutput) != 0 && juce::String(ports[i]).endsWith("_1"))
                    jack_connect(client, ports[i], jack_port_name(in));
            }
            jack_free(ports);
        }
        return any;
    }
    // Names of the other clients with audio ports.
    juce::StringArray otherClients()
    {
        juce::StringArray names;
        if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, 0))
        {
            for (int i = 0; ports[i] != nullptr; ++i)
            {
                const auto n = juce::String(ports[i]).upToFirstOccurrenceOf(":", false, false);
                if (n != "twprobe" && n != "system")
                    names.addIfNotAlreadyThere(n);
            }
            jack_free(ports);
        }
        return names;
    }
    bool ok() const { return client != nullptr; }
    float level() const { return peak.load(); }
    void resetLevel() { peak = 0.0f; }

private:
    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<probeClient*>(arg);
        auto* o = static_cast<float*>(jack_port_get_buffer(self->out, n));
        auto* i = static_cast<const float*>(jack_port_get_buffer(self->in, n));
        float p = self->peak.load();
        for (jack_nframes_t k = 0; k < n; ++k)
        {
            o[k] = 0.25f * std::sin(6.2831853f * 220.0f * (float) self->phase++ / 44100.0f);
            p = std::max(p, std::abs(i[k]));
        }
        self->peak = p;
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t *out = nullptr, *in = nullptr;
    long phase = 0;
    std::atomic<float> peak { 0.0f };
};

template <typename F>
bool waitFor(F&& condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 20)
    {
        if (condition())
            return true;
        pumpShellMessages();
        juce::Thread::sleep(20);
    }
    return condition();
}
}   // namespace

TEST(jackAudio, ToneFlowsProgramChangeSwitchesSlotAndLivePresetSurvivesARestart)
{
    const auto folder = makeTestFolder("tw_jack_");
    ASSERT_TRUE(folder.isDirectory());
    const std::string serverName = "tw_shell_" + std::to_string(::getpid());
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
        ASSERT_TRUE(waitFor([&] { return ! (clients = probe.otherClients()).isEmpty(); }, 5000));
        EXPECT_EQ(clients, juce::StringArray({ "Tarnwick" })) << "the program's JACK client is named after it";
        ASSERT_TRUE(probe.connectTo(clients[0]));
        probe.resetLevel();
        EXPECT_TRUE(waitFor([&] { return probe.level() > 0.01f; }, 10000)) << "no audio came back through the program";

        if (run == 0)
        {
            // a gig slot, selected by a MIDI program change through the player's MIDI intake
            ASSERT_TRUE(processor->loadGigSlot(2, presets[1].bank, presets[1].preset));
            processor->setGigMode(true);
            player.getMidiMessageCollector().addMessageToQueue(
                juce::MidiMessage::programChange(1, 2).withTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001));
            EXPECT_TRUE(waitFor([&] { return processor->getPlayingSlot() == 2; }, 10000));
            EXPECT_TRUE(processor->takeEngineChangeNotice());
            probe.resetLevel();
            EXPECT_TRUE(waitFor([&] { return probe.level() > 0.0f; }, 10000)) << "the slot played nothing";
            processor->playMainEngine();

            ASSERT_TRUE(presetOperations::loadPreset(*processor->getEngine(), getPresetManager(), presets[0].bank,
                                                     presets[0].preset));
            savedRig = rigOf(*processor);
            ASSERT_GT(savedRig.size(), 1);
            juce::String error;
            ASSERT_TRUE(liveState::saveLivePreset(*processor, folder, error)) << error;
        }
        player.setProcessor(nullptr);
        manager.removeAudioCallback(&player);
        manager.closeAudioDevice();
        processor->releaseResources();
    }
    folder.deleteRecursively();
}
