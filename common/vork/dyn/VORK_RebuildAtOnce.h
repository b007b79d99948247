#pragma once
#include "common/vork/core/VORK_Core.h"

// A mono core whose settings carry the pending rate and a reset flag: a prepare rebuilds
// the channel for the new rate at once, so the samples before the first tick do not run on
// the previous design. The core supplies `updateChannel(period)`, and `settingsChanged()`
// for the tick given here or a `controlUpdate()` of its own; a reset is such a prepare at
// the rate in use.
template <typename Derived, typename T>
class VORK_RebuiltMonoCore : public VORK_MonoCore<Derived, T>
{
public:
    void prepare(T newSampleRate) override
    {
        auto& core = static_cast<Derived&>(*this);
        core.settings.pendingRate = newSampleRate;
        core.settings.resetFlag = true;
        core.clearState();
        core.updateChannel(4);
        this->startAtRate(newSampleRate);
    }

    // The signal state as a prepare at the rate in use leaves it (nothing allocates).
    void reset() override { prepare(this->sampleRate); }

    // The histories cleared; a core with more to clear gives its own.
    void clearState() noexcept { VORK_MonoCore<Derived, T>::reset(); }

    void controlUpdate() noexcept
    {
        auto& core = static_cast<Derived&>(*this);
        if (this->controlTick() && core.settingsChanged())
            core.updateChannel(4);
    }
};
