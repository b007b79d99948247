#pragma once
#include "common/spice/bridge/simbackend.h"
#include <cstdint>
#include <string>
#include <sys/types.h>

// Runs the simulator in the helper program and talks to it over a socket pair. The
// helper gets a private empty working folder and HOME, and is replaced after a crash,
// a fatal simulator error, a time-out and after a fixed number of runs.
class HelperBackend : public SimulatorBackend
{
public:
    HelperBackend() = default;
    ~HelperBackend() override;

    void setPath(const std::string& p) { path = p; }
    void setTimeout(int ms) { timeoutMs = ms; }
    void setRunsPerHelper(int n) { runsPerHelper = n; }

    SimReply load(const std::vector<std::string>& cards) override;
    SimReply run(const std::vector<std::string>& commands) override;
    SimReply listing() override;
    void endRun() override;

    // Ends the helper politely; the next request starts a new one.
    void stop();
    // The last start failed because the helper ended by a signal as it started (killed), not
    // because it cannot run.
    bool endedByASignalWhileStarting() const { return endedWhileStarting; }

    int starts = 0;
    int lost = 0;
    int timeouts = 0;
    std::string lastProblem;

private:
    bool start();
    void kill();
    void forget();
    SimReply request(std::uint32_t kind, const std::string& payload);

    std::string path;
    int timeoutMs = 5000;
    int runsPerHelper = 200;
    pid_t pid = -1;
    int fd = -1;
    std::string folder;
    int runsServed = 0;
    bool endedWhileStarting = false;
};
