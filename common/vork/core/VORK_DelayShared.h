#pragma once
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_DelaySyncRows.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Tables.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

// What the VORK delays share: line lengths, knob curves given as points, the one-pole
// pairs of a stereo channel, the control step and the rate applied at prepare.

// Samples in a line of the given seconds at fs, one more for the write position.
inline std::uint64_t vorkLineLength(double seconds, float fs) noexcept
{
    return vorkNearestCount(seconds * static_cast<double>(fs)) + 1;
}

inline float vorkLimit(float v, float lo, float hi) noexcept
{
    return std::min(std::max(v, lo), hi);
}

// A rail that bends a signal softly: unchanged up to `knee`, then rounding off towards
// `ceiling`, which it never reaches (continuous in value and slope at the knee).
inline float vorkSoftRail(float v, float knee, float ceiling) noexcept
{
    const float a = std::fabs(v);
    if (a <= knee)
        return v;
    const float room = ceiling - knee;
    return std::copysign(knee + room * std::tanh((a - knee) / room), v);
}

// A curve through (x, y) points.
inline VORK_BreakpointCurve<float> vorkCurveThrough(std::initializer_list<std::pair<float, float>> points)
{
    VORK_BreakpointCurve<float> c;
    for (const auto& [x, y] : points)
        VORK_BreakpointCurve<float>::insert(c, x, y);
    return c;
}

// Eleven values at x = i * 0.1 (i = 0 .. 10, formed in float).
inline VORK_BreakpointCurve<float> vorkCurveOnTenths(std::initializer_list<float> ys)
{
    VORK_BreakpointCurve<float> c;
    int i = 0;
    for (float y : ys)
        VORK_BreakpointCurve<float>::insert(c, static_cast<float>(i++) * 0.1f, y);
    return c;
}

// The mix knob of the warp and tape delays.
inline const VORK_BreakpointCurve<float>& vorkDelayMixCurve()
{
    static const VORK_BreakpointCurve<float> c =
        vorkCurveOnTenths({ 0.000117f, 0.0002511f, 0.0568f, 0.18f, 0.29f, 0.4f, 0.51f, 0.68f, 0.82f, 1.0f, 1.0f });
    return c;
}

// A one-pole pair: the left computed from its settings, the right a copy. A cutoff
// below 0 would put the pole outside the unit circle.
inline void vorkSetOnePolePair(VORK_OnePoleLowpass<float>& s, float hz, VORK_OnePoleSection<float>& left,
                               VORK_OnePoleSection<float>& right)
{
    const float f = std::min(std::max(hz, 0.0f), 0.5f * s.sampleRateCurrent);
    if (f != s.cutoffCurrent)
        s.cutoffChanged = true;
    s.cutoffTarget = f;
    VORK_OnePoleLowpass<float>::update(left, s);
    right.b0 = left.b0;
    right.a1 = left.a1;
}

inline bool vorkUsableRate(float fs) noexcept
{
    return fs > 0.0f && std::isfinite(fs);
}

// Every fourth sample, the update when a control moved.
template <typename Core>
inline void vorkDelayControlStep(Core& core) noexcept
{
    if (core.controlTick() && core.controls.needsUpdate())
        core.controlUpdate(4);
}

// A usable rate applied at prepare, off the audio thread (other rates are ignored):
// `reserve` gives the lines their room, then the controls are rebuilt for the rate at
// once (the same rate again still rebuilds), so that no sample before the first tick
// runs on the old rate's settings.
template <typename Core, typename Reserve>
inline void vorkDelayPrepare(Core& core, float fs, Reserve&& reserve)
{
    if (! vorkUsableRate(fs))
        return;
    reserve(fs);
    core.controls.sampleRate.set(fs);
    core.controls.sampleRate.current = -1.0f;
    core.clearState();
    core.controlUpdate(4);
    core.startAtRate(fs);
}

// A mono sample through a stereo channel: both sides fed, their mean kept.
template <typename Channel>
inline void vorkMonoThroughStereo(Channel& channel, float& sample) noexcept
{
    float l = sample, r = sample;
    channel.process(l, r);
    sample = (l + r) * 0.5f;
}

// Two mono channels, one a side; a mono signal runs through the first.
template <typename Core>
inline void vorkDualMonoProcess(Core& core, float& sample) noexcept
{
    vorkDelayControlStep(core);
    sample = core.channels[0].process(sample);
}

template <typename Core>
inline void vorkDualMonoProcess(Core& core, float& left, float& right) noexcept
{
    vorkDelayControlStep(core);
    left = core.channels[0].process(left);
    right = core.channels[1].process(right);
}

// One glide step of the mix knob x and its gains: dry 1 - x^2, wet 2x - x^2.
inline void vorkStepSquareMix(const VORK_SmoothingCoefs<float>& glide, VORK_SmoothedParam<float>& mix, float& dry,
                              float& wet) noexcept
{
    VORK_SmoothedParam<float>::step(glide, mix);
    const float x = mix.current;
    dry = 1.0f - x * x;
    wet = 2.0f * x - x * x;
}

// The dry/wet law started again at fs, in mode 1.
inline void vorkRestartMixLaw(VORK_MixLaw<float>& law, float fs) noexcept
{
    law.sampleRate = VORK_WatchedValue<float>(fs);
    law.mode = VORK_WatchedValue<std::uint8_t>(std::uint8_t(1));
    law.law = nullptr;
}

// The two crossfade lines of a stereo channel (left and right) given room for 5 s at fs.
template <typename Channel>
inline void vorkReserveStereoLines(Channel& channel, float fs)
{
    for (auto* line : { &channel.left, &channel.right })
        line->reserve(vorkLineLength(5.0, fs));
}

