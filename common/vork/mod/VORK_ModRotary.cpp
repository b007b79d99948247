/*
 * Splits the input into a low band for the drum and a high band for the horn, writes each into a
 * short delay line and reads it back with two taps whose delay swings with the rotor's phase. Knob
 * setters fill VORK_RotarySettings; channels[0].update consumes the change flags and derives the
 * coefficients, and channels[1] copies the result, so the two keep their own audio state under one
 * set of controls. Changes that would make the delays or weights jump are made while the wet path
 * is faded to silence. That fade advances in process but is steered from update, so update has to
 * keep being called until the gain is back at 1.
 */
#include "common/vork/mod/VORK_ModRotary.h"
#include "common/circuits/dsp/denormal.h"
#include <algorithm>
#include <cmath>

// One row per cabinet, with the columns named by the enum below; row 0 also serves the numbers
// that rowOf does not accept. Speeds are in tenths of a turn per second, so 65 means 6.5 turns a
// second. The extern declaration in the header gives this const array external linkage.
const float rotaryCabinets[12][16] = {
    { 49.9014f, 0, 65, 5, 12.88f, 11.89f, 76.3863f, 20, 0, 65, 5, 12.88f, 11.89f, 63.4648f, 22, 0 },
    { 49.9014f, 0, 65, 6, 5.95f, 5.95f, 78.8614f, 20, 0, 61, 5, 20.8f, 25.75f, 70.8899f, 20, 0 },
    { 49.9014f, 0, 65, 0, 5.95f, 5.95f, 76.8792f, 20, 0, 61, 0, 20.8f, 25.75f, 70.8884f, 20, 0 },
    { 49.9014f, 0, 65, 6, 5.95f, 5.95f, 77.3766f, 20, 0, 62, 5, 12.88f, 11.89f, 67.4245f, 22, 0 },
    { 23.7678f, 0, 70, 1, 4.96f, 4.96f, 66, 26, 0, 70, 1, 4.96f, 4.96f, 66, 26, 0 },
    { 49.9014f, 0, 65, 6, 5.95f, 5.95f, 76.8807f, 20, 0, 61, 0, 20.8f, 70.3f, 70.8899f, 20, 0 },
    { 49.9014f, 0, 61, 5, 31.69f, 100, 71.4347f, 20, 0, 61, 5, 31.69f, 100, 63.4648f, 20, 0 },
    { 49.9014f, 0, 70, 22, 8.92f, 8.92f, 100, 28, 0, 70, 22, 8.92f, 8.92f, 100, 27, 0 },
    { 49.9014f, 0, 63, 5, 6.94f, 6.94f, 76.8792f, 20, 0, 60, 4, 22.78f, 27.73f, 70.8899f, 20, 0 },
    { 49.9014f, 0, 67, 7, 4.96f, 4.96f, 77.3751f, 20, 0, 63, 6, 19.81f, 21.79f, 70.8899f, 20, 0 },
    { 49.9014f, 0, 65, 6, 5.95f, 5.95f, 76.8807f, 2.32831e-08f, 0, 61, 5, 20.8f, 25.75f, 70.8899f, 2.32831e-08f, 0 },
    { 49.8941f, 0, 65, 6, 5.95f, 5.95f, 77.3751f, 43.5654f, 0, 61, 5, 20.8f, 25.75f, 70.8899f, 31.189f, 0 },
};

