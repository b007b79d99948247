#pragma once
#include "common/vork/drive/VORK_DriveShared.h"
#include <initializer_list>
#include <tuple>
#include <utility>

// The frame every VORK drive pedal runs in: one mono channel with its controls, the
// rate applied at prepare, a control step every fourth sample that updates when a knob
// moved, and stereo played as the mean of the two sides.

// A knob: the parameter name and the control it sets.
template <typename Member>
struct VORK_Knob
{
    const char* name;
    Member member;
};

template <typename Member>
VORK_Knob(const char*, Member) -> VORK_Knob<Member>;

// What every pedal's controls hold besides its knobs: the rate the pedal runs at.
template <typename T>
struct VORK_PedalControls
{
    VORK_WatchedValue<T> sampleRate { T(44100) };
};

// A pedal is three templates on T: Pedal<T> derives from this frame and gives reset(),
// rebuild(), update(period) and processSample(x), declared alike in every pedal;
// ControlsOf<T> derives from VORK_PedalControls and gives `knobs` (a tuple of VORK_Knob
// over its members, in the order they are checked); ChannelOf<T> holds the signal path,
// and settle() when the path has a rest point to start from after every prepare.
template <typename T, template <typename> class Pedal, template <typename> class ChannelOf,
          template <typename> class ControlsOf>
class VORK_PedalCore : public DigitalFXCore<T>
{
    using Derived = Pedal<T>;
    using Channel = ChannelOf<T>;
    using Controls = ControlsOf<T>;

public:
    void prepare(T newSampleRate) override
    {
        // applied here, under the caller's lock: the oversampler's rebuild allocates
        controls.sampleRate.set(newSampleRate);
        self().reset();
        this->sampleRate = newSampleRate;
        this->controlCounter = 4;
        self().rebuild();
        self().update(4);
        if constexpr (requires(Channel & c) { c.settle(); })
            channel.settle();
    }

    void setParameter(const juce::String& name, T value) override
    {
        if (! vorkUsable(value))
            return;
        std::apply(
            [&](const auto&... knob) {
                // the first knob of that name takes it
                (void) ((name == knob.name ? ((controls.*(knob.member)).set(value), true) : false) || ...);
            },
            Controls::knobs);
    }

    void processMono(T& sample) override
    {
        controlStep();
        sample = self().processSample(sample);
    }

    void processStereo(T& left, T& right) override
    {
        const T m = (left + right) * T(0.5);
        controlStep();
        left = right = self().processSample(m);
    }

    Channel channel;
    Controls controls;

protected:
    // What every pedal's constructor does: the base set up, a parameter at 0.5 for every
    // knob and then the fixed ones, the knob curves made, the first prepare.
    template <typename Curves>
    void startPedal(std::initializer_list<std::pair<const char*, double>> fixed = {})
    {
        this->initialiseBase();
        std::apply([&](const auto&... knob) { (this->addParameter(knob.name, 0.5), ...); }, Controls::knobs);
        for (const auto& [name, value] : fixed)
            this->addParameter(name, value);
        vorkCurvesOnce<Curves>();
        this->prepare(T(44100));
    }

    // Every knob jumps onto its value (a rate change takes the knobs over whole); marked,
    // the next update applies each one.
    void takeOverKnobs(bool mark) noexcept
    {
        std::apply([&](const auto&... knob) { (takeOver(controls.*(knob.member), mark), ...); }, Controls::knobs);
    }

    // The oversampler set for the host rate fs; returns the rate the stage runs at.
    T prepareOversampler(T fs)
    {
        channel.oversampledRate = vorkPrepareOversampler(channel.oversampler, fs);
        return channel.oversampledRate;
    }

private:
    Derived& self() noexcept { return static_cast<Derived&>(*this); }

    static void takeOver(VORK_SmoothedParam<T>& p, bool mark) noexcept
    {
        vorkSettle(p);
        p.changed = mark;
    }

    static void takeOver(VORK_WatchedValue<T>& v, bool mark) noexcept
    {
        v.current = v.target;
        v.changed = mark;
    }

    // The checks stop at the first change, as the controls not reached keep their marks.
    void controlStep() noexcept
    {
        if (! this->controlTick())
            return;
        auto& k = controls;
        const bool moved = std::apply(
            [&](const auto&... knob) { return vorkFirstMoved(k.sampleRate, k.*(knob.member)...); }, Controls::knobs);
        if (moved)
            self().update(4);
    }
};
