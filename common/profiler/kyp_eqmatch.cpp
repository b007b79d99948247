/*
 * Captures the spectra of a source and a target, derives a matching filter from the pair and runs
 * the audio through it. Mode 0 feeds the input to the source analyser, mode 2 to the target
 * analyser, and mode 1 computes the match and filters. Commands go through parameterChanged to
 * setMode, which swaps analysers and has the process function chosen again; displays query
 * getParameter, and the progress query itself ends a capture. Analysers and filter are shared
 * under the matcher's lock: code that needs the processing lock too takes that one first, while
 * capturing blocks only try the matcher's.
 */
#include "common/archive/attention.h"
#include "common/engine/jcModule.h"
#include "common/profiler/kyp_circuits.h"
#include "common/profiler/kyp_chooser.h"
#include "common/profiler/kyp_signals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const char* const unknownRate = "Unknown sample rate. Please make sure audio is running.";

// Progress of a collecting analyser: the share of its wanted material accepted so far.
double progressOf(const spectrumanalyser* a)
{
    if (a == nullptr)
        return 0.0;
    const double wanted = std::floor(a->duration * a->sampleRate);
    if (! (wanted > 0.0))
        return 0.0;
    // The chunk still filling counts through ringPosition, so the value also moves between chunks.
    // With 10 s at 48000 Hz, 480000 samples are wanted; an fftSize of 4096 with 58 accepted chunks
    // and a ringPosition of 2432 gives 240000 / 480000 = 0.5.
    return (static_cast<double>(a->fftSize) * a->acceptedChunks + a->ringPosition) / wanted;
}

bool isAnalysed(const spectrumanalyser* a)
{
    return a != nullptr && a->analysed;
}

// A missing analyser counts as waiting; a finished one does not, even if its last chunk was
// rejected.
bool waitsForSignal(const spectrumanalyser* a)
{
    return a == nullptr || (! a->analysed && a->lastChunkRejected);
}

// NaN and infinities of either sign become 0, so an infinite value does not end up at 1.
double unitValue(const juce::var& v)
{
    const double x = static_cast<double>(v);
    return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0;
}

// The spectrum values as the displays show them, or zeros when the rates differ.
juce::MemoryBlock displayBlock(const double* values, int count, bool sameRate)
{
    // The block starts zero-filled, so differing rates still give a block of full size. A negative
    // count is raised to 0 before the cast, since as an unsigned size it would be huge.
    juce::MemoryBlock block(static_cast<std::size_t>(std::max(0, count)) * sizeof(float), true);
    if (sameRate)
    {
        auto* f = static_cast<float*>(block.getData());
        for (int i = 0; i < count; ++i)
            f[i] = kyp::spectrumDb(values[i]);
    }
    return block;
}
}   // namespace

template <typename T>
kyp_profiler_v2<T>::kyp_profiler_v2(const juce::String& typeName, int id, juce::ValueTree parameters,
                                    jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module),
      matcher(std::make_unique<frequencymatcher>("rekyp_rack"))
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
    if (module != nullptr)
        module->appliesChangesAlways = true;
}

template <typename T>
kyp_profiler_v2<T>::~kyp_profiler_v2() = default;

template <typename T>
void kyp_profiler_v2<T>::declareParameters()
{
    this->storeParameter("iMode", 1, true);
    this->storeParameter("fSmoothingLin01", 0.0, false);
    this->storeParameter("fAmountLin01", 1.0, false);
    this->storeParameter("fGainWhenEnabledDb", 0.0, false);
}

// Turns the dB parameter into the factor applied after the filter. It doubles about every 6 dB: 6
// gives 2 and the ceiling of 24 gives about 16. Minus infinity means silence, so the lowest float
// is tested before the check for finite values, which would turn it into 0 dB.
template <typename T>
void kyp_profiler_v2<T>::updateGain()
{
    const double x = static_cast<double>(this->getParameterTransformed("fGainWhenEnabledDb"));
    // non-numbers count as 0 dB; the gain stops at +24 dB so that a wild value cannot blow up
    if (x <= std::numeric_limits<float>::lowest())
        gain = T(0);
    else
        gain = static_cast<T>(std::exp((std::isfinite(x) ? std::min(x, 24.0) : 0.0) / 8.656));
}

