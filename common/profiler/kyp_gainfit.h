#pragma once
#include <juce_core/juce_core.h>

#include <optional>

// The profiler's gain fitting between its dynamics passes: how a measured level ratio is
// spread over the modelled amplifier's three gain controls, and how those are moved and
// limited. Pure arithmetic; the circuit reads and sends the module values.
namespace kyp
{
enum class generation
{
    v1,
    v3
};

struct gainFactors
{
    float primary = 1.0f, secondary = 1.0f, master = 1.0f;
};

// The factors of one gain step for a correction G on channel, with the exponent shares p,
// s and m of the three controls; none for a channel that has no step.
std::optional<gainFactors> gainStepFactors(generation g, int channel, double p, double s, double m, double correction);

// The factors of the adjustment before the response pass; none for other channels.
std::optional<gainFactors> responsePassFactors(generation g, int channel);

// A control value as the fitting reads it: a double module value, else 0.5.
double controlValue(const juce::var& moduleValue);

struct gainMove
{
    double primary, secondary, master;   // the new control values, within 0.005 .. 1
    double achievedRatio;                // new over old product, finite
    bool atLimit;                        // the controls can move no further this way
};

// Moves the old control values by the factors. Old values outside 0.005 .. 1 (0 among
// them) are taken at the nearest end of that range, so the achieved ratio stays finite.
gainMove moveGains(double oldPrimary, double oldSecondary, double oldMaster, const gainFactors& f);

// The level ratio of a test-tone run after each dynamics pass, from the dynamics ratio c:
// c^6 while the coarse step holds, c^3 once a pass has crossed 1.
struct hardwareRatioStep
{
    bool firstPass = true;
    float previous = -1.0f;

    double next(float c);
};

// True when a run with a plain recording needs no (further) level measurement.
bool prerecordingDone(generation g, int channel, int pass);
}   // namespace kyp
