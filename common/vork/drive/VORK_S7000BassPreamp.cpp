/*
 * Runs a mono bass preamp one sample at a time. For each host sample controlStep looks at the
 * knobs on its control tick and calls update if one has moved. update turns knob values into gains
 * and filter coefficients in the channel, and processSample then reads only those finished values.
 * rebuild designs the whole filter set from a fixed table, which wipes what the knobs had set
 * there, so an update has to follow it, as in prepare.
 */
#include "common/vork/drive/VORK_S7000BassPreamp.h"

namespace
{
// The fixed designs of the biquad sections, in the order of S7000Band; the gains that a
// control drives start at 0 dB and are set by the update.
struct bandDesign
{
    // True for the bands that processOversampled runs. It picks the rate the band is designed at,
    // so a band moved into or out of the oversampled part needs this flag changed too, or its
    // frequency lands in the wrong place.
    bool oversampled;
    std::uint8_t mode;
    double frequency, gainDb, q;
};

// Rows are matched to bands by position alone: row 4, counting from 0, is cut694 and holds 694 Hz
// at -18 dB. A new band needs its row at the same place as its enumerator.
const bandDesign designs[] = {
    { false, 6, 1190, -9.5, 0.7 }, { true, 6, 1550, 21, 0.5 },  { true, 4, 164, 1.86, 0.61 },
    { true, 4, 333, -24, 10 },     { false, 4, 694, -18, 0.6 }, { false, 0, 4000, 0, 1.0 },
    { false, 4, 1784, 6.4, 0.3 },  { false, 4, 159, 12, 0.5 },  { false, 6, 3614, 0, 0.5 },
    { false, 4, 1190, 8.6, 0.6 },  { false, 4, 55, 0, 0.8 },    { false, 4, 404, 0, 0.8 },
    { false, 4, 974, 0, 0.8 },     { false, 6, 1500, 0, 0.5 },  { true, 4, 1263, 0, 0.5 },
    { true, 4, 2450, 0, 0.5 },
};
// Catches a missing or surplus row, but not two rows in swapped order.
static_assert(std::size(designs) == static_cast<std::size_t>(S7000Band::count));

// Binds the named curves to members, so that update reads them without a search by name. The
// members are references, so the curves have to outlive this set.
template <typename T>
struct s7000Curves
{
#define TW_S7000_CURVE(member, name) const VORK_BreakpointCurve<T>& member = vorkDriveCurve<T>("S7000", name)
    TW_S7000_CURVE(drive, "driveGainCurve");
    TW_S7000_CURVE(bass, "bassGainCurve");
    TW_S7000_CURVE(loMids, "loMidsGainCurve");
    TW_S7000_CURVE(hiMids, "hiMidsGainCurve");
    TW_S7000_CURVE(treble, "trebleGainCurve");
    TW_S7000_CURVE(loMidFreq, "loMidFreqCurve");
    TW_S7000_CURVE(loMidQ, "loMidQCurve");
    TW_S7000_CURVE(hiMidFreq, "hiMidFreqCurve");
    TW_S7000_CURVE(hiMidQ, "hiMidQCurve");
    TW_S7000_CURVE(biteBandGain, "biteBandGainCurve");
    TW_S7000_CURVE(biteBandOutput, "biteBandOutputCurve");
    TW_S7000_CURVE(bitePre, "bitePreGainCurve");
    TW_S7000_CURVE(biteShelf, "biteShelfGainCurve");
    TW_S7000_CURVE(bitePost, "bitePostGainCurve");
    TW_S7000_CURVE(growlBandGain, "growlBandGainCurve");
    TW_S7000_CURVE(growlBandOutput, "growlBandOutputCurve");
    TW_S7000_CURVE(growlPre, "growlPreGainCurve");
    TW_S7000_CURVE(growlPost, "growlPostGainCurve");
#undef TW_S7000_CURVE
};

// Lets update read a curve without spelling out its type; x is a knob value or a switch position
// on the curve's own axis.
template <typename T>
T look(T x, const VORK_BreakpointCurve<T>& c) noexcept
{
    return VORK_BreakpointCurve<T>::lookup(x, c);
}
}   // namespace

