/*
 * Declares a room reverb circuit and the two kinds of ring buffer it holds: one read at many
 * delays at once, the other at one fixed delay. Each buffer advances its own index on a write, so
 * whether a step reads before or after writing decides the delay it hears. The network's state,
 * gains and glide values are plain members of the circuit.
 */
#pragma once
#include "common/digital/digital_common.h"
#include "common/digital/rate_reducer.h"
#include "common/circuits/dsp/genfilter.h"

class circuitRegistry;

void registerReverbAmbienceACircuits(circuitRegistry& registry);

// A small room ambience at a reduced rate of at least 14 kHz: random early taps from a
// 355 ms buffer into a cross-coupled feedback network with high-shelf damping.
template <typename T>
class reverb_ambience_a final : public digital::digitalCircuit<T>
{
public:
    reverb_ambience_a(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                      jcModule* module);
    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void processMono();
    void processStereo();
    void passThroughMono();
    void passThroughStereo();

    struct tapbuffer
    {
        std::vector<T> buffer;
        int write = 0, length = 1;
        // The caller must size buffer to at least length first: the vector starts empty and the
        // store is not bounds checked.
        void push(T v) noexcept
        {
            buffer[static_cast<std::size_t>(write)] = v;
            if (++write >= length)
                write = 0;
        }
        void readTaps(const int* delays, int count, T* readings, T size) const noexcept;
    };
    struct fixeddelay
    {
        std::vector<T> line { T(0) };
        int position = 0, length = 1;
        void allocate(double ms, double rate);
        // Gives the oldest value, stored length writes ago, provided it is called before write in
        // the same step. With length 1 that is the previous value.
        T read() const noexcept { return line[static_cast<std::size_t>(position)]; }
        void write(T v) noexcept
        {
            line[static_cast<std::size_t>(position)] = v;
            if (++position >= length)
                position = 0;
        }
    };

    T damp(T e, int channel) noexcept;
    static void smooth(T& current, T target, T& increment) noexcept;
    static T amountGain(double db);
    static T sizeFactor(double ms);

    ratereducer<T> reducer;
    double kernelRate = 0.0;
    int tapCount = 0;
    int leftDelay[128] {}, rightDelay[128] {};
    T leftGain[128] {}, rightGain[128] {}, leftReading[128] {}, rightReading[128] {};
    tapbuffer A, B;
    fixeddelay D1, D2, D3, D4;
    T wetScale = T(3) / T(7);
    genfilter<T> shelf;
    bool enabled = false;
    T amount = T(0), amountTarget = T(0), amountIncrement = T(0);
    T size = T(0), sizeTarget = T(0), sizeIncrement = T(0);
};
