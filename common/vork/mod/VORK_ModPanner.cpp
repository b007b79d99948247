/*
 * Pans a stereo signal by attenuating the two sides in turn with one LFO and can delay one side
 * against the other. Knob rows write targets into the controls; the channel's update turns changed
 * targets into gains, delays and LFO settings, and process applies these to each sample. A new
 * sample rate makes update size both lines again and derive everything anew, so preparing runs
 * update before it clears the state.
 */
#include "common/vork/mod/VORK_ModPanner.h"
#include "common/vork/mod/VORK_ModShared.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
std::uint64_t pannerLineLength(float fs) noexcept
{
    // The longest lag needs one slot more than its count of samples: at 44100 Hz, 4410 + 1 = 4411.
    return vorkNearestCount(0.1 * static_cast<double>(fs)) + 1;
}
}   // namespace

void VORK_PannerChannel::update(VORK_PannerControls& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        vorkTakeOver(c.sampleRate, c.level, c.pan, c.shape);
        c.depth.takeOver();   // a prepared instance plays as a new one
        c.delay.changed = true;
        c.rate.takeOver();
        const float fs = c.sampleRate.current;
        VORK_CrossfadeDelayConfig<float> config;
        config.sampleRate = fs;
        config.length = pannerLineLength(fs);
        config.fadeTime = 0.1f;
        VORK_CrossfadeDelay<float>::configure(left, config);
        VORK_CrossfadeDelay<float>::configure(right, config);
        vorkRestartLfo(lfo, c.lfo, fs, 6, c.rate.current);
        // Taking over ends the glides, so the flags are raised again to make the blocks below
        // derive their values. Level's flag also serves pan, as one block computes both gains. The
        // zero period forces new smoothing coefficients.
        c.level.changed = c.depth.changed = c.shape.changed = true;
        c.coefs.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.coefs.period != period)
        VORK_SmoothingCoefs<float>::compute(c.coefs, fs, period, 0.125f);
    if (c.level.changed || c.pan.changed)
    {
        VORK_SmoothedParam<float>::step(c.coefs, c.level);
        VORK_SmoothedParam<float>::step(c.coefs, c.pan);
        // Pan -1..1 becomes an angle of 0 to a quarter turn. In the centre cosine times 1.4142 is
        // 1, so both sides get the plain level; hard left gives 1.4142 times the level on the left
        // and 0 on the right.
        const float angle = (c.pan.current + 1.0f) * 0.7853982f;
        gainLeft = std::cos(angle) * c.level.current * 1.4142135f;
        gainRight = std::sin(angle) * c.level.current * 1.4142135f;
    }
    if (c.delay.changed)
    {
        c.delay.takeOver();
        const double t = c.delay.current;
        // the lag stays inside the line whatever the control asks for
        const std::uint64_t n = std::min(vorkNearestCount(std::fabs(t) * static_cast<double>(fs)), left.length() - 1);
        delayLeft = t < 0.0 ? n : 0;
        delayRight = t > 0.0 ? n : 0;
    }
    // a new rate waits for the start of a cycle
    if (c.rate.changed && lfo.phase < 0.1f)
    {
        c.rate.takeOver();
        c.lfo.rate.set(c.rate.current);
        familyLfo(lfo, c.lfo);
    }
    if (vorkStepGlide(c.coefs, c.depth))
        depth = c.depth.current * c.depth.current;
    if (vorkStepGlide(c.coefs, c.shape))
    {
        // Shape 0..1 maps to 0.1..1, so the LFO's shape never gets down to 0; the default 0.5
        // gives 0.55.
        c.lfo.shape.set(0.1f + 0.9f * c.shape.current);
        familyLfo(lfo, c.lfo);
    }
}

void VORK_PannerChannel::reset() noexcept
{
    lfo.phase = 0.0f;
    // a cleared line starts at its delay: nothing to fade from
    for (auto [line, delay] : { std::pair { &left, delayLeft }, std::pair { &right, delayRight } })
    {
        std::fill(line->buffer.begin(), line->buffer.end(), 0.0f);
        line->position = 0;
        line->fadePosition = 1.0f;
        // The delays are those of the last update, so update has to come before a reset that
        // follows a new sample rate.
        line->targetDelay = line->currentDelay = delay;
        line->crossfadeReader = &VORK_CrossfadeDelay<float>::readSteady;
    }
}

void VORK_PannerChannel::process(float& l, float& r) noexcept
{
    const float d = lfo.tick();
    // With d at 1 the left side falls to 1 - depth and the right stays whole, at -1 the reverse;
    // at 0 both sit at 1 - depth / 2.
    left.write((1.0f - (d + 1.0f) * 0.5f * depth) * gainLeft * l);
    right.write((1.0f - (1.0f - d) * 0.5f * depth) * gainRight * r);
    l = left.read(delayLeft);
    r = right.read(delayRight);
    left.advance();
    right.advance();
}

VORK_Panner::VORK_Panner()
{
    initialiseBase();
    declareParameters(parameterTable());
    listAsWhole("fTempo");
    controls.sync.freeRate = 1.0f;
    channel.update(controls, 1);
    channel.update(controls, 1);
}

bool VORK_Panner::controlsMoved() noexcept
{
    auto& c = controls;
    return c.sampleRate.changed || vorkFirstMoved(c.level, c.pan, c.depth, c.delay, c.shape, c.rate);
}

void VORK_Panner::prepareAt(float fs)
{
    // the lines get their room here, not at the control tick
    channel.left.reserve(pannerLineLength(fs));
    channel.right.reserve(pannerLineLength(fs));
    // This sizes the lines and sets the delays from which the cleared lines then start.
    channel.update(controls, 4);
    clearState();
}

VORK_KnobTable<VORK_Panner> VORK_Panner::parameterTable()
{
    using C = VORK_Panner;
    using S = VORK_SyncRows<C, 0.1, 12.0>;   // the synced rate's range in Hz
    // Pan comes in percent and is stored as -1..1. Delay comes in microseconds and is stored in
    // seconds, so -200000 becomes -0.2 s, which update then limits to the line's length.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fPan", [](C& c, float v) { c.controls.pan.set(static_cast<float>(static_cast<double>(v) * 0.01)); }, "Pan",
          0.0, -100.0, 100.0, "%" },
        S::zylRate("fRate", "Rate", 1.0, 12.0),
        { "fDepth", [](C& c, float v) { c.controls.depth.set(v); }, "Depth", 0.0, 0.0, 1.0 },
        { "fDelay", [](C& c, float v) { c.controls.delay.set(static_cast<double>(v) * 1.0e-6); }, "Delay", 0.0,
          -200000.0, 200000.0 },
        { "fShape", [](C& c, float v) { c.controls.shape.set(v); }, "Shape", 0.5, 0.0, 1.0 },
        S::syncOn,
        S::syncIndex,
        S::tempo,
    };
    return rows;
}
