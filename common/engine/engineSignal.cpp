// The engine's own signal path: block entry, input and output stages, limiter,
// audition playback and preparation.
#include "common/archive/attention.h"
#include "common/circuits/II_circuit.h"
#include "common/circuits/dsp/avxcopies.h"
#include "common/circuits/decibels.h"
#include "common/engine/blockPeak.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
using fvo = juce::FloatVectorOperations;

// A trim's gain on the block: sample by sample while it glides, one vector multiply
// (or nothing at unity) once it has settled; in the stages' body, where a settled unity trim
// costs its two tests alone.
[[gnu::always_inline]] inline void applyTrim(trimRamp& trim, float* L, float* R, int n, int c) noexcept
{
    if (trim.increment == 0.0f)
    {
        if (trim.current != 1.0f)
        {
            fvo::multiply(L, trim.current, n);
            if (c == 2)
                fvo::multiply(R, trim.current, n);
        }
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        const float g = trim.advance();
        L[i] *= g;
        if (c == 2)
            R[i] *= g;
    }
}

// Both channels become their mean, (a + b) * 0.5, as the input is copied in; the AVX copy (taken
// where dspHasAvx is set) eight samples a vector, the same sums and products.
[[gnu::always_inline]] inline void monoizeIntoBody(const float* __restrict a, const float* __restrict b,
                                                   float* __restrict L, float* __restrict R, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float m = (a[i] + b[i]) * 0.5f;
        L[i] = m;
        R[i] = m;
    }
}

void monoizeIntoPlain(const float* a, const float* b, float* L, float* R, int n) noexcept
{
    monoizeIntoBody(a, b, L, R, n);
}

// Two vectors a turn met by an offset that counts up to zero (one add and branch a turn), the rest
// as the body.
[[gnu::target("avx")]] void monoizeIntoAvx(const float* a, const float* b, float* L, float* R, int n) noexcept
{
    typedef float eight __attribute__((vector_size(32)));
    const std::ptrdiff_t whole = n > 0 ? n & ~15 : 0;
    a += whole;
    b += whole;
    L += whole;
    R += whole;
    for (std::ptrdiff_t i = -whole; i != 0; i += 16)
        for (int h = 0; h < 16; h += 8)
        {
            eight x, y;
            std::memcpy(&x, a + i + h, sizeof x);
            std::memcpy(&y, b + i + h, sizeof y);
            const eight m = (x + y) * 0.5f;
            std::memcpy(L + i + h, &m, sizeof m);
            std::memcpy(R + i + h, &m, sizeof m);
        }
    monoizeIntoBody(a, b, L, R, n - static_cast<int>(whole));
}
}   // namespace

float jcEngine::linearToDb(float x) noexcept
{
    return x > 0.0f ? 8.656f * std::log(x) : -3.4028235e38f;
}

void jcEngine::pushCpuLoad(float ratio) noexcept
{
    // A fixed ring: the audio thread never allocates here and never waits (a
    // reader holding the lock costs one value).
    const juce::SpinLock::ScopedTryLockType tl(statisticsLock);
    if (! tl.isLocked())
        return;
    cpuRing[static_cast<size_t>(cpuWrite)] = ratio;
    cpuWrite = (cpuWrite + 1) % cpuRingCapacity;
    cpuCount = std::min(cpuCount + 1, cpuRingCapacity);
}

