#pragma once
#include "common/circuits/dsp/polefilter.h"
#include <vector>

// Poles and zeros of one analysed signal path, rad/s, each complex root given once.
struct spiceroots
{
    std::vector<pzComplex> poles;
    std::vector<pzComplex> zeros;
};

// A signal-path filter of a netlist model: the shared pole/zero filter with the design
// entry points of the analyses. Its coefficient glide advances once per sample frame (on
// the channel-0 call), like the crossfade, so a stereo or four-channel kernel glides at
// the same speed as a mono one.
// The roots without the pole/zero pairs that coincide to a part in 10^4: modes of a network
// that the path does not see (a driving stage's inner nodes behind its tube), which the
// simulator reports as a pole and a zero. Together they change the response by less than
// that part anywhere; left in, their rounding shows near them and they take sections.
inline spiceroots withoutCommonRoots(const spiceroots& roots)
{
    spiceroots out { roots.poles, {} };
    for (const auto& z : roots.zeros)
    {
        auto match = out.poles.end();
        for (auto p = out.poles.begin(); p != out.poles.end(); ++p)
            if (std::abs(*p - z) <= 1e-4 * std::abs(*p)
                && (match == out.poles.end() || std::abs(*p - z) < std::abs(*match - z)))
                match = p;
        if (match != out.poles.end() && std::abs(z) > 0.0)
            out.poles.erase(match);
        else
            out.zeros.push_back(z);
    }
    return out;
}

class spicepathfilter : public polefilter<double, 24>
{
public:
    using base = polefilter_base<double, 24, 2>;
    using base::mapToDigital;

    bool accepted = false;          // the last design met the gain-fit tolerance
    double lastDeviation = 1.0;     // deviation of the last design; 0 without reference points

    // Designs the working set from a pole/zero result and the path's small-signal response
    // (one complex value per frequency in Hz). True when the design was accepted; a design
    // with more poles than the sections hold is never accepted, so the running filter stays.
    bool setFromPoleZero(double sampleRate, const spiceroots& roots, const std::vector<double>& frequencies,
                         const std::vector<pzComplex>& responses, int attempt)
    {
        const auto reduced = withoutCommonRoots(roots);
        accepted = loadFromAnalysis(sampleRate, reduced.poles, reduced.zeros, frequencies, responses, attempt);
        lastDeviation = deviation;
        return accepted;
    }

    // The design step of one attempt k (the phaser table drives it directly).
    bool mapToDigital(int k) { return base::setFromPoleZero(k); }

    // Publishes the accepted design: a crossfade over 0.9 s when the structure changed and
    // rampSamples > 0 (returns true), a glide over rampSamples frames, or at once.
    bool commitDesign(int rampSamples) { return commitCoefficients(rampSamples); }

    // A transition (crossfade or glide) is under way.
    bool inTransition() const noexcept { return counter > 0; }

    // The glide steps on the slot-0 call; the other slots take the glide-free step.
    spicepathfilter() { rampOnFirstSlotOnly = true; }

    // This path on x and `other` on y (slot ch), one lane each when both are steady with the
    // same pole count; the same result as the two process calls.
    __attribute__((always_inline)) void processTwin(spicepathfilter& other, double& x, double& y, int ch) noexcept
    {
        base::processTwin(other, x, y, ch);
    }

    // Clears the running histories (the coefficients stay).
    void clearState() noexcept
    {
        nodeHistory* const active = history();
        for (int j = 0; j < maxNodes; ++j)
            active[j] = {};
        for (auto& h : incomingHistory)
            h = {};
    }
};

// The pass-through filter of a model that carries the output clamp bound of the clipper
// and op-amp kernels. It is never designed.
template <typename T>
class polefilter_flat
{
public:
    T clampLimit = (T) 4.5;

    double process(double x, int) const noexcept { return x; }
};