// Loads the impulse that setStateData put aside, now that a processing rate is at hand. It is
// tried once: whether loaded, refused or skipped for a stored rate of 0, it is released at the
// end, and later calls just set up the filter for the new rate.
template <typename T>
void kyp_profiler_v2<T>::prepareAtSampleRate()
{
    updateGain();
    if (storedImpulse.getSize() == 0)
    {
        matcher->setupMatchFilter(this->sampleRate);
        return;
    }
    if (storedImpulseRate > 0.0)
    {
        const auto problem = kyp::checkStoredImpulse(storedImpulse, storedImpulseRate);
        if (problem.isEmpty())
        {
            matcher->name = "rekyp_rack";
            matcher->applyStoredResponse(storedImpulseRate, "KypProfiler_v2", storedImpulse, true, this->sampleRate);
        }
        else
            this->reportCircuitError("The stored KYP transform was not loaded: " + problem + ".");
    }
    storedImpulse.reset();
}

template <typename T>
void kyp_profiler_v2<T>::updateFromParameters()
{
    updateGain();
    matcher->setupMatchFilter(this->sampleRate);
    matcher->setMatchEnabled(true);
    // The request alone is not enough: without a loaded filter the transform stays off, and with
    // it the gain.
    transformEnabled = static_cast<int>(this->getParameterTransformed("iIsTransformEnabled")) == 1 && hasTransform();
}

template <typename T>
void kyp_profiler_v2<T>::resetState()
{
    // The audio thread waits for nobody: while another thread holds the matcher the filter is
    // left as it is (the blocks skip it meanwhile too; a replaced one starts clear).
    const juce::ScopedTryLock sl(matcher->lock);
    if (sl.isLocked() && matcher->matchFilter != nullptr)
        matcher->matchFilter->convolver.reset();
}

// Takes the matcher's lock itself, as a command may replace the filter meanwhile. A filter can
// exist without a loaded convolver, so both are tested.
template <typename T>
bool kyp_profiler_v2<T>::hasTransform()
{
    const juce::ScopedLock sl(matcher->lock);
    return matcher->matchFilter != nullptr && matcher->matchFilter->convolver.isLoaded();
}

// Entering a capture mode starts it with a fresh analyser and drops the old spectrum. That work,
// or the match for mode 1, is done only when the mode changes and the rate is known, or with
// force; the mode, its parameter and the process function are updated in either case. keepEnabled
// matters only for mode 1: without it the transform is switched off after the match.
template <typename T>
void kyp_profiler_v2<T>::setMode(int mode, bool force, bool keepEnabled)
{
    this->underOperation([&] {
        const double rate = this->sampleRate;
        const bool due = (mode != matchingMode && rate > 0.0) || force;
        if (due && mode == 0)
            matcher->setInputAnalyser(rate, 10.0, -36.0, {});
        else if (due && mode == 2)
        {
            auto fresh = std::make_unique<spectrumanalyser>(matcher->name, rate, 10.0, -36.0);
            const juce::ScopedLock sl(matcher->lock);
            matcher->outputAnalyser = std::move(fresh);
        }
        else if (due && mode == 1)
        {
            {
                const juce::ScopedLock sl(matcher->lock);
                for (auto* a : { matcher->inputAnalyser.get(), matcher->outputAnalyser.get() })
                    if (a != nullptr)
                        a->analyseFile(this->getViewParent(), 0.0, false);
            }
            const double smoothing = unitValue(this->getParameterTransformed("fSmoothingLin01"));
            const double amount = unitValue(this->getParameterTransformed("fAmountLin01"));
            // With one spectrum missing no new match is computed.
            if (matcher->hasInputAnalyser() && matcher->hasOutputAnalyser())
                matcher->computeMatch(amount, smoothing, rate, this->getLock(), this->getViewParent(), false);
            const juce::ScopedLock sl(matcher->lock);
            matcher->setMatchEnabled(true);
            if (! keepEnabled)
                transformEnabled = false;
        }
        matchingMode = mode;
        this->storeParameter("iMode", mode, true);
        // getProcessFunction chooses by matchingMode, so the module has to ask again after the
        // mode is stored.
        if (this->module != nullptr)
            this->module->refreshProcessFunction(this);
    });
}

