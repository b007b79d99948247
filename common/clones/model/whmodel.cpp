/*
 * Runs a clone through its chain one sample at a time, loads and saves its data, and blends it
 * between morph snapshots. readCloneModel fills the settings and the FIR stages, applySettings
 * turns the settings into cached gains, rebuilt filters and switch states, and processSample works
 * from those results. The stages read the settings through pointers and share one list of morph
 * points, so that list is detached before it is replaced and attached again afterwards. The rate
 * stored by prepare is the one a later read resamples stored taps to, and a settings change
 * reaches the cached gains through applySettings.
 */
#include "common/clones/model/whmodel.h"

#include "common/archive/fileutil.h"
#include "common/clones/clonemodelwriter.h"
#include "common/clones/model/curvefit.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <type_traits>

namespace qevTQ
{
namespace
{
// The double build keeps the running value at 32 bits between the steps.
template <typename T>
inline T narrow(T v)
{
    // The round trip through float drops the digits a float cannot hold, so 0.1 comes back as
    // about 0.1000000015, still typed as double.
    if constexpr (std::is_same_v<T, double>)
        return double(float(v));
    else
        return v;
}

// 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1. Adding two dB values is the same as
// multiplying their gains.
template <typename T>
T dbToGain(T db)
{
    return std::pow(T(10), db * T(0.05));
}

// Looks a position from 0 to 1 up in a table with one entry per percent, joining neighbours with
// straight lines. Position 0.255 gives scaled = 25.5 and k = 25, the midpoint of entries 25 and
// 26. A table of any other size, an empty one included, gives the neutral gain 1.
template <typename T>
T curveValue(const std::vector<T>& curve, T position)
{
    if (curve.size() != 101)
        return 1;
    // fmax returns the other argument when one is NaN, so a NaN position reads entry 0.
    const T u = std::fmin(std::fmax(position, T(0)), T(1));
    if (u == 1 || ! (u >= 0))
        return u == 1 ? curve[100] : curve[0];
    const T scaled = 100 * u;
    const auto k = size_t(scaled);
    // Entry k + 1 is read below, so k may be 99 at most.
    if (k >= 100)
        return curve[100];
    return curve[k] + (curve[k + 1] - curve[k]) * (scaled - T(k));
}

// fputs adds no line break, so the callers end their text with one.
void trace(const char* line)
{
    std::fputs(line, stdout);
}
}   // namespace

// The kind picks a row of low and high dB, and the position moves linearly in dB between them.
// Kind 3 at 0.5 gives 6 dB, a gain of about 2; kind 9 at 0 gives -12 dB, about 0.25. Positions
// beyond 0..1 stay at the ends of the row.
template <typename T>
T levelCurveGain(int32_t kind, T position)
{
    static const T ranges[10][2] = { { 0, 0 },  { 0, 3 },  { 0, 6 },  { 0, 12 }, { T(-1.5), T(1.5) },
                                     { -3, 3 }, { -6, 6 }, { -3, 0 }, { -6, 0 }, { -12, 0 } };
    // Also keeps the row index inside the table; row 0 is never read.
    if (kind < 1 || kind > 9)
        return 1;
    const T v = std::fmin(std::fmax(100 * position, T(0)), T(100));
    const T low = ranges[kind][0], high = ranges[kind][1];
    return dbToGain(low + (v / 100) * (high - low));
}

namespace
{
// An empty vector passes, so optional taps and curves that are absent do not cause a refusal.
template <typename T>
bool finite(const std::vector<T>& v)
{
    for (const T x : v)
        if (! std::isfinite(x))
            return false;
    return true;
}

// A braced list cannot be deduced as a vector, so calls with loose scalars land on this overload.
// The entries of one list must share the type T.
template <typename T>
bool finite(std::initializer_list<T> values)
{
    for (const T x : values)
        if (! std::isfinite(x))
            return false;
    return true;
}

// Every value of a snapshot that the signal path multiplies the audio by.
template <typename T>
bool stateFinite(const WHModelState<T>& s)
{
    const auto& l = s.levels;
    const auto& d = s.distortionSettings;
    for (const auto& p : s.transferCurve.points)
        if (! finite({ p.value, p.level }))
            return false;
    for (const auto& p : s.transferCurve.linearPoints)
        if (! finite({ p.value, p.level }))
            return false;
    return finite(s.preDistTaps) && finite(s.postDistTaps) && finite(s.postDistMinusCabTaps) && finite(s.eqTaps)
           && finite(s.eqReference) && finite(s.transferCurve.curve)
           && finite({ l.preDistLevel, l.inputLevel, l.postDistLevel, l.postDistLevelEqMatch, l.minusCabLevel,
                       s.snapshotGainDb, d.distortionBias, d.distortionDrive, d.distortionMix, s.transferCurve.depth });
}

// Targets are checked as well as taps because applySettings may design new taps from them later.
template <typename T>
bool targetsFinite(const std::vector<ResponsePoint<T>>& points)
{
    for (const auto& p : points)
        if (! finite({ p.frequency, p.levelDb }))
            return false;
    return true;
}
}   // namespace

// Whether a payload's values can reach the audio as numbers (a NaN or an infinity in
// taps, levels, gains or targets would make the clone play nothing but NaN).
template <typename T>
bool WHModelA<T>::playsFinite(const ClonePayload<T>& payload)
{
    const auto& s = payload.settings;
    if (! stateFinite(s.state()) || ! targetsFinite(s.preDistTarget) || ! targetsFinite(s.postDistTarget)
        || ! targetsFinite(s.postDistMinusCabTarget) || ! finite(s.eqMatchTaps) || ! finite(s.eqMatchReference)
        || ! finite(s.osCorrectionTaps) || ! finite(s.osCorrectionReference) || ! finite(s.postDistLevelCurve)
        || ! finite(s.postDistLevelCurveEqMatch) || ! finite(s.minusCabLevelCurve)
        || ! finite({ s.preDistGainDb, s.inputGainDb, s.morphPosition, s.gainDb, s.sag, s.chug, s.masterDb, s.tone.bass,
                      s.tone.mid, s.tone.treble, s.tone.presence, s.tone.toneKnob, s.tone.lowBand, s.tone.highBand }))
        return false;
    // The snapshots are checked even when the payload has morphing switched off, since the list is
    // attached either way and can be enabled later.
    for (const auto& point : payload.morphPoints)
        if (! stateFinite(point.state))
            return false;
    return true;
}

// Gives the samplers a working setup before the first prepare, while sampleRate stays 0 until
// then. The attached list is still empty, so isMorphing is false.
template <typename T>
WHModelA<T>::WHModelA()
{
    bindStages();
    upsampler.prepare(16, 1, 44100);
    downsampler.prepare(16, 1, 44100);
    attachMorphPoints(&morphPoints, 4);
}

// The stages keep addresses of members and the switches keep this, so a copied model would point
// into its source; the class forbids copying. Both sag switches are also forced off here, and
// applySettings has to run after a rebind to bring them back on.
template <typename T>
void WHModelA<T>::bindStages()
{
    distortion.settings = &settings.distortionSettings;
    dynamicBias.settings = &settings.transferCurve;
    toneStack.settings = &settings.tone;
    outputSwitch.setEffect(&WHModelA::sagOutput, this);
    inputSwitch.setEffect(&WHModelA::sagInput, this);
    outputSwitch.setState(false);
    inputSwitch.setState(false);
}

// Sag acts at two places: this half scales the signal at the head of the chain, and sagOutput
// shapes it near the end. Both are static because the switch takes a plain function and a context
// pointer.
template <typename T>
T WHModelA<T>::sagInput(void* self, T x)
{
    return x * static_cast<WHModelA*>(self)->sagShaper.inputGain;
}

template <typename T>
T WHModelA<T>::sagOutput(void* self, T x)
{
    return static_cast<WHModelA*>(self)->sagShaper.process(x) * T(1.2589);
}

// Sets every stage up for the rate and sizes the buffers, so it belongs outside the audio
// callback.
template <typename T>
bool WHModelA<T>::prepare(T rate, bool allocateDesign)
{
    sampleRate = rate;
    dynamicBias.prepare(rate);
    distortion.prepare(rate);
    toneStack.prepare(rate);
    for (auto* hpf : { &postDistHPF, &preDistHPF })
    {
        hpf->sampleRate = rate;
        hpf->filter.prepare(rate);
        hpf->filter.filterType = AudioFilter<T>::highpass1;
        hpf->update();
        // Set after update() so that recompute derives the coefficients from 10 Hz, low enough to
        // block a constant offset and leave the audible band almost untouched.
        hpf->filter.frequency = 10;
        recompute(hpf->filter);
    }
    // 44100 and 48000 give kind 1, 88200 to 96000 give kind 0, and 192000 gives kind 2.
    const int32_t kind = rate < 88200 ? 1 : rate <= 96000 ? 0 : 2;
    upsampler.prepare(16, kind, uint32_t(rate));
    downsampler.prepare(16, kind, uint32_t(rate));
    oversampler.setUp(rate);
    upBuffer.assign(4, 0.0);
    downBuffer.assign(4, 0.0);
    for (auto* fir : { &preDistFIR, &postDistFIR, &postDistMinusCabFIR, &postDistEQMatchFIR, &osCorrectionFIR })
        fir->prepare(rate, allocateDesign);
    // These indices match the ones attachMorphPoints hands to the same filters. osCorrectionFIR
    // takes no part in morphing and gets none.
    preDistFIR.setStageIndex(0);
    postDistFIR.setStageIndex(1);
    postDistMinusCabFIR.setStageIndex(2);
    postDistEQMatchFIR.setStageIndex(3);
    // No real weight is negative, so the next setMorphPosition sees a change and passes its weight
    // on to the stages.
    lastMorphWeight = -1;
    sagParams.start(rate);
    sagShaper.clear();
    sagShaper.update(sagParams, 1);
    const bool on = double(settings.sag) > 0.001;
    for (auto* sw : { &outputSwitch, &inputSwitch })
    {
        sw->setFade(60, rate);
        sw->setState(on);
    }
    // applySettings recomputes the shelves only when the chug amount changes, so a new rate has to
    // be applied here. Passing each filter's own gain back in keeps the current amount.
    setUp(chugLowShelfIn, rate, AudioFilter<T>::lowShelf1, T(350), chugLowShelfIn.gainDb);
    setUp(chugLowShelfOut, rate, AudioFilter<T>::lowShelf1, T(350), chugLowShelfOut.gainDb);
    setUp(chugHighShelfIn, rate, AudioFilter<T>::highShelf1, T(350), chugHighShelfIn.gainDb);
    return true;
}

// Clears the running signal state and leaves the settings and the cached gains alone, so playback
// can go on without another applySettings.
template <typename T>
void WHModelA<T>::reset()
{
    dynamicBias.reset();
    postDistHPF.reset();
    preDistHPF.reset();
    chugLowShelfIn.reset();
    chugLowShelfOut.reset();
    chugHighShelfIn.reset();
    toneStack.reset();
    sagShaper.envelope = 0;
    distortion.reset();
    for (auto* fir : { &preDistFIR, &postDistFIR, &postDistMinusCabFIR, &postDistEQMatchFIR, &osCorrectionFIR })
        fir->convolver.clearHistory();
    upsampler.reset();
    downsampler.reset();
    oversampler.reset();
    // The sag switches land where a fade would have ended.
    for (auto* sw : { &outputSwitch, &inputSwitch })
        sw->setState(! sw->bypass);
    std::fill(upBuffer.begin(), upBuffer.end(), 0.0);
    std::fill(downBuffer.begin(), downBuffer.end(), 0.0);
}

// Each input sample is read before its output is written, so both pointers may name the same
// buffer. A count of 0 touches neither.
template <typename T>
bool WHModelA<T>::processBlock(const Block& block)
{
    for (uint32_t i = 0; i < block.count; ++i)
        block.output[i] = float(processSample(T(block.input[i])));
    return true;
}

// Recomputes the bias for this very sample, so on the oversampled paths the bias follower advances
// once per raised sample. With a depth of 0.5 and a follower output of 0.4 the bias is 0.2 * 0.5 *
// 0.4 = 0.04. The distortion reads it through its settings pointer, so it must be stored before
// updateFromMorph and processSample run.
template <typename T>
T WHModelA<T>::distortionStep(T y, T biasInput)
{
    const T b = dynamicBias.processSample(biasInput);
    settings.distortionSettings.distortionAntialiased = settings.antialiasedDistortion;
    settings.distortionSettings.distortionBias = T(0.2) * settings.transferCurve.depth * b;
    distortion.updateFromMorph();
    return distortion.processSample(y);
}

// The order is sag input, chug shelves, drive, pre-distortion filter, distortion, post-distortion
// filter, tone stack, chug output shelf, sag output, master gain. The stages keep history, so call
// it once per sample and in sequence.
template <typename T>
T WHModelA<T>::processSample(T x)
{
    if (! loaded)
        return x;
    const auto& s = settings;
    T y = narrow(x);
    if (sagParams.needsUpdate())
        sagShaper.update(sagParams, 1);
    y = narrow(inputSwitch.process(y));
    y = narrow(chugLowShelfIn.processSample(y));
    y = narrow(chugHighShelfIn.processSample(y));
    if (s.distortionOn)
        y = narrow(y * inputGain);
    // Taken after the drive but before the pre-distortion filter; biasFromStageInput lets the bias
    // follow this signal instead of the filtered one.
    const T s0 = y;
    if (s.preDistStageOn)
    {
        y = narrow(y * preDistGain);
        y = narrow(preDistFIR.processSample(y));
        y = narrow(preDistHPF.processSample(y));
    }
    if (s.distortionOn)
    {
        if (! s.oversampleDistortion)
        {
            // Without oversampling, fixed gains stand on both sides of the distortion, together
            // about 1.5126 * 1.5344 = 2.32. distortionInputGain reports the first one, so the two
            // places must change together.
            if (! s.iirOversampling)
                y = narrow(T(double(y) * 1.5126));
            y = narrow(distortionStep(y, y));
            if (! s.iirOversampling)
                y = narrow(T(double(y) * 1.5344440037022347));
        }
        else if (! s.iirOversampling)
        {
            auto raised = upsampler.upsample(y);
            // Skipping leaves out only the distortion itself; the signal still passes both sampler
            // filters and keeps their response.
            if (! s.skipDistortionWhenOversampling)
                for (int i = 0; i < raised.n; ++i)
                    raised.s[size_t(i)] = distortionStep(raised.s[size_t(i)], raised.s[size_t(i)]);
            y = narrow(downsampler.downsample(raised));
        }
        else
        {
            oversampler.upsample(y, upBuffer);
            // The factor may differ from the size prepared. prepare reserves four slots, so a
            // factor up to four resizes without allocating on the audio thread.
            if (downBuffer.size() != oversampler.factor)
                downBuffer.resize(oversampler.factor);
            for (size_t k = 0; k < oversampler.factor; ++k)
            {
                if (s.skipDistortionWhenOversampling)
                    downBuffer[k] = upBuffer[k];
                else
                {
                    const T v = T(upBuffer[k]);
                    // s0 belongs to the incoming sample, so it stays the same for all raised
                    // samples of one call.
                    downBuffer[k] = double(distortionStep(v, s.biasFromStageInput ? s0 : v));
                }
            }
            y = narrow(oversampler.downsample(downBuffer));
        }
        // A biased distortion adds a constant offset, which this filter takes out before the later
        // stages.
        y = narrow(postDistHPF.processSample(y));
    }
    if (s.postDistFIROn)
    {
        // Reached when the clone was fitted with a cab but its cab is not wanted. Outside morphing
        // both gains apply, so 0.5 and 0.8 give 0.4; while morphing, minusCabGain carries the
        // whole level.
        if (! s.usesCloneCab && s.cloneHasCab)
        {
            y = narrow(postDistMinusCabFIR.processSample(y) * minusCabGain);
            if (! isMorphing())
                y = narrow(y * postDistGain);
        }
        else
        {
            const int v = s.modelVariant;
            const bool eq = s.eqMatchOn && (v == 0 || v == 1 || v == 2 || v == 5);
            // The conditional yields a reference to one of the two members, so the chosen filter's
            // own history advances and nothing is copied.
            y = narrow((eq ? postDistEQMatchFIR : postDistFIR).processSample(y) * postDistGain);
        }
    }
    if (s.toneStackOn)
        y = narrow(toneStack.processSample(y));
    y = narrow(chugLowShelfOut.processSample(y));
    y = narrow(outputSwitch.process(y));
    // The master gain comes after the sag output, so turning it does not change how hard the sag
    // shaper is driven.
    return narrow(y * outputGain);
}

// A FIR filter's gain at zero frequency is the sum of its taps, and each branch makes one of the n
// raised samples, so the result is the mean of the branch sums times the sampler gain. Branch sums
// of 0.9 and 1.1 with gain 1.5 give 1.5 * 2 / 2 = 1.5.
template <typename T>
T WHModelA<T>::distortionInputGain() const
{
    const auto& s = settings;
    if (s.iirOversampling)
        return 1;
    if (! s.oversampleDistortion)
        return T(1.5126);
    const int n = upsampler.factor();
    if (n == 1)
        return upsampler.gain;
    T sum = 0;
    for (int j = 0; j < n; ++j)
        for (uint64_t i = 0; i < upsampler.branches[size_t(j)].count; ++i)
            sum += upsampler.branches[size_t(j)].coefficients[i];
    return upsampler.gain * sum / T(n);
}

// Computes the plain gains first, lets morphing replace some of them, then rebuilds what is marked
// dirty. It may design filters and print, so it is far heavier than a sample step. It also writes
// to the settings: gainDb while morphing, snapshotGainDb otherwise.
template <typename T>
bool WHModelA<T>::applySettings(bool keepToneStack)
{
    auto& s = settings;
    preDistGain = dbToGain(s.preDistGainDb);
    postDistGain = s.eqMatchOn ? s.levels.postDistLevelEqMatch : s.levels.postDistLevel;
    minusCabGain = s.levels.minusCabLevel;
    inputGain = dbToGain(s.inputGainDb);
    outputGain = dbToGain(s.masterDb);
    const bool morphing = isMorphing();
    if (morphing)
    {
        // Must come first, as it selects the pair and sets the weight that the following lines
        // read.
        this->setMorphPosition(s.morphPosition);
        const T w = this->morphWeight;
        const auto& A = *this->stateA;
        const auto& B = *this->stateB;
        // w is the weight inside the selected pair, while the level curves below take the position
        // over the whole set. Levels 1 and 2 at w = 0.25 give 1.25.
        auto lerp = [w](T a, T b) { return a + (b - a) * w; };
        s.levelCurveKind = s.storedLevelCurveKind;
        // Blended in dB, so -6 and 6 meet at 0 dB, a gain of 1, halfway.
        s.gainDb = lerp(A.snapshotGainDb, B.snapshotGainDb);
        preDistGain = lerp(A.levels.preDistLevel, B.levels.preDistLevel);
        if (s.useLevelCurves)
        {
            const auto& curve = s.eqMatchOn ? s.postDistLevelCurveEqMatch : s.postDistLevelCurve;
            postDistGain = curveValue(curve, s.morphPosition) * levelCurveGain(s.levelCurveKind, s.morphPosition);
            minusCabGain =
                curveValue(s.minusCabLevelCurve, s.morphPosition) * levelCurveGain(s.levelCurveKind, s.morphPosition);
        }
        else
        {
            postDistGain = s.eqMatchOn ? lerp(A.levels.postDistLevelEqMatch, B.levels.postDistLevelEqMatch)
                                       : lerp(A.levels.postDistLevel, B.levels.postDistLevel);
            minusCabGain = lerp(A.levels.minusCabLevel, B.levels.minusCabLevel);
        }
    }
    else
        s.snapshotGainDb = s.gainDb;
    // Stands after the morph branch because gainDb may just have been replaced there. The two dB
    // settings add up: 6 and -6 cancel to a gain of 1.
    inputGain = inputGain * dbToGain(s.gainDb);
    if (! morphing && s.eqMatchOn != lastEqMatchOn)
    {
        s.postDistFIRsDirty = true;
        lastEqMatchOn = s.eqMatchOn;
    }
    // When a condition fails the dirty flag stays set, so a later call tries again once a target
    // and a length are there.
    if (s.preDistFIRDirty && s.preDistRebuild == 1 && ! s.preDistTarget.empty() && s.preDistFIRLength > 0)
    {
        trace("preDistFIR.setupFreqSampFIR\n");
        // The design works from the target response, so the target is set before setupFreqSampFIR.
        preDistFIR.setTargetResponse(s.preDistTarget, true, true);
        preDistFIR.setupFreqSampFIR(s.preDistFIRLength, uint32_t(modelType));
        s.preDistFIRDirty = false;
    }
    if (s.postDistFIRsDirty && s.postDistRebuild == 1 && ! s.postDistTarget.empty() && s.postDistFIRLength > 0)
    {
        postDistFIR.setTargetResponse(s.postDistTarget, true, true);
        postDistFIR.setupFreqSampFIR(s.postDistFIRLength, uint32_t(modelType));
        trace("postDistFIR.setupFreqSampFIR\n");
        if (! s.osCorrectionTaps.empty())
        {
            osCorrectionFIR.setIRDirect(s.osCorrectionTaps, s.osCorrectionReference);
            trace("osCorrectionFIR.setIRDirect\n");
        }
        if (! s.eqMatchTaps.empty())
        {
            postDistEQMatchFIR.setIRDirect(s.eqMatchTaps, s.eqMatchReference);
            trace("postDistEQMatchFIR.setIRDirect\n");
        }
        postDistMinusCabFIR.setTargetResponse(s.postDistMinusCabTarget, true, true);
        // A clone without this target leaves the filter undesigned; the design takes its length
        // from postDistFIRLength.
        if (! postDistMinusCabFIR.target.points.empty())
            postDistMinusCabFIR.setupFreqSampFIR(s.postDistFIRLength, uint32_t(modelType));
        trace("postDistMinusCabFIR.setupFreqSampFIR\n");
        s.postDistFIRsDirty = false;
    }
    dynamicBias.updateFromMorph();
    if (! keepToneStack)
        toneStack.updateFilters();
    sagParams.setAmount(s.sag);
    // Uses the same threshold as prepare, so both agree on when sag counts as on.
    const bool off = double(s.sag) <= 0.001;
    for (auto* sw : { &outputSwitch, &inputSwitch })
    {
        sw->bypass = off;
        sw->finished = false;
    }
    const T r = s.chug;
    // All three shelf gains derive from r, so comparing one of them is enough. A chug of 0.5 gives
    // -12 and 6 dB ahead of the distortion and 4 dB behind it; an unchanged amount skips the
    // recomputation.
    if (chugLowShelfIn.gainDb != -24 * r)
    {
        chugLowShelfIn.gainDb = -24 * r;
        chugLowShelfOut.gainDb = 8 * r;
        chugHighShelfIn.gainDb = 12 * r;
        recompute(chugLowShelfIn);
        recompute(chugLowShelfOut);
        recompute(chugHighShelfIn);
    }
    return true;
}

// Reads into a local payload first, so the settings are not touched until the data has been read
// and checked. Call applySettings afterwards, because the cached gains and the sag switches are
// not brought up to date here.
template <typename T>
bool WHModelA<T>::readCloneModel(std::istream& in, std::string* error)
{
    ClonePayload<T> payload;
    IMorphingComponent<T> morph;
    // The stages point at the morph list, so they let go of it before its contents are replaced.
    detachMorphPoints();
    const bool read = readClonePayload(in, payload, sampleRate, morph, error);
    if (! read || ! playsFinite(payload))
    {
        // A failed read leaves a model with default settings, safe to apply and to run.
        if (read && error != nullptr)
            *error = "the clone holds values that are not numbers";
        settings = WHModelSettings<T>();
        morphPoints.clear();
        bindStages();
        attachMorphPoints(&morphPoints, 4);
        return false;
    }
    settings = payload.settings;
    morphPoints = std::move(payload.morphPoints);
    modelVersion = payload.modelVersion;
    modelType = payload.modelType;
    bindStages();
    auto& s = settings;
    if (payload.curveNeedsFit)
    {
        std::vector<T> curve;
        T speed = s.transferCurve.speed;
        // The fit writes to local variables, so a failed fit leaves the stored curve and speed as
        // they were.
        if (fitTransferCurve(s.transferCurve.points, curve, &speed))
        {
            s.transferCurve.curve = curve;
            s.transferCurve.speed = speed;
        }
    }
    // Stored taps are used only if their count agrees with the stored length. Otherwise the dirty
    // flag is left as read, and applySettings can design the filter from its target.
    if (! s.preDistTaps.empty() && s.preDistTaps.size() == s.preDistFIRLength && ! s.preDistTarget.empty())
    {
        preDistFIR.setTargetResponse(s.preDistTarget, true, true);
        s.preDistTaps = resampleAndFade(s.preDistTaps, sampleRate);
        // Resampling can change the number of taps, so the length is stored again.
        s.preDistFIRLength = uint32_t(s.preDistTaps.size());
        preDistFIR.setIRDirect(s.preDistTaps, {});
        // Keeps applySettings from replacing the stored taps with a fresh design.
        s.preDistFIRDirty = false;
    }
    // One dirty flag covers all the post-distortion filters, so their taps are taken together or
    // not at all.
    if (! s.postDistTaps.empty() && s.postDistTaps.size() == s.postDistFIRLength && ! s.postDistTarget.empty()
        && ! s.postDistMinusCabTaps.empty() && s.postDistMinusCabTaps.size() == s.minusCabFIRLength
        && ! s.postDistMinusCabTarget.empty() && ! s.eqTaps.empty() && s.eqTaps.size() == s.postDistFIRLength)
    {
        // At 48000 the stored taps are used as they stand; any other rate resamples them.
        if (! (sampleRate == 48000))
        {
            s.postDistTaps = resampleAndFade(s.postDistTaps, sampleRate);
            s.postDistMinusCabTaps = resampleAndFade(s.postDistMinusCabTaps, sampleRate);
            s.eqTaps = resampleAndFade(s.eqTaps, sampleRate);
            s.postDistFIRLength = uint32_t(s.postDistTaps.size());
            s.minusCabFIRLength = uint32_t(s.postDistMinusCabTaps.size());
        }
        postDistFIR.setIRDirect(s.postDistTaps, {});
        postDistFIR.setTargetResponse(s.postDistTarget, true, true);
        postDistMinusCabFIR.setIRDirect(s.postDistMinusCabTaps, {});
        postDistMinusCabFIR.setTargetResponse(s.postDistMinusCabTarget, true, true);
        // A rebuild in applySettings reads eqMatchTaps, so the copy lets it restore this same
        // filter.
        s.eqMatchTaps = s.eqTaps;
        s.eqMatchReference = s.eqReference;
        postDistEQMatchFIR.setIRDirect(s.eqMatchTaps, s.eqMatchReference);
        // Without this the next applySettings could take the loaded state for a toggle and mark
        // the filters just set up as dirty.
        lastEqMatchOn = s.eqMatchOn;
        s.postDistFIRsDirty = false;
    }
    // One point has nothing to blend with, so morphing needs two. The pair can be selected only
    // after the list is attached.
    setMorphEnabled(payload.morphEnabled && morphPoints.size() >= 2);
    attachMorphPoints(&morphPoints, 4);
    if (morphPoints.size() >= 2)
        selectMorphPair(0, 1);
    return true;
}

// A file that cannot be opened returns false before the current clone is touched. Binary mode
// keeps the bytes free of line-end conversion.
template <typename T>
bool WHModelA<T>::readCloneModelFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (! file.good())
        return false;
    return readCloneModel(file);
}

