/*
 * Runs each sample through a chain of second-order filter sections and keeps their coefficients in
 * step with the controls. Setters store targets; settingsChanged looks for a setting that still
 * differs from its target or is mid-glide, and updateChannel moves it and writes the result into a
 * filter block, from which the section is redesigned. A rebuild, asked for by resetFlag or a new
 * sample rate, takes over the targets and starts the sections with zeroed memory. The graphic
 * version changes gains alone, while the parametric one also moves frequency, Q and the type of
 * its outer bands, each of which owns two sections.
 */
#include "common/vork/dyn/VORK_DynEQ.h"
#include <algorithm>
#include <cmath>

namespace
{
template <typename T>
bool differs(T a, T b) noexcept
{
    return std::fabs(a - b) > vorkEpsilon<T>;
}

// A glide with steps left counts as work even when its value is already within the tolerance of
// the target, so that its remaining steps are still taken.
template <typename T>
bool needsWork(const VORK_SmoothedParam<T>& p) noexcept
{
    return p.stepsLeft != 0 || differs(p.target, p.current);
}

// Band gains are bounded so that their factors and the designs stay finite.
constexpr float gainLimitDb = 60.0f;

// dB to the linear factor, in single precision in both builds.
template <typename T>
T linearGain(T db) noexcept
{
    // The clamp runs from -120 to 60 dB, so the factor stays between 0.000001 and 1000 and never
    // reaches zero; 6 dB gives 10^0.3, about 1.995.
    return static_cast<T>(
        std::pow(10.0f, 0.05f * std::clamp(static_cast<float>(db), -2.0f * gainLimitDb, gainLimitDb)));
}

// A block's field takes a value as current and target, flagged unless it holds it already.
template <typename F, typename V>
void place(F& field, V v) noexcept
{
    // Current and target are both compared, exactly and without the tolerance of differs. Writing
    // both leaves the block no distance to glide: the smoothing has already been done in the
    // settings.
    if (field.current == v && field.target == v)
        return;
    field.target = v;
    field.current = v;
    field.changed = true;
}

// Replaces the whole block, so nothing of the former design remains, and zeroes the section's
// memory so that samples filtered under the old coefficients do not ring on through the new ones.
// Later changes to a value go through place and update instead, which leave that memory alone.
template <typename T>
void rebuild(VORK_BiquadSection<T>& section, VORK_FilterBlock<T>& block, T fs, std::uint8_t mode, T f, T gain, T q)
{
    block = VORK_FilterBlock<T>(fs, mode, f, gain, q, T(1));
    section.w1 = section.w2 = T(0);
    VORK_FilterBlock<T>::update(section, block, 1);
}

// The setters of a band's gain (dB) and frequency in a declaration table.
template <typename C, int band, typename T>
void setGainDb(C& c, T v)
{
    // The dB value is converted before it is stored, so the glide runs on the linear factor. 0 dB
    // becomes 1, the value the constructors start from.
    c.settings.gains[band].set(linearGain(v));
}

template <typename C, int band>
void setFrequency(C& c, float v)
{
    c.settings.frequencies[band].set(v);
}
}   // namespace

// ---------------------------------------------------------------- graphic equaliser

template <typename T>
VORK_Graphic_EQ<T>::VORK_Graphic_EQ()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    for (auto& g : settings.gains)
    {
        g = VORK_SmoothedParam<T>(T(1));
        g.set(T(1));
    }
    // With the flag up, the first update designs all five bands before a sample is processed; the
    // second finds the flag down and only carries on with the gains.
    settings.resetFlag = true;
    updateChannel(1);
    updateChannel(1);
}

// Clears the signal memory alone; coefficients, gains and glides stay as they are.
template <typename T>
void VORK_Graphic_EQ<T>::clearState() noexcept
{
    for (auto& s : channel.sections)
        s.w1 = s.w2 = T(0);
}

