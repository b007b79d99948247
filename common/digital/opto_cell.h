#pragma once
#include "common/digital/digital_common.h"
#include "common/circuits/dsp/genfilter.h"
#include "common/circuits/dsp/optoCompressor.h"

class circuitRegistry;

// The optical cell of an opto compressor: a panel lit by "InControl" shines on a
// light-dependent resistor whose divider sets the gain of "InAudio" ("OutAudio", after
// the gain pot) and of a side-chain copy ("OutControl", after the reduce pot).
template <typename T>
class opto_compression_circuit final : public digital::digitalCircuit<T>
{
public:
    opto_compression_circuit(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                             jcModule* module);
    void declareParameters() override;
    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void processMono();
    void processStereo();

    void stepCell(int c, T k) noexcept;
    void readCompressorSwitches();
    void updateReducePots();
    void updateGainPots();
    // The stored pot's taper at a position parameter, 0..1.
    double taperAt(const char* pot, const char* position);

    optoCellTable cell;
    genfilter<T> detector, gainSmoother;
    double resistance[2] { 1e7, 1e7 };
    T luminosity = T(1), recoverySpeed = T(3);
    T audioGain[2] { T(1), T(1) }, controlGain[2] { T(1), T(1) };
    bool limitMode[2] { false, false };
    T reduce[2] { T(0), T(0) };
    T gainPot[2] { T(1), T(1) };
};

void registerOptoCellCircuit(circuitRegistry& registry);