// Commands handled here return false; other names go to the base class. A value that is not finite
// is read as 0, which for the mode and transform switches means off.
template <typename T>
bool kyp_profiler_v2<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    const auto needsRate = [this] {
        if (this->sampleRate >= 0.0)
            return false;
        showAttentionBox(unknownRate);
        return true;
    };
    const auto clearName = [this] { this->sendModuleCommand("MODULE_FRIENDLY_NAME", juce::String(), false, true); };
    const int v = std::isfinite(static_cast<double>(value)) ? static_cast<int>(value) : 0;
    if (name == "fGainWhenEnabledDb")
        updateGain();
    else if (name == "iForceTarnwickMonoize")
        this->setEngineValue("monoize", value);
    else if (name == "iModeSource")
    {
        if (v != 1)
            setMode(1);
        else if (needsRate())
            setMode(1);
        else
            setMode(0);
    }
    else if (name == "iModeTarget")
    {
        if (v != 1)
            setMode(1);
        else if (needsRate())
            setMode(1);
        else
        {
            // A loaded target file gives the module its friendly name, so a new target capture
            // makes that name stale.
            clearName();
            setMode(2);
        }
    }
    else if (name == "fSmoothingLin01" || name == "fAmountLin01")
    {
        // setMode reads both values back from the parameters, not from value, so they must be
        // stored by now. It is forced because the mode stays 1, and it keeps the transform as it
        // was, so that moving a control does not switch it off. During a capture nothing is
        // recomputed; the return to mode 1 reads the values anyway.
        if (matchingMode == 1)
            setMode(1, true, true);
    }
    else if (name == "iMode")
        setMode(std::clamp(v, 0, 2));
    else if (name == "iIsTransformEnabled")
        transformEnabled = v == 1 && hasTransform();
    else if (name == "iClearSource" || name == "iClearTarget" || name == "iClearTransform")
    {
        // The processing lock comes before the matcher's, as in setMode; the reverse order could
        // deadlock. The tests are inverted: clearing the transform passes both and so removes the
        // two spectra along with the filter.
        this->underLock([&] {
            const juce::ScopedLock sl(matcher->lock);
            if (name != "iClearTarget")
                matcher->inputAnalyser.reset();
            if (name != "iClearSource")
                matcher->outputAnalyser.reset();
            if (name == "iClearTransform")
            {
                matcher->clearMatchFilter();
                transformEnabled = false;
            }
        });
        if (name != "iClearSource")
            clearName();
    }
    else if (name == "iLoadSource" || name == "iLoadTarget")
    {
        if (! needsRate())
            loadProfile(name == "iLoadSource");
    }
    else if (name == "iSaveSource" || name == "iSaveTarget")
        saveProfile(name == "iSaveSource");
    else
        return standard_digital<T>::parameterChanged(name, value);
    return false;
}

// The work is done in the chooser's callback, which may come after the circuit is gone. The weak
// pointer to lifetime tells that and must be tested before any member is touched.
template <typename T>
void kyp_profiler_v2<T>::loadProfile(bool source)
{
    kyp::fileRequest request;
    request.title = "Load a pre-recorded KYP profile, or an audio file (*.wav *.ogg *.opus)...";
    request.patterns = "*.wav;*.ogg;*.opus;*.kypprofile";
    request.start = kyp::settingFolder("rekyp_userprofile_import_folder");
    request.parent = this->getViewParent();
    request.preview = std::make_shared<audioAuditionFilePreviewComponent>(this->getEngineListener());
    kyp::launchFileChooser(
        request, [this, source, alive = std::weak_ptr<int>(lifetime)](const juce::Array<juce::File>& files) {
            if (alive.expired() || files.isEmpty() || ! files[0].existsAsFile())
                return;
            const auto file = files[0];
            writeSettingString("rekyp_userprofile_import_folder", file.getParentDirectory().getFullPathName());
            auto analyser = std::make_unique<spectrumanalyser>(matcher->name, this->sampleRate, file.getFullPathName());
            this->underLock([&] {
                const juce::ScopedLock sl(matcher->lock);
                (source ? matcher->inputAnalyser : matcher->outputAnalyser) = std::move(analyser);
            });
            if (! source)
                this->sendModuleCommand("MODULE_FRIENDLY_NAME", file.getFileNameWithoutExtension(), false, true);
            // Forced, since the mode may be 1 already and the new spectrum would then not be
            // matched. The transform is left off and has to be switched on again.
            setMode(1, true, false);
        });
}

