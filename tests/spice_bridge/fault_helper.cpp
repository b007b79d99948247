#include "common/spice/bridge/helper/helperserver.h"
#include "common/spice/bridge/helper/ngspicebackend.h"
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

// The real helper with faults switched on by words in the deck's title:
// "tw_fault_hang" makes every pole-zero command hang, "tw_fault_slow" delays every command,
// "tw_fault_die" kills the helper at its first command and "tw_fault_die_once <file>" does so
// only while that file does not exist (it makes the file as it dies); "tw_fault_die_loading"
// kills it while it reads the deck.
namespace
{
class FaultBackend : public SimulatorBackend
{
public:
    explicit FaultBackend(SimulatorBackend& b) : inner(b) {}
    SimReply load(const std::vector<std::string>& cards) override
    {
        title = cards.empty() ? std::string() : cards[0];
        if (title.find("tw_fault_die_loading") != std::string::npos)
            ::raise(SIGKILL);
        return inner.load(cards);
    }
    SimReply run(const std::vector<std::string>& commands) override
    {
        const std::string once = "tw_fault_die_once ";
        if (const auto at = title.find(once); at != std::string::npos)
        {
            const auto path = title.substr(at + once.size(), title.find(' ', at + once.size()) - at - once.size());
            if (! std::filesystem::exists(path))
            {
                std::ofstream { path };
                ::raise(SIGKILL);
            }
        }
        else if (title.find("tw_fault_die") != std::string::npos)
            ::raise(SIGKILL);
        for (const auto& c : commands)
        {
            if (title.find("tw_fault_hang") != std::string::npos && c.rfind("pz", 0) == 0)
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            if (title.find("tw_fault_slow") != std::string::npos)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return inner.run(commands);
    }
    SimReply listing() override { return inner.listing(); }
    void endRun() override { inner.endRun(); }

private:
    SimulatorBackend& inner;
    std::string title;
};
}

int main()
{
    exitWhenParentDies();
    FaultBackend backend(NgspiceBackend::instance());
    return serveSimulatorRequests(3, backend);
}
