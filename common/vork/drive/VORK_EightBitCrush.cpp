/*
 * Crushes a mono signal by holding samples and rewriting the low eight bits of their quantised
 * magnitude. EightBitCrushChannel::process() shapes and low-passes the input, holds it and filters
 * it again; the difference that quantising and bit rewriting make is compressed, added back,
 * filtered, shaped and mixed with the dry input. Parameter setters write targets in controls,
 * controlStep() looks for changes, and update() glides or copies them into the channel. prepare()
 * clears the signal state, redesigns the filters and tables for the rate and reloads the channel's
 * values.
 */
#include "common/vork/drive/VORK_EightBitCrush.h"

// The row is the preset number and the column the slot. Mode 0 keeps a bit, 1 clears it, 2 inverts
// it, and 3 makes it count as positive in a negative sample. Preset 11 has no row: it plays
// customModes.
const std::uint8_t VORK_EightBitCrush::presets[11][8] = {
    { 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 2, 0, 0, 2, 0, 0, 0 }, { 0, 2, 2, 2, 0, 0, 3, 0 }, { 0, 3, 3, 3, 0, 0, 1, 1 },
    { 0, 0, 0, 3, 0, 0, 0, 0 }, { 0, 2, 0, 0, 0, 0, 0, 0 }, { 2, 3, 2, 1, 2, 0, 0, 0 }, { 3, 3, 3, 3, 1, 3, 1, 1 },
    { 1, 1, 1, 3, 3, 1, 1, 1 }, { 2, 2, 0, 0, 0, 3, 0, 0 }, { 3, 3, 3, 3, 3, 3, 3, 3 },
};

namespace
{
constexpr float qLow = 0.7073f, qHigh = 10.0f;
// The gate and the compressor divide by their thresholds: below this they would not.
constexpr float lowestThreshold = 1.0e-6f;
// Above Q 3 the post filter's output is scaled by 3 / Q, so its resonant peak stands no higher
// than at Q 3: a higher peak held the output shaper at its top (past full scale) on any note.
constexpr float qTrimFrom = 3.0f;
float resonanceTrim(float q) noexcept
{
    // Q 10 gives 0.3. At Q 3 both branches give 1, so a gliding Q meets no step in level.
    return q > qTrimFrom ? qTrimFrom / q : 1.0f;
}

float dBToGain(float dB)
{
    return std::pow(10.0f, dB / 20.0f);
}

// The hold count for a glided resample value, saturating instead of overflowing.
std::uint64_t holdCountFor(float r) noexcept
{
    // The distance from 1 sets the hold: 1 gives 0 (no hold), 0.5 gives 150 and 0 gives 300.
    const double n = std::fabs(static_cast<double>(r) - 1.0) * 300.0;
    // A NaN fails this comparison too and gets the cap, so the cast sees only values that fit.
    return n < 1.0e15 ? static_cast<std::uint64_t>(n) : std::uint64_t(1.0e15);
}
}   // namespace

// Returns what to add to the signed quantised value so that its bits follow the masks. With equal
// weights, 200 (128 + 64 + 8) with bit 128 in no mask returns -128, leaving 72. Bits above 128 are
// not looked at, so a magnitude over 255 keeps them.
std::int64_t EightBitCrushChannel::bitChange(std::int64_t mag, bool neg) const noexcept
{
    std::int64_t sum = 0, num = 1, den = 1;
    for (std::int64_t b = 128; b >= 1; b /= 2)
    {
        const bool set = (mag & b) != 0;
        // A bit missing from m0 is removed by moving the value towards zero: down for a positive
        // sample, up for a negative one.
        if ((m0 & b) == 0 && set)
            sum += (neg ? b : -b) * num / den;
        if ((m1 & b) != 0)
        {
            // Inverting takes a set bit away from the magnitude and adds an unset one, in the
            // direction of the sample's sign.
            const std::int64_t t = set ? (neg ? b : -b) : (neg ? -b : b);
            sum += t * num / den;
        }
        // A set bit adds -b to a negative sample; adding 2b turns that into +b. Positive samples
        // need no change.
        if ((m2 & b) != 0 && neg && set)
            sum += 2 * b * num / den;
        // Each lower bit's change is weighted by another Y / Z. At 85 / 50 the lowest bit's change
        // is 1.7^7, truncated to 41 steps; at 100 / 50 the weight cancels the halving of b, and
        // every bit moves the value by 128. Multiplying before dividing keeps the fraction until
        // the end.
        num *= Y;
        den *= Z;
    }
    return sum;
}

