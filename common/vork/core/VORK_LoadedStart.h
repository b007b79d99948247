#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"

// A VORK circuit whose core starts playing at the values the module re-sends after
// preparing it (a loaded preset), not at its built-in ones with a glide or crossfade
// toward them: while no sample has run since the preparation, the re-sent values are
// followed by one more preparation, which takes every value at once. A re-send while
// playing reaches the core as ordinary changes.
template <typename T, typename Core>
class VORK_LoadedStartCircuit : public VORK_CircuitWrapper<T, Core>
{
public:
    using Wrapper = VORK_CircuitWrapper<T, Core>;
    using Wrapper::Wrapper;

    void updateFromParameters() override
    {
        Wrapper::updateFromParameters();
        unplayed = true;
    }

    void applyAllParameters() override
    {
        Wrapper::applyAllParameters();
        if (unplayed)
            this->underLock([this] { this->core.prepare(this->preparedRate()); });
    }

    processFunction getProcessFunction(bool mono) override
    {
        return mono ? makeProcessFunction<VORK_LoadedStartCircuit, &VORK_LoadedStartCircuit::playMono>(this)
                    : makeProcessFunction<VORK_LoadedStartCircuit, &VORK_LoadedStartCircuit::playStereo>(this);
    }

    blockFunction getBlockFunction(bool) override
    {
        return makeBlockFunction<VORK_LoadedStartCircuit, &VORK_LoadedStartCircuit::playBlock>(this);
    }

private:
    void playBlock(float* left, float* right, int count)
    {
        if (count > 0)
            unplayed = false;
        Wrapper::processBlock(left, right, count);
    }
    void playMono()
    {
        unplayed = false;
        Wrapper::processMono();
    }
    void playStereo()
    {
        unplayed = false;
        Wrapper::processStereo();
    }

    bool unplayed = false;   // prepared, and no sample run since
};