namespace
{
// Indices into a row of rotaryCabinets and into VORK_RotorSettings::cabinet, so the values must
// follow the table's column order.
enum column
{
    levelCol = 0,
    hornFast = 2,
    hornSlow = 3,
    hornAcc = 4,
    hornDec = 5,
    hornDepth = 6,
    hornAm = 7,
    drumFast = 9,
    drumSlow = 10,
    drumAcc = 11,
    drumDec = 12,
    drumDepth = 13,
    drumAm = 14
};

// The second tap of each rotor reads the cycle this fraction of a turn, about 240 degrees, away
// from the first.
constexpr float tapOffset = 0.66796875f;
constexpr float hornFeedback = 3.1547868f;
// 2 to the 24th, the scale of the fixed-point delays: the low 24 bits hold the fraction of a
// sample.
constexpr float one24 = 16777216.0f;

// One cycle of 0.5 + 0.5 sin over 1023 points (the last repeated), read with linear
// interpolation; the horn reads it over x = -1..0, the drum over 0..1.
struct raisedSine
{
    float v[1024];
    raisedSine()
    {
        for (int i = 0; i < 1023; ++i)
            v[i] = static_cast<float>(0.5 + 0.5 * std::sin(2.0 * 3.141592653589793 * i / 1022.0));
        // readCycle looks at t[k + 1], and at position 1 k is 1022, so this extra point keeps that
        // read inside the array.
        v[1023] = v[1022];
    }
};

// The table is built on the first call. The constructor and update call this ahead of the audio
// path, so readCycle finds it ready.
const raisedSine& cycle()
{
    static const raisedSine table;
    return table;
}

inline float readCycle(float position) noexcept
{
    float i = position * 1022.0f;
    // The negated comparison also catches not-a-number, which would otherwise reach the integer
    // conversion.
    if (! (i >= 0.0f))
        i = 0.0f;
    else if (i > 1022.0f)
        i = 1022.0f;
    const auto k = static_cast<int>(i);
    const float f = i - static_cast<float>(k);
    const auto& t = cycle().v;
    return t[k] + (t[k + 1] - t[k]) * f;
}

// Maps a cycle value of 0..1 to 0..2 in fixed point, so its product with the depth D swings the
// delay over 0..2 D samples. At the top the value is 2^25, and 63 x 2^25 still fits 32 signed bits
// where 64 x 2^25 would not; maxDepth must not grow past 63.
inline std::int32_t fixedOf(float T) noexcept
{
    return static_cast<std::int32_t>(2.0f * T * one24);
}

// Reads the line at a fractional delay behind w. With a cycle value of 0.75 and a depth of 21 the
// delay is 31.5 samples: k is 31, f is 0.5 and the result lies midway between the samples 31 and
// 32 back. The mask relies on unsigned wrap-around and on a line of exactly 128 samples.
inline float tap(const float* line, std::uint32_t w, std::int32_t m, std::int32_t depth) noexcept
{
    const std::int32_t p = m * depth;
    const std::uint32_t k = static_cast<std::uint32_t>(p) >> 24;
    const float f = static_cast<float>(p & 0xFFFFFF) * (1.0f / one24);
    const float a = line[(w - k) & 127u];
    const float b = line[(w - k - 1u) & 127u];
    return a + (b - a) * f;
}

inline bool glideRunning(const VORK_SmoothedParam<float>& p) noexcept
{
    return p.changed || std::fabs(p.target - p.current) > vorkEpsilon<float>;
}

// Cabinets 1 to 11 have their own rows. The knob runs from 0 to 12, and both of its end values
// fall back to row 0.
const float* rowOf(std::uint8_t cabinet) noexcept
{
    return rotaryCabinets[cabinet >= 1 && cabinet <= 11 ? cabinet : 0];
}
}   // namespace

// With a rate of 48000, a time of 0.125 s and a block of 4 this gives 1500 control steps. The
// arithmetic stays in float until the quotient is widened, so it can round differently from the
// double overload.
std::uint64_t samplesFromTime(float a, float b, std::uint64_t c) noexcept
{
    return vorkNearestCount(static_cast<double>((a * b) / static_cast<float>(c)));
}

std::uint64_t samplesFromTime(double a, double b, std::uint64_t c) noexcept
{
    return c == 0 ? 0 : vorkNearestCount((a * b) / static_cast<double>(c));
}

// Just loads the values; updateRotors has to follow before they reach the filters and rotors. The
// balance is replaced by a fresh parameter, so a glide in progress ends here.
void VORK_RotorSettings::init(float fs, std::uint8_t state, float balanceValue, const float* row) noexcept
{
    sampleRate = fs;
    speedState = state;
    level = row[levelCol];
    balance = VORK_SmoothedParam<float>(balanceValue);
    for (int i = 0; i < 16; ++i)
        cabinet[i] = row[i];
    coefs.period = 0;
}

