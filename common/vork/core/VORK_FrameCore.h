#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cmath>
#include <cstdint>

// The frame of a core with one stereo engine run a frame at a time: Derived has
// frameEngine() (processFrame(left, right)), needsUpdate() and update(period), the
// rebuild of every fourth sample when a control moved, and its parameterTable().
template <typename Derived>
class VORK_StereoFrameCore : public DigitalFXCore<float>
{
public:
    // A mono sample runs through both sides; their mean is kept.
    void processMono(float& sample) override
    {
        controlStep();
        float l = sample, r = sample;
        self().frameEngine().processFrame(l, r);
        sample = (l + r) * 0.5f;
    }

    void processStereo(float& left, float& right) override
    {
        controlStep();
        self().frameEngine().processFrame(left, right);
    }

    // A value that is not a number would stay in the engine until its next rebuild.
    void setParameter(const juce::String& name, float value) override
    {
        vorkSetFinite(self(), Derived::parameterTable(), name, value);
    }

protected:
    Derived& self() noexcept { return static_cast<Derived&>(*this); }

private:
    void controlStep() noexcept
    {
        if (controlTick() && self().needsUpdate())
            self().update(4);
    }
};

// The first checks of a control tick that rebuilds on a new rate or mode: a raised
// sample-rate flag counts even at an unchanged rate (every prepare rebuilds, so a
// prepared core is the same as a new one), then the mode, compared exactly.
inline bool vorkRateOrModeMoved(VORK_WatchedValue<float>& sampleRate, VORK_WatchedValue<std::uint8_t>& mode) noexcept
{
    sampleRate.changed = sampleRate.changed || std::fabs(sampleRate.target - sampleRate.current) > vorkEpsilon<float>;
    if (sampleRate.changed)
        return true;
    mode.changed = mode.target != mode.current;
    return mode.changed;
}

// A stereo-frame core whose engine (reserve(fs), reset()) gets its room at prepare,
// under the caller's lock, not at the control tick; Derived also has `settings` with a
// watched sampleRate. An unusable rate keeps the present one.
template <typename Derived>
class VORK_ReservedFrameCore : public VORK_StereoFrameCore<Derived>
{
public:
    void prepare(float newSampleRate) override
    {
        auto& d = this->self();
        const float fs = newSampleRate > 0.0f && std::isfinite(newSampleRate) ? newSampleRate : this->sampleRate;
        d.settings.sampleRate.set(fs);
        d.frameEngine().reserve(fs);
        d.frameEngine().reset();
        // Configured for the new rate at once, so that the samples before the first tick
        // do not run on the old rate's delays; the tick still rebuilds from the values
        // that are re-sent after a prepare, taking them over whole.
        d.update(4);
        d.settings.sampleRate.changed = true;
        this->startAtRate(fs);
    }

    // The signal state as a prepare at the rate in use leaves it: the room is in place, so
    // nothing allocates.
    void reset() override { prepare(this->sampleRate); }
};