template <typename T>
bool WHModelA<T>::writeModelFile(std::string& path, std::string* error)
{
    const bool morphSet = this->morphEnabled && this->attachedPoints != nullptr && ! this->attachedPoints->empty();
    path = withCloneExtension(path, morphSet ? "sc" : "tq");
    // Refreshes the taps and levels in the settings, so it must run before the settings are copied
    // into the payload.
    captureState();
    ClonePayload<T> payload;
    payload.settings = settings;
    payload.morphPoints = morphPoints;
    payload.morphEnabled = this->morphEnabled;
    payload.modelType = modelType;
    try
    {
        // The whole clone is serialised in memory first, so an exception while writing the payload
        // happens before the file is opened.
        std::ostringstream bytes(std::ios::binary);
        writeClonePayload(bytes, payload);
        const std::string data = bytes.str();
        jSafeFileWriter file(fileFromPath(juce::String::fromUTF8(path.c_str())));
        if (! file.openedOk() || ! file.write(data.data(), data.size()) || ! file.commit())
        {
            if (error != nullptr)
                *error = "the clone file " + path + " could not be written";
            return false;
        }
    }
    catch (const std::exception& e)
    {
        if (error != nullptr)
            *error = std::string("the clone data could not be written: ") + e.what();
        return false;
    }
    return true;
}