// Opens the chooser only for an analysed spectrum. The lock is released before the dialog opens;
// held any longer, it would make the capturing blocks drop their samples.
template <typename T>
void kyp_profiler_v2<T>::saveProfile(bool source)
{
    {
        const juce::ScopedLock sl(matcher->lock);
        auto* a = (source ? matcher->inputAnalyser : matcher->outputAnalyser).get();
        if (a == nullptr || ! a->analysed)
            return;
    }
    kyp::fileRequest request;
    request.title = "Save PROFILE...";
    request.patterns = "*.kypprofile";
    request.start = kyp::settingFolder("rekyp_userprofile_folder");
    request.save = true;
    request.parent = this->getViewParent();
    kyp::launchFileChooser(
        request, [this, source, alive = std::weak_ptr<int>(lifetime)](const juce::Array<juce::File>& files) {
            if (alive.expired() || files.isEmpty())
                return;
            const auto target = files[0].withFileExtension("kypprofile");
            writeSettingString("rekyp_userprofile_folder", target.getParentDirectory().getFullPathName());
            const juce::ScopedLock sl(matcher->lock);
            // the analyser may have gone while the dialog was open
            if (auto* a = (source ? matcher->inputAnalyser : matcher->outputAnalyser).get())
                matcher->saveProfile(a, target.getFileNameWithoutExtension(), target.getFullPathName());
        });
}

// There are three answers: an empty block without a spectrum, a void value when this one was
// already handed out, and the values when it is new. The caller must hold the matcher's lock. mark
// serves one reader; a second one asking for the same path would get the void value.
template <typename T>
juce::var kyp_profiler_v2<T>::fetchSpectrum(spectrumanalyser* a, int& mark)
{
    if (a == nullptr || ! a->analysed)
        return juce::MemoryBlock();
    if (a->id == mark)
        return {};
    mark = a->id;
    return displayBlock(a->average.data, a->average.size, a->sampleRate == this->sampleRate);
}

template <typename T>
juce::var kyp_profiler_v2<T>::getParameter(const juce::String& path)
{
    const auto inMode = [this](int m) { return matchingMode == m ? 1 : 0; };
    if (path == "iForceTarnwickMonoize")
        return this->getEngineValue("monoize");
    if (path == "iModeSource")
        return inMode(0);
    if (path == "iModeTarget")
        return inMode(2);
    if (path == "iIsTransformEnabled")
        return transformEnabled ? 1 : 0;
    if (path == "isProfilingMode")
        return matchingMode == 0 || matchingMode == 2 ? 1 : 0;
    if (path == "iHasTransform")
        return hasTransform() ? 1 : 0;

    // Reading this path drives the capture: once the progress reaches 1.1, the read itself
    // switches to mode 1 and so computes the match. That read still returns 1, and the following
    // ones return 0.
    if (path == "fProfilingProgress")
    {
        if (matchingMode == 1)
            return 0.0;
        if (matchingMode != 0 && matchingMode != 2)
            return {};
        double p = 0.0;
        {
            const juce::ScopedLock sl(matcher->lock);
            p = progressOf(matchingMode == 0 ? matcher->inputAnalyser.get() : matcher->outputAnalyser.get());
        }
        // outside the matcher's lock: the mode change takes the processing lock first
        if (p >= 1.1)
            setMode(1);
        return std::min(p, 1.0);
    }

    const juce::ScopedLock sl(matcher->lock);
    auto* source = matcher->inputAnalyser.get();
    auto* target = matcher->outputAnalyser.get();
    if (path == "iHasSourceProfile")
        return isAnalysed(source) ? 1 : 0;
    if (path == "iHasTargetProfile")
        return isAnalysed(target) ? 1 : 0;
    if (path == "iHasBothProfiles")
        return isAnalysed(source) && isAnalysed(target) ? 1 : 0;
    // 1 means waiting for signal and 0 that it arrives; outside the capture modes the answer is 2.
    if (path == "iProfilingVolumeRejected")
        return matchingMode == 0   ? (waitsForSignal(source) ? 1 : 0)
               : matchingMode == 2 ? (waitsForSignal(target) ? 1 : 0)
                                   : 2;
    if (path == "FETCH_SOURCE")
        return fetchSpectrum(source, sourceMark);
    if (path == "FETCH_TARGET")
        return fetchSpectrum(target, targetMark);
    if (path == "FETCH_TRANSFORM")
    {
        auto* f = matcher->matchFilter.get();
        // The display takes fftSize / 2 values, so a shorter curve counts as no transform, which
        // keeps the copy within the curve.
        if (f == nullptr || f->fftSize <= 0 || f->curve.size < f->fftSize / 2)
            return juce::MemoryBlock();
        if (f->id == transformMark)
            return {};
        transformMark = f->id;
        return displayBlock(f->curve.data, f->fftSize / 2, f->sampleRate == this->sampleRate);
    }
    return standard_digital<T>::getParameter(path);
}

