#pragma once
#include "common/circuits/dsp/alut.h"
#include "common/circuits/dsp/mathkernel.h"
#include <cmath>

// The output transformer of the push-pull power stages: a leaky flux integrator, an odd
// saturation curve and a differentiator.
template <typename T>
class irontransformer : public mathkernel
{
public:
    T flux[2] { 0, 0 };
    T previous[2] { 0, 0 };
    T inputGain = (T) 0.0001, outputGain = (T) 10000, leak = 1;
    // a step's flux and curve value where its caller commits them only once it knows them final
    // (the power stage's fused loop, whose trials read the state as it was before the step)
    T stepFlux = 0, stepCurve = 0;
    alut<T, 512> curve;

    // Leak factor, gains and saturation curve for a sample rate. A saturation that is not
    // above 0 would divide by zero and a negative leakage would let the flux grow without
    // bound, so both are held to the nearest safe value.
    void setup(double fs, double saturation, double leakage)
    {
        if (! (saturation > 0.0) || ! std::isfinite(saturation))
            saturation = saturation > 0.0 ? 1e6 : 0.001;
        if (! (leakage >= 0.0))
            leakage = std::isnan(leakage) ? 1.0 : 0.0;
        if (! std::isfinite(leakage))
            leakage = 1.0;
        if (! (fs > 0.0))
            fs = 44100.0;
        leak = (T) std::pow(0.5, 19.0 * leakage / fs);
        inputGain = (T) (saturation * 0.0001);
        outputGain = (T) 1 / inputGain;
        flux[0] = flux[1] = previous[0] = previous[1] = 0;

        curve.clear();
        double x = 0.0, y = 0.0;
        while (x < 400.0)
        {
            curve.addPoint(x, y);
            y += 100.0 * std::exp(-0.02 * (x - 5.0) * (x - 5.0)) + 100.0 / (0.05 * x + 5.0);
            x += x <= 40.0 ? 1.0 : (x <= 80.0 ? 2.0 : (x <= 200.0 ? 4.0 : 16.0));
        }
        curve.buildSpline(alut<T, 512>::rescaleInput | alut<T, 512>::akima | alut<T, 512>::extendLinear, 0.0f);
    }

    T process(T x, int c) noexcept
    {
        T a;
        const T result = respond(x, flux[c], previous[c], flux[c], a);
        previous[c] = a;
        return result;
    }

    // The step from a given state, its flux and curve value returned (a feedback loop
    // tries several inputs before it takes one).
    // zero (if given): a 0 in memory for the sign's test, which the empty asm makes opaque so that
    // the compare reads it there (the constant 0 was made in a register for every test)
    T respond(T x, T fluxBefore, T previousBefore, T& fluxAfter, T& curveAfter, T* zero = nullptr) noexcept
    {
        T s = fluxBefore + x * inputGain;
        s = s * leak;
        if (zero != nullptr)
            asm("" : "+m"(*zero));
        const T a = s >= (zero != nullptr ? *zero : T(0)) ? curve.evaluate(s) : -curve.evaluate(-s);
        fluxAfter = s;
        curveAfter = a;
        return (a - previousBefore) * outputGain;
    }

    void renderImage(juce::Array<mathkernelImage>&, int, int) override {}
    void getCurve(double& from, double& to, std::vector<double>& values) override { curve.getCurve(from, to, values); }
};

// The modulation state of the phaser stage: an LFO over a 1000-entry table of first-order
// all-pass coefficients, up to 16 stages per channel and feedback into one stage.
template <typename T>
struct phaserstate
{
    static constexpr int tableSize = 1000;
    static constexpr int maxStages = 16;

    struct entry
    {
        T a = 0, b = 0;
        T spare[2] { 0, 0 };     // for the sweep set-up only
    };
    struct stage
    {
        T lastIn = 0, lastOut = 0, olderIn = 0, olderOut = 0;
    };

