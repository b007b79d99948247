#pragma once
#include "tests/spice/netlisttesthelpers.h"
#include "common/spice/kernels/kernelselect.h"
#include "common/spice/transfercurve.h"
#include <cmath>

// A definition with the given kind and presence flags, pins listed as the builders do.
inline definitionBuilder shapeDefinition(int kind, bool inB, bool outB, bool outC, bool outD, bool outE,
                                         bool direct = false)
{
    return [=](spicedefinition& d) {
        d.m_kind = kind;
        d.m_hasInA = true;
        d.m_hasInB = inB;
        d.m_hasOutA = true;
        d.m_hasOutB = outB;
        d.m_hasOutC = outC;
        d.m_hasOutD = outD;
        d.m_hasOutE = outE;
        d.m_hasDirectInA = d.m_hasDirectInB = direct;
        d.m_inputPins.add("InA");
        if (inB)
            d.m_inputPins.add("InB");
        d.m_inputPins.add("VPP");
        if (direct)
            d.m_inputPins.addArray({ "DirectInA", "DirectInB" });
        d.m_outputPins.add(outE ? "OutE" : (outC ? "OutC" : "OutA"));
        if (outB && ! outE)
            d.m_outputPins.add(outD ? "OutD" : "OutB");
    };
}

// Makes a path filter a plain gain g (order 0): a design without roots fitted to one point.
inline void setGain(spicepathfilter& f, double g, double fs = 48000.0)
{
    const bool ok = f.setFromPoleZero(fs, {}, { 100.0 }, { pzComplex(g, 0.0) }, 0);
    ASSERT_TRUE(ok);
    f.commitDesign(0);
}

// A straight-line curve y = slope x + offset over [-20, 20].
template <typename T>
void setLine(alut<T, 256>& curve, double slope, double offset)
{
    std::vector<double> x { -20.0, -5.0, 0.0, 5.0, 20.0 }, y;
    for (double v : x)
        y.push_back(slope * v + offset);
    ASSERT_NE(fitTransferCurve(curve, x, y, 0x10, 0.0f, nullptr), 1);
}

// A soft curve y = limit tanh(x / limit), Akima-fitted on knots a quarter apart from
// first / 4 to last / 4.
template <typename T>
void setSoftCurve(alut<T, 256>& curve, double limit = 3.0, int first = -60, int last = 60)
{
    std::vector<double> x, y;
    for (int i = first; i <= last; ++i)
    {
        x.push_back(i * 0.25);
        y.push_back(limit * std::tanh(i * 0.25 / limit));
    }
    ASSERT_NE(fitTransferCurve(curve, x, y, 0x08, 0.0f, nullptr), 1);
}

// Input pairs the test writes, wired to the circuit's input pins.
struct testInputs
{
    float pins[8][2] {};

    template <typename C>
    void wire(C& c)
    {
        for (int i = 0; i < 8; ++i)
            c.inputs[i].value = pins[i];
    }
};

template <typename C>
void runOnce(C& c, bool mono)
{
    const auto f = c.getProcessFunction(mono);
    f();
}
