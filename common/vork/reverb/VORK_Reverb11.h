#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_FrameCore.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/reverb/VORK_ZylReverb.h"
#include <cstdint>

// The Duzivi reverb: five diffusing allpasses per side, a pair of early-reflection lines
// with three taps per side, a figure-eight tank of two three-stage halves with fifteen
// output taps each, a first-order low-pass and a three-band equaliser, configured by
// twenty-five mode records and four knobs. Single precision only.

// The fields of a mode record, in record order; the engine's block settings use the same
// indexes.
namespace reverb11Field
{
enum : int
{
    erPattern,
    erTimeScale,
    erPreDelayMs,
    erLevel,
    decay,
    size,
    diffusion,
    spread,
    shape,
    tankDampingHz,
    lowCrossoverHz,
    highCrossoverHz,
    lowFactor,
    midFactor,
    highFactor,
    tankPreDelayMs,
    tankLevel,
    outputLowpassHz,
    eqLowHz,
    eqHighHz,
    eqLowGain,
    eqMidGain,
    eqHighGain,
    mix,
    count
};
}

constexpr int reverb11ModeCount = 25;
// The record of a mode value: 1 to 24 select their row, every other value row 0.
const float* reverb11ModeRecord(std::uint8_t mode) noexcept;
const juce::StringArray& reverb11ModeNames();
// The decay and tone scale: 0.5 at 0, 1 at 0.5, 2 at 1, held outside.
float reverb11Scale(float x) noexcept;

struct VORK_Reverb11BlockSettings
{
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> field[reverb11Field::count];
    // the settings of the sections designed from them
    VORK_FirstOrderBlock<float> outputLowpass, tankDamping;
    VORK_MixLaw<float> mixLaw;

    // A value is written only when it differs from the present one; writing raises its flag.
    void write(int index, float value) noexcept
    {
        if (field[index].target != value)
            field[index].set(value);
    }
    float operator[](int index) const noexcept { return field[index].current; }
    // The size scale S: 0.0857 at size 2, 1 at size 38.
    float sizeScale() const noexcept;
};

struct VORK_Reverb11Settings
{
    VORK_SmoothingCoefs<float> smoothing;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(1) };
    VORK_WatchedValue<float> decay { 0.5f };
    VORK_WatchedValue<float> tone { 0.5f };
    VORK_SmoothedParam<float> preDelay { 20.0f };
    VORK_SmoothedParam<float> mix { 0.3f };   // glides: a mix taken at once clicks
    VORK_Reverb11BlockSettings block;

    // The ordered change test of the control tick.
    bool needsUpdate() noexcept;
};

// A tap read at whole samples, kept inside its line.
struct VORK_Reverb11Tap
{
    float delay = 0.0f;
    float gain = 0.0f;
    std::uint64_t read = 0;
    // while the engine moves its taps: the read faded out, and the read a move waits for
    std::uint64_t fromRead = 0, wantedRead = 0;

    void setDelay(float samples, const VORK_DelayLine<float>& line) noexcept;
    // The tap's sample, `weight` of the way from its old read to its new one.
    float at(const VORK_DelayLine<float>& line, float weight) const noexcept
    {
        return weight >= 1.0f ? line.at(read) : line.at(fromRead) + weight * (line.at(read) - line.at(fromRead));
    }
};

struct VORK_Reverb11EarlyReflections
{
    VORK_DelayLine<float> left, right;
    VORK_Reverb11Tap leftTaps[3], rightTaps[3];

    static void configure(VORK_Reverb11EarlyReflections& er, VORK_Reverb11BlockSettings& s, bool rebuild);
    // Writes the pair and sums the taps; the lines advance at the end of the frame.
    void process(float xL, float xR, float& erL, float& erR, float weight) noexcept;
};

struct VORK_Reverb11Diffuser
{
    VORK_ReverbAllpass left[5], right[5];

    static void configure(VORK_Reverb11Diffuser& d, VORK_Reverb11BlockSettings& s, bool rebuild, bool sizeChanged,
                          bool diffusionChanged);
};

struct VORK_Reverb11TankInput
{
    VORK_Reverb11Tap left[4], right[4];

