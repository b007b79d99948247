#pragma once
#include <gtest/gtest.h>
#include "common/circuits/II_circuit.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/decibels.h"
#include "common/circuits/dsp/avxcopies.h"
#include "tests/support/ci_prerequisite.h"
#include "tests/support/juce_printers.h"
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

// Helpers for tests of registered circuit types: creation by name, preparation as the
// module does it, and a small hand-built network that orders and runs its circuits
// the way a module does (upstream walk from the main output, run inputs first).
namespace rig
{
inline std::unique_ptr<II_circuit> make(const juce::String& type, bool doublePrecision,
                                        juce::ValueTree parameters = juce::ValueTree("circuit"), int id = 1)
{
    registerAllCircuitTypes();
    return std::unique_ptr<II_circuit>(doublePrecision ? createCircuitDouble(type, id, parameters, nullptr, nullptr)
                                                       : createCircuitFloat(type, id, parameters, nullptr, nullptr));
}

// The module's preparation steps that matter for a digital circuit.
inline void prepare(II_circuit& c, double rate = 48000.0)
{
    c.sampleRate = rate;
    c.prepareAtSampleRate();
    c.updateFromParameters();
}

// A value change as the module's controls make it while audio runs.
inline bool change(II_circuit& c, const juce::String& name, const juce::var& value)
{
    return c.setParameter(name, value, true, true);
}

// A test-owned signal source wired to a named input pin of a circuit.
struct source
{
    circuitOutputPort port;

    void feed(II_circuit& c, const juce::String& pin)
    {
        const auto label = "src:" + pin + ":" + juce::String((juce::pointer_sized_int) this);
        if (! c.setPinLabel(pin, label))
            ADD_FAILURE() << "no pin " << pin;
        c.connectInput(&port, label);
    }
    void set(float l, float r) { port.set(l, r); }
};

inline circuitOutputPort& out(II_circuit& c, int index = 0) { return *c.getOutputPin(index); }

// Sample i of channel ch of a signal that reaches a scaling's edges: a NaN, the infinities,
// signed zeros, subnormals and values whose products overflow, among ordinary ones. Fifteen
// values, so that each meets every lane of a vector of four or eight.
inline float edgeSample(int i, int ch)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    static const float values[] = { 0.5f,      -0.0f,  std::numeric_limits<float>::quiet_NaN(),
                                    0.0f,      inf,    -0.75f,
                                    1e-40f,    -inf,   3e38f,
                                    -1.4e-45f, -3e38f, 1.17e-38f,
                                    0.3f,      -1.0f,  2e-39f };
    return values[(i + 4 * ch) % (int) std::size(values)];
}

inline bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs f on the plain copy of the block code and on its AVX copy (dspHasAvx cleared, then set;
// restored after). A processor without AVX runs the plain copy only, which CI does not accept.
template <typename F>
void onEachCopy(F&& f)
{
    const bool had = dspHasAvx;
    for (bool avx : { false, true })
    {
        if (avx && ! dspCanRunAvx)
        {
            if (::testsupport::runningInCi())
                ADD_FAILURE() << "this processor cannot run the AVX copy (fails when CI=true)";
            continue;
        }
        SCOPED_TRACE(avx ? "AVX copy" : "plain copy");
        dspHasAvx = avx;
        f();
    }
    dspHasAvx = had;
}

// Runs one frame and returns output port `index`.
inline const float* step(processFunction f, II_circuit& c, int index = 0)
{
    f();
    return c.getOutputPin(index)->value;
}

struct network
{
    std::vector<std::unique_ptr<II_circuit>> circuits;
    std::vector<II_circuit*> table;          // processing order as the walk built it
    bool doublePrecision = false;

    II_circuit* add(const juce::String& type, juce::ValueTree parameters = juce::ValueTree("circuit"))
    {
        circuits.push_back(make(type, doublePrecision, parameters, (int) circuits.size() + 1));
        if (circuits.back() == nullptr)
            ADD_FAILURE() << "cannot create " << type;
        return circuits.back().get();
    }

    // Pin labels as a "nodemap" gives them.
    void label(II_circuit* c, const juce::String& pin, const juce::String& net)
    {
        if (! c->setPinLabel(pin, net))
            ADD_FAILURE() << "no pin " << pin << " on " << c->getTypeName();
    }

    void wire()
    {
        for (auto& from : circuits)
            for (int o = 0; o < II_circuit::numPins; ++o)
            {
                const auto net = from->getOutputPinLabel(o);
                if (net.isEmpty())
                    continue;
                for (auto& to : circuits)
                    to->connectInput(from->getOutputPin(o), net);
            }
    }

    void prepare(double rate = 48000.0)
    {
        for (auto& c : circuits)
            rig::prepare(*c, rate);
    }

    II_circuit* find(const juce::String& type) const
    {
        for (auto& c : circuits)
            if (c->getTypeName() == type)
                return c.get();
        return nullptr;
    }

    bool contains(const II_circuit* c) const
    {
        for (auto* t : table)
            if (t == c)
                return true;
        return false;
    }

    // The module's ordering: a queue from the main output, each popped circuit's walk
    // appending to it, the module inputs last; process pairs fetched afterwards.
    void order()
    {
        for (auto& c : circuits)
            c->visited = false;
        table.clear();
        juce::Array<II_circuit*> queue;
        queue.add(find("moduleoutput"));
        while (! queue.isEmpty())
        {
            auto* c = queue.removeAndReturn(0);
            table.push_back(c);
            c->collectUpstream(queue);
        }
        if (auto* in = find("moduleinput"))
            table.push_back(in);
        for (auto* c : table)
        {
            c->monoProcess = c->getProcessFunction(true);
            c->stereoProcess = c->getProcessFunction(false);
        }
    }

    // One block in place, as the module runs it.
    void process(float* left, float* right, int count, bool mono)
    {
        auto* in = find("moduleinput");
        auto* outCircuit = find("moduleoutput");
        in->setStreamPointers(left, right);
        outCircuit->setStreamPointers(left, right);
        for (int n = 0; n < count; ++n)
            for (auto it = table.rbegin(); it != table.rend(); ++it)
                (mono ? (*it)->monoProcess : (*it)->stereoProcess)();
    }
};
} // namespace rig
