#pragma once
#include <juce_core/juce_core.h>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// The processing-core contract of the VORK effect models. A core knows nothing of
// pins, modules or locks; its circuit wrapper (VORK_CircuitWrapper.h) drives it.

// One control of a core: declared by the wrapper with its default.
struct ParameterInfo
{
    juce::String name;
    juce::var defaultValue;
    juce::var value;         // equals defaultValue; nothing reads or changes it
    double minValue = 0.0;   // the range the core's declaration gives (0..1 where it gives none)
    double maxValue = 1.0;
};

// A knob, declared once beside its core: the parameter name, what it sets, the label its
// face shows, and the default, range and unit the core declares and the face turns over
// (from the top down when reversed: a law that runs against the knob's turn).
// What it sets is a control of a pedal's controls (drive/VORK_PedalCore.h) or a setter on
// the core (`VORK_KnobOf`), which holds the knob's law; the law stays finite for any value,
// also past the range. A setter of nullptr lists the knob and sets nothing.
template <typename Member>
struct VORK_Knob
{
    const char* name;
    Member member;
    const char* label;
    double defaultValue = 0.5;
    double minValue = 0.0;
    double maxValue = 1.0;
    const char* unit = "";
    bool reversed = false;
};

template <typename Member, typename... Rest>
VORK_Knob(const char*, Member, const char*, Rest...) -> VORK_Knob<Member>;

// A knob whose setter works on the core, and a core's table of them (`parameterTable()`),
// which yields both its parameter list and its setter.
template <typename Core>
using VORK_KnobOf = VORK_Knob<void (*)(Core&, typename Core::sample_type)>;

template <typename Core>
using VORK_KnobTable = std::span<const VORK_KnobOf<Core>>;

// Sets the declared control of that name (the first row of that name); false when no row
// has it.
template <typename Core, typename Row>
bool vorkSetDeclared(Core& core, std::span<const Row> rows, const juce::String& name, typename Core::sample_type value)
{
    for (const auto& row : rows)
        if (name == row.name)
        {
            if (row.member != nullptr)
                row.member(core, value);
            return true;
        }
    return false;
}

// The usual setter of a core: a value that is not a number never reaches its controls.
template <typename Core, typename Row>
void vorkSetFinite(Core& core, std::span<const Row> rows, const juce::String& name, typename Core::sample_type value)
{
    if (std::isfinite(value))
        vorkSetDeclared(core, rows, name, value);
}

// Level-normalisation constants every core carries; no operation uses them.
template <typename T>
class MVNormTranslator
{
public:
    MVNormTranslator() = default;
    virtual ~MVNormTranslator() = default;

    void setConstants(T c1, T c2, T c3, T c4, T c5, T c6, T c7) noexcept
    {
        constants[0] = c1;
        constants[1] = c2;
        constants[2] = c3;
        constants[3] = c4;
        constants[4] = c5;
        constants[5] = c6;
        constants[6] = c7;
    }
    void reset() noexcept
    {
        for (auto& c : constants)
            c = T(0);
    }

    T constants[7] {};
};

// Two settings count as different when they differ by more than this.
template <typename T>
constexpr T vorkEpsilon = std::is_same_v<T, float> ? T(1.1920928955078125e-7) : T(2.220446049250313e-16);

// Integer and choice controls: the value truncated toward zero, low 8 bits kept.
// Values that are not numbers or too large for any integer give 0.
template <typename T>
inline std::uint8_t vorkModeByte(T v) noexcept
{
    if (! (std::fabs(v) < T(4.0e18)))
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) & 0xffu);
}

// The integer nearest to x, halves away from zero, as an unsigned count; 0 for values
// that are not positive numbers, saturating at the top.
inline std::uint64_t vorkNearestCount(double x) noexcept
{
    if (! (x > 0.0))
        return 0;
    if (x >= 1.8e19)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::round(x));
}

template <typename T>
class DigitalFXCore
{
public:
    using sample_type = T;

    virtual ~DigitalFXCore() { translator.reset(); }

    virtual void prepare(T newSampleRate) = 0;
    virtual void reset() = 0;
    virtual void processMono(T& sample) = 0;
    virtual void processStereo(T& left, T& right) = 0;
    // A mono sample through the stereo path, the two outputs averaged.
    void processMonoThroughStereo(T& sample)
    {
        T l = sample, r = sample;
        processStereo(l, r);
        sample = (l + r) * T(0.5);
    }
    // A stereo frame through the mono path: the two inputs averaged, the output on both sides.
    void processStereoThroughMono(T& left, T& right)
    {
        T m = (left + right) * T(0.5);
        processMono(m);
        left = right = m;
    }
    virtual void setParameter(const juce::String& name, T value) = 0;