template <typename T>
VORK_KnobTable<VORK_Graphic_EQ<T>> VORK_Graphic_EQ<T>::parameterTable()
{
    using C = VORK_Graphic_EQ<T>;
    // The template index must match the slot in settings.gains: 0 to 4 are the bands in the order
    // of bandTable, 5 is the output level.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fLoGain", &setGainDb<C, 0, T>, "Low", 0.0, -12.0, 12.0, "dB" },
        { "fLoMidGain", &setGainDb<C, 1, T>, "LowMid", 0.0, -12.0, 12.0, "dB" },
        { "fMidGain", &setGainDb<C, 2, T>, "Mid", 0.0, -12.0, 12.0, "dB" },
        { "fHiMidGain", &setGainDb<C, 3, T>, "HighMid", 0.0, -12.0, 12.0, "dB" },
        { "fHiGain", &setGainDb<C, 4, T>, "High", 0.0, -12.0, 12.0, "dB" },
        { "fGain", &setGainDb<C, 5, T>, "Level", 0.0, -12.0, 12.0, "dB" },
    };
    return rows;
}

template <typename T>
bool VORK_Graphic_EQ<T>::settingsChanged() noexcept
{
    // prepare raises the flag at any rate: a prepared core starts from the stored values
    settings.resetFlag = settings.resetFlag || differs(settings.pendingRate, settings.rateInUse);
    if (settings.resetFlag)
        return true;
    // The search ends at the first gain with work to do, so the flags of the gains after it keep
    // the values they had.
    for (auto& g : settings.gains)
    {
        if (needsWork(g))
        {
            g.changed = true;
            return true;
        }
        g.changed = false;
    }
    return false;
}