float EightBitCrushChannel::process(float x) noexcept
{
    // gate
    const float L = gate.envelope.follow(x);
    if (! gate.gated && L < gate.lower)
    {
        gate.target = 0.0f;
        gate.gated = true;
    }
    else
    {
        // Below the upper threshold the target falls in proportion to the level: half the
        // threshold gives 0.5.
        gate.target = L >= gate.upper ? 1.0f : L / gate.upper;
        gate.gated = false;
    }
    gate.gain = gate.smoothing.process(gate.target);

    // shaper, anti-alias, hold, reconstruction
    float u = lookupInterpolated(x * drive, W);
    u = antiAliasB.process(antiAliasA.process(u));
    // A captured value is repeated for holdCount more samples, so a count of 150 captures every
    // 151st sample and 0 captures each one. The count is read only at a capture, so a new one does
    // not cut a running hold short.
    if (holdCounter == 0)
    {
        held = u;
        holdCounter = holdCount;
    }
    else
    {
        u = held;
        --holdCounter;
    }
    const float J = reconstructD.process(reconstructC.process(u));

    // quantise and rewrite the bits
    const std::int64_t q = std::llround(std::clamp(J, -1.0e12f, 1.0e12f) * 255.0f);
    const std::int64_t mag = q < 0 ? -q : q;
    // The sign is taken from J, since q loses it when a small negative J rounds to zero; inverted
    // bits then still go downwards. With all bits kept, J = 0.5 rounds to 128 steps, and d is only
    // the rounding error, about 0.002.
    const float d = static_cast<float>(q + bitChange(mag, std::signbit(J))) * 0.003921569f - J;

    // the difference, compressed
    const float C = compressor.envelope.follow(d);
    float g = 1.0f;
    if (C > compressor.threshold)
    {
        // rho is the level over the threshold, and only the excess is divided by the ratio. With
        // threshold 0.1, inverse ratio 0.25 and C = 0.3, rho is 3 and g is (2 * 0.25 + 1) / 3 =
        // 0.5.
        const float rho = (C - compressor.threshold) / compressor.threshold + 1.0f;
        g = ((rho - 1.0f) * compressor.inverseRatio + 1.0f) / rho;
    }
    compressor.lastGain = g;
    // At g = 1 this is the rewritten value itself; a lower gain brings it back towards the
    // unquantised J.
    float v = J + g * d;
    v = postFilter.process(outputHighPass.process(v)) * resonanceTrim;
    const float wet = lookupInterpolated(v, W) * crushGain;
    // The gate scales the wet share, not the output: when it closes, k goes to 0 and the dry input
    // passes in full.
    const float k = gate.gain * mix;
    return wet * k + (1.0f - k) * x;
}

VORK_EightBitCrush::VORK_EightBitCrush()
{
    initialiseBase();
    declareParameters(parameterTable());
    for (int n = 1; n <= 8; ++n)
    {
        // getValue() finds a mode by this name, so it has to match the names in the parameter
        // table.
        slots[n - 1].name = "iBit_" + juce::String(n) + "_Mode";
        slots[n - 1].index = n - 1;
    }
    // These gains equal the table's defaults: 6 dB is 1.9952623, -30 dB is 0.031622777 and -20 dB
    // is 0.1.
    controls.drive = VORK_SmoothedParam<float>(dBToGain(6.0f));
    controls.crushGain = VORK_SmoothedParam<float>(dBToGain(0.0f));
    controls.threshExp = VORK_WatchedValue<float>(dBToGain(-30.0f));
    controls.threshComp = VORK_WatchedValue<float>(dBToGain(-20.0f));
    // The preset comes before prepare(), which takes the bit targets over into the masks.
    applyPreset(0);
    prepare(44100.0f);
}

void VORK_EightBitCrush::prepare(float newSampleRate)
{
    // applied here, under the caller's lock, as the other drive pedals do
    controls.sampleRate.set(newSampleRate);
    clearState();
    sampleRate = newSampleRate;
    controlCounter = 4;
    // rebuild() settles the parameters and flags them as changed; update() then derives the hold
    // count, gate thresholds, bit weights and masks from them. The order matters, as rebuild()
    // leaves several of these at zero.
    rebuild();
    update(4);
}

