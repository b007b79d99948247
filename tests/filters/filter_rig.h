#pragma once
#include "tests/circuits/circuit_rig.h"
#include "common/circuits/dsp/genfilter.h"
#include <random>
#include <vector>

// Helpers of the filter circuit tests: circuits made by type name, fed from a
// test-owned source, stepped with the functions they hand out.
namespace filterrig
{
inline const bool precisions[] = { false, true };
inline const char* precisionName(bool d) { return d ? "double" : "float"; }

struct history
{
    double x1[2], x2[2], y1[2], y2[2];
    bool operator==(const history&) const = default;
};

template <typename T>
history historyOf(const genfilter<T>& f)
{
    history h;
    for (int c = 0; c < 2; ++c)
    {
        h.x1[c] = f.x1[c];
        h.x2[c] = f.x2[c];
        h.y1[c] = f.y1[c];
        h.y2[c] = f.y2[c];
    }
    return h;
}

inline bool isZero(const history& h)
{
    for (int c = 0; c < 2; ++c)
        if (h.x1[c] != 0 || h.x2[c] != 0 || h.y1[c] != 0 || h.y2[c] != 0)
            return false;
    return true;
}

// A circuit with a source on its "In" pin.
struct fed
{
    std::unique_ptr<II_circuit> circuit;
    rig::source in;

    fed(const juce::String& type, bool doublePrecision, juce::ValueTree parameters = juce::ValueTree("circuit"))
        : circuit(rig::make(type, doublePrecision, parameters))
    {
        if (circuit == nullptr)
            ADD_FAILURE() << "cannot create " << type;
        else
            in.feed(*circuit, "In");
    }

    II_circuit& operator*() { return *circuit; }
    II_circuit* operator->() { return circuit.get(); }

    // One frame through the function the circuit hands out now.
    void step(bool mono, float l, float r)
    {
        in.set(l, r);
        circuit->getProcessFunction(mono)();
    }
    const float* out(int pin = 0) { return circuit->getOutputPin(pin)->value; }
};

inline std::vector<float> noise(int count, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> v((size_t) count);
    for (auto& x : v)
        x = d(gen);
    return v;
}
} // namespace filterrig
