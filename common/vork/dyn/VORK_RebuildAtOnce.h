#pragma once
#include "common/vork/core/VORK_Core.h"

// A mono core whose settings carry the pending rate and a reset flag: a prepare rebuilds
// the channel for the new rate at once, so the samples before the first tick do not run on
// the previous design. The core supplies `updateChannel(period)`, and `settingsChanged()`
// for the tick given here or a `controlUpdate()` of its own.
template <typename Derived, typename T>
class VORK_RebuiltMonoCore : public VORK_MonoCore<Derived, T>
{
public:
    void prepare(T newSampleRate) override
    {
        auto& core = static_cast<Derived&>(*this);
        core.settings.pendingRate = newSampleRate;
        core.settings.resetFlag = true;
        core.reset();
        core.updateChannel(4);
        this->startAtRate(newSampleRate);
    }

    void controlUpdate() noexcept
    {
        auto& core = static_cast<Derived&>(*this);
        if (this->controlTick() && core.settingsChanged())
            core.updateChannel(4);
    }
};