    // The end of a prepare: the rate in use, the control period started again.
    void startAtRate(T fs) noexcept
    {
        sampleRate = fs;
        controlCounter = 4;
    }

    // True on every fourth call: the control period of the VORK models.
    virtual bool controlTick()
    {
        if (controlCounter-- == 1)
        {
            controlCounter = 4;
            return true;
        }
        return false;
    }
    // n calls of controlTick whose ticks do nothing, counted off at once (the counter in 1 .. 4).
    void skipControlTicks(int n) noexcept { controlCounter = ((controlCounter - 1 - n) % 4 + 4) % 4 + 1; }

    virtual std::vector<ParameterInfo> getParameters() { return parameters; }
    virtual bool getValue(const juce::String& name, float& value) { return false; }
    virtual bool getText(const juce::String& name, juce::String& text) { return false; }

    T sampleRate = T(44100);
    std::vector<ParameterInfo> parameters;
    std::int32_t controlCounter = 4;
    MVNormTranslator<T> translator;

protected:
    // What every core constructor does first.
    void initialiseBase()
    {
        sampleRate = T(44100);
        parameters.clear();
        controlCounter = 4;
        if constexpr (std::is_same_v<T, float>)
            translator.setConstants(4.515f, 0.044282302f, -14.0f, 0.19952624f, 0.25f, -18.666668f, 0.79810494f);
        else
            translator.setConstants(4.515, 0.044282303954338874, -14.0, 0.19952623546123505, 0.25, -18.666666666666664,
                                    0.7981049418449402);
    }

    void addParameter(const juce::String& name, const juce::var& defaultValue, double minValue = 0.0,
                      double maxValue = 1.0)
    {
        parameters.push_back({ name, defaultValue, defaultValue, minValue, maxValue });
    }

    // The parameter list from a core's declaration table, in its order. Integer controls
    // (named "i...") list their default as an integer, as stored presets hold them.
    template <typename Row>
    void declareParameters(std::span<const Row> rows)
    {
        for (const auto& row : rows)
        {
            const bool integer = row.name[0] == 'i' && row.defaultValue == std::floor(row.defaultValue);
            addParameter(row.name,
                         integer ? juce::var(static_cast<int>(row.defaultValue)) : juce::var(row.defaultValue),
                         row.minValue, row.maxValue);
        }
    }
};

// A core whose controls are all in its declared table (`Derived::parameterTable()`): the
// setter comes from the table, and a value that is not a number never reaches the controls.
template <typename Derived, typename T>
class VORK_DeclaredCore : public DigitalFXCore<T>
{
public:
    void setParameter(const juce::String& name, T value) override
    {
        vorkSetFinite(static_cast<Derived&>(*this), Derived::parameterTable(), name, value);
    }
};

// A new core's channels: each cleared, then built twice at period 1 with its rate control
// marked anew for each, as an update takes the mark.
template <typename Channels, typename Rate, typename Build>
void vorkStartChannels(Channels& channels, Rate& rate, Build&& build)
{
    for (auto& c : channels)
    {
        c.clear();
        rate.changed = true;
        build(c, 1);
        build(c, 1);
    }
}

// A declared core that plays on one channel: a stereo frame is averaged and both sides
// get the result. The core supplies `controlUpdate()` (the check and update of a control
// tick) and `processChannel(x)` (one sample after it); its state, a `channel`, a
// `detector` or `channels` that clear themselves, or a reset of its own.
template <typename Derived, typename T>
class VORK_MonoCore : public VORK_DeclaredCore<Derived, T>
{
public:
    void reset() override
    {
        auto& core = static_cast<Derived&>(*this);
        if constexpr (requires { core.channel.clear(); })
            core.channel.clear();
        else if constexpr (requires { core.detector.clear(); })
            core.detector.clear();
        else if constexpr (requires { core.channels[0].clear(); })
            for (auto& c : core.channels)
                c.clear();
        // the other cores reset their state themselves
    }
    void processMono(T& x) override
    {
        auto& core = static_cast<Derived&>(*this);
        core.controlUpdate();
        x = core.processChannel(x);
    }
    void processStereo(T& left, T& right) override { this->processStereoThroughMono(left, right); }
};
