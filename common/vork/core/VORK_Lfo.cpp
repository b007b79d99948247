/*
 * Evaluates the LFO waveforms, takes changed settings over into the running oscillator and turns
 * tempo and note length into a rate. VORK_TempoSync writes a watched rate; familyLfo derives the
 * phase increment from the rate in its settings and picks the function VORK_Lfo::tick calls. The
 * waveforms read the oscillator and keep no state, so a new type applies at the next tick without
 * disturbing the phase.
 */
#include "common/vork/core/VORK_Lfo.h"
#include <cmath>

namespace
{
// The bipolar ramp of the phase: 0..1 over the first half, -1..0 over the second.
inline float bipolar(float p) noexcept
{
    return p <= 0.5f ? p + p : (p - 1.0f) + (p - 1.0f);
}
}   // namespace

float lfoParabolicSine(const VORK_Lfo& lfo) noexcept
{
    // Two parabola halves approximate a sine: phase 0.125 gives s = 0.25 and 0.75 * 0.25 * 4 =
    // 0.75; the peak of 1 falls at phase 0.25.
    const float s = bipolar(lfo.phase);
    return (1.0f - std::fabs(s)) * s * 4.0f;
}

float lfoTriangle(const VORK_Lfo& lfo) noexcept
{
    const float p = lfo.phase;
    // The double fold starts the cycle at zero, rising: phase 0 gives t = 0.5 and output 0, phase
    // 0.25 gives 1, phase 0.75 gives -1.
    const float t = std::fabs(std::fabs(p + p - 0.5f) - 1.0f);
    return (t - 0.5f) + (t - 0.5f);
}

float lfoRamp(const VORK_Lfo& lfo) noexcept
{
    return bipolar(lfo.phase);
}

float lfoPulse(const VORK_Lfo& lfo) noexcept
{
    return lfo.width > lfo.phase ? 1.0f : -1.0f;
}

float lfoPowerRamp(const VORK_Lfo& lfo) noexcept
{
    const float s = bipolar(lfo.phase);
    const float S = lfo.shape;
    // At S = 0 both power factors are 1, leaving the plain ramp; at S = 1 this equals
    // lfoParabolicSine.
    return std::pow(1.0f - std::fabs(s), S) * (std::pow(4.0f, std::pow(S, 0.70710677f)) * s);
}

float lfoRampToTriangle(const VORK_Lfo& lfo) noexcept
{
    const float s = bipolar(lfo.phase);
    const float S = lfo.shape;
    const float c = S * 0.5f;
    // S = 0 makes c zero, but s stays within -1..1, so neither division by c is reached and the
    // ramp comes out. S = 1 gives a triangle.
    if (s > 1.0f - c)
        return (1.0f - s) / c;
    if (s >= c - 1.0f)
        return (S + 1.0f) * s;
    return -((s + 1.0f) / c);
}

// With S = 0 the edges have no length: the segments that divide by them are skipped,
// which leaves the plain pulse of duty W.
float lfoTrapezoid(const VORK_Lfo& lfo) noexcept
{
    const float p = lfo.phase, W = lfo.width, S = lfo.shape;
    // Width skews the edges through d, which vanishes at S = 0 and S = 1. At S = 0.5, W = 1 gives
    // rise 0.25 and fall 0; W = 0 gives the reverse.
    const float d = std::fabs(std::fabs(S - 0.5f) - 0.5f) * (W - 0.5f) * 0.5f;
    const float rise = S * 0.25f + d;
    const float fall = S * 0.25f - d;
    const float h = (1.0f - S) * (W - 0.25f) + 0.25f;
    const bool hasRise = rise > 0.0f, hasFall = fall > 0.0f;
    if (hasRise && p <= rise)
        return p / rise;
    if (p <= h)
        return 1.0f;
    if (hasRise && p <= h + rise)
        return std::fabs((p - h) / rise - 1.0f);
    if (hasFall && p <= h + rise + fall)
        return std::fabs((p - (h + rise)) / fall - 1.0f) - 1.0f;
    if (! hasFall || p <= 1.0f - fall)
        return -1.0f;
    return (p - (1.0f - fall)) / fall - 1.0f;
}

float lfoCurvedTriangle(const VORK_Lfo& lfo) noexcept
{
    const float p = lfo.phase;
    // Each quarter raises a base within 0..1 to e. S = 0 is the straight triangle; S = 1 lifts
    // phase 0.125 from 0.5 to 0.75.
    const float e = lfo.shape + 1.0f;
    if (p < 0.25f)
        return 1.0f - std::pow(1.0f - p * 4.0f, e);
    if (p < 0.5f)
        return 1.0f - std::pow((p - 0.5f) * 4.0f + 1.0f, e);
    if (p < 0.75f)
        return std::pow(1.0f - (p - 0.5f) * 4.0f, e) - 1.0f;
    return std::pow((p - 1.0f) * 4.0f + 1.0f, e) - 1.0f;
}

