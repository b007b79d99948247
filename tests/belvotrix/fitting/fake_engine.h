/*
 * Records a synthetic level series and flat responses, then serves them to a fitter through its
 * callbacks and keeps what the fitter sends back. Drive, bias, top and silent are read by
 * record(), so they must be set before it; install() then connects the fitter. The callbacks hold
 * a pointer to the engine, which must stay in place and outlive the fitter's use of them.
 */
#pragma once

// A capture engine without hardware for the fitter's tests and benchmark.

#include "belvotrix/fitting/profiler.h"

#include <cmath>
#include <vector>

namespace fitfixture
{
using qevTQ::TQProfiler_mkI;
using qevTQ::fit::StimCapTestResult;
constexpr float rate = 48000;
constexpr uint32_t frameSize = 1024;

// A capture engine without hardware: its "amplifier" is a distortion stage of known
// drive and bias; it answers the fitter's callbacks from the results it recorded.
struct FakeEngine
{
    // Hides the namespace constant of the same name, hence the qualified initialiser.
    uint32_t frameSize = fitfixture::frameSize;
    float drive = 300, bias = -0.0005f;
    // Silences the stage's input, not its output; the bias still acts.
    bool silent = false;
    float top = -39;   // the loudest level: where this drive is still told apart from a harder one
    qevTQ::fit::StimCapResults<float> results;
    qevTQ::WHModelSettings<float> playing;
    int updates = 0;
    std::vector<qevTQ::fit::TQStimCap_Test<float>> requested;

    qevTQ::fitting::FftFrame analyse(const std::vector<float>& x, uint32_t k) const
    {
        qevTQ::fitting::FftFrame f;
        f.prepare(rate, frameSize, 7);
        f.analyse(x.data());
        f.measureHarmonics(k);
        return f;
    }

    // Each call builds a new stage, so no filter or other state passes from one level to the next.
    // k whole cycles fill the frame.
    std::vector<float> amplifier(float amplitude, uint32_t k) const
    {
        qevTQ::DistortionSettings<float> s;
        s.distortionDrive = drive;
        s.distortionBias = bias;
        s.distortionMix = 0;
        s.distortionAntialiased = false;
        qevTQ::GenericDistortion<float> d;
        d.settings = &s;
        d.prepare(rate);
        std::vector<float> out(frameSize);
        for (uint32_t i = 0; i < frameSize; ++i)
        {
            const float x = silent ? 0.0f : amplitude * float(std::sin(2 * M_PI * k * i / frameSize));
            out[i] = d.processSample(x);
        }
        return out;
    }

    void record()
    {
        const auto k = qevTQ::fitting::snapToBin(1000, frameSize, rate);
        StimCapTestResult<float> levels;
        levels.state = 1;
        // The default top gives 13 levels, -75 to -39 dB. A top off the 3 dB grid ends below it:
        // -21.5 stops at -24.
        for (float db = -75; db <= top + 0.01f; db += 3)
        {
            qevTQ::fit::StimCapStep step;
            step.levelDb = db;
            step.amplitude = std::pow(10.0f, db / 20);
            step.requestedHz = 1000;
            step.snappedHz = k.frequency;
            step.bin = k.bin;
            levels.data.steps.push_back(step);
            levels.data.frames.push_back(analyse(amplifier(step.amplitude, k.bin), k.bin));
        }
        results[9] = levels;
        StimCapTestResult<float> flat;
        flat.state = 1;
        // 31 points, from 20 Hz to about 16.2 kHz, all at 0 dB and so at a linear level of 1.
        for (float f = 20; f < 20000; f *= 1.25f)
        {
            qevTQ::FirDesignPoint p;
            p.frequency = f;
            p.levelDb = p.normalisedLevelDb = 0;
            p.levelLinear = p.normalisedLevelLinear = 1;
            flat.response.push_back(p);
        }
        results[21] = results[36] = flat;
    }

    void install(TQProfiler_mkI<float>& fitter)
    {
        fitter.setTestResultProvider([this](uint32_t kind) {
            const auto i = results.find(kind);
            // A kind that was not recorded yields a default result, which is also what a fitter
            // gets when record() was never called.
            return i == results.end() ? StimCapTestResult<float>() : i->second;
        });
        fitter.setTestSimulator([](uint32_t) { return false; });
        fitter.setModelUpdateNotifier([this](bool) { ++updates; });
        fitter.setMorphingParametersProvider([this](uint32_t) { return playing.state(); });
        // The written return type is needed: a deduced one would drop the reference, and the
        // fitter's changes would not reach playing.
        fitter.setModelParametersProvider([this](uint32_t) -> qevTQ::WHModelSettings<float>& { return playing; });
        fitter.setElapsedTimeProvider([](uint32_t) { return 0.0f; });
        fitter.setTestRequester([this](qevTQ::fit::TQStimCap_Test<float>& t) {
            requested.push_back(t);
            return true;
        });
    }
};

}   // namespace fitfixture