double jcEngine::processEngineBlock(float* const* channels, int numSamples)
{
    awaitPendingWorkOffline();
    const juce::int64 now = juce::Time::getHighResolutionTicks();
    if (previousStart != 0 && now - previousStart > 0 && previousEnd - previousStart > 0)
        pushCpuLoad(static_cast<float>(static_cast<double>(previousEnd - previousStart)
                                       / static_cast<double>(now - previousStart)));
    previousStart = now;

    float* host0 = channels != nullptr ? channels[0] : nullptr;
    float* host1 = channels != nullptr && host0 != nullptr ? channels[1] : nullptr;
    const int c = host1 != nullptr ? 2 : (host0 != nullptr ? 1 : 0);

    const juce::ScopedLock el(locks.engineLock);
    locks.fade.noteBlock(now);
    if (locks.operationCounter > 0 || numSamples <= 0)
    {
        if (numSamples > 0)
        {
            operationFadeGain = resumeInputGain = 0.0f;   // the blocks after the operation fade in
            locks.fade.silent.store(true);
        }
        // An operation is in progress: silence plus the audition clip, without
        // waiting for the operation's locks.
        for (float* h : { host0, host1 })
            if (h != nullptr)
                std::fill(h, h + std::max(0, numSamples), 0.0f);
        if (host0 != nullptr && numSamples > 0)
            playAudition(host0, host1, numSamples);
        previousEnd = juce::Time::getHighResolutionTicks();
        return 0.0;
    }

    const juce::ScopedLock pl(locks.processingLock);
    if (offlineStartDue.load() && offlineStartDue.exchange(false))
        restartModulesAsLoaded();
    // Buffers are sized at preparation; a longer block runs in pieces that fit.
    const int capacity = std::max(1, std::min({ engineChannels.left.size, engineChannels.right.size,
                                                chainB.left.size, splitSet.left.size }));
    for (int offset = 0; offset < numSamples; offset += capacity)
    {
        const int n = std::min(capacity, numSamples - offset);
        // with no input fade the stereo input is monoized as it comes in, the same operations
        const bool monoizeInCopy = monoize && c == 2 && resumeInputGain >= 1.0f;
        if (monoizeInCopy)
        {
            (dspHasAvx ? monoizeIntoAvx : monoizeIntoPlain)(host0 + offset, host1 + offset, engineChannels.left.data,
                                                            engineChannels.right.data, n);
        }
        else
        {
            if (host0 != nullptr)
                std::copy(host0 + offset, host0 + offset + n, engineChannels.left.data);
            if (host1 != nullptr)
                std::copy(host1 + offset, host1 + offset + n, engineChannels.right.data);
            applyResumeInputFade(engineChannels.left.data, c == 2 ? engineChannels.right.data : nullptr, n, c);
        }
        renderBlock(n, c, monoizeInCopy);
        // the right channel as the left one: the fade and the clip do the same to each channel
        const bool rightCopy = rightIsLeft(c);
        const int oc = rightCopy ? 1 : c;
        float* right = oc == 2 ? engineChannels.right.data : nullptr;
        applyOperationFade(engineChannels.left.data, right, n, oc);
        playAudition(engineChannels.left.data, right, n);
        if (host0 != nullptr)
            std::copy(engineChannels.left.data, engineChannels.left.data + n, host0 + offset);
        if (host1 != nullptr)
        {
            const float* r = rightCopy ? engineChannels.left.data : engineChannels.right.data;
            std::copy(r, r + n, host1 + offset);
        }
    }
    previousEnd = juce::Time::getHighResolutionTicks();
    return static_cast<double>(previousEnd - now) / static_cast<double>(juce::Time::getHighResolutionTicksPerSecond());
}

void jcEngine::restartModulesAsLoaded() noexcept
{
    for (const auto& list : activeLists)
        for (auto* m : list)
            m->resetSignalAsLoaded();
}

void jcEngine::applyOperationFade(float* L, float* R, int n, int c) noexcept
{
    const float target = locks.fade.requests.load() > 0 ? 0.0f : 1.0f;
    if (operationFadeGain != target)
    {
        const float step = 1.0f / std::max(1.0f, operationFadeSeconds * sampleRate);
        // A fade-out that would reach zero inside this block ends with it instead, one gentler
        // step above zero: the silence the operation needs starts with the next block, not in
        // a run of zeros at the end of this one.
        const bool lastOut = target == 0.0f && operationFadeGain <= step * (float) n;
        const float outStep = lastOut ? operationFadeGain / (float) (n + 1) : step;
        for (int i = 0; i < n; ++i)
        {
            operationFadeGain = target > 0.0f ? std::min(target, operationFadeGain + step)
                                              : std::max(target, operationFadeGain - outStep);
            L[i] *= operationFadeGain;
            if (c == 2 && R != nullptr)
                R[i] *= operationFadeGain;
        }
        if (lastOut)
            operationFadeGain = 0.0f;
    }
    else if (target == 0.0f)
    {
        fvo::clear(L, n);
        if (c == 2 && R != nullptr)
            fvo::clear(R, n);
    }
    locks.fade.silent.store(operationFadeGain == 0.0f);
}

