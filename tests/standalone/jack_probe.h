#pragma once
// A JACK server of the test's own (the dummy backend, no sound card) and a client that plays a
// tone into another client and measures what comes back.
#include <juce_core/juce_core.h>
#include <jack/jack.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace jackProbe
{
// jackd with the dummy backend under a server name of its own, ended with the test.
class dummyJackServer
{
public:
    explicit dummyJackServer(const std::string& serverName, int rate = 44100, int period = 512) : name(serverName)
    {
        std::vector<std::string> args {
            "jackd", "--no-realtime",       "-n", name, "-d", "dummy", "-r", std::to_string(rate),
            "-p",    std::to_string(period)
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
    // The longest run of samples that came back below -60 dBFS since the last reset.
    int longestQuietRun() const { return longestQuiet.load(); }
    void resetQuiet()
    {
        quietRun = 0;
        longestQuiet = 0;
    }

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
            self->quietRun = std::abs(i[k]) < 0.001f ? self->quietRun + 1 : 0;
            self->longestQuiet = std::max(self->longestQuiet.load(), self->quietRun.load());
        }
        self->peak = p;
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t *out = nullptr, *in = nullptr;
    long phase = 0;
    std::atomic<float> peak { 0.0f };
    std::atomic<int> quietRun { 0 }, longestQuiet { 0 };
};

}   // namespace jackProbe
