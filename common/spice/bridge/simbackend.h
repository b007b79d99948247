#pragma once
#include <string>
#include <vector>

// The narrow door through which the analyses reach a simulator: load a deck, run stock
// commands, read back the plot the last command made. Implemented in process (ngspice
// linked in) and by the helper-program client; std-only so the helper needs no JUCE.

enum class SimStatus : int
{
    ok = 0,          // the request ran; the reply says what it produced
    failed = 1,      // the simulator refused the request (parse errors of a deck)
    fatal = 2,       // the simulator hit an error it cannot recover from and is gone
    crashed = 3,     // the helper died or sent garbage
    timedOut = 4,    // the request did not finish in time; the helper was ended
    unavailable = 5  // no simulator could be started
};

struct SimVector
{
    std::string name;
    bool isComplex = false;
    std::vector<double> re;
    std::vector<double> im;     // empty for real vectors
};

struct SimReply
{
    SimStatus status = SimStatus::failed;
    std::string plot;                   // plot made by the last command; empty when none
    std::vector<SimVector> vectors;     // in the order the simulator created them
    std::vector<std::string> errors;    // the simulator's error-stream lines of this request
    std::vector<std::string> lines;     // listing requests: the expanded deck, one card a line

    bool lost() const { return status != SimStatus::ok && status != SimStatus::failed; }
    const SimVector* find(const std::string& name) const
    {
        for (const auto& v : vectors)
            if (v.name == name)
                return &v;
        return nullptr;
    }
};

class SimulatorBackend
{
public:
    virtual ~SimulatorBackend() = default;

    // Loads a complete deck (title card first, ".end" last). Fails on any parser error.
    virtual SimReply load(const std::vector<std::string>& cards) = 0;

    // Destroys every plot, runs the commands in order and returns the vectors of the
    // plot the last one made (none when no command made one).
    virtual SimReply run(const std::vector<std::string>& commands) = 0;

    // The loaded deck as the simulator expanded it (subcircuits flattened).
    virtual SimReply listing() = 0;

    // Drops the circuit and every plot of the run.
    virtual void endRun() = 0;
};