bool VORK_RotarySettings::anyChanged() const noexcept
{
    return sampleRate.changed || cabinet.changed || speedState.changed || glideRunning(balance) || glideRunning(mix);
}

// Also stops the rotors, which then have to spin up from rest; reset alone keeps their speeds.
void VORK_RotaryChannel::reinit() noexcept
{
    reset();
    horn.speed = drum.speed = 0.0f;
}

void VORK_RotaryChannel::reset() noexcept
{
    for (auto* p : { &horn, &drum })
    {
        std::fill(std::begin(p->line), std::end(p->line), 0.0f);
        p->phase = 0.0f;
    }
    writeIndex = 0;
    lp1 = lp2 = r1 = r2 = r3 = h = 0.0f;
    lastHornTap = 0.0f;
    // A fade in progress is dropped, and the wet path is back at full gain.
    fade = 1.0f;
    fading = false;
    fadeStep = 0.0f;
}

// Works from the top down: a new rate marks the cabinet, level, speed state and balance as
// changed, a new cabinet marks the speed state, and a new speed state marks the balance. Each
// block may therefore rely on the values made by the ones before it, and their order must be kept.
void VORK_RotaryChannel::updateRotors(VORK_RotorSettings& s, std::uint64_t blockLength)
{
    bool depths = false;
    if (s.sampleRate.changed)
    {
        vorkTakeOver(s.sampleRate, s.speedState, s.level, s.balance);
        for (auto& c : s.cabinet)
            c.takeOver();
        const float fs = s.sampleRate.current;
        inverseRate = 1.0f / fs;
        // A one-pole coefficient for 800 Hz, as 5026.5483 is 2 pi x 800; at 44100 Hz it is about
        // 0.108.
        c1 = 1.0f - std::exp(-5026.5483f / fs);
        c2 = 1.0f - std::exp(-7694.348f / fs);
        c3 = 1.0f - std::exp(-21991.148f / fs);
        // The values have just been taken over, so the flags are raised by hand to send every
        // column through the cabinet block below.
        for (auto& c : s.cabinet)
            c.changed = true;
        s.level.changed = s.speedState.changed = s.balance.changed = true;
        s.coefs.period = 0;
    }
    const float fs = s.sampleRate.current;
    if (s.coefs.period != blockLength)
    {
        s.coefs.period = blockLength;
        s.coefs.steps = samplesFromTime(fs, 0.125f, blockLength);
        // After the given number of steps exp(-2 pi), about 0.2 percent, of the distance remains.
        // A count of 0 gives a = 0 and b = 1, a jump straight to the target.
        s.coefs.a = std::exp(-6.2831855f / static_cast<float>(s.coefs.steps));
        s.coefs.b = 1.0f - s.coefs.a;
    }
    if (s.level.changed)
    {
        s.level.takeOver();
        // The level is in tenths of a decibel: 49.9 gives 10^0.2495, a gain of about 1.78 or 5 dB.
        inputGain = std::pow(10.0f, s.level.current * 0.005f);
    }
    // The time constant is v / 10 seconds, so an entry of 12.88 closes about 63 percent of the gap
    // to the target speed in 1.288 s.
    auto coefOf = [fs](float v) { return 1.0f - std::exp(-10.0f / (v * fs)); };
    bool anyCabinet = false;
    for (auto& c : s.cabinet)
        anyCabinet = anyCabinet || c.changed;
    if (anyCabinet)
    {
        for (auto& c : s.cabinet)
            c.takeOver();
        const auto* v = s.cabinet;
        horn.fast = v[hornFast].current * 0.1f;
        horn.slow = v[hornSlow].current * 0.1f;
        drum.fast = v[drumFast].current * 0.1f;
        drum.slow = v[drumSlow].current * 0.1f;
        horn.accel = coefOf(v[hornAcc].current);
        horn.decel = coefOf(v[hornDec].current);
        drum.accel = coefOf(v[drumAcc].current);
        drum.decel = coefOf(v[drumDec].current);
        // The targets were picked from the old fast and slow speeds, so the state has to be
        // applied again.
        s.speedState.changed = true;
        depths = true;
    }
    if (s.speedState.changed)
    {
        s.speedState.takeOver();
        switch (s.speedState.current)
        {
            case 1:
                // Only the targets go to zero: the rotors run down at their deceleration rates and
                // keep their depths.
                horn.target = drum.target = 0.0f;
                depths = true;
                break;
            case 2:
                horn.target = horn.slow;
                drum.target = drum.slow;
                depths = true;
                break;
            case 3:
                horn.target = horn.fast;
                drum.target = drum.fast;
                depths = true;
                break;
            default:
                // Any other state stops the rotors at once and removes both the delay and the
                // amplitude modulation.
                horn.target = drum.target = horn.speed = drum.speed = 0.0f;
                horn.depth = drum.depth = 0;
                horn.modScale = drum.modScale = 0.0f;
                // Cancels a request from the cabinet block, which would otherwise overwrite the
                // zeros just set.
                depths = false;
                break;
        }
        // The weights below differ between this stopped state and the moving ones, so they are
        // computed again even when the balance stands still.
        s.balance.changed = true;
    }
    if (depths)
    {
        // at most half the line, at any rate
        auto depthOf = [fs](float v) {
            const float d = v * 3.2908e-6f * fs;
            // The range is tested before the conversion because casting a float outside the
            // integer's range is undefined; not-a-number ends at 0. An entry of 76.3863 gives 11
            // samples at 44100 Hz, while 100 at 192000 Hz gives 63.18 and is held at 63.
            return d >= static_cast<float>(maxDepth) ? maxDepth : d > 0.0f ? static_cast<std::int32_t>(d) : 0;
        };
        horn.depth = depthOf(s.cabinet[hornDepth].current);
        drum.depth = depthOf(s.cabinet[drumDepth].current);
        // Undoes the 2^24 scale of the tap value, which peaks at 2 x 2^24. An entry of 20 thus
        // lowers the gain to 1 - 2 x 20 x 0.02 = 0.2 at the longest delay.
        horn.modScale = s.cabinet[hornAm].current * (1.0f / one24) * 0.02f;
        drum.modScale = s.cabinet[drumAm].current * (1.0f / one24) * 0.02f;
    }
    if (vorkStepGlide(s.coefs, s.balance))
    {
        // Balance 0 gives the horn -0.5 and the drum 0.5; 100 gives -1 and 0, and -100 gives 0 and
        // 1. The horn's minus sign matches its line, which stores the signal inverted.
        const float g = -0.5f - s.balance.current * 0.005f;
        const bool thru = s.speedState.current < 1 || s.speedState.current > 3;
        horn.weight = thru ? g * -0.25f : g;
        drum.weight = thru ? (g + 1.0f) * 0.5f : g + 1.0f;
    }
}