void jcEngine::applyResumeInputFade(float* L, float* R, int n, int c) noexcept
{
    if (resumeInputGain >= 1.0f)
        return;
    const float step = 1.0f / std::max(1.0f, operationFadeSeconds * sampleRate);
    for (int i = 0; i < n; ++i)
    {
        resumeInputGain = std::min(1.0f, resumeInputGain + step);
        L[i] *= resumeInputGain;
        if (c == 2 && R != nullptr)
            R[i] *= resumeInputGain;
    }
}

void jcEngine::renderBlock(int numSamples, int numChannels, bool inputMonoized)
{
    renderedBlockSize = numSamples;
    processStages(numSamples, numChannels, inputMonoized);
}

void jcEngine::resizeBufferSets(int n)
{
    // Capacity is set at preparation; the length only names the block.
    for (auto* s : { &chainB, &splitSet, &chainInputSet, &branchSets[0], &branchSets[1], &branchSets[2],
                     &branchSets[3], &branchSets[4] })
    {
        s->length = n;
        s->channels = 0;
    }
}

void jcEngine::processStages(int n, int c, bool inputMonoized)
{
    float* L = engineChannels.left.data;
    float* R = engineChannels.right.data;
    const bool target = auditionTarget != nullptr;

    if (n != lastBlockSize)
    {
        lastBlockSize = n;
        // per sample: 0.99 squared per 64 samples
        limiterDecay = static_cast<float>(std::pow(0.99, 2.0 / 64.0));
        // the quiet blocks' release of the limiting amount, taken here once per block size
        limiterBlockDecay = static_cast<float>(std::pow(static_cast<double>(limiterDecay), n));
    }

    const bool monoized = inputMonoized || (monoize && c == 2);
    if (monoized && ! inputMonoized)
        for (int i = 0; i < n; ++i)
        {
            const float m = (L[i] + R[i]) * 0.5f;
            L[i] = m;
            R[i] = m;
        }

    // a learn runs for a few seconds after a request: the call only then
    if (learnCountdown[0] > 0)
        runLearn(true, n, c);

    {
        // monoized, both channels hold the same samples
        const float w = c == 2 && ! monoized ? blockPeak::peakOf(L, R, n) : blockPeak::peakOf(L, n);
        applyTrim(inputTrim, L, R, n, c);
        const float g = inputTrim.current;
        inputPeakRaw = 0.9f * inputPeakRaw + 0.1f * w;
        inputLevelUnsmoothed = g * w;
        inputLevel = 0.9f * inputLevel + 0.1f * g * w;
    }

    engineChannels.channels = c;
    engineChannels.length = n;
    resizeBufferSets(n);

    if (! target)
        tuner.tunerFeed(L, R, n, c);

    const bool clean = routingMode == 1 && ! target;
    const bool monitor = routingMode == 3 && ! target;
    if (! clean)
    {
        if (routingMode != 3 && ! target && gateEnabled && c > 0)
            runNoiseGate(n, c);
        if (! target)
            runInputProfileStage(n, c);
        if (monitor)
        {
            for (int i = 0; i < n; ++i)
                L[i] *= auditionGain;
            if (c == 2)
                for (int i = 0; i < n; ++i)
                    R[i] *= auditionGain;
        }
        else
        {
            processChains(n, c);
            mixChains(n, c);
            const int wc = engineChannels.channels;
            if (! target)
            {
                runOutputProfileStage(n, wc);
                runOutputEqualiser(n, wc);
                if (prepared)
                    compressor.processBlock(L, R, n, wc);
            }
            if (reverbEnabled && ! target && reverb != nullptr && wc > 0)
            {
                if (wc == 1 && c == 1)
                    reverb->processBlockMono(L, n, reverbMix);
                else
                {
                    if (wc == 1)
                    {
                        std::copy(L, L + n, R);
                        engineChannels.channels = 2;
                    }
                    reverb->processBlockStereo(L, R, n, reverbMix);
                }
            }
        }
    }

    // A mono chain's right channel would be a copy of the left one, and every stage from here
    // does the same to each channel: they run on the left alone, and the host's right channel
    // takes the left one at the block's end (processEngineBlock).
    const int oc = rightIsLeft(c) ? 1 : c;

    if (learnCountdown[1] > 0)
        runLearn(false, n, oc);

    applyTrim(outputTrim, L, R, n, oc);

    const float v = oc == 2 ? blockPeak::peakOf(L, R, n) : blockPeak::peakOf(L, n);
    outputLevel = 0.1f * v + 0.9f * outputLevel;

    if (! target)
        applyLimiter(L, R, n, oc, 0.75f, v);

    if (routingMode == 2 && ! target)
    {
        std::fill(L, L + n, 0.0f);
        if (oc == 2)
            std::fill(R, R + n, 0.0f);
    }
}

