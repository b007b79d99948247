#pragma once
#include "common/circuits/circuit_members.h"
#include "common/circuits/standard_digital.h"
#include <memory>

class circuitRegistry;
class tcc_circuit;

// Compiles the C program the circuit's "m_cProgramName" names (an entry of its archive, with
// includes from the same archive) and returns the report. This is what "Compile..." does; a
// C-program circuit keeps a successful compilation and plays it, any other circuit's
// compilation is deleted at once.
juce::String compileCircuitProgram(II_circuit& circuit);

// Takes over a successful compilation (message thread).
class compiledProgramHost
{
public:
    virtual ~compiledProgramHost() = default;
    virtual void adoptProgram(std::unique_ptr<tcc_circuit> compiled) = 0;
};

// "c_program": runs a circuit program written in C, one frame per call, pins 0/1 of the
// program being left/right. Nothing is compiled on creation or loading: until the user's
// "Compile..." succeeds (and wherever no compiler is linked, as in the plug-in) the input
// passes unchanged. The program's parameters are stored under the names it publishes.
template <typename T>
class cprogramcircuit final : public standard_digital<T>, public compiledProgramHost
{
public:
    TW_CIRCUIT_CONSTRUCTOR(cprogramcircuit);
    ~cprogramcircuit() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;
    void prepareAtSampleRate() override;
    juce::var getParameterInternalName(int index) override;
    void adoptProgram(std::unique_ptr<tcc_circuit> compiled) override;
    bool hasProgram() const noexcept { return program != nullptr; }

private:
    void sendParameter(tcc_circuit& p, int index, const juce::var& value);
    void outputFrame(bool stereo);

    std::unique_ptr<tcc_circuit> program;   // swapped under the processing lock
    double in[2] {}, out[2] {};             // the frame the program reads and writes
};

void registerCProgramCircuit(circuitRegistry& registry);