// The wet path's dip around a change: it fades out, `apply` makes the change at silence, and it
// fades in again. A change that comes while the path fades in waits for its end.
namespace
{
// The wet path's fade gain step a sample, out (the gain falls by it) or back in.
float fadeStepOf(const VORK_RotarySettings& s) noexcept
{
    // The floor of 1 keeps a length of zero from dividing by zero.
    return 1.0f / static_cast<float>(std::max<std::uint64_t>(s.fadeLength, 1));
}
}   // namespace

// Has to be called again on later updates: the first call starts the fade-out, those in between do
// nothing, and the first one to find the gain at zero runs apply and turns the fade around. A
// negative fadeStep marks a fade-in.
template <typename Apply>
void VORK_RotaryChannel::fadeAround(const VORK_RotarySettings& s, Apply&& apply)
{
    if (! fading)
    {
        fading = true;
        fadeStep = fadeStepOf(s);   // fade out first
        return;
    }
    if (fade <= 0.0f)
    {
        apply();
        fadeStep = -fadeStepOf(s);
    }
}

void VORK_RotaryChannel::speedChange(VORK_RotarySettings& s, std::uint64_t blockLength)
{
    const auto next = s.speedState.target, now = s.speedState.current;
    auto apply = [&] {
        s.speedState.takeOver();
        s.rotor.speedState.set(next);
        updateRotors(s.rotor, blockLength);
    };
    const bool moves = [](std::uint8_t v) { return v >= 1 && v <= 3; }(next) && now >= 1 && now <= 3;
    // Between brake, slow and fast the rotors glide to their new speeds by themselves, so no fade
    // is needed; entering or leaving state 0 moves the depths and weights at once and takes the
    // longer way.
    if (! fading && fade >= 1.0f && moves)
    {
        apply();
        return;
    }
    if (fading && fadeStep < 0.0f)
        return;   // a fade-in runs: the change waits
    if (next == now)
    {
        // The switch went back before silence was reached, so the fade-out turns round with
        // nothing to apply. If a cabinet change is pending, the fade belongs to that change and
        // must run on to zero.
        if (fading && ! s.cabinet.changed)
            fadeStep = -fadeStepOf(s);   // back up to full gain
        else
            s.speedState.changed = false;
        return;
    }
    fadeAround(s, apply);
}