void jcEngine::runLearn(bool input, int n, int c) noexcept
{
    const int which = input ? 0 : 1;
    if (learnCountdown[which] <= 0 || auditionTarget != nullptr)
        return;
    const float* L = engineChannels.left.data;
    const float* R = engineChannels.right.data;
    float& peak = learnPeak[which];
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(L[i]));
    if (c == 2)
        for (int i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(R[i]));
    if (peak > 1e-5f)
    {
        const double lnPeak = std::log(static_cast<double>(peak));
        double db = input ? 0.9 * trimDb[0] - 0.8656 * lnPeak : 0.9 * trimDb[1] - (0.8656 * lnPeak + 0.3);
        db = std::min(db, 32.0);
        // Applied here without the bus (no allocation on the audio thread); the
        // parameter thread stores the value in the settings.
        trimDb[which] = db;
        (input ? inputTrim : outputTrim).setTarget(static_cast<float>(jdb::toGain(db)), sampleRate);
        learnedDb[which] = db;
        learnedPending[which] = true;   // the parameter thread's next pass (at most 1 s) stores it
    }
    learnCountdown[which] = std::max(0, learnCountdown[which] - n);
}

void jcEngine::setNoiseGate(double v)
{
    if (sampleRate <= 0.0f)
    {
        gateEnabled = false;
        return;
    }
    gateEnabled = v >= 0.005;
    gateThreshold = std::exp((-64.0 * (1.0 - v) - 92.0) / 8.656);
    static const double px[5] = { 1.0, 0.44, 0.24, 0.045, 0.0 };
    static const double py[5] = { -80.0, -24.0, -12.0, -6.0, 0.0 };
    double db = v >= px[0] ? py[0] : py[4];
    for (int i = 0; i < 4; ++i)
        if (v <= px[i] && v >= px[i + 1])
        {
            const double t = (v - px[i + 1]) / (px[i] - px[i + 1]);
            db = py[i + 1] + t * (py[i] - py[i + 1]);
            break;
        }
    gateFloor = std::exp(db / 8.656);
    gateRelease = std::pow(0.5, (2.0 * v + 1.0) * 15.0 / sampleRate);
    gateShelf.sampleRate = sampleRate;
    gateShelf.type = "ls";
    gateShelf.frequency = 200.0;
    gateShelf.gainDb = 24.0;
    gateShelf.q = 0.5;
    gateShelf.outputGainDb = -16.0 * v;
    gateShelf.design();
    gateLowPass.sampleRate = sampleRate;
    gateLowPass.type = "lp";
    gateLowPass.frequency = 2000.0;
    gateLowPass.gainDb = 0.0;
    gateLowPass.q = 0.5;
    gateLowPass.outputGainDb = 0.0;
    gateLowPass.design();
}