// The order matters: attachMorphPoints pairs these entries with its index table by position.
template <typename T>
std::array<IMorphingComponent<T>*, 6> WHModelA<T>::morphStages()
{
    return { &preDistFIR, &postDistFIR, &postDistMinusCabFIR, &postDistEQMatchFIR, &distortion, &dynamicBias };
}

// The model itself is stage 4, so the stages take 0 to 3, 5 and 6, and the index passed in is
// ignored. The base call is qualified because a plain one would call this override again.
template <typename T>
void WHModelA<T>::attachMorphPoints(const std::vector<MorphPoint<T>>* points, int32_t)
{
    IMorphingComponent<T>::attachMorphPoints(points, 4);
    const auto stages = morphStages();
    const int32_t index[6] = { 0, 1, 2, 3, 5, 6 };
    for (size_t i = 0; i < stages.size(); ++i)
        stages[i]->attachMorphPoints(points, index[i]);
}

// With three points, indices 0 to 2 are valid. A refused pair leaves the current selection in
// place, and the result returned is the base's alone.
template <typename T>
bool WHModelA<T>::selectMorphPair(uint32_t a, uint32_t b)
{
    const size_t n = this->attachedPoints != nullptr ? this->attachedPoints->size() : 0;
    if (n < 2 || a >= n || b >= n)
        return false;   // never the base's exception
    const bool result = IMorphingComponent<T>::selectMorphPair(a, b);
    for (auto* stage : morphStages())
        stage->selectMorphPair(a, b);
    return result;
}