// A new cabinet while playing: the wet path fades out, takes the cabinet's rotors and
// fades in again (as a change of speed state does), instead of jumping to the new rotors.
void VORK_RotaryChannel::cabinetChange(VORK_RotarySettings& s, std::uint64_t blockLength)
{
    // init loads the speed state now in force, not a newly requested one, which speedChange
    // handles later. Rotor speeds carry over, except in state 0, which zeroes them.
    auto apply = [&] {
        s.cabinet.takeOver();
        s.rotor.init(s.sampleRate.current, s.speedState.current, s.balance.current, rowOf(s.cabinet.current));
        updateRotors(s.rotor, blockLength);
    };
    if (! fading && s.cabinet.target == s.cabinet.current)
    {
        apply();   // the cabinet sent again: its rotors again, at once, as before
        return;
    }
    if (fading && fadeStep < 0.0f)
        return;   // a fade-in runs: the change waits
    fadeAround(s, apply);
}

// Runs at control rate and may change s as well as the channel, since it takes over targets and
// clears flags; a second channel updated from the same settings would miss the changes.
void VORK_RotaryChannel::update(VORK_RotarySettings& s, std::uint64_t blockLength)
{
    cycle();
    if (s.sampleRate.changed)
    {
        vorkTakeOver(s.sampleRate, s.cabinet, s.speedState, s.balance, s.mix);
        const float fs = s.sampleRate.current;
        s.rotor.init(fs, s.speedState.current, s.balance.current, rowOf(s.cabinet.current));
        // Stops the rotors before updateRotors sets their targets, so a new rate starts them from
        // rest.
        reinit();
        updateRotors(s.rotor, blockLength);
        VORK_MixLaw<float>::startEqualPower(gains, s.mixLaw, fs, s.mix.current);
        // 25 ms worth of steps, 1200 at 48000 Hz.
        s.fadeLength = vorkNearestCount(static_cast<double>(fs) * 0.025);
        s.coefs.period = 0;
    }
    const float fs = s.sampleRate.current;
    if (s.coefs.period != blockLength)
        VORK_SmoothingCoefs<float>::compute(s.coefs, fs, blockLength, 0.425f);
    // The cabinet goes ahead of the speed state. If both are waiting at silence, the cabinet is
    // applied and starts the fade-in, and the speed change then waits for that to end.
    if (s.cabinet.changed)
        cabinetChange(s, blockLength);
    if (s.speedState.changed)
        speedChange(s, blockLength);
    if (glideRunning(s.balance))
    {
        VORK_SmoothedParam<float>::step(s.coefs, s.balance);
        // The balance has already been smoothed here, so target and current are set alike to keep
        // the rotor settings from gliding a second time.
        s.rotor.balance.target = s.rotor.balance.current = s.balance.current;
        s.rotor.balance.changed = true;
        updateRotors(s.rotor, blockLength);
    }
    if (glideRunning(s.mix))
    {
        VORK_SmoothedParam<float>::step(s.coefs, s.mix);
        s.mixLaw.mix.set(s.mix.current);
        VORK_MixLaw<float>::init(gains, s.mixLaw);
    }
    // Keeps anyChanged true while the gain is below 1, so the updates that steer the fade go on
    // although no knob moves.
    if (fade < 1.0f)
        s.speedState.changed = true;
}