// The two crossfade lines of a stereo channel made for 5 s at fs; a time change fades
// over 0.2 s.
template <typename Channel>
inline void vorkConfigureStereoLines(Channel& channel, float fs)
{
    VORK_CrossfadeDelayConfig<float> line;
    line.sampleRate = VORK_WatchedValue<float>(fs);
    line.length = VORK_WatchedValue<std::uint64_t>(vorkLineLength(5.0, fs));
    line.fadeTime = VORK_WatchedValue<float>(0.2f);
    VORK_CrossfadeDelay<float>::configure(channel.left, line);
    line.sampleRate.changed = line.length.changed = line.fadeTime.changed = true;
    VORK_CrossfadeDelay<float>::configure(channel.right, line);
}

// A time of d samples split by the ratio x: above 0.5 the right side shortens to
// (1.5 - x) d, below it the left one to (x + 0.5) d; each side in whole samples within
// 1 .. longest.
inline void vorkSplitStereoTime(float d, float x, float longest, std::uint64_t& left, std::uint64_t& right) noexcept
{
    float dL = d, dR = d;
    if (x > 0.5f)
        dR = (1.5f - x) * d;
    else if (x < 0.5f)
        dL = (x + 0.5f) * d;
    left = static_cast<std::uint64_t>(std::min(std::max(dL, 1.0f), longest));
    right = static_cast<std::uint64_t>(std::min(std::max(dR, 1.0f), longest));
}

// A crossfade line emptied and read steadily at delay 0.
inline void vorkClearCrossfadeLine(VORK_CrossfadeDelay<float>& line) noexcept
{
    std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
    line.position = 0;
    line.currentDelay = line.targetDelay = 0;
    line.fadePosition = 1.0f;
    line.crossfadeReader = &VORK_CrossfadeDelay<float>::readSteady;
}

// One stereo channel; a mono signal runs through both sides and their mean is kept.
template <typename Core>
inline void vorkStereoChannelProcess(Core& core, float& sample) noexcept
{
    vorkDelayControlStep(core);
    vorkMonoThroughStereo(core.channel, sample);
}

template <typename Core>
inline void vorkStereoChannelProcess(Core& core, float& left, float& right) noexcept
{
    vorkDelayControlStep(core);
    core.channel.process(left, right);
}

// The start, prepare, reset and declared controls of a tempo-synced delay: Derived has `sync`,
// `controls` (sampleRate, needsUpdate), `channel`, its parameterTable() and
// controlUpdate(period). reserveLines(fs) gives the lines their room: channel.reserve(fs)
// unless Derived (or a frame between) has its own.
template <typename Derived>
class VORK_SyncedDelayCore : public DigitalFXCore<float>
{
public:
    // the lines and the sets built from the rate are made first, off the audio thread
    void prepare(float newSampleRate) override
    {
        vorkDelayPrepare(self(), newSampleRate, [this](float fs) { self().reserveLines(fs); });
    }

    void setParameter(const juce::String& name, float value) override
    {
        vorkSetFinite(self(), Derived::parameterTable(), name, value);
    }

    // The signal state as a prepare at the rate in use leaves it: the lines keep their room.
    void reset() override { prepare(this->sampleRate); }
    void clearState() noexcept { self().channel.reset(); }
    void reserveLines(float fs) { self().channel.reserve(fs); }

protected:
    Derived& self() noexcept { return static_cast<Derived&>(*this); }

    // What the constructor does: the synced time held within lowestMs .. highestMs, its
    // index control named indexName, the declared controls ("fTempo" listed as an
    // integer), room at 44.1 kHz and the controls built twice from a rate never applied.
    void startSynced(float lowestMs, float highestMs, const char* indexName = "iSyncIndex_1")
    {
        auto& d = self();
        initialiseBase();
        d.sync.lowestMs = lowestMs;
        d.sync.highestMs = highestMs;
        d.sync.indexName = indexName;
        declareParameters(Derived::parameterTable());
        vorkListDefaultAsInteger(parameters, "fTempo");
        d.reserveLines(44100.0f);
        d.controls.sampleRate.current = 0.0f;
        d.controlUpdate(1);
        d.controlUpdate(1);
    }
};

// The frame of a delay with one stereo channel `channel` on two 5 s crossfade lines.
template <typename Derived>
class VORK_StereoChannelDelay : public VORK_SyncedDelayCore<Derived>
{
public:
    void reserveLines(float fs) { vorkReserveStereoLines(this->self().channel, fs); }
    void processMono(float& sample) override { vorkStereoChannelProcess(this->self(), sample); }
    void processStereo(float& left, float& right) override { vorkStereoChannelProcess(this->self(), left, right); }
};

// The frame of a delay with two mono channels `channels`, one a side: Derived has
// `controls` (sampleRate, needsUpdate) and controlUpdate(period), which makes the lines.
template <typename Derived>
class VORK_DualMonoDelay : public DigitalFXCore<float>
{
public:
    // the lines are made by the update at the new rate
    void prepare(float newSampleRate) override
    {
        vorkDelayPrepare(self(), newSampleRate, [](float) {});
    }

    // The signal state as a prepare at the rate in use leaves it: the lines keep their room.
    void reset() override { prepare(this->sampleRate); }
    void clearState() noexcept
    {
        for (auto& c : self().channels)
            c.reset();
    }

    void processMono(float& sample) override { vorkDualMonoProcess(self(), sample); }
    void processStereo(float& left, float& right) override { vorkDualMonoProcess(self(), left, right); }

private:
    Derived& self() noexcept { return static_cast<Derived&>(*this); }
};