// Switches the level curves on whichever way enabled is set, so applySettings takes the morph
// levels from the curves from then on.
template <typename T>
void WHModelA<T>::setMorphEnabled(bool enabled)
{
    this->morphEnabled = enabled;
    settings.useLevelCurves = true;
    for (auto* stage : morphStages())
        stage->setMorphEnabled(enabled);
}

// Splits 0..1 into n - 1 equal segments and blends inside one. With three points, 0.75 gives v =
// 1.5, so a = 1, b = 2 and w = 0.5; position 1 selects the last pair with w = 1.
template <typename T>
void WHModelA<T>::setMorphPosition(T position)
{
    const size_t n = this->attachedPoints != nullptr ? this->attachedPoints->size() : 0;
    if (n < 2 || std::isnan(position))
        return;
    const T p = std::fmin(std::fmax(position, T(0)), T(1));
    uint32_t a, b;
    T w;
    if (p >= 1)
    {
        a = uint32_t(n - 2);
        b = uint32_t(n - 1);
        w = 1;
    }
    else
    {
        const T v = T(n - 1) * p;
        a = std::min(uint32_t(v), uint32_t(n - 2));
        w = v - T(a);
        b = a + 1;
    }
    // Selected before the weight is compared, because different segments can share a weight: with
    // three points, 0.25 and 0.75 both give 0.5.
    selectMorphPair(a, b);
    if (w == lastMorphWeight || std::isnan(w))
        return;
    lastMorphWeight = w;
    this->morphWeight = w;
    for (auto* fir : { &preDistFIR, &postDistFIR, &postDistMinusCabFIR, &postDistEQMatchFIR })
        fir->setMorphPosition(w);
    distortion.setMorphPosition(w);
    // Only the weight is stored here; applySettings calls updateFromMorph on this stage later.
    dynamicBias.morphWeight = w;
}