template <typename T>
void VORK_Graphic_EQ<T>::updateChannel(std::uint64_t period) noexcept
{
    auto& s = settings;
    if (s.resetFlag)
    {
        s.resetFlag = false;
        s.rateInUse = s.pendingRate;
        // Takes the targets over before the bands are designed, because rebuild below reads the
        // current values; a reset therefore starts at the set gains and does not glide to them.
        for (auto& g : s.gains)
            g.takeOver();
        for (int i = 0; i < 5; ++i)
        {
            s.gains[i].changed = true;
            rebuild(channel.sections[i], s.bands[i], s.rateInUse, bandTable[i].mode, T(bandTable[i].frequency),
                    s.gains[i].current, T(bandTable[i].q));
        }
        s.gains[5].changed = true;
        // No caller here passes a period of 0, so this forces the smoothing coefficients to be
        // computed again for the new rate.
        s.smoothing.period = 0;
    }
    if (s.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(s.smoothing, s.rateInUse, period, T(0.125));
    for (int i = 0; i < 5; ++i)
        if (vorkStepGlide(s.smoothing, s.gains[i]))
        {
            // Gain is the one value of a band that moves after the rebuild; mode, frequency and Q
            // stay those of bandTable.
            place(s.bands[i].gain, s.gains[i].current);
            VORK_FilterBlock<T>::update(channel.sections[i], s.bands[i], 1);
        }
    // The level has no filter section. It is a plain factor, applied after the five bands.
    if (vorkStepGlide(s.smoothing, s.gains[5]))
        channel.output = s.gains[5].current;
}

template <typename T>
T VORK_Graphic_EQ<T>::processChannel(T x) noexcept
{
    for (auto& s : channel.sections)
        x = s.process(x);
    return x * channel.output;
}

// The member bodies are in this file and the header declares these instantiations extern, so
// another sample type needs its own line here.
template class VORK_Graphic_EQ<float>;
template class VORK_Graphic_EQ<double>;

// ---------------------------------------------------------------- parametric equaliser

namespace
{
// These values index both the blocks and the sections, and so also fix the processing order. A to
// D equal the band numbers 0 to 3; E and F are the second sections of bands 0 and 3 and run last.
enum paraBlock
{
    blockA = 0,
    blockB,
    blockC,
    blockD,
    blockE,
    blockF
};
// Used for the constructor's start values and for the defaults in the parameter table, which keeps
// the two in agreement.
constexpr float startFrequencies[4] = { 100.0f, 500.0f, 2000.0f, 5000.0f };
}   // namespace

VORK_ParaEQ<float>::VORK_ParaEQ()
{
    initialiseBase();
    declareParameters(parameterTable());
    auto& s = settings;
    for (int band = 0; band < 4; ++band)
    {
        s.gains[band] = VORK_SmoothedParam<float>(1.0f);
        s.gains[band].set(1.0f);
        s.frequencies[band] = VORK_SmoothedParam<float>(startFrequencies[band]);
        s.frequencies[band].set(startFrequencies[band]);
    }
    s.q1.set(0.707f);
    s.q4.set(0.707f);
    s.q2.set(0.707f);
    s.q3.set(0.707f);
    // The first update builds all six sections from the values set above, the outer ones through
    // rebuildOuterBand.
    s.resetFlag = true;
    updateChannel(1);
    updateChannel(1);
}

void VORK_ParaEQ<float>::clearState() noexcept
{
    for (auto& s : channel.sections)
        s.w1 = s.w2 = 0.0f;
}

VORK_KnobTable<VORK_ParaEQ<float>> VORK_ParaEQ<float>::parameterTable()
{
    using C = VORK_ParaEQ<float>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fGain1", &setGainDb<C, 0, float>, "Gain1", 0.0, -12.0, 12.0, "dB" },
        { "fFreq1", &setFrequency<C, 0>, "Freq1", startFrequencies[0], 20.0, 20000.0, "Hz" },
        { "fQ1", [](C& c, float v) { c.settings.q1.set(v); }, "Q1", 0.707, 0.3, 10.0 },
        { "fGain2", &setGainDb<C, 1, float>, "Gain2", 0.0, -12.0, 12.0, "dB" },
        { "fFreq2", &setFrequency<C, 1>, "Freq2", startFrequencies[1], 20.0, 20000.0, "Hz" },
        { "fQ2", [](C& c, float v) { c.settings.q2.set(v); }, "Q2", 0.707, 0.3, 10.0 },
        { "fGain3", &setGainDb<C, 2, float>, "Gain3", 0.0, -12.0, 12.0, "dB" },
        { "fFreq3", &setFrequency<C, 2>, "Freq3", startFrequencies[2], 20.0, 20000.0, "Hz" },
        { "fQ3", [](C& c, float v) { c.settings.q3.set(v); }, "Q3", 0.707, 0.3, 10.0 },
        { "fGain4", &setGainDb<C, 3, float>, "Gain4", 0.0, -12.0, 12.0, "dB" },
        { "fFreq4", &setFrequency<C, 3>, "Freq4", startFrequencies[3], 20.0, 20000.0, "Hz" },
        { "fQ4", [](C& c, float v) { c.settings.q4.set(v); }, "Q4", 0.707, 0.3, 10.0 },
        { "iType1", [](C& c, float v) { c.settings.type1.set(vorkModeByte(v)); }, "LowType", 0, 0, 5 },
        { "iType4", [](C& c, float v) { c.settings.type4.set(vorkModeByte(v)); }, "HighType", 0, 0, 5 },
    };
    return rows;
}

bool VORK_ParaEQ<float>::settingsChanged() noexcept
{
    auto& s = settings;
    s.resetFlag = s.resetFlag || differs(s.pendingRate, s.rateInUse);
    // Returns without refreshing the other flags, since the reset branch of updateChannel raises
    // all of them itself.
    if (s.resetFlag)
        return true;
    // For values that glide: the flag stays up until the last step is taken and the target is met.
    auto smoothed = [](VORK_SmoothedParam<float>& p) {
        p.changed = needsWork(p);
        return p.changed;
    };
    // For values that change in one jump, the outer Qs and the types; an exact comparison is
    // enough, as there is no glide to finish.
    auto tracked = [](auto& v) {
        v.changed = v.target != v.current;
        return v.changed;
    };
    for (auto& g : s.gains)
        if (smoothed(g))
            return true;
    for (auto& f : s.frequencies)
        if (smoothed(f))
            return true;
    // The chain stops at the first setting that is flagged, in the order gains, frequencies, Qs,
    // types; flags further along are left as they were.
    return tracked(s.q1) || smoothed(s.q2) || smoothed(s.q3) || tracked(s.q4) || tracked(s.type1) || tracked(s.type4);
}

