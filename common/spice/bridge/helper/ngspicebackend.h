#pragma once
#include "common/spice/bridge/simbackend.h"
#include <mutex>

// ngspice linked into this process through its shared-library interface. The library is
// one global simulator, so there is one backend object per process. After a fatal error
// the library refuses every later command; the backend then answers `fatal` for good.
class NgspiceBackend : public SimulatorBackend
{
public:
    static NgspiceBackend& instance();

    SimReply load(const std::vector<std::string>& cards) override;
    SimReply run(const std::vector<std::string>& commands) override;
    SimReply listing() override;
    void endRun() override;

    bool isDead() const { return dead; }

private:
    NgspiceBackend();
    static int onOutput(char* text, int id, void* self);
    static int onExit(int status, bool immediate, bool quit, int id, void* self);
    void command(const std::string& text);
    void collectPlot(SimReply& reply);

    std::mutex callLock;            // the library itself is not reentrant
    bool dead = false;
    bool capturing = false;
    std::vector<std::string> errors;
    std::vector<std::string> captured;
};