// One sub-sample of the distortion. The level into TA is set by the pre-gains at the host rate,
// the level into TB by driveGain, so the two tables are pushed separately. Both tables bend the
// signal, so moving a band or the gain across one of them changes the sound, not just the order of
// the sums.
template <typename T>
T S7000Channel<T>::processOversampled(T u) noexcept
{
    T a = TA.process(u);
    for (auto b : { S7000Band::stageShelf, S7000Band::band164, S7000Band::band333, S7000Band::biteBand })
        a = band(b).process(a);
    return TB.process(band(S7000Band::growlBand).process(a * driveGain));
}

// Ends with a prepare at 44.1 kHz, so the object has working filters before a host gives its own
// rate. prepare is virtual, but called from a constructor it runs this class's version, even for a
// derived class.
template <typename T>
VORK_S7000BassPreamp<T>::VORK_S7000BassPreamp()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    vorkCurvesOnce<s7000Curves<T>>();
    prepare(T(44100));
}

template <typename T>
void VORK_S7000BassPreamp<T>::prepare(T newSampleRate)
{
    // applied here, under the caller's lock: the oversampler's rebuild allocates
    controls.sampleRate.set(newSampleRate);
    // The filter memories go to zero before the new design, so that no state left from the old
    // coefficients rings through the new ones.
    clearState();
    this->sampleRate = newSampleRate;
    this->controlCounter = 4;
    rebuild();
    // rebuild only marks the knobs as changed. Without this call driveGain would still be 0 after
    // the first prepare, and the equaliser bands would stay at the table's 0 dB whatever the knobs
    // say.
    update(4);
}

// Zeroes signal memory only: gains, coefficients and knob values stay, so the sound setting
// survives a clear. A new filter with a state of its own has to be added here.
template <typename T>
void VORK_S7000BassPreamp<T>::clearState()
{
    auto& c = channel;
    c.oversampler.clear();
    for (auto* t : { &c.TA, &c.TB })
        t->clear();
    c.inputHighPass.s = c.voicingHighPass.s = T(0);
    for (auto& b : c.bands)
        b.w1 = b.w2 = T(0);
}

// Values that vorkUsable refuses are dropped and the control keeps its old one. A value that
// passes only reaches the control; the channel follows at a later control step.
template <typename T>
void VORK_S7000BassPreamp<T>::setParameter(const juce::String& name, T value)
{
    if (vorkUsable(value))
        vorkSetDeclared(*this, parameterTable(), name, value);
}

template <typename T>
VORK_KnobTable<VORK_S7000BassPreamp<T>> VORK_S7000BassPreamp<T>::parameterTable()
{
    using C = VORK_S7000BassPreamp<T>;
    // The two mid frequency knobs run from 0 to 2 and are positions on a curve, not hertz: update
    // looks up both the frequency and the Q from them. Bite and Growl are three-way switches,
    // stored as the bytes 0 to 2.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDistLev", [](C& c, T v) { c.controls.distLevel.set(v); }, "DistLevel", 0.5, 0.0, 1.0 },
        { "fDrive", [](C& c, T v) { c.controls.drive.set(v); }, "Drive", 0.5, 0.0, 1.0 },
        { "fBlend", [](C& c, T v) { c.controls.blend.set(v); }, "Blend", 0.5, 0.0, 1.0 },
        { "fMaster", [](C& c, T v) { c.controls.master.set(v); }, "Master", 0.5, 0.0, 1.0 },
        { "fBass", [](C& c, T v) { c.controls.bass.set(v); }, "Bass", 0.5, 0.0, 1.0 },
        { "fLoMids", [](C& c, T v) { c.controls.loMids.set(v); }, "LoMids", 0.5, 0.0, 1.0 },
        { "fHiMids", [](C& c, T v) { c.controls.hiMids.set(v); }, "HiMids", 0.5, 0.0, 1.0 },
        { "fTreble", [](C& c, T v) { c.controls.treble.set(v); }, "Treble", 0.5, 0.0, 1.0 },
        { "fLoMid_Freq", [](C& c, T v) { c.controls.loMidFreq.set(v); }, "LoMidFreq", 0.5, 0.0, 2.0 },
        { "fHiMid_Freq", [](C& c, T v) { c.controls.hiMidFreq.set(v); }, "HiMidFreq", 0.5, 0.0, 2.0 },
        { "iBite", [](C& c, T v) { c.controls.bite.set(vorkModeByte(v)); }, "Bite", 1, 0, 2 },
        { "iGrowl", [](C& c, T v) { c.controls.growl.set(vorkModeByte(v)); }, "Growl", 1, 0, 2 },
    };
    return rows;
}