// The fade step and flag are copied but the gain is not: each channel moves its own gain in
// process.
void VORK_RotaryChannel::copySettingsFrom(const VORK_RotaryChannel& o) noexcept
{
    c1 = o.c1;
    c2 = o.c2;
    c3 = o.c3;
    inverseRate = o.inverseRate;
    inputGain = o.inputGain;
    for (auto [mine, theirs] : { std::pair { &horn, &o.horn }, std::pair { &drum, &o.drum } })
    {
        mine->weight = theirs->weight;
        mine->target = theirs->target;
        mine->fast = theirs->fast;
        mine->slow = theirs->slow;
        mine->accel = theirs->accel;
        mine->decel = theirs->decel;
        mine->depth = theirs->depth;
        mine->modScale = theirs->modScale;
        if (theirs->speed == 0.0f && theirs->target == 0.0f)
            mine->speed = 0.0f;   // the Thru state stops both rotors at once
    }
    fadeStep = o.fadeStep;
    fading = o.fading;
    gains = o.gains;
}

float VORK_RotaryChannel::rotor(float x) noexcept
{
    const float e = x * inputGain;
    // Two equal low-passes in a row make the drum's band; the input minus their output goes to the
    // horn, so the bands add up to the input before the horn's own filtering.
    lp1 = denormalGuard((e - lp1) * c1 + lp1);
    lp2 = denormalGuard((lp1 - lp2) * c1 + lp2);
    const float d = lp2;
    // Uses r3 from the previous sample. The first stage below inverts, which makes this feedback
    // negative at low frequencies, so r3 must be updated after u and h.
    const float u = (e - lp2) + hornFeedback * r3;
    r1 = denormalGuard(r1 - (r1 + u) * c2);
    r2 = denormalGuard((r1 - r2) * c2 + r2);
    h = denormalGuard((u - h) * c3 + h);
    r3 = denormalGuard((r2 - r3) * c2 + r3);

    // a glide step below the float resolution of the speed (small coefficients at high
    // rates) would stall the rotor short of its target: it lands there instead
    auto approach = [](float& speed, float target, float coef) {
        const float next = speed + (target - speed) * coef;
        speed = next == speed ? target : next;
    };
    for (auto* p : { &horn, &drum })
    {
        if (p->speed < p->target)
            approach(p->speed, p->target, p->accel);
        if (p->speed > p->target)
            approach(p->speed, p->target, p->decel);
    }
    // The wrap is tested before the step, so the phase can pass 1 by one step for a sample;
    // readCycle clamps it there. The horn turns the other way, from 0 down to -1.
    if (drum.phase > 1.0f)
        drum.phase -= 1.0f;
    drum.phase += drum.speed * inverseRate;
    if (horn.phase < -1.0f)
        horn.phase += 1.0f;
    horn.phase -= horn.speed * inverseRate;

    float h2 = horn.phase + tapOffset;
    // A horn phase of -0.2 gives 0.468, wrapped to -0.532; adding 1 for the read gives position
    // 0.468.
    if (h2 > 0.0f)
        h2 -= 1.0f;
    float d2 = drum.phase + tapOffset;
    if (d2 > 1.0f)
        d2 -= 1.0f;
    const std::int32_t mh1 = fixedOf(readCycle(horn.phase + 1.0f)), mh2 = fixedOf(readCycle(h2 + 1.0f));
    const std::int32_t md1 = fixedOf(readCycle(drum.phase)), md2 = fixedOf(readCycle(d2));

    // The write comes before the taps, so a delay of 0 reads the current sample, as happens in
    // state 0 where the depths are zero.
    writeIndex = (writeIndex + 1u) & 127u;
    horn.line[writeIndex] = -h;
    drum.line[writeIndex] = d;

    const float th1 = tap(horn.line, writeIndex, mh1, horn.depth);
    lastHornTap = th1;
    const float H = (th1 + tap(horn.line, writeIndex, mh2, horn.depth) - 0.25f * h) * horn.weight;
    const float Z =
        (tap(drum.line, writeIndex, md1, drum.depth) + tap(drum.line, writeIndex, md2, drum.depth) + 0.25f * d)
        * drum.weight;
    // The amplitude of each path follows its first tap alone, so gain and delay move together.
    return (1.0f - static_cast<float>(mh1) * horn.modScale) * H + (1.0f - static_cast<float>(md1) * drum.modScale) * Z;
}

