#pragma once
#include "common/vork/drive/VORK_DriveShared.h"
#include <array>
#include <tuple>
#include <utility>

// The frame every VORK drive pedal runs in: one mono channel with its controls, the
// rate applied at prepare, a control step every fourth sample that updates when a knob
// moved, and stereo played as the mean of the two sides.

// A knob's row without its member, for the tables that describe a pedal (its face).
struct VORK_KnobRow
{
    const char* name;
    const char* label;
    double defaultValue, minValue, maxValue;
    const char* unit;
    bool reversed;
};

// The knob rows of a pedal's controls, in their order.
template <typename Controls>
constexpr auto vorkKnobRows()
{
    return std::apply(
        [](const auto&... k) {
            return std::array<VORK_KnobRow, sizeof...(k)> { VORK_KnobRow { k.name, k.label, k.defaultValue, k.minValue,
                                                                           k.maxValue, k.unit, k.reversed }... };
        },
        Controls::knobs);
}

// What every pedal's controls hold besides its knobs: the rate the pedal runs at.
template <typename T>
struct VORK_PedalControls
{
    VORK_WatchedValue<T> sampleRate { T(44100) };

    // A rebuild marks every knob it takes over, so that the next update applies each one;
    // a pedal whose build applies its knobs itself says false.
    static constexpr bool marksKnobsOnRebuild = true;
    // Parameters declared besides the knobs, with their values.
    static constexpr std::array<std::pair<const char*, double>, 0> fixedParameters {};
};

// A pedal is three templates on T: Pedal<T> derives from this frame and gives, declared
// alike in every pedal, the static clear(c) (the path's state), build(k, c, fs, fos) (its
// sections at the host and oversampled rates) and applyKnobs(k, c, period) (the knobs that
// moved), which work on the controls k and the channel c alone, and processSample(x);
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
    // The base set up, a parameter for every knob (its row's default and range) and then the fixed ones, the first
    // prepare. The pedal's hooks are static: they need no part of the pedal built yet.
    VORK_PedalCore()
    {
        this->initialiseBase();
        std::apply(
            [&](const auto&... knob) {
                (this->addParameter(knob.name, knob.defaultValue, knob.minValue, knob.maxValue), ...);
            },
            Controls::knobs);
        for (const auto& [name, value] : Controls::fixedParameters)
            this->addParameter(name, value);
        prepare(T(44100));
    }

    void prepare(T newSampleRate) override
    {
        // applied here, under the caller's lock: the oversampler's rebuild for a new rate
        // allocates
        controls.sampleRate.set(newSampleRate);
        clearState();
        this->sampleRate = newSampleRate;
        this->controlCounter = 4;
        rebuild();
        update(4);
        if constexpr (requires(Channel & c) { c.settle(); })
            channel.settle();
    }

    // The signal state as a prepare at the rate in use leaves it; the oversampler keeps
    // its design for that rate, so nothing allocates.
    void reset() override { prepare(this->sampleRate); }

    // The rate and the knobs taken over, the oversampler set for the rate, then the
    // pedal's sections.
    void rebuild()
    {
        controls.sampleRate.takeOver();
        const T fs = controls.sampleRate.current;
        takeOverKnobs(Controls::marksKnobsOnRebuild);
        const T fos = prepareOversampler(fs);
        Derived::build(controls, channel, fs, fos);
    }

    // A control update: the glide follows the period, then the knobs that moved.
    void update(std::uint64_t period) noexcept
    {
        if (controls.sampleRate.changed)
            rebuild();   // not reached after prepare, which applies the rate itself
        if constexpr (requires(Controls & k) { k.glide; })
            vorkGlideCoefficients(controls.glide, controls.sampleRate.current, period, T(0.125));
        Derived::applyKnobs(controls, channel, period);
    }

    void clearState()
    {
        channel.oversampler.clear();
        Derived::clear(channel);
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
            update(4);
    }
};