// Types of the outer bands: 0 shelf (and every value above 5), 1 peak, 2 first-order,
// 3 second-order, 4 fourth-order pass filters, 5 notch.
void VORK_ParaEQ<float>::rebuildOuterBand(bool lowBand) noexcept
{
    auto& s = settings;
    auto& type = lowBand ? s.type1 : s.type4;
    const int band = lowBand ? 0 : 3;
    const int main = lowBand ? blockA : blockD, second = lowBand ? blockE : blockF;
    type.takeOver();
    const float fs = s.rateInUse, f = s.frequencies[band].current, g = s.gains[band].current;
    const float q = (lowBand ? s.q1 : s.q4).current;
    // These defaults serve type 0 and every value above 5. The second section keeps mode 11 for
    // all types but 4.
    std::uint8_t mainMode = lowBand ? 5 : 6, secondMode = 11;
    float mainQ = q, secondQ = q;
    switch (type.current)
    {
        case 1: mainMode = 4; break;
        case 2: mainMode = lowBand ? 9 : 8; break;
        case 3: mainMode = lowBand ? 1 : 0; break;
        case 4:
            // Both sections get the same mode, which makes the fourth order out of two second
            // orders. The Q of 0.7 is provisional: the flag raised below makes applyOuterQ replace
            // it within the same updateChannel call.
            mainMode = secondMode = lowBand ? 1 : 0;
            mainQ = secondQ = 0.7f;
            break;
        case 5: mainMode = 3; break;
        default: break;
    }
    rebuild(channel.sections[main], s.blocks[main], fs, mainMode, f, g, mainQ);
    rebuild(channel.sections[second], s.blocks[second], fs, secondMode, f, g, secondQ);
    // The design above used the current values, which may be in mid-glide; the flags let the rest
    // of updateChannel go on from there.
    s.gains[band].changed = true;
    s.frequencies[band].changed = true;
    (lowBand ? s.q1 : s.q4).changed = true;
}

void VORK_ParaEQ<float>::applyOuterQ(bool lowBand) noexcept
{
    auto& s = settings;
    auto& qv = lowBand ? s.q1 : s.q4;
    if (! qv.changed)
        return;
    qv.takeOver();
    const int main = lowBand ? blockA : blockD, second = lowBand ? blockE : blockF;
    const float q = qv.current;
    // For type 4 a Q of 0.707 gives the sections 0.541 and 1.306, the flat Butterworth pair. Above
    // 1 the slope is 0.1778, so a Q of 10 is shaped to 2.6 and gives 1.99 and 4.80; both formulas
    // meet at 1.
    if ((lowBand ? s.type1 : s.type4).current == 4)
    {
        // the two sections of a Butterworth fourth order, their Q rising slowly above 1
        const float shaped = q <= 1.0f ? q : (q - 1.0f) * 0.17777778f + 1.0f;
        place(s.blocks[main].q, shaped * 0.7653669f);
        place(s.blocks[second].q, shaped * 1.8477588f);
        VORK_FilterBlock<float>::update(channel.sections[main], s.blocks[main], 1);
        VORK_FilterBlock<float>::update(channel.sections[second], s.blocks[second], 1);
    }
    else
    {
        // Outside type 4 the Q goes to the main section alone.
        place(s.blocks[main].q, q);
        VORK_FilterBlock<float>::update(channel.sections[main], s.blocks[main], 1);
    }
}