template <typename T>
void WHModelA<T>::detachMorphPoints()
{
    for (auto* stage : morphStages())
        stage->detachMorphPoints();
    lastMorphWeight = -1;
    IMorphingComponent<T>::detachMorphPoints();
}

template <typename T>
bool WHModelA<T>::prepareMorph(bool reload)
{
    const size_t n = morphPoints.size();
    if (n < 2)
        return false;
    // Works on a copy, because each readCloneModelFile below replaces morphPoints with the list of
    // the file it reads.
    std::vector<MorphPoint<T>> P = morphPoints;
    size_t N = 0;
    for (auto& point : P)
    {
        auto& st = point.state;
        if (reload)
        {
            detachMorphPoints();
            if (! readCloneModelFile(point.path))
            {
                IMorphingComponent<T>::setMorphEnabled(false);
                return false;
            }
            applySettings(false);
            // Keeps the stages as applySettings left them for this point, so the next file can
            // overwrite the model.
            st.levels = settings.levels;
            st.distortionSettings = settings.distortionSettings;
            st.transferCurve = settings.transferCurve;
            st.snapshotGainDb = settings.snapshotGainDb;
            st.preDistTaps = preDistFIR.getTaps();
            st.postDistTaps = postDistFIR.getTaps();
            st.eqTaps = postDistEQMatchFIR.getTaps();
            st.postDistMinusCabTaps = postDistMinusCabFIR.getTaps();
        }
        // With these levels at 1 in every point, blending them gives 1 too; preDistLevel keeps its
        // own value.
        st.levels.postDistLevel = st.levels.postDistLevelEqMatch = st.levels.minusCabLevel = 1;
        for (const auto* v : { &st.preDistTaps, &st.postDistTaps, &st.eqTaps, &st.postDistMinusCabTaps })
            N = std::max(N, v->size());
    }
    for (auto& point : P)
    {
        auto& st = point.state;
        // Equal lengths let taps be blended index by index. If the longest set has 1024 taps, one
        // of 512 gets 512 trailing zeros, which do not change its output.
        for (auto* v : { &st.preDistTaps, &st.postDistTaps, &st.eqTaps, &st.postDistMinusCabTaps })
            v->resize(N, T(0));
        st.tapCount = int32_t(N);
    }
    if (reload)
    {
        detachMorphPoints();
        // The loop has left the last point's settings in place; the anchor decides whether the
        // first or the last point supplies the settings of the whole set.
        readCloneModelFile(settings.morphAnchor == 0 ? P[0].path : P[n - 1].path);
        setMorphEnabled(true);
        settings.preDistFIRDirty = settings.postDistFIRsDirty = true;
    }
    // Put back only now, since the read above replaced the list again. Attaching and setting the
    // position then lead the stages to the new elements.
    morphPoints = std::move(P);
    attachMorphPoints(&morphPoints, 4);
    setMorphPosition(settings.morphPosition);
    applySettings(false);
    return true;
}

