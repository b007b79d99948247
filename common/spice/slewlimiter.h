#pragma once
#include "common/circuits/dsp/genfilter.h"
#include <cmath>

// Bounds how fast an op-amp output may move, then band-limits it (10 Hz first-order
// high-pass, 20 kHz low-pass). The deck builder and the subcircuit expansion set the rate.
template <typename T>
class slewlimiter
{
public:
    double sampleRate = -2.0;
    double rate = 1e12;             // volts per second; 1e12 when limiting is off
    T stepLimit = 0, negStepLimit = 0;
    float inverseScale = 0.0f, stepScale = 0.0f;
    genfilter<double> highPass;     // only its first-order set is used
    genfilter<double> lowPass;
    double hpIn[2] { 0.0, 0.0 }, hpOut[2] { 0.0, 0.0 };
    T y[2] { 0, 0 };
    bool enabled = false;

    slewlimiter() { setRate(-1.0, -1.0, true); }

    // With keepExisting a limiter that already has a sample rate stays as it is.
    void setRate(double fs, double newRate, bool keepExisting)
    {
        if ((fs == sampleRate && newRate == rate) || (keepExisting && sampleRate > 0.0))
            return;
        rate = newRate > 0.0 ? newRate : 1e12;
        enabled = newRate > 0.0;
        if (! (fs > 0.0))
            fs = 44100.0;
        sampleRate = fs;
        y[0] = y[1] = 0;
        stepLimit = (T) (rate / fs);
        negStepLimit = -stepLimit;
        stepScale = (float) ((double) stepLimit * 0.6366197723675814);
        inverseScale = 1.0f / stepScale;
        highPass.setHighPass(fs, 10.0, 0.5);
        highPass.clearHistory();
        lowPass.setLowPass(fs, 20000.0, 0.7);
        lowPass.clearHistory();
        hpIn[0] = hpIn[1] = hpOut[0] = hpOut[1] = 0.0;
    }

    // Clears the held values and both filters' histories.
    void clearState() noexcept
    {
        y[0] = y[1] = 0;
        hpIn[0] = hpIn[1] = hpOut[0] = hpOut[1] = 0.0;
        highPass.clearHistory();
        lowPass.clearHistory();
    }

    // One sample of channel c (0 or 1).
    T process(T x, int c) noexcept
    {
        const T d = (x - y[c]) * (T) inverseScale;
        y[c] = y[c] + std::atan(d) * (T) stepScale;
        const double v = (double) y[c];
        double h = highPass.fb0 * v + highPass.fb1 * hpIn[c] + highPass.p * hpOut[c];
        h = genfilter<double>::denormalGuard(h);
        hpIn[c] = v;
        hpOut[c] = h;
        return (T) lowPass.processSample(h, c);
    }
};