// Keeps the cost of the knobs off most samples: without a tick, or with no control marked, the
// channel keeps the coefficients it has.
template <typename T>
void VORK_S7000BassPreamp<T>::controlStep() noexcept
{
    if (! this->controlTick())
        return;
    auto& k = controls;
    // A switch has no glide, so a plain comparison sets its mark, and also clears it when target
    // and current agree.
    auto byte = [](VORK_WatchedValue<std::uint8_t>& v) {
        v.changed = v.target != v.current;
        return v.changed;
    };
    // The four positions are checked beside their switches because a switch takes its new value in
    // one step while its position still glides. Left out, a position could stop part of the way
    // once the switch itself had settled.
    if (vorkCheckPending(k.sampleRate) || vorkCheckGlide(k.distLevel) || vorkCheckPending(k.drive)
        || vorkCheckGlide(k.blend) || vorkCheckGlide(k.master) || vorkCheckGlide(k.bass) || vorkCheckGlide(k.loMids)
        || vorkCheckGlide(k.hiMids) || vorkCheckGlide(k.treble) || vorkCheckPending(k.loMidFreq)
        || vorkCheckPending(k.hiMidFreq) || byte(k.bite) || byte(k.growl) || vorkCheckGlide(k.loMidPosition)
        || vorkCheckGlide(k.hiMidPosition) || vorkCheckGlide(k.bitePosition) || vorkCheckGlide(k.growlPosition))
        update(4);
}

// Brings each control to its target without a glide, then designs all filters and both tables for
// the current rate. It leaves the channel's gains to the update that follows.
template <typename T>
void VORK_S7000BassPreamp<T>::rebuild()
{
    auto& k = controls;
    auto& c = channel;
    k.sampleRate.takeOver();
    const T fs = k.sampleRate.current;
    for (auto* p : { &k.distLevel, &k.blend, &k.master, &k.bass, &k.loMids, &k.hiMids, &k.treble })
    {
        vorkSettle(*p);
        // Marked even if the knob has not moved: the bands are about to be designed from the fixed
        // table, and the knob's value has to be laid over them again.
        p->changed = true;
    }
    for (auto* p : { &k.drive, &k.loMidFreq, &k.hiMidFreq })
    {
        p->current = p->target;
        p->changed = true;
    }
    for (auto* p : { &k.bite, &k.growl })
    {
        p->current = p->target;
        p->changed = true;
    }
    // the position glides land on their switches and selectors at once too
    k.loMidPosition = VORK_SmoothedParam<T>(k.loMidFreq.current);
    // Reads current, not target, so these lines have to stay below the loops that take the targets
    // over.
    k.hiMidPosition = VORK_SmoothedParam<T>(k.hiMidFreq.current);
    // The byte becomes a place on the Bite curves: switch value 2 gives position 2.0.
    k.bitePosition = VORK_SmoothedParam<T>(static_cast<T>(k.bite.current));
    k.growlPosition = VORK_SmoothedParam<T>(static_cast<T>(k.growl.current));
    // Comes before the band loop, which needs the oversampled rate it returns.
    const T fos = vorkPrepareOversampler(c.oversampler, fs);
    vorkFirstOrder(c.inputHighPass, fs, 1, T(40));
    vorkFirstOrder(c.voicingHighPass, fs, 1, T(40));
    for (int i = 0; i < static_cast<int>(S7000Band::count); ++i)
    {
        const auto& d = designs[i];
        // The table's decibels become a linear factor here: -18 dB gives 10^(-0.9), about 0.126,
        // and 0 dB gives 1.
        vorkBiquad(c.bands[i], k.bands[i], d.oversampled ? fos : fs, d.mode, static_cast<T>(d.frequency),
                   std::pow(T(10), static_cast<T>(d.gainDb) / T(20)), static_cast<T>(d.q), T(1));
    }
    vorkBuildShaper(c.TA, fs, 6, T(0), T(1), T(1));
    vorkBuildShaper(c.TB, fs, 12, T(0), T(1), T(1));
    k.glide.period = 0;
}