void VORK_ParaEQ<float>::updateChannel(std::uint64_t period) noexcept
{
    auto& s = settings;
    if (s.resetFlag)
    {
        s.resetFlag = false;
        s.rateInUse = s.pendingRate;
        // Must come before the rebuilds, which design from the current values.
        for (int band = 0; band < 4; ++band)
        {
            s.gains[band].takeOver();
            s.frequencies[band].takeOver();
        }
        vorkTakeOver(s.q1, s.q2, s.q3, s.q4);
        rebuild(channel.sections[blockB], s.blocks[blockB], s.rateInUse, 4, s.frequencies[1].current,
                s.gains[1].current, s.q2.current);
        rebuild(channel.sections[blockC], s.blocks[blockC], s.rateInUse, 4, s.frequencies[2].current,
                s.gains[2].current, s.q3.current);
        for (int band = 0; band < 4; ++band)
            s.gains[band].changed = s.frequencies[band].changed = true;
        s.q1.changed = s.q2.changed = s.q3.changed = s.q4.changed = true;
        // Sections A, D, E and F are not rebuilt in this branch; these flags send them through
        // rebuildOuterBand below, which also takes the type over.
        s.type1.changed = s.type4.changed = true;
        s.smoothing.period = 0;
    }
    if (s.smoothing.period != period)
        VORK_SmoothingCoefs<float>::compute(s.smoothing, s.rateInUse, period, 0.125f);
    // The types come first, so that the gain, frequency and Q steps that follow land in the new
    // blocks and are not overwritten by a rebuild.
    if (s.type1.changed)
        rebuildOuterBand(true);
    if (s.type4.changed)
        rebuildOuterBand(false);
    const int mainOf[4] = { blockA, blockB, blockC, blockD };
    for (int band = 0; band < 4; ++band)
        if (vorkStepGlide(s.smoothing, s.gains[band]))
        {
            // Gain goes to the main section of a band only, whereas a frequency step below also
            // reaches the second section.
            place(s.blocks[mainOf[band]].gain, s.gains[band].current);
            VORK_FilterBlock<float>::update(channel.sections[mainOf[band]], s.blocks[mainOf[band]], 1);
        }
    for (int band = 0; band < 4; ++band)
        if (vorkStepGlide(s.smoothing, s.frequencies[band]))
        {
            const float f = s.frequencies[band].current;
            place(s.blocks[mainOf[band]].frequency, f);
            VORK_FilterBlock<float>::update(channel.sections[mainOf[band]], s.blocks[mainOf[band]], 1);
            if (band == 0 || band == 3)
            {
                // Both sections of an outer band must share one frequency, or the two halves of
                // the fourth-order filter would drift apart while it glides.
                const int second = band == 0 ? blockE : blockF;
                place(s.blocks[second].frequency, f);
                VORK_FilterBlock<float>::update(channel.sections[second], s.blocks[second], 1);
            }
        }
    applyOuterQ(true);
    applyOuterQ(false);
    const int inner[2] = { blockB, blockC };
    VORK_SmoothedParam<float>* innerQ[2] = { &s.q2, &s.q3 };
    for (int i = 0; i < 2; ++i)
        if (innerQ[i]->changed)
        {
            // The inner Qs move by a smoothing step, unlike the outer ones, which applyOuterQ
            // takes over at once.
            VORK_SmoothedParam<float>::step(s.smoothing, *innerQ[i]);
            place(s.blocks[inner[i]].q, innerQ[i]->current);
            VORK_FilterBlock<float>::update(channel.sections[inner[i]], s.blocks[inner[i]], 1);
        }
}

float VORK_ParaEQ<float>::processChannel(float x) noexcept
{
    // All six sections run in series for every type, in the order A to F, with no separate output
    // level.
    for (auto& s : channel.sections)
        x = s.process(x);
    return x;
}
