/*
 * Turns a measured level ratio into factors for three gain controls, applies them within the
 * controls' range and decides when measuring may stop. gainStepFactors or responsePassFactors give
 * the factors, and moveGains applies them; hardwareRatioStep alone keeps state between passes.
 */
#include "common/profiler/kyp_gainfit.h"

#include <algorithm>
#include <cmath>

namespace kyp
{
std::optional<gainFactors> gainStepFactors(generation g, int channel, double p, double s, double m, double correction)
{
    const bool v3 = g == generation::v3;
    const bool twoControls =
        v3 ? (channel == 0 || channel == 1 || channel == 3 || channel == 5) : (channel == 0 || channel == 1);
    const bool threeControls = v3 ? (channel == 2 || channel == 4) : (channel == 2 || channel == 3);
    double k = 1.0;
    if (twoControls)
    {
        k = m + p;
        // With the controls in use all at 0 the exponent 1 / k would be undefined, so equal shares
        // of 0.5 are taken.
        if (k == 0.0)
            p = m = 0.5, k = 1.0;
    }
    else if (threeControls)
    {
        k = s + p + m;
        if (k == 0.0)
            p = s = m = 0.5, k = 1.5;
    }
    // The root 1 / k makes the powers of the k controls multiply back to the correction. Shares of
    // 0.5 and 0.5 with a correction of 4 give k = 1 and P = M = 2.
    const double gain = k > 0.0 && correction > 0.0 && std::isfinite(correction) ? std::pow(correction, 1.0 / k) : 1.0;
    const double P = std::pow(gain, p), S = std::pow(gain, s), M = std::pow(gain, m);
    const auto f = [](double x) { return static_cast<float>(std::isfinite(x) ? x : 1.0); };
    const bool sharedV1 = ! v3 && (channel == 2 || channel == 3);
    const bool sharedV3 = v3 && (channel == 2 || channel == 3 || channel == 4);
    if (sharedV1 || sharedV3)
    {
        // The geometric mean gives the controls one common factor. In v3 the secondary and master
        // get weakened powers of it: q = 2 becomes 2, 1.68 and 1.09.
        const double q = std::cbrt(M * S * P);
        return sharedV1 ? gainFactors { f(q), f(q), f(q) }
                        : gainFactors { f(q), f(std::pow(q, 0.75)), f(std::pow(q, 0.125)) };
    }
    if (! v3 && (channel == 0 || channel == 1))
        return gainFactors { f(P), 1.0f, f(M) };
    if (v3 && (channel == 0 || channel == 1 || channel == 5))
        return gainFactors { f(P), 1.0f, f(std::pow(M, 0.125)) };
    return std::nullopt;
}

std::optional<gainFactors> responsePassFactors(generation g, int channel)
{
    if (g == generation::v1 && (channel == 2 || channel == 3))
        return gainFactors { 1.0f, 1.0f, 0.5f };
    // Factors of 1 are not the same as none: moveGains still runs and raises a control at 0 to
    // 0.005.
    if (g == generation::v3 && (channel == 2 || channel == 4))
        return gainFactors { 1.0f, 1.0f, 1.0f };
    return std::nullopt;
}

double controlValue(const juce::var& moduleValue)
{
    // An integer value is not a double either and also reads as 0.5.
    if (! moduleValue.isDouble())
        return 0.5;
    const double v = static_cast<double>(moduleValue);
    return std::isfinite(v) ? v : 0.5;
}

gainMove moveGains(double oldPrimary, double oldSecondary, double oldMaster, const gainFactors& f)
{
    const auto limited = [](double v) { return std::clamp(std::isfinite(v) ? v : 0.5, 0.005, 1.0); };
    const double oP = limited(oldPrimary), oS = limited(oldSecondary), oM = limited(oldMaster);
    gainMove move;
    move.primary = limited(f.primary * oP);
    move.secondary = limited(f.secondary * oS);
    move.master = limited(f.master * oM);
    // The ratio uses the limited values. Controls of 0.4, 0.5 and 0.8 with factors 2, 1 and 2 end
    // at 0.8, 0.5 and 1, which gives 2.5 and not 4.
    move.achievedRatio = (move.secondary * move.primary * move.master) / (oS * oP * oM);
    const auto high = [](double v) { return v >= 0.99; };
    const auto low = [](double v) { return v < 0.01; };
    // A secondary control that is not being moved has no say in the limit.
    if (std::fabs(f.secondary - 1.0f) < 0.001f)
        move.atLimit = (high(move.primary) && high(move.master)) || (low(move.primary) && low(move.master));
    else
        move.atLimit = (high(move.primary) && high(move.secondary) && high(move.master))
                       || (low(move.primary) && low(move.secondary) && low(move.master));
    return move;
}

// previous is negative until the first result. Ratios c of 1.1 and then 0.95 give 1.77 and, as 1
// is crossed, 0.95 cubed = 0.857; from then on the cube is used.
double hardwareRatioStep::next(float c)
{
    double r = std::pow(static_cast<double>(c), firstPass ? 6.0 : 3.0);
    if (previous >= 0.0f && ! firstPass)
        return r;
    if (previous >= 0.0f && firstPass && ((r > 1.0 && previous < 1.0f) || (r < 1.0 && previous > 1.0f)))
    {
        firstPass = false;
        r = std::pow(static_cast<double>(c), 3.0);
    }
    previous = static_cast<float>(r);
    return r;
}

// Passes count from 1, so v1 channels other than 0 are measured after passes 1 and 2 and are done
// at pass 3.
bool prerecordingDone(generation g, int channel, int pass)
{
    if (g == generation::v1)
        return channel == 0 || pass >= 3;
    return channel == 0 || channel == 3 || ((channel == 2 || channel == 4 || channel == 5) && pass >= 15)
           || (channel == 1 && pass >= 4);
}
}   // namespace kyp