float VORK_RotaryChannel::process(float x) noexcept
{
    const float l = rotor(x);
    // The fade scales the wet part only, so the dry signal continues through a change.
    const float y = gains.wet * (l * fade) + gains.dry * x;
    // Two steps are taken per sample, so a fade of 1200 steps lasts 600 samples in each direction.
    for (int i = 0; i < 2 && fading; ++i)
    {
        fade = std::clamp(fade - fadeStep, 0.0f, 1.0f);
        if (fade >= 1.0f - vorkEpsilon<float>)
        {
            // Lands on exactly 1, since speedChange and update compare the gain with 1 to see
            // whether the path is fully open.
            fade = 1.0f;
            fading = false;
        }
    }
    return y;
}

VORK_Rotary::VORK_Rotary()
{
    initialiseBase();
    cycle();
    declareParameters(parameterTable());
    // the speed switch's texts: listed for the face, read through getText
    addParameter("iSpeedList_0", "Thru");
    addParameter("iSpeedList_1", "Break");
    for (auto& c : channels)
        c.reinit();
    channels[0].update(settings, 1);
    settings.sampleRate.changed = true;
    channels[0].update(settings, 1);
    channels[1].copySettingsFrom(channels[0]);
}

void VORK_Rotary::prepareAt(float fs)
{
    clearState();
    // the samples before the first tick run on the new rate's values
    channels[0].update(settings, 4);
    // update restarted the first channel only, so the second is cleared here before it takes the
    // settings.
    channels[1].reinit();
    channels[1].copySettingsFrom(channels[0]);
}

void VORK_Rotary::updateControls()
{
    // Read before update, which takes the rate over and with it the flag.
    const bool restart = settings.sampleRate.changed;
    channels[0].update(settings, 4);
    if (restart)
        channels[1].reinit();
    channels[1].copySettingsFrom(channels[0]);
}

void VORK_Rotary::processMono(float& sample)
{
    controlStep();
    sample = channels[0].process(sample);
}

VORK_KnobTable<VORK_Rotary> VORK_Rotary::parameterTable()
{
    using C = VORK_Rotary;
    // Two switches form one state: at rest the kind gives 0 or 1, and when moving 2 is added, so
    // fast and running is 3. Both setters call this so that either switch refreshes the state.
    static constexpr auto speedState = [](C& c) {
        c.settings.speedState.set(static_cast<std::uint8_t>(c.moving ? c.speedKind + 2 : c.speedKind));
    };
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fBalance", [](C& c, float v) { c.settings.balance.set(v); }, "Balance", 0.0, -100.0, 100.0, "%" },
        { "fMix", [](C& c, float v) { c.settings.mix.set(v); }, "Mix", 1.0, 0.0, 1.0, "%" },
        { "iCabinet", [](C& c, float v) { c.settings.cabinet.set(vorkModeByte(v)); }, "Cabinet", 1, 0, 12 },
        { "iSpeedKind",
          [](C& c, float v) {
              c.speedKind = vorkModeByte(v);
              speedState(c);
          },
          "Fast", 0, 0, 1 },
        { "iMove",
          [](C& c, float v) {
              c.moving = v != 0.0f;
              speedState(c);
          },
          "Run", 1, 0, 1 },
    };
    return rows;
}

// The same two entries change their wording with the run switch, so a caller has to read them
// again after it moves. An unknown name returns false with the text emptied.
bool VORK_Rotary::getText(const juce::String& name, juce::String& text)
{
    text = {};
    if (name == "iSpeedList_0")
        text = moving ? "Slow" : "Thru";
    else if (name == "iSpeedList_1")
        text = moving ? "Fast" : "Brake";
    else
        return false;
    return true;
}
