#pragma once
#include "common/vork/core/VORK_Core.h"
#include <cmath>
#include <cstdint>

// How a modulation core plays: on two channels (a mono sample goes through the stereo
// path, the two outputs averaged) or on one (a stereo pair is averaged, both sides get
// the result).
enum class vorkModShape
{
    stereo,
    mono
};

// The life cycle the modulation cores share, as VORK_PedalCore gives the pedals theirs.
// A core (a friend of its base) supplies:
// - `prepareAt(fs)`: what its prepare does at the new rate (room for its lines, the
//   update, the clearing, in its own order), where it is more than the clearing and then
//   its state's update, which configures (and may allocate) for the new rate at once so
//   that the samples before the first tick do not run on stale values; at the rate it
//   has (the reset) it allocates nothing;
// - `controlsMoved()`: the check of a control tick;
// - `updateControls()`, `processFrame(l, r)` (stereo) or `processFrame(x)` (mono): the
//   update of a tick and one sample after it, where they are more than its state's
//   `update(controls, 4)` and `process(...)` (the state found as below);
// - `clearState()`, where clearing its state is more than its state's reset;
// - `parameterTable()`, or `declaredTable()` where the table depends on the instance;
// - its rate control as `controls.sampleRate` or `settings.sampleRate`;
// - its state as an `engine`, a `channel` or `channels` that reset themselves.
template <typename Core, typename T = float, vorkModShape shape = vorkModShape::stereo>
class VORK_ModCore : public DigitalFXCore<T>
{
public:
    // A rate that is not a positive number keeps the rate the core has. The rate control
    // is marked so that the first tick rebuilds, and the control period starts again.
    void prepare(T newSampleRate) override
    {
        startAt(newSampleRate > T(0) && std::isfinite(newSampleRate) ? newSampleRate : this->sampleRate);
    }

    void processStereo(T& left, T& right) override
    {
        if constexpr (shape == vorkModShape::stereo)
        {
            controlStep();
            if constexpr (requires(Core & c, T & l, T & r) { c.processFrame(l, r); })
                self().processFrame(left, right);
            else
                state().process(left, right);
        }
        else
        {
            T x = (left + right) * T(0.5);
            processMono(x);
            left = right = x;
        }
    }

    void processMono(T& sample) override
    {
        if constexpr (shape == vorkModShape::stereo)
            this->processMonoThroughStereo(sample);
        else
        {
            controlStep();
            if constexpr (requires(Core & c, T & x) { c.processFrame(x); })
                sample = self().processFrame(sample);
            else
                sample = state().process(sample);
        }
    }

    // The signal state as a prepare at the rate in use leaves it (an export starts so): the
    // lines have their room from that prepare, so nothing allocates.
    void reset() override { startAt(this->sampleRate); }

    // A value that is not a number never reaches the controls.
    void setParameter(const juce::String& name, T value) override
    {
        if (! std::isfinite(value))
            return;
        if constexpr (requires { Core::parameterTable(); })
            vorkSetDeclared(self(), Core::parameterTable(), name, value);
        else
            vorkSetDeclared(self(), self().declaredTable(), name, value);
    }

protected:
    // The state cleared: the core's engine, its channel or its channels.
    void clearState()
    {
        if constexpr (requires(Core & c) { c.engine.reset(); })
            self().engine.reset();
        else if constexpr (requires(Core & c) { c.channel.reset(); })
            self().channel.reset();
        else if constexpr (requires(Core & c) { c.channels[0].reset(); })
            for (auto& c : self().channels)
                c.reset();
        // the other cores clear their state themselves
    }

    // The update runs on every fourth sample, when a control moved.
    void controlStep()
    {
        if (! (this->controlTick() && self().controlsMoved()))
            return;
        if constexpr (requires(Core & c) { c.updateControls(); })
            self().updateControls();
        else if constexpr (requires(Core & c) { c.channels[0]; })
            self().updateChannel(self().channels[0], 4);
        else
            state().update(controlRecord(), 4);
    }

    // A control listed with a whole-number default, as stored settings hold it (the
    // tempo of most of the family), though its name says it takes any value.
    void listAsWhole(const char* name)
    {
        for (auto& p : this->parameters)
            if (p.name == name)
                p.defaultValue = p.value = juce::var(static_cast<int>(static_cast<double>(p.defaultValue)));
    }

    // Each of the core's `channels` rebuilt through its `updateChannel(channel, period)`,
    // `passes` times; the rate control is marked anew for each, as an update takes the mark.
    void rebuildChannels(std::uint64_t period, int passes = 1)
    {
        for (auto& c : self().channels)
        {
            rateControl().changed = true;
            for (int i = 0; i < passes; ++i)
                self().updateChannel(c, period);
        }
    }

private:
    void startAt(T fs)
    {
        auto& rate = rateControl();
        rate.set(fs);
        if constexpr (requires(Core & c, T x) { c.prepareAt(x); })
            self().prepareAt(fs);
        else
        {
            self().clearState();
            state().update(controlRecord(), 4);
        }
        rate.changed = true;
        this->startAtRate(fs);
    }

    Core& self() noexcept { return static_cast<Core&>(*this); }

    auto& controlRecord() noexcept
    {
        if constexpr (requires(Core & c) { c.controls; })
            return self().controls;
        else
            return self().settings;
    }

    auto& rateControl() noexcept { return controlRecord().sampleRate; }

    // What a sample runs through: the core's engine, its channel, or its first channel.
    auto& state() noexcept
    {
        if constexpr (requires(Core & c) { c.engine; })
            return self().engine;
        else if constexpr (requires(Core & c) { c.channel; })
            return self().channel;
        else
            return self().channels[0];
    }
};