// Carries a band's retuned settings from the control block into the section that filters the
// audio. Until it runs, a vorkRetune has no effect on the sound.
template <typename T>
void VORK_S7000BassPreamp<T>::redesign(S7000Band b) noexcept
{
    VORK_FilterBlock<T>::update(channel.band(b), controls.band(b), 1);
}

// Does the work of a changed control only. A gliding control moves one step per call, so a knob
// turn is spread over several calls; drive and the switches take their new value in one call.
template <typename T>
void VORK_S7000BassPreamp<T>::update(std::uint64_t period) noexcept
{
    auto& k = controls;
    auto& c = channel;
    const auto& cv = vorkCurvesOnce<s7000Curves<T>>();
    if (k.sampleRate.changed)
        rebuild();   // not reached after prepare, which applies the rate itself
    // Stands after the rebuild, since it needs the sample rate that rebuild takes over.
    vorkGlideCoefficients(k.glide, k.sampleRate.current, period, T(0.125));
    // Moves the glide and returns the new value, so a second call for the same control in one
    // update would make it run at double speed.
    auto tick = [&k](VORK_SmoothedParam<T>& p) {
        VORK_SmoothedParam<T>::step(k.glide, p);
        return p.current;
    };
    if (k.distLevel.changed)
        c.distortionLevel = tick(k.distLevel);
    if (k.drive.changed)
    {
        k.drive.takeOver();
        // The drive is not smoothed: the gain goes straight to the curve's value for the new knob
        // position.
        c.driveGain = look(k.drive.current, cv.drive);
    }
    if (k.blend.changed)
    {
        c.wetGain = tick(k.blend);
        // The two gains add up to 1: a blend of 0.25 gives 0.25 wet and 0.75 dry, so a mid-glide
        // value is still a full mix.
        c.dryGain = T(1) - c.wetGain;
    }
    if (k.master.changed)
        c.outputGain = tick(k.master);
    // Pairs each equaliser knob with its gain curve and its band. The two mid bands are also
    // retuned by the selectors below; that loop writes frequency and Q, this one gain, so neither
    // overwrites the other.
    const std::pair<VORK_SmoothedParam<T>*, std::pair<const VORK_BreakpointCurve<T>*, S7000Band>> eq[] = {
        { &k.bass, { &cv.bass, S7000Band::bass } },
        { &k.loMids, { &cv.loMids, S7000Band::loMid } },
        { &k.hiMids, { &cv.hiMids, S7000Band::hiMid } },
        { &k.treble, { &cv.treble, S7000Band::treble } },
    };
    for (const auto& [knob, target] : eq)
        if (knob->changed)
        {
            vorkRetune(k.band(target.second).gain, look(tick(*knob), *target.first));
            redesign(target.second);
        }
    const std::tuple<VORK_WatchedValue<T>*, VORK_SmoothedParam<T>*, const VORK_BreakpointCurve<T>*,
                     const VORK_BreakpointCurve<T>*, S7000Band>
        selectors[] = { { &k.loMidFreq, &k.loMidPosition, &cv.loMidFreq, &cv.loMidQ, S7000Band::loMid },
                        { &k.hiMidFreq, &k.hiMidPosition, &cv.hiMidFreq, &cv.hiMidQ, S7000Band::hiMid } };
    for (const auto& [selector, position, freq, q, band] : selectors)
    {
        // The new selector value becomes the target of the position, which then takes its first
        // step in this same call. From 0 to 2 the band thus sweeps through the frequencies between
        // instead of jumping.
        if (selector->changed)
        {
            selector->takeOver();
            position->set(selector->current);
        }
        if (position->changed)
        {
            const T p = tick(*position);
            // Frequency and Q come from the same position and are both set before the one
            // redesign, so the band is never built from a new frequency and an old Q.
            vorkRetune(k.band(band).frequency, look(p, *freq));
            vorkRetune(k.band(band).q, look(p, *q));
            redesign(band);
        }
    }
    if (k.bite.changed)
    {
        k.bite.takeOver();
        k.bitePosition.set(static_cast<T>(k.bite.current));
    }
    if (k.bitePosition.changed)
    {
        // One gliding position feeds all the Bite values, at the host rate and inside the
        // oversampled part, so they stay in step with each other during a switch.
        const T b = tick(k.bitePosition);
        vorkRetune(k.band(S7000Band::biteBand).gain, look(b, cv.biteBandGain));
        vorkRetune(k.band(S7000Band::biteBand).outputGain, look(b, cv.biteBandOutput));
        redesign(S7000Band::biteBand);
        vorkRetune(k.band(S7000Band::biteShelf).gain, look(b, cv.biteShelf));
        redesign(S7000Band::biteShelf);
        c.bitePreGain = look(b, cv.bitePre);
        c.bitePostGain = look(b, cv.bitePost);
    }
    if (k.growl.changed)
    {
        k.growl.takeOver();
        k.growlPosition.set(static_cast<T>(k.growl.current));
    }
    if (k.growlPosition.changed)
    {
        // Works as for Bite, but with a single band to redesign. The gain before the distortion
        // and the one after it come from the same g, so level and colour move together.
        const T g = tick(k.growlPosition);
        vorkRetune(k.band(S7000Band::growlBand).gain, look(g, cv.growlBandGain));
        vorkRetune(k.band(S7000Band::growlBand).outputGain, look(g, cv.growlBandOutput));
        redesign(S7000Band::growlBand);
        c.growlPreGain = look(g, cv.growlPre);
        c.growlPostGain = look(g, cv.growlPost);
    }
}