template <typename T>
bool kyp_profiler_v2<T>::hasStateData()
{
    const juce::ScopedLock sl(matcher->lock);
    return matcher->matchEnabled() && matcher->matchFilter != nullptr && matcher->matchFilter->convolver.isLoaded();
}

template <typename T>
juce::MemoryBlock kyp_profiler_v2<T>::getStateData()
{
    juce::MemoryBlock block;
    if (! hasStateData())
        return block;
    double rate = 0.0;
    juce::String source;
    if (matcher->getStoredResponse(rate, source, block))
        this->storeParameter("StoredIRSR", rate, true);
    return block;
}

// Only puts the data aside; prepareAtSampleRate loads it. The rate comes from the parameter
// StoredIRSR that getStateData stored, so the parameters must be restored before this runs. A rate
// that is not finite becomes 0, and the load is then skipped.
template <typename T>
void kyp_profiler_v2<T>::setStateData(const juce::MemoryBlock& data)
{
    storedImpulse = data;
    const double rate = static_cast<double>(this->getParameter("StoredIRSR"));
    storedImpulseRate = std::isfinite(rate) ? rate : 0.0;
}

template <typename T>
processFunction kyp_profiler_v2<T>::getProcessFunction(bool mono)
{
    using C = kyp_profiler_v2<T>;
    switch (matchingMode)
    {
        case 0:
            return mono ? makeProcessFunction<C, &C::captureSourceMono>(this)
                        : makeProcessFunction<C, &C::captureSourceStereo>(this);
        case 2:
            return mono ? makeProcessFunction<C, &C::captureTargetMono>(this)
                        : makeProcessFunction<C, &C::captureTargetStereo>(this);
        default:
            return mono ? makeProcessFunction<C, &C::processMono>(this)
                        : makeProcessFunction<C, &C::processStereo>(this);
    }
}

// With the transform off the input passes unchanged, and the gain is left out too.
template <typename T>
void kyp_profiler_v2<T>::processMono()
{
    const float x = this->inputs[0].left();
    float y = x;
    if (transformEnabled)
    {
        matcher->processMatchBlock(&y, 1, 0);
        y = static_cast<float>(static_cast<T>(y) * gain);
    }
    this->outputs[0].set(y, y);
}

template <typename T>
void kyp_profiler_v2<T>::processStereo()
{
    float l = this->inputs[0].left();
    float r = this->inputs[0].right();
    if (transformEnabled)
    {
        matcher->processMatchBlock(&l, 1, 0);
        matcher->processMatchBlock(&r, 1, 1);
        l = static_cast<float>(static_cast<T>(l) * gain);
        r = static_cast<float>(static_cast<T>(r) * gain);
    }
    this->outputs[0].set(l, r);
}

// Gives up when the lock is taken instead of making the audio wait: the analyser misses that
// sample, but the output does not, as the callers write it themselves. The analyser is null after
// a clear command.
template <typename T>
template <bool Target>
void kyp_profiler_v2<T>::capture(float x) noexcept
{
    const juce::ScopedTryLock sl(matcher->lock);
    if (! sl.isLocked())
        return;
    auto* a = Target ? matcher->outputAnalyser.get() : matcher->inputAnalyser.get();
    if (a != nullptr)
        a->pushSample(x);
}

template <typename T>
void kyp_profiler_v2<T>::captureSourceMono()
{
    const float x = this->inputs[0].left();
    capture<false>(x);
    this->outputs[0].set(x, x);
}

// The analyser takes a single channel, so it gets the mean: equal sides keep their level, opposite
// ones cancel to 0. The output keeps both sides.
template <typename T>
void kyp_profiler_v2<T>::captureSourceStereo()
{
    const float l = this->inputs[0].left(), r = this->inputs[0].right();
    capture<false>((l + r) * 0.5f);
    this->outputs[0].set(l, r);
}

template <typename T>
void kyp_profiler_v2<T>::captureTargetMono()
{
    const float x = this->inputs[0].left();
    capture<true>(x);
    this->outputs[0].set(x, x);
}

template <typename T>
void kyp_profiler_v2<T>::captureTargetStereo()
{
    const float l = this->inputs[0].left(), r = this->inputs[0].right();
    capture<true>((l + r) * 0.5f);
    this->outputs[0].set(l, r);
}

// The members are defined in this source, so other sources can link only these two sample types.
template class kyp_profiler_v2<float>;
template class kyp_profiler_v2<double>;