VORK_Lfo::waveformFunction VORK_Lfo::waveformFor(std::uint8_t type) noexcept
{
    switch (type)
    {
        case 1: return &lfoTriangle;
        case 2: return &lfoRamp;
        case 3: return &lfoPulse;
        case 4: return &lfoPowerRamp;
        case 5: return &lfoRampToTriangle;
        case 6: return &lfoTrapezoid;
        case 7: return &lfoCurvedTriangle;
        default: return &lfoParabolicSine;
    }
}

void familyLfo(VORK_Lfo& lfo, VORK_LfoSettings& s) noexcept
{
    // Must come first: the increment below divides by the sample rate taken over here, and the
    // raised flag recomputes it even if the LFO rate stood still.
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        s.type.changed = true;
        s.rate.changed = true;
    }
    if (s.type.changed)
    {
        s.type.takeOver();
        lfo.waveform = VORK_Lfo::waveformFor(s.type.current);
    }
    if (s.rate.changed)
    {
        s.rate.takeOver();
        lfo.increment = s.rate.current / s.sampleRate.current;
    }
    if (s.width.changed)
    {
        s.width.takeOver();
        lfo.width = s.width.current;
    }
    if (s.shape.changed)
    {
        s.shape.takeOver();
        lfo.shape = s.shape.current;
    }
}

const float VORK_SyncDivisions[17] = { 1.0f / 32.0f, 1.0f / 16.0f, 1.0f / 12.0f, 1.0f / 8.0f, 1.0f / 6.0f, 0.25f,
                                       1.0f / 3.0f,  0.5f,         2.0f / 3.0f,  0.75f,       1.0f,        4.0f / 3.0f,
                                       1.5f,         2.0f,         2.5f,         3.0f,        4.0f };

float syncedLfoRate(float tempo, std::int32_t index, float lowest, float highest) noexcept
{
    // The cast turns negative indexes into huge ones, so one comparison catches both ends. At
    // tempo 120, index 10 (one beat) lasts 500 ms, about 2 Hz.
    const auto i = static_cast<std::uint32_t>(index);
    const float division = VORK_SyncDivisions[i < 16u ? i : 16u];
    float rate = 999.99994f / ((60000.0f / tempo) * division);
    if (rate < lowest)
        rate = lowest;
    if (rate > highest)
        rate = highest;
    return rate;
}

void VORK_TempoSync::setFreeRate(float value, VORK_WatchedValue<float>& rate) noexcept
{
    freeRate = value;
    rate.set(value);
}

// Switching sync off returns to the stored freeRate; switching it on uses the tempo and index
// stored meanwhile.
void VORK_TempoSync::setSyncOn(float value, float lowest, float highest, VORK_WatchedValue<float>& rate) noexcept
{
    syncOn = value != 0.0f;
    rate.set(syncOn ? syncedLfoRate(tempo, syncIndex, lowest, highest) : freeRate);
}

// The bound keeps the integer conversion defined, and NaN fails it too. Fractions are cut toward
// zero: 7.9 selects index 7.
void VORK_TempoSync::setSyncIndex(float value, float lowest, float highest, VORK_WatchedValue<float>& rate) noexcept
{
    // out-of-range values select four beats, as negative ones do
    syncIndex = std::fabs(value) < 2.0e9f ? static_cast<std::int32_t>(value) : -1;
    if (syncOn)
        rate.set(syncedLfoRate(tempo, syncIndex, lowest, highest));
}

void VORK_TempoSync::setTempo(float value, float lowest, float highest, VORK_WatchedValue<float>& rate) noexcept
{
    tempo = value;
    if (syncOn)
        rate.set(syncedLfoRate(tempo, syncIndex, lowest, highest));
}

bool VORK_TempoSync::apply(const juce::String& name, float value, float lowest, float highest,
                           VORK_WatchedValue<float>& rate) noexcept
{
    if (name == "fLFORate")
        setFreeRate(value, rate);
    else if (name == "iSync")
        setSyncOn(value, lowest, highest, rate);
    else if (name == "iSyncIndex")
        setSyncIndex(value, lowest, highest, rate);
    else if (name == "fTempo")
        setTempo(value, lowest, highest, rate);
    else
        return false;
    return true;
}