    entry table[tableSize];
    double phase = 0.0, phaseIncrement = 0.0;
    float triangle = 0.0f, triangleStep = 0.0f;
    int stages = 0;
    stage history[2][maxStages];
    alut<double, 42> positionTable, sweepTable;     // filled by the phaser sweep analysis
    T depth = 0, centre = 0;
    int feedbackStage = 0;
    T feedback = 0;
    T feedbackIn[2][maxStages] {};

    void setStages(int n) noexcept { stages = n < 1 ? 1 : (n > maxStages ? maxStages : n); }

    void setFeedback(int stageIndex, T amount) noexcept
    {
        feedback = std::isfinite((double) amount) ? amount : T(0);
        if (stageIndex != feedbackStage)
        {
            feedbackStage = stageIndex < 0 ? 0 : (stageIndex > maxStages - 1 ? maxStages - 1 : stageIndex);
            for (auto& ch : feedbackIn)
                for (auto& v : ch)
                    v = 0;
        }
    }

    // LFO speed from a rate in Hz; a rate that is not a finite number stops the LFO. The
    // triangle keeps the direction it had.
    void setRate(double hz, double fs) noexcept
    {
        if (! std::isfinite(hz) || ! (fs > 0.0))
            hz = 0.0;
        phaseIncrement = hz * 6.28 / (fs > 0.0 ? fs : 44100.0);
        const float step = (float) (4.0 * hz / (fs > 0.0 ? fs : 44100.0));
        triangleStep = triangleStep < 0.0f ? -step : step;
    }

    // Sweep positions (0..1 of the table) of the two ends; clamped so the table lookup
    // stays inside.
    void setSweep(double from, double to) noexcept
    {
        auto clampPos = [](double v) { return std::isnan(v) ? 0.5 : (v < 0.01 ? 0.01 : (v > 0.99 ? 0.99 : v)); };
        const double a = clampPos(from), b = clampPos(to);
        const double lo = a < b ? a : b, hi = a < b ? b : a;
        centre = (T) ((lo + hi) / 2.0);
        depth = (T) ((hi - lo) / 2.0);
    }

    void process(T& left, T& right, bool sine, int channels) noexcept
    {
        double v;
        if (sine)
        {
            v = std::sin(phase) * (double) depth + (double) centre;
            phase += phaseIncrement;
        }
        else
        {
            const float p = triangle + triangleStep;
            float t;
            if (triangleStep > 0.0f && p >= 1.0f)
            {
                triangle = 1.0f;
                triangleStep = -triangleStep;
                t = 1.0f;
            }
            else if (! (triangleStep >= 0.0f) && ! (p > -1.0f))
            {
                triangle = -1.0f;
                triangleStep = -triangleStep;
                t = -1.0f;
            }
            else
            {
                triangle = p;
                t = p;
            }
            v = (double) ((T) t * depth + centre);
        }
        float x = (float) v * 1000.0f;
        // a position outside the table (never with the clamped sweep) reads its edge
        if (! (x >= 0.0f))
            x = 0.0f;
        if (x > (float) (tableSize - 1) - 0.001f)
            x = (float) (tableSize - 1) - 0.001f;
        const float h = std::floor(x);
        const float f = x - h;
        const int i = (int) h;
        const T ft = (T) f, wt = (T) (1.0f - f);
        const T A = wt * table[i].a + ft * table[i + 1].a;
        const T B = wt * table[i].b + ft * table[i + 1].b;
        runChannel(left, 0, A, B);
        if (channels == 2)
            runChannel(right, 1, A, B);
    }

private:
    void runChannel(T& s, int ch, T A, T B) noexcept
    {
        for (int n = 0; n < stages; ++n)
        {
            auto& st = history[ch][n];
            const T u = s + feedbackIn[ch][n];
            const T y = A * st.lastIn + u + B * st.lastOut;
            st.olderIn = st.lastIn;
            st.olderOut = st.lastOut;
            st.lastIn = u;
            st.lastOut = y;
            // the table holds the section without its gain: (1 - z^-1 / p) / (1 - p z^-1) has
            // gain 1 / p, so the section's output is scaled by p (= B) to stay an all-pass
            s = B * y;
        }
        feedbackIn[ch][feedbackStage] = s * feedback;
    }
};