    static void configure(VORK_Reverb11TankInput& t, VORK_Reverb11BlockSettings& s,
                          const VORK_Reverb11EarlyReflections& er, bool delays, bool gains);
};

struct VORK_Reverb11Tank
{
    struct half
    {
        VORK_FirstOrderSection<float> damping;
        VORK_BiquadSection<float> stage[3];
        VORK_ReverbAllpass allpass[3];
        VORK_DelayLine<float> line[3];
        VORK_Reverb11Tap lineTap[3];
        float cross = 0.0f;
        VORK_Reverb11Tap direct;
        VORK_Reverb11Tap taps[15];
        int tapSource[15] {};   // 0..2: D1..D3, 3: allpass 2, 4: allpass 3

        // The three stages; the result is the half's output.
        float run(float u) noexcept;
        // The output taps from .. to - 1, read after the frame's writes.
        float sumTaps(int from, int to) const noexcept;
        void advance() noexcept;
    } a, b;

    // The direct-tap delays read the early-reflection lines: the engine sets them.
    static void configure(VORK_Reverb11Tank& t, VORK_Reverb11BlockSettings& s, bool rebuild, bool sizeChanged,
                          bool decayChanged, bool bandsChanged, bool dampingChanged);
    void processFrame(float iL, float iR, float& tL, float& tR) noexcept;
};

struct VORK_Reverb11OutputEq
{
    static void design(VORK_BiquadSection<float>& section, const VORK_Reverb11BlockSettings& s);
};

struct VORK_Reverb11Engine
{
    VORK_Reverb11Diffuser diffuser;
    VORK_Reverb11EarlyReflections er;
    VORK_Reverb11TankInput tankInput;
    VORK_Reverb11Tank tank;
    VORK_FirstOrderSection<float> outputLowpass[2];
    VORK_BiquadSection<float> outputEq[2];
    VORK_MixGains<float> gains;
    // the gains played: a ramp over the four samples to the next update, so a moving mix
    // makes no stair at a quarter of the rate
    VORK_MixGains<float> heard, heardStep;
    int heardLeft = 0;
    // A change of the taps that read the early-reflection lines (the pre-delay knob, a
    // mode) crossfades over 20 ms from the old reads to the new; one that comes during a
    // crossfade waits for its end.
    float moveWeight = 1.0f, moveStep = 0.0f;
    int moveLeft = 0;
    bool movePending = false;

    // Recomputes the sub-blocks whose settings changed; everything at a raised sample rate.
    void apply(VORK_Reverb11BlockSettings& s);
    void processFrame(float& left, float& right) noexcept;
    void moveTaps() noexcept;
    void reset();
    // Room for every line at this rate, so that a rebuild does not allocate.
    void reserve(float sampleRate);
    // The control-rate mapping of mode and knobs onto the block settings.
    static void update(VORK_Reverb11Engine& engine, VORK_Reverb11Settings& s, std::uint64_t period);
};

class VORK_Reverb11 : public VORK_ReservedFrameCore<VORK_Reverb11>
{
public:
    VORK_Reverb11();

    static VORK_KnobTable<VORK_Reverb11> parameterTable();
    bool getText(const juce::String& name, juce::String& text) override;

    // The longest knob pre-delay: with it every read of the 0.75 s early-reflection lines
    // stays inside them in every mode.
    static constexpr float maxPreDelayMs = 300.0f;

    VORK_Reverb11Settings settings;
    VORK_Reverb11Engine engine;
    int listIndex = 1;

    // the frame's hooks
    VORK_Reverb11Engine& frameEngine() noexcept { return engine; }
    bool needsUpdate() noexcept { return settings.needsUpdate(); }
    void update(std::uint64_t period) { VORK_Reverb11Engine::update(engine, settings, period); }
};

// The circuit, in both precisions around the float core; its read-out answers the
// current mode's name for "iReverbList".
template <typename T>
class reverb11VORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_Reverb11>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_Reverb11>::VORK_LoadedStartCircuit;

    juce::var getParameter(const juce::String& path) override;
};

extern template class reverb11VORK_circuit<float>;
extern template class reverb11VORK_circuit<double>;