void jcEngine::runNoiseGate(int n, int c) noexcept
{
    float* ch[2] = { engineChannels.left.data, engineChannels.right.data };
    for (int k = 0; k < c; ++k)
    {
        float* x = ch[k];
        double gain = gateGain[k];
        float prev = gatePrevious[k];
        for (int i = 0; i < n; ++i)
        {
            const float y1 = gateShelf.processFirstOrder(x[i], k);
            const float y2 = gateLowPass.processFirstOrder(y1, k);
            const double d = std::abs(static_cast<double>(y2) - prev) - gateThreshold;
            prev = y2;
            gain = gateRelease * gain + std::max(d, 0.0);
            gain = std::min(std::max(gain, gateFloor), 1.0);
            x[i] = static_cast<float>(x[i] * gain);
        }
        gateGain[k] = gain;
        gatePrevious[k] = prev;
    }
}

void jcEngine::runInputProfileStage(int n, int c) noexcept
{
    float* L = engineChannels.left.data;
    float* R = engineChannels.right.data;
    if (inputProfiling)
    {
        if (inputMatcher != nullptr)
            inputMatcher->feedMeasurement(L, R, n, c);
        return;
    }
    if (pickupGain != 1.0f)
    {
        for (int i = 0; i < n; ++i)
            L[i] *= pickupGain;
        if (c == 2)
            for (int i = 0; i < n; ++i)
                R[i] *= pickupGain;
    }
    if (inputMatcher == nullptr || ! inputMatcher->isMatchActive())
        return;
    inputMatcher->processMatch(L, R, n, c);
    float* ch[2] = { L, R };
    for (int k = 0; k < c; ++k)
        for (int i = 0; i < n; ++i)
        {
            float x = ch[k][i];
            x = inputEq[0].processFirstOrder(x, k);
            x = inputEq[1].processFirstOrder(x, k);
            x = inputEq[2].processSample(x, k);
            x = inputEq[3].processFirstOrder(x, k);
            x = inputEq[4].processFirstOrder(x, k);
            x = inputEq[5].processSample(x, k);
            ch[k][i] = x;
        }
}

void jcEngine::runOutputProfileStage(int n, int c) noexcept
{
    float* L = engineChannels.left.data;
    float* R = engineChannels.right.data;
    if (outputProfiling)
    {
        if (outputMatcher != nullptr)
            outputMatcher->feedMeasurement(L, R, n, c);
        return;
    }
    if (outputMatcher == nullptr || ! outputMatcher->isMatchActive())
        return;
    outputMatcher->processMatch(L, R, n, c);
    float* ch[2] = { L, R };
    for (int k = 0; k < c; ++k)
        for (int i = 0; i < n; ++i)
        {
            float x = ch[k][i];
            x = outputEq[0].processFirstOrder(x, k);
            x = outputEq[1].processFirstOrder(x, k);
            x = outputEq[2].processSample(x, k);
            x = outputEq[3].processFirstOrder(x, k);
            x = outputEq[4].processFirstOrder(x, k);
            ch[k][i] = x;
        }
}

void jcEngine::runOutputEqualiser(int n, int c) noexcept
{
    if (! outputFilterEnabled)
        return;
    float* ch[2] = { engineChannels.left.data, engineChannels.right.data };
    auto* f = outputFilter;
    for (int k = 0; k < c; ++k)
        for (int i = 0; i < n; ++i)
        {
            float x = ch[k][i];
            x = f[0].processFirstOrder(x, k);
            x = f[6].processSample(x, k);
            x = f[1].processFirstOrder(x, k);
            x = f[5].processFirstOrder(x, k);
            x = f[2].processSample(x, k);
            x = f[3].processSample(x, k);
            x = f[4].processSample(x, k);
            ch[k][i] = x;
        }
}

