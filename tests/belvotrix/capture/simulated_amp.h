#pragma once

// A software amplifier standing in for the device in the capture tests: gain, a one-pole
// low-pass, an optional tanh clipper and noise gate, a pure delay, interface noise and
// dropouts (the return muted over a range of samples).

#include "belvotrix/capture/captureresult.h"

#include <cmath>
#include <random>
#include <vector>

struct simulatedAmp
{
    int delay = 0;
    float gain = 1.0f;
    float lowpassHz = 0.0f;   // 0: no filter
    bool clip = false;
    float gateThreshold = 0.0f;   // inputs below it give silence (0: no gate)
    float noise = 0.0f;           // uniform noise amplitude added to the return
    int64_t muteFrom = -1, muteTo = -1;
    float rate = 48000.0f;

    float process(float x)
    {
        float y = x * gain;
        if (lowpassHz > 0.0f)
        {
            const float a = std::exp(-2.0f * float(M_PI) * lowpassHz / rate);
            state = (1.0f - a) * y + a * state;
            y = state;
        }
        if (clip)
            y = std::tanh(y);
        envelope = std::max(std::abs(x), envelope * 0.9995f);
        if (gateThreshold > 0.0f && envelope < gateThreshold)
            y = 0.0f;
        if (line.size() != size_t(delay) + 1)
            line.assign(size_t(delay) + 1, 0.0f);
        line[position] = y;
        position = (position + 1) % line.size();
        float out = line[position];   // written delay samples ago
        if (noise > 0.0f)
            out += noise * (std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng));
        if (t >= muteFrom && t < muteTo)
            out = 0.0f;
        ++t;
        return out;
    }

    // |H| of the low-pass at a frequency, in dB.
    double responseDb(double f) const
    {
        if (lowpassHz <= 0.0f)
            return 20.0 * std::log10(gain);
        const double a = std::exp(-2.0 * M_PI * lowpassHz / rate);
        const double w = 2.0 * M_PI * f / rate;
        const double re = 1.0 - a * std::cos(w), im = a * std::sin(w);
        return 20.0 * std::log10(gain * (1.0 - a) / std::sqrt(re * re + im * im));
    }

    std::vector<float> line;
    size_t position = 0;
    float state = 0.0f, envelope = 0.0f;
    int64_t t = 0;
    std::mt19937 rng { 7u };
};

// Drives a stage (anything with process(CloningBlock&)) in blocks of n with the amplifier
// closing the loop: the return of a block is the answer to the block before it, so the
// loop latency is the amplifier's delay plus one block.
template <typename Stage>
struct stageLoop
{
    Stage& stage;
    simulatedAmp& amp;
    int n = 64;
    std::vector<float> in0, ret, monitor, toAmp;
    qevTQ::CloningBlock block;
    int64_t samples = 0;

    stageLoop(Stage& s, simulatedAmp& a, int blockSize) : stage(s), amp(a), n(blockSize)
    {
        in0.assign(size_t(n), 0.0f);
        ret.assign(size_t(n), 0.0f);
        monitor.assign(size_t(n), 0.0f);
        toAmp.assign(size_t(n), 0.0f);
        block.in0 = in0.data();
        block.in1 = ret.data();
        block.out0 = monitor.data();
        block.out1 = toAmp.data();
        block.numSamples = uint32_t(n);
        block.command = 2;
    }

    int32_t step()
    {
        stage.process(block);
        for (int i = 0; i < n; ++i)
            ret[size_t(i)] = amp.process(toAmp[size_t(i)]);
        samples += n;
        return block.status;
    }

    // Runs until the status is one of the given ones or the time runs out; the last status.
    int32_t runUntil(std::initializer_list<int32_t> statuses, double seconds)
    {
        const int64_t limit = int64_t(seconds * amp.rate);
        int32_t s = 0;
        while (samples < limit)
        {
            s = step();
            for (int32_t w : statuses)
                if (s == w)
                    return s;
        }
        return s;
    }
};