void VORK_EightBitCrush::clearState()
{
    auto& c = channel;
    for (auto* s : { &c.postFilter, &c.antiAliasA, &c.antiAliasB, &c.reconstructC, &c.reconstructD })
        s->w1 = s->w2 = 0.0f;
    c.outputHighPass.s = 0.0f;
    c.held = 0.0f;
    c.holdCounter = 0;
    c.gate.target = 0.0f;
    c.gate.envelope.level = 0.0f;
    c.gate.smoothing.s = 0.0f;
    c.gate.gated = false;
    c.compressor.envelope.level = 0.0f;
}

// Takes 0 to 11; the caller has to clamp, as the table is indexed unchecked. Slot 0 (iBit_1) lands
// in bits[7] with weight 128, and slot 7 in bits[0] with weight 1. Only targets are set here, so
// the masks follow at a later update().
void VORK_EightBitCrush::applyPreset(int preset) noexcept
{
    custom = preset == 11;
    for (int i = 0; i < 8; ++i)
        slots[i].mode = custom ? customModes[i] : presets[preset][i];
    // cells run from bit 8 to bit 1
    for (int i = 0; i < 8; ++i)
        controls.bits[i].set(static_cast<std::uint8_t>(slots[7 - i].mode));
}

void VORK_EightBitCrush::setParameter(const juce::String& name, float value)
{
    if (vorkUsable(value))
        vorkSetDeclared(*this, parameterTable(), name, value);
}

void VORK_EightBitCrush::setCustomMode(int slot, float value) noexcept
{
    // Modes sent while a fixed preset plays are dropped, so preset 11 has to be selected first.
    if (! custom)
        return;
    // the value is the mode: a value sent again (every prepare re-sends them) leaves the
    // mode as it is
    slots[slot].mode = vorkModeByte(value) & 3u;
    // Kept apart from the slot, which the next fixed preset overwrites, so the custom pattern
    // returns when 11 is selected again.
    customModes[slot] = slots[slot].mode;
    applyPreset(11);
}