// Needs coefficients from an update; it changes filter states and no settings.
template <typename T>
T VORK_S7000BassPreamp<T>::processSample(T x) noexcept
{
    auto& c = channel;
    // Both pre-gains multiply ahead of the distortion, so the two switches also set how hard TA is
    // driven. Their post-gains act after it and change only the level.
    T y = c.band(S7000Band::inputShelf).process(c.inputHighPass.process(x)) * c.bitePreGain * c.growlPreGain;
    const T acc = c.oversampler.process(y, [&c](T u) { return c.processOversampled(u); });
    T v = c.voicingHighPass.process(acc * c.bitePostGain * c.growlPostGain);
    for (auto b : { S7000Band::cut694, S7000Band::lowPass4k, S7000Band::band1784, S7000Band::band159,
                    S7000Band::biteShelf, S7000Band::band1190 })
        v = c.band(b).process(v);
    // The clean part is the untouched input x, before the input high-pass. distortionLevel scales
    // the wet part alone: with level and blend both at 0.5 the mix is 0.25 v + 0.5 x. The
    // equaliser comes after the mix, so it shapes the clean sound as well.
    T m = v * c.distortionLevel * c.wetGain + x * c.dryGain;
    for (auto b : { S7000Band::bass, S7000Band::loMid, S7000Band::hiMid, S7000Band::treble })
        m = c.band(b).process(m);
    return m * c.outputGain;
}

// The control step comes first, so a change found on this tick is already heard in this sample.
template <typename T>
void VORK_S7000BassPreamp<T>::processMono(T& sample)
{
    controlStep();
    sample = processSample(sample);
}

// Both sides get the same output, made from their average: 1 and 0 give an input of 0.5, while 1
// and -1 cancel to silence. The control step runs once per stereo pair, which keeps the glides at
// the same speed as in mono.
template <typename T>
void VORK_S7000BassPreamp<T>::processStereo(T& left, T& right)
{
    const T m = (left + right) * T(0.5);
    controlStep();
    left = right = processSample(m);
}

// The member bodies are in this source file, so other files can link only to the types
// instantiated here; another sample type needs its own line.
template class VORK_S7000BassPreamp<float>;
template class VORK_S7000BassPreamp<double>;
template class VORK_CircuitWrapper<float, VORK_S7000BassPreamp<float>>;
template class VORK_CircuitWrapper<double, VORK_S7000BassPreamp<double>>;
