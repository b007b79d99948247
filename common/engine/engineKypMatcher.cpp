/*
 * Adapts one frequency matcher to the interface the engine calls: measure the input, load a
 * target, compute a match filter, then run it on the audio. Most methods forward directly; those
 * that read or replace the matcher's members here hold its lock while they do so. The sample rate
 * is remembered between calls, because computeMatch takes none and uses the last one given to
 * startMeasuring, setupMatchFilter or applyStoredResponse.
 */
#include "common/engine/engineKypMatcher.h"

namespace
{
// The engine's measuring run: 10 s of material, chunks quieter than -36 dB rejected.
constexpr double measureSeconds = 10.0;
constexpr double measureThresholdDb = -36.0;
// The engine asks for no extra curve smoothing (the design smooths above 0.01 only).
constexpr double engineSmoothing = 0.0;
constexpr int sumCapacity = 4096;
} // namespace

engineKypMatcher::engineKypMatcher(const juce::String& name) : matcher(name)
{
    // Allocated once here, so feedMeasurement can reuse the buffer for blocks of any length
    // without allocating one itself.
    sum.allocate(sumCapacity);
}

bool engineKypMatcher::isEnabled()
{
    const juce::ScopedLock sl(matcher.lock);
    return matcher.matchEnabled();
}

void engineKypMatcher::setEnabled(bool on) { matcher.setMatchEnabled(on); }

void engineKypMatcher::feedMeasurement(const float* left, const float* right, int count, int channels)
{
    // Without a second channel the left samples go on directly, with no copy through the sum
    // buffer.
    if (channels < 2 || right == nullptr)
    {
        matcher.pushInputBlock(left, count);
        return;
    }
    // A block longer than the buffer is split: 10000 samples go on as 4096, 4096 and 1808. The sum
    // is not halved, so identical channels measure about 6 dB louder than one alone.
    for (int offset = 0; offset < count; offset += sumCapacity)
    {
        const int n = std::min(sumCapacity, count - offset);
        for (int i = 0; i < n; ++i)
            sum.data[i] = left[offset + i] + right[offset + i];
        matcher.pushInputBlock(sum.data, n);
    }
}

void engineKypMatcher::processMatch(float* left, float* right, int count, int channels)
{
    matcher.processMatchBlock(left, count, 0);
    if (channels == 2 && right != nullptr)
        matcher.processMatchBlock(right, count, 1);
}

void engineKypMatcher::setupMatchFilter(double sampleRate)
{
    rate = sampleRate;
    matcher.setupMatchFilter(sampleRate);
}

void engineKypMatcher::reset()
{
    matcher.clear();
    // Besides clearing the matcher, this forgets the rate, which clear() keeps. A rate must be
    // given again before computeMatch has a usable one.
    rate = 0.0;
}

void engineKypMatcher::clear() { matcher.clear(); }
bool engineKypMatcher::hasInputAnalyser() { return matcher.hasInputAnalyser(); }
bool engineKypMatcher::hasOutputAnalyser() { return matcher.hasOutputAnalyser(); }

void engineKypMatcher::startMeasuring(double sampleRate)
{
    rate = sampleRate;
    matcher.setInputAnalyser(sampleRate, measureSeconds, measureThresholdDb, {});
}

double engineKypMatcher::getProgress() { return matcher.getProgress(); }

int engineKypMatcher::getProgressStatus()
{
    const juce::ScopedLock sl(matcher.lock);
    if (matcher.inputAnalyser == nullptr)
        return 2;
    const auto& a = *matcher.inputAnalyser;
    // The number of FFT-sized chunks that fill the wanted duration. For example, 10 s at 48000 Hz
    // with an fftSize of 4096 gives about 117.2, so the 118th accepted chunk is the first to
    // return 0. With an fftSize of 0, one accepted chunk is enough.
    const double wanted = a.fftSize > 0 ? a.duration * a.sampleRate / a.fftSize : 0.0;
    if (a.acceptedChunks > wanted)
        return 0;
    return a.lastChunkRejected ? 1 : 2;
}

void engineKypMatcher::computeMatch(double amount, juce::CriticalSection* processingLock, juce::Component* parent)
{
    matcher.computeMatch(amount, engineSmoothing, rate, processingLock, parent, true);
}

void engineKypMatcher::deactivate()
{
    matcher.setMatchEnabled(false);
    matcher.clearMatchFilter();
    matcher.clearOutputAnalyser();
}

// The rate passed here goes to the output analyser only; the remembered rate stays as it was.
void engineKypMatcher::loadTarget(const juce::String& profileName, double sampleRate)
{
    matcher.setOutputAnalyser(sampleRate, profileName, {});
}

juce::String engineKypMatcher::getFilterName()
{
    const juce::ScopedLock sl(matcher.lock);
    // The filter's own name comes first; the target's name serves when there is no filter or its
    // name is empty.
    if (matcher.matchFilter != nullptr && matcher.matchFilter->name.isNotEmpty())
        return matcher.matchFilter->name;
    if (matcher.outputAnalyser != nullptr)
        return matcher.outputAnalyser->targetName;
    return {};
}

juce::String engineKypMatcher::getDescription()
{
    const juce::ScopedLock sl(matcher.lock);
    return matcher.profileDescription;
}

bool engineKypMatcher::saveUserProfile(const juce::String& name, const juce::String& description)
{
    {
        // The lock covers only this assignment and is released before the save. The new
        // description stays in the matcher even when the save returns false.
        const juce::ScopedLock sl(matcher.lock);
        matcher.profileDescription = description;
    }
    return matcher.saveProfile(matcher.inputAnalyser.get(), name, {});
}

bool engineKypMatcher::loadUserProfile(const juce::String& name)
{
    auto analyser = matcher.loadUserProfile(name, nullptr);
    if (analyser == nullptr)
        return false;
    // Only the swap is done under this lock, after the load has succeeded. A failed load returns
    // earlier and leaves the present input analyser in place.
    const juce::ScopedLock sl(matcher.lock);
    matcher.inputAnalyser = std::move(analyser);
    return true;
}

bool engineKypMatcher::profileExists(const juce::String& source) { return matcher.profileExists(source); }

bool engineKypMatcher::getStoredResponse(double& storedRate, juce::String& source, juce::MemoryBlock& floats)
{
    return matcher.getStoredResponse(storedRate, source, floats);
}

bool engineKypMatcher::applyStoredResponse(double storedRate, const juce::String& source,
                                           const juce::MemoryBlock& floats, bool enable, double engineRate)
{
    // A rate of 0 or below means none is known yet, so the remembered one is kept, while the
    // matcher still receives the value as given.
    if (engineRate > 0.0)
        rate = engineRate;
    return matcher.applyStoredResponse(storedRate, source, floats, enable, engineRate);
}