// Per sample, so the output does not depend on how the host cuts the stream into blocks: a
// rising peak takes the gain that puts it on the ceiling at once (no look-ahead, no latency);
// released, the reciprocal of the gain moves toward 0.99 by the decay factor per sample (the
// rate the 64-sample block form had), capped at unity gain.
void jcEngine::applyLimiter(float* L, float* R, int n, int c, float d, float p) noexcept
{
    if (! limiterEnabled)
    {
        limitingAmount = 0.0f;
        limiterGain = 1.0f;
        limiterLevel = 1.0f;
        return;
    }
    if (n <= 0)
        return;
    const float h = limiterDecay;
    if (p <= d && limiterGain >= 1.0f)
    {
        limiterGain = 1.0f;
        limiterLevel = 1.0f;
        limitingAmount *=
            n == lastBlockSize ? limiterBlockDecay : static_cast<float>(std::pow(static_cast<double>(h), n));
        return;
    }
    const float invD = 1.0f / d;
    float r = limiterLevel;
    float amount = limitingAmount;
    for (int j = 0; j < n; ++j)
    {
        float a = std::abs(L[j]);
        if (c > 1)
            a = std::max(a, std::abs(R[j]));
        float q = 0.99f;
        if (a > d)
        {
            amount = 1.0f;
            q = a * invD;
        }
        else
            amount *= h;
        r = q >= r ? q : (1.0f - h) * q + h * r;
        if (r < 1.0f)
            r = 1.0f;
        const float gain = 1.0f / r;
        L[j] *= gain;
        if (c > 1)
            R[j] *= gain;
    }
    limiterLevel = r;
    limiterGain = 1.0f / r;
    limitingAmount = amount;
}

void jcEngine::playAudition(float* left, float* right, int n) noexcept
{
    auditionPlayer* p = audition.get();
    if (p == nullptr || p->finished)
        return;
    if (p->position >= p->length)
    {
        // Freed later off the audio thread, by the next replacement.
        p->finished = true;
        return;
    }
    const float* clip = p->clip.data;
    for (int i = 0; i < n && p->position < p->length; ++i)
    {
        const float s = clip[p->position++] * auditionGain;
        left[i] += s;
        if (right != nullptr)
            right[i] += s;
    }
}

void jcEngine::replaceAuditionPlayer(std::unique_ptr<auditionPlayer> player)
{
    // The audio thread reads the player under the engine lock alone (silent
    // blocks) or with the processing lock: swap under both.
    {
        const juce::ScopedLock el(locks.engineLock);
        const juce::ScopedLock pl(locks.processingLock);
        std::swap(audition, player);
    }
    player.reset();
}

void jcEngine::makeAuditionPlayer(const juce::File& file)
{
    auto player = std::make_unique<auditionPlayer>();
    player->path = file.getFullPathName();
    if (loadAudio != nullptr)
    {
        int length = 0;
        const juce::File tagged(file.getFullPathName() + ".audition");
        if (! loadAudio(tagged, player->clip, length, sampleRate, false) || length <= 0)
            if (! loadAudio(file, player->clip, length, sampleRate, true))
                length = 0;
        player->length = std::max(0, std::min(length, player->clip.size));
        normaliseBuffer(player->clip, 0.125f, 0, player->length);
    }
    replaceAuditionPlayer(std::move(player));
}

void jcEngine::setAuditionTarget(jcModule* module)
{
    replaceAuditionPlayer(nullptr);
    const juce::ScopedLock sl(locks.processingLock);
    auditionTarget = module;
}

bool jcEngine::outputProfileActive()
{
    return outputMatcher != nullptr && (outputProfiling || outputMatcher->isMatchActive());
}

