#pragma once
#include "common/vork/core/VORK_Smoothing.h"
#include <cmath>
#include <cstdint>

// The low-frequency oscillator of the VORK modulation models: a phase accumulator with
// eight waveforms and two shape controls, ticked at the owner's control rate, and the
// tempo-sync rule that turns a note length into a rate.

struct VORK_Lfo
{
    using waveformFunction = float (*)(const VORK_Lfo&);

    float phase = 0.0f;       // 0..1
    float increment = 0.0f;   // per tick: rate / sample rate
    float width = 0.0f;
    float shape = 0.0f;
    waveformFunction waveform = nullptr;

    // Advances once and returns the waveform at the new phase, -1..+1.
    float tick() noexcept
    {
        phase += increment;
        if (phase > 1.0f)
        {
            phase -= 1.0f;
            // steps of a cycle or more, which one wrap does not bring back
            if (phase > 1.0f)
                phase -= std::floor(phase);
        }
        else if (phase < 0.0f)   // negative rates run the cycle backwards
            phase -= std::floor(phase);
        return waveform != nullptr ? waveform(*this) : 0.0f;
    }

    static waveformFunction waveformFor(std::uint8_t type) noexcept;
};

struct VORK_LfoSettings
{
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> type { std::uint8_t(0) };
    VORK_WatchedValue<float> rate { 1.0f };
    VORK_WatchedValue<float> width { 0.5f };
    VORK_WatchedValue<float> shape { 0.0f };

    void markAll() noexcept { sampleRate.changed = type.changed = rate.changed = width.changed = shape.changed = true; }
};

// Takes over the changed settings; never touches the phase.
void familyLfo(VORK_Lfo& lfo, VORK_LfoSettings& settings) noexcept;

float lfoParabolicSine(const VORK_Lfo& lfo) noexcept;
float lfoTriangle(const VORK_Lfo& lfo) noexcept;
float lfoRamp(const VORK_Lfo& lfo) noexcept;
float lfoPulse(const VORK_Lfo& lfo) noexcept;
float lfoPowerRamp(const VORK_Lfo& lfo) noexcept;
float lfoRampToTriangle(const VORK_Lfo& lfo) noexcept;
float lfoTrapezoid(const VORK_Lfo& lfo) noexcept;
float lfoCurvedTriangle(const VORK_Lfo& lfo) noexcept;

// Note lengths in beats, indexed by a model's iSyncIndex.
extern const float VORK_SyncDivisions[17];

// The rate in Hz of one cycle per note length at the tempo, held between the limits.
// Indexes above 16 and negative ones select four beats.
float syncedLfoRate(float tempo, std::int32_t index, float lowest, float highest) noexcept;

// The tempo-sync controls the modulation models share (fLFORate, iSync, iSyncIndex,
// fTempo); apply() answers whether the name was one of them and writes the rate.
struct VORK_TempoSync
{
    bool syncOn = false;
    std::int32_t syncIndex = 10;
    float freeRate = 0.0f;
    float tempo = 120.0f;

    bool apply(const juce::String& name, float value, float lowest, float highest,
               VORK_WatchedValue<float>& rate) noexcept;
    // The same, one control each (for declaration tables).
    void setFreeRate(float value, VORK_WatchedValue<float>& rate) noexcept;
    void setSyncOn(float value, float lowest, float highest, VORK_WatchedValue<float>& rate) noexcept;
    void setSyncIndex(float value, float lowest, float highest, VORK_WatchedValue<float>& rate) noexcept;
    void setTempo(float value, float lowest, float highest, VORK_WatchedValue<float>& rate) noexcept;
};