// The rows of bit n (1 to 8): its mode, taken while the custom preset plays, and four switches
// set nowhere. Their names are stored in presets: "iBit_" n "_Mode", "_Thru", "_Mute", "_Inv",
// "_Posi", labelled without the "i".
// clang-format off
#define TW_BIT_ROWS(n)                                                                                                 \
    { "iBit_" #n "_Mode", [](C& c, float v) { c.setCustomMode(n - 1, v); }, "Bit_" #n "_Mode", 0, 0, 3 },              \
    { "iBit_" #n "_Thru", nullptr, "Bit_" #n "_Thru", 1, 0, 1 },                                                       \
    { "iBit_" #n "_Mute", nullptr, "Bit_" #n "_Mute", 0, 0, 1 },                                                       \
    { "iBit_" #n "_Inv", nullptr, "Bit_" #n "_Inv", 0, 0, 1 },                                                         \
    { "iBit_" #n "_Posi", nullptr, "Bit_" #n "_Posi", 0, 0, 1 }
// clang-format on

VORK_KnobTable<VORK_EightBitCrush> VORK_EightBitCrush::parameterTable()
{
    using C = VORK_EightBitCrush;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDrive", [](C& c, float v) { c.controls.drive.set(v); }, "Drive", 1.9952623, 0.0, 4.0, "x" },
        { "fCrushGain", [](C& c, float v) { c.controls.crushGain.set(v); }, "Crush", 1.0, 0.0, 1.0 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 1.0, 0.0, 1.0, "%" },
        // the weights would leave 64 bits
        { "fBitPower", [](C& c, float v) { c.controls.bitPower.set(std::clamp(v, 0.0f, 1.0f)); }, "Bits", 0.7, 0.0,
          1.0 },
        { "fReSample", [](C& c, float v) { c.controls.reSample.set(v); }, "Resample", 1.0, 0.0, 1.0 },
        { "fAntiAlias", [](C& c, float v) { c.controls.antiAlias.set(v); }, "AntiAlias", 0.5, 0.0, 1.0 },
        { "fThreshExp", [](C& c, float v) { c.controls.threshExp.set(std::max(v, lowestThreshold)); }, "Gate",
          0.031622777, 0.0, 1.0 },
        // up to 0.5: above it the crushed difference goes past full scale
        { "fThreshComp", [](C& c, float v) { c.controls.threshComp.set(std::max(v, lowestThreshold)); }, "Squash", 0.1,
          0.0, 0.5 },
        { "fFreq", [](C& c, float v) { c.controls.freq.set(v); }, "Tone", 20000.0, 20.0, 20000.0, "Hz" },
        // declared as the knob position whose Q the core starts with: declaring the Q itself
        // (0.7073) would make the default, sent back, a Q of 7.28
        { "fQ", [](C& c, float v) { c.controls.q.set((qHigh - qLow) * v + qLow); }, "Resonance", 0.0, 0.0, 1.0 },
        { "iBitModePreset",
          [](C& c, float v) { c.applyPreset(std::clamp(static_cast<int>(std::clamp(v, -1.0f, 100.0f)), 0, 11)); },
          "Pattern", 0, 0, 11 },
        TW_BIT_ROWS(1),
        TW_BIT_ROWS(2),
        TW_BIT_ROWS(3),
        TW_BIT_ROWS(4),
        TW_BIT_ROWS(5),
        TW_BIT_ROWS(6),
        TW_BIT_ROWS(7),
        TW_BIT_ROWS(8),
    };
    return rows;
}
#undef TW_BIT_ROWS

bool VORK_EightBitCrush::getValue(const juce::String& name, float& value)
{
    // Only the eight bit modes can be read back, and they are those now playing, preset or custom.
    // Any other name returns false with value at zero.
    value = 0.0f;
    for (const auto& s : slots)
        if (s.name == name)
        {
            value = static_cast<float>(s.mode);
            return true;
        }
    return false;
}

void VORK_EightBitCrush::controlStep() noexcept
{
    if (! controlTick())
        return;
    auto& k = controls;
    // The chain stops at the first check that reports a change; those after it are not run in this
    // step.
    bool hit = vorkCheckPending(k.sampleRate) || vorkCheckGlide(k.drive) || vorkCheckGlide(k.crushGain)
               || vorkCheckGlide(k.mix) || vorkCheckPending(k.threshExp) || vorkCheckPending(k.threshComp)
               || vorkCheckGlide(k.freq) || vorkCheckGlide(k.q) || vorkCheckGlide(k.reSample)
               || vorkCheckPending(k.bitPower);
    for (int i = 0; i < 8 && ! hit; ++i)
    {
        // One changed bit is enough, because update() takes over all eight and rebuilds the masks
        // whole.
        k.bits[i].changed = k.bits[i].target != k.bits[i].current;
        hit = k.bits[i].changed;
    }
    if (hit || vorkCheckGlide(k.antiAlias))
        update(4);
}

void VORK_EightBitCrush::rebuild()
{
    auto& k = controls;
    auto& c = channel;
    // The rate comes first: every filter, table and envelope below is designed for fs.
    k.sampleRate.takeOver();
    const float fs = k.sampleRate.current;
    // the anti-alias amount is taken over too, so that a prepared crusher plays as a new
    // one whatever glide ran before
    for (auto* p : { &k.drive, &k.crushGain, &k.mix, &k.freq, &k.q, &k.reSample, &k.antiAlias })
        vorkSettle(*p);
    k.threshExp.takeOver();
    k.threshComp.takeOver();
    for (auto& b : k.bits)
        b.takeOver();
    c.drive = k.drive.current;
    c.crushGain = k.crushGain.current;

    c.gate.lower = c.gate.upper = 0.0f;
    c.gate.target = 0.0f;
    c.gate.gated = false;
    // The envelope is quick enough to follow the waveform itself; the 40 Hz smoothing below evens
    // out the gate's gain.
    VORK_EnvelopeSettings<float> gateTimes;
    gateTimes.sampleRate = VORK_WatchedValue<float>(fs);
    gateTimes.attackMs = VORK_WatchedValue<float>(0.02f);
    gateTimes.releaseMs = VORK_WatchedValue<float>(0.1f);
    VORK_EnvelopeCoefs<float>::compute(c.gate.envelope, gateTimes);
    vorkOnePole(c.gate.smoothing, 40.0f, fs, 1.0f);
    c.gate.gain = 1.0f;

    // process() reads this one table twice, for the driven input and for the post filter's output.
    vorkBuildShaper(c.W, fs, 0, -0.27f, 1.0f, 1.0f);
    vorkFirstOrder(c.outputHighPass, fs, 1, 20.0f);
    vorkBiquad(c.postFilter, k.postFilter, fs, 10, k.freq.current, 1.0f, k.q.current, 1.0f);
    c.resonanceTrim = resonanceTrim(k.q.current);

    // The long release keeps the gain on the difference steady between peaks, while the attack
    // still catches a sudden rise.
    VORK_EnvelopeSettings<float> compTimes;
    compTimes.sampleRate = VORK_WatchedValue<float>(fs);
    compTimes.attackMs = VORK_WatchedValue<float>(0.2f);
    compTimes.releaseMs = VORK_WatchedValue<float>(500.0f);
    VORK_EnvelopeCoefs<float>::compute(c.compressor.envelope, compTimes);
    c.compressor.threshold = 0.1f;
    c.compressor.inverseRatio = 0.25f;

    vorkBiquad(c.antiAliasA, k.antiAliasA, fs, 0, 20000.0f, 1.0f, 1.0f, 1.0f);
    vorkBiquad(c.antiAliasB, k.antiAliasB, fs, 0, 20000.0f, 1.0f, 1.0f, 1.0f);
    // The reconstruction filters keep no settings of their own, since antiAliasRedesign() copies
    // coefficients into them; the block filled here is thrown away.
    VORK_FilterBlock<float> scratch;
    vorkBiquad(c.reconstructC, scratch, fs, 0, 20000.0f, 1.0f, 1.0f, 1.0f);
    vorkBiquad(c.reconstructD, scratch, fs, 0, 20000.0f, 1.0f, 1.0f, 1.0f);

    c.held = 0.0f;
    c.holdCounter = 0;
    c.holdCount = 0;
    // The flags make the next update() load these into the channel. Frequency and Q are left out,
    // as the post filter and its trim were just designed from them.
    for (auto* p : { &k.reSample, &k.drive, &k.mix, &k.crushGain, &k.antiAlias })
        p->changed = true;
    // One flagged bit makes update() rebuild the masks for all eight.
    k.bits[0].changed = true;
    k.threshExp.changed = k.threshComp.changed = k.bitPower.changed = true;
    k.glide.period = 0;
}

// Sets both low-pass pairs from the anti-alias amount and the hold count, so c.holdCount has to be
// current.
void VORK_EightBitCrush::antiAliasRedesign(std::uint64_t period) noexcept
{
    auto& k = controls;
    auto& c = channel;
    const float a = k.antiAlias.current;
    // With a hold count of 0 this is infinite, which the cap below turns into 20 kHz.
    const float K = 2.0f * k.sampleRate.current / static_cast<float>(c.holdCount);
    // Up to 0.25 the corner slides from 20 kHz to K, then falls to 0.2 K at 1. At 48 kHz with a
    // count of 150, K is 640 Hz: amount 0.125 gives 10320 Hz, and 1 gives 128 Hz.
    float f1 = a < 0.25f ? 20000.0f - 4.0f * a * (20000.0f - K) : K * (1.0f - 1.4222222f * (a - 0.25f) * (a - 0.25f));
    f1 = std::min(f1, 20000.0f);
    // Amount 0 with an infinite K multiplies zero by infinity. std::min passes that NaN on, so it
    // is caught here.
    if (std::isnan(f1))
        f1 = 20000.0f;
    const float f2 = std::min(1.7f * f1, 20000.0f);
    k.antiAliasA.frequency = VORK_SmoothedParam<float>(f1);
    k.antiAliasB.frequency = VORK_SmoothedParam<float>(f2);
    VORK_FilterBlock<float>::update(c.antiAliasA, k.antiAliasA, period);
    VORK_FilterBlock<float>::update(c.antiAliasB, k.antiAliasB, period);
    // the reconstruction filters take the new coefficients and keep their history
    VORK_FilterBlock<float>::copyCoefficients(c.reconstructC, c.antiAliasA);
    VORK_FilterBlock<float>::copyCoefficients(c.reconstructD, c.antiAliasB);
}

// Moves flagged parameters one step and refreshes what depends on them. The glide coefficients are
// set before any step reads them.
void VORK_EightBitCrush::update(std::uint64_t period) noexcept
{
    auto& k = controls;
    auto& c = channel;
    if (k.sampleRate.changed)
        rebuild();   // not reached after prepare, which applies the rate itself
    vorkGlideCoefficients(k.glide, k.sampleRate.current, period, 0.125f);
    // The corners depend on both the anti-alias amount and the hold count, so the redesign runs
    // once, after both have moved.
    bool redesign = false;
    if (k.drive.changed)
    {
        VORK_SmoothedParam<float>::step(k.glide, k.drive);
        c.drive = k.drive.current;
    }
    if (k.antiAlias.changed)
    {
        VORK_SmoothedParam<float>::step(k.glide, k.antiAlias);
        redesign = true;
    }
    if (k.crushGain.changed)
    {
        VORK_SmoothedParam<float>::step(k.glide, k.crushGain);
        c.crushGain = k.crushGain.current;
    }
    if (k.threshExp.changed)
    {
        k.threshExp.takeOver();
        c.gate.upper = k.threshExp.current;
        c.gate.lower = 0.3f * k.threshExp.current;
    }
    if (k.threshComp.changed)
    {
        k.threshComp.takeOver();
        c.compressor.threshold = k.threshComp.current;
    }
    if (k.mix.changed)
    {
        VORK_SmoothedParam<float>::step(k.glide, k.mix);
        c.mix = k.mix.current;
    }
    if (k.freq.changed || k.q.changed)
    {
        VORK_SmoothedParam<float>::step(k.glide, k.freq);
        VORK_SmoothedParam<float>::step(k.glide, k.q);
        k.postFilter.frequency = VORK_SmoothedParam<float>(k.freq.current);
        k.postFilter.q = VORK_WatchedValue<float>(k.q.current);
        VORK_FilterBlock<float>::update(c.postFilter, k.postFilter, period);
        c.resonanceTrim = resonanceTrim(k.q.current);
    }
    if (k.reSample.changed)
    {
        VORK_SmoothedParam<float>::step(k.glide, k.reSample);
        const auto n = holdCountFor(k.reSample.current);
        if (n != c.holdCount)
            c.holdCount = n;
        redesign = true;
    }
    if (k.bitPower.changed)
    {
        k.bitPower.takeOver();
        // Power 0 gives 50 (ratio 1), 0.7 gives 85 and 1 gives 100. The 0.01 keeps a product just
        // under a whole number from truncating one step low. At 100 the running product in
        // bitChange() ends at 1e16, which fits in 64 bits.
        c.Y = 50 + static_cast<std::int64_t>(50.0f * k.bitPower.current + 0.01f);
        c.Z = 50;
    }
    if (redesign)
        antiAliasRedesign(period);
    bool bitsChanged = false;
    for (const auto& b : k.bits)
        bitsChanged = bitsChanged || b.changed;
    if (bitsChanged)
    {
        // Preset 1 has mode 2 in slots 1 and 4, which are weights 64 and 8, so m0 becomes 255, m1
        // 72 and m2 0.
        c.m0 = c.m1 = c.m2 = 0;
        for (int i = 0; i < 8; ++i)   // cell i is bit 8 - i, weight 2^i
        {
            k.bits[i].takeOver();
            const auto v = static_cast<std::uint8_t>(1u << i);
            switch (k.bits[i].current)
            {
                case 0: c.m0 |= v; break;
                case 2:
                    c.m0 |= v;
                    c.m1 |= v;
                    break;
                case 3:
                    c.m0 |= v;
                    c.m2 |= v;
                    break;
                // Mode 1 enters no mask, which bitChange() reads as a bit to clear.
                default: break;
            }
        }
    }
}

void VORK_EightBitCrush::processMono(float& sample)
{
    controlStep();
    sample = channel.process(sample);
}

void VORK_EightBitCrush::processStereo(float& left, float& right)
{
    // There is one channel state, so it may advance only once per frame: both sides get the same
    // crushed mid signal, and the dry part is mono too.
    const float m = (left + right) * 0.5f;
    controlStep();
    left = right = channel.process(m);
}

template class eightBitCrushVORK_circuit<float>;
template class eightBitCrushVORK_circuit<double>;
