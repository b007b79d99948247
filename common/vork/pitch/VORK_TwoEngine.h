#pragma once
#include "common/vork/core/VORK_Core.h"
#include <cmath>
#include <cstdint>

// The life cycle of a pitch core with two engines, one a side: the left one is rebuilt
// at the control tick and the right one takes its settings, so both sides play alike; a
// mono signal runs through the left one. Derived has `controls` (sampleRate, delayMs),
// `sync`, parameterTable(), and as hooks sides() (the two engines), moved() (a control
// moved), rebuild(engine, period), copyToRight(), clearSides() (both engines silent) and
// runSide(engine, x), one sample through an engine.
template <typename T, typename Derived>
class VORK_TwoEngineCore : public DigitalFXCore<T>
{
public:
    void processMono(T& sample) override
    {
        controlStep();
        sample = self().runSide(self().sides()[0], sample);
    }

    void processStereo(T& left, T& right) override
    {
        auto& d = self();
        if (controlStep())
            d.copyToRight();
        left = d.runSide(d.sides()[0], left);
        right = d.runSide(d.sides()[1], right);
    }

    // The signal state as a prepare at the rate in use leaves it: the engines keep their
    // room from that prepare, so nothing allocates.
    void reset() override { self().prepare(this->sampleRate); }

    // The time and its sync rows are taken by the sync ahead of the table.
    void setParameter(const juce::String& name, T x) override
    {
        auto& d = self();
        if (std::isfinite(x) && ! d.sync.take(name, static_cast<float>(x), d.controls.delayMs))
            vorkSetDeclared(d, Derived::parameterTable(), name, x);
    }

protected:
    Derived& self() noexcept { return static_cast<Derived&>(*this); }

    // What the constructor does once the controls hold their start values: the declared
    // controls, the sync ("iSyncIndex", from manualMs, held within lowestMs .. highestMs)
    // and each engine built twice at a raised rate.
    void startEngines(float manualMs, float lowestMs, float highestMs)
    {
        auto& d = self();
        this->initialiseBase();
        this->declareParameters(Derived::parameterTable());
        d.sync.indexName = "iSyncIndex";
        d.sync.manualMs = manualMs;
        d.sync.lowestMs = lowestMs;
        d.sync.highestMs = highestMs;
        for (auto& e : d.sides())
        {
            d.controls.sampleRate.changed = true;
            d.rebuild(e, 1);
            d.rebuild(e, 1);
        }
    }

    // A usable rate, else the present one.
    T usableRate(T fs) const noexcept { return fs > T(0) && std::isfinite(fs) ? fs : this->sampleRate; }

    // The end of a prepare at fs, where allocating is allowed: the left engine rebuilt
    // for the rate, the right one given its settings, both silent.
    void rebuildAt(T fs)
    {
        auto& d = self();
        d.controls.sampleRate.set(fs);
        d.rebuild(d.sides()[0], 4);
        d.copyToRight();
        d.clearSides();
        this->startAtRate(fs);
    }

private:
    bool controlStep()
    {
        auto& d = self();
        if (this->controlTick() && d.moved())
        {
            d.rebuild(d.sides()[0], 4);
            return true;
        }
        return false;
    }
};