// Stores the taps as currently blended, so a model saved while morphing holds the response at its
// present position.
template <typename T>
void WHModelA<T>::captureState()
{
    auto blended = [](const FreqMatchFIR<T>& fir) {
        uint32_t count = 0;
        const auto taps = fir.getBlendedTaps(count);
        // Copied into a vector because the returned pointer owns the block and frees it when the
        // lambda ends.
        return std::vector<T>(taps.get(), taps.get() + count);
    };
    auto& s = settings;
    s.preDistTaps = blended(preDistFIR);
    s.postDistTaps = blended(postDistFIR);
    s.postDistMinusCabTaps = blended(postDistMinusCabFIR);
    s.eqTaps = blended(postDistEQMatchFIR);
    s.eqReference = s.eqMatchReference;
    s.levels.preDistLevel = dbToGain(s.preDistGainDb);
    s.levels.auxLevel1 = dbToGain(s.auxLevelDb1);
    s.levels.inputLevel = dbToGain(s.inputGainDb);
    s.levels.auxLevel3 = dbToGain(s.auxLevelDb3);
}

// The template bodies live in this source file, so other files can link only against the float and
// double versions named here.
template class WHModelA<float>;
template class WHModelA<double>;
template float levelCurveGain(int32_t, float);
template double levelCurveGain(int32_t, double);
}   // namespace qevTQ