void jcEngine::designProfileEqualisers()
{
    struct row
    {
        genfilter<float>* f;
        const char* type;
        double hz, q, gain;
    };
    const row rows[] = {
        { &inputEq[0], "ls", 80, 0.5, imLow },      { &inputEq[1], "ls", 300, 0.5, imLow },
        { &inputEq[3], "hs", 5000, 0.5, imHigh },   { &inputEq[4], "hs", 2000, 0.5, imHigh },
        { &inputEq[2], "eq", 1200, 0.2, imMid },    { &inputEq[5], "lp", imLpf, 0.7, 0 },
        { &outputEq[0], "ls", 50, 0.5, omLow },     { &outputEq[1], "ls", 250, 0.5, omLow },
        { &outputEq[3], "hs", 5500, 0.5, omHigh },  { &outputEq[4], "hs", 2500, 0.5, omHigh },
        { &outputEq[2], "eq", 600, 0.2, omMid },
    };
    for (const auto& r : rows)
    {
        r.f->sampleRate = sampleRate;
        r.f->type = r.type;
        r.f->frequency = r.hz;
        r.f->q = r.q;
        r.f->gainDb = r.gain;
        r.f->outputGainDb = 0.0;
        r.f->design();
    }
}

bool jcEngine::prepareEngine()
{
    replaceAuditionPlayer(nullptr);
    engineOperation op(locks);

    tuner.prepare(sampleRate);

    gatePrevious[0] = gatePrevious[1] = 0.0f;
    gateGain[0] = gateGain[1] = 1.0;
    gateShelf.clearHistory();
    gateLowPass.clearHistory();
    setNoiseGate(static_cast<double>(settings.getProperty("noisegate", 0.02)));

    if (outputMatcher != nullptr)
        outputMatcher->setupMatchFilter(sampleRate);
    if (inputMatcher != nullptr)
        inputMatcher->setupMatchFilter(sampleRate);

    for (auto& list : grid)
        for (auto* m : list)
            ops().resetModule(*m);

    const int engineSize = std::max(engineBufferCapacity, blockSize);
    const int setSize = std::max(bufferSetCapacity, blockSize);
    engineChannels.resize(engineSize);
    for (auto* s : { &chainB, &splitSet, &chainInputSet, &branchSets[0], &branchSets[1], &branchSets[2],
                     &branchSets[3], &branchSets[4] })
        s->resize(setSize);
    inputTrim.settle();
    outputTrim.settle();

    designProfileEqualisers();

    for (int b = 0; b < 7; ++b)
    {
        auto& f = outputFilter[b];
        f.frequency = static_cast<double>(settings.getProperty(juce::Identifier("outputfilter_" + juce::String(b) + "_hz"),
                                                               f.frequency));
        f.gainDb = b >= 1 && b <= 5 ? static_cast<double>(settings.getProperty(
                                          juce::Identifier("outputfilter_" + juce::String(b) + "_db"), 0.0))
                                    : 0.0;
        f.outputGainDb = 0.0;
        designOutputFilter(b);
        f.clearHistory();
    }
    outputFilterEnabled = static_cast<int>(settings.getProperty("outputfilter_enable", 0)) == 1;

    delays[0].prepare(sampleRate, 50.0, static_cast<double>(settings.getProperty("chain_a_delay_ms", 0.0)));
    delays[1].prepare(sampleRate, 50.0, static_cast<double>(settings.getProperty("chain_b_delay_ms", 0.0)));

    {
        const auto& v = compressorValues;
        compressor.prepare(sampleRate, v.active, v.drive, v.gainDb, v.amount, v.bassHz, v.attackMs);
    }

    if (reverb != nullptr)
    {
        reverb->sampleRate = static_cast<double>(sampleRate) * (reverb->oversampled ? 2.0 : 1.0);
        reverb->updateFromParameters();
    }

    prepared = true;
    return true;
}

int jcEngine::getMaximumModuleBlock() const noexcept
{
    // What the buffers hold now, or what preparation is about to give them.
    const int held =
        std::min({ engineChannels.left.size, engineChannels.right.size, chainB.left.size, splitSet.left.size });
    return std::max({ held, engineBufferCapacity, blockSize });
}
