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

// Derived gives `knobs` (a tuple of VORK_Knob over Controls, in the order they are
// checked), reset(), rebuild(), update(period) and processSample(x); afterPrepare()
// runs last in prepare when Derived has one.
template <typename T, typename Derived, typename Channel, typename Controls>
class VORK_PedalCore : public DigitalFXCore<T>
{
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
        self().afterPrepare();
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
            Derived::knobs);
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
        std::apply([&](const auto&... knob) { (this->addParameter(knob.name, 0.5), ...); }, Derived::knobs);
        for (const auto& [name, value] : fixed)
            this->addParameter(name, value);
        vorkCurvesOnce<Curves>();
        this->prepare(T(44100));
    }

    void afterPrepare() noexcept {}

    // Every knob jumps onto its value (a rate change takes the knobs over whole); marked,
    // the next update applies each one.
    void takeOverKnobs(bool mark) noexcept
    {
        std::apply([&](const auto&... knob) { (takeOver(controls.*(knob.member), mark), ...); }, Derived::knobs);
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
            [&](const auto&... knob) { return vorkFirstMoved(k.sampleRate, k.*(knob.member)...); }, Derived::knobs);
        if (moved)
            self().update(4);
    }
};
