#include "common/engine/jcModule.h"
#include "common/engine/jcEngine.h"
#include "common/engine/moduleEngineServices.h"
#include "common/engine/levelFollower.h"
#include "common/circuits/dsp/avxcopies.h"
#include "common/circuits/dsp/blockflush.h"
#include <array>
#include <cmath>
#include <cstring>
#include <thread>
#include <type_traits>
#include <utility>

// made before any block runs: naming the tempo on the audio thread would allocate
const juce::String jcModule::tempoParameterName("TEMPO");

// A supply's loads settle to a part in ten thousand in three or four passes; the bound only ends a
// circuit whose loads would not settle.
static constexpr int maxPreparePasses = 8;

static float* channelOf(engineBufferSet& s, int c) noexcept { return c == 0 ? s.left.data : s.right.data; }

// The rows between the block-run ends, a sample at a time: feed (when set) carries the
// sample in, capture (when set) is read back into its place for the rows after.
template <bool Stereo>
static void runSamples(float* l, float* r, int count, circuitOutputPort* feed, const float* capture,
                       const processFunction* run, int rows) noexcept
{
    const processFunction* const runEnd = run + rows;
    for (float* x = l; x != l + count; ++x)
    {
        float* y = Stereo ? r + (x - l) : x;
        if (feed != nullptr)
            feed->set(*x, *y);
        for (const processFunction* f = run; f != runEnd; ++f)
            (*f)();
        // the input has read this sample: its place holds what the tail is fed
        if (capture != nullptr)
        {
            *x = capture[0];
            if constexpr (Stereo)
                *y = capture[1];
        }
    }
}

// The same calls in the same order for a loop of N rows with both a feed and a capture (a
// module with its input and output run as blocks), the calls written out.
template <bool Stereo, int N>
static void runFedSamples(float* l, float* r, int count, circuitOutputPort& feed, const float* capture,
                          const processFunction* run) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        feed.set(l[i], Stereo ? r[i] : l[i]);
#pragma GCC unroll 16
        for (int k = 0; k < N; ++k)
            run[k]();
        l[i] = capture[0];
        if constexpr (Stereo)
            r[i] = capture[1];
    }
}

// Loops of up to this many rows have their calls written out.
constexpr int longestWrittenLoop = 16;

// Entry k runs a loop of k + 1 rows.
template <bool Stereo, int... K>
constexpr std::array<fedLoopFunction, sizeof...(K)> fedLoopTable(std::integer_sequence<int, K...>) noexcept
{
    return { &runFedSamples<Stereo, K + 1>... };
}

template <bool Stereo>
constexpr auto fedLoops = fedLoopTable<Stereo>(std::make_integer_sequence<int, longestWrittenLoop> {});

template <bool Stereo>
static bool runFedLoop(float* l, float* r, int count, circuitOutputPort& feed, const float* capture,
                       const processFunction* run, int rows) noexcept
{
    if (rows < 1 || rows > longestWrittenLoop)
        return false;
    fedLoops<Stereo>[static_cast<size_t>(rows - 1)](l, r, count, feed, capture, run);
    return true;
}

template <bool Stereo>
static void runLoopRows(float* l, float* r, int count, circuitOutputPort* feed, const float* capture,
                        const processFunction* run, int rows) noexcept
{
    if (feed != nullptr && capture != nullptr && runFedLoop<Stereo>(l, r, count, *feed, capture, run, rows))
        return;
    runSamples<Stereo>(l, r, count, feed, capture, run, rows);
}

void jcModule::withOperation(const std::function<void()>& f)
{
    if (engine == nullptr || preparesBeside())
    {
        f();
        return;
    }
    moduleEngine::beginOperation(*engine);
    {
        const juce::ScopedLock sl(engine->getProcessingLock());
        f();
    }
    moduleEngine::endOperation(*engine);
}

void jcModule::prepare(bool, bool rateChanged, bool reapplyParameters, bool markRebuild)
{
    withOperation([&]
    {
        if (markRebuild)
            reorderPending = true;
        // A supply finds its loads from its stages' operating points, which hang on its rails: the two
        // stages run until the loads stand still, so a first preparation (from an unloaded supply) and
        // a later one end on the same rails and the module plays the same.
        for (int pass = 0; pass < maxPreparePasses; ++pass)
        {
            for (auto* c : circuits)
            {
                c->prepareStage = 1;
                c->prepareStage1();
            }
            juce::Array<juce::ValueTree> before;
            for (auto* c : circuits)
                before.add(c->getParameters().createCopy());
            bool changed = false;
            for (int i = 0; i < circuits.size(); ++i)
            {
                circuits[i]->prepareStage = 2;
                circuits[i]->prepareStage2();
                changed = changed || ! circuits[i]->getParameters().isEquivalentTo(before.getReference(i));
            }
            if (! changed)
                break;
        }
        for (int i = 0; i < circuits.size(); ++i) { circuits[i]->prepareStage = 3; circuits[i]->analyse(i); }

        const double rate = getSampleRate();
        const bool qualityIgnoresRate = engine != nullptr && moduleEngine::qualityModeIgnoresSampleRate(*engine);
        resamplingMode = 0;
        if (qualityIgnoresRate && resamplePreference == 1)
            resamplingMode = 1;
        else if (rate < 88000.0 && resamplePreference == 1)
            resamplingMode = 1;
        else if (rate > 23000.0 && resamplePreference == 2)
            resamplingMode = 2;
        const double moduleRate = rate * (resamplingMode == 1 ? 2.0 : resamplingMode == 2 ? 0.5 : 1.0);

        if (rateChanged)
        {
            for (auto* c : circuits)
                c->prepareStage = 4;
            for (auto* c : circuits)
            {
                c->sampleRate = moduleRate * (c->oversampled ? 2.0 : 1.0);
                c->prepareAtSampleRate();
                c->prepareOversampling();
            }
        }
        if (reapplyParameters)
            for (auto* c : circuits)
            {
                c->updateFromParameters();
                if (c->needsParameterReapply())
                    c->applyAllParameters();
            }
        // the filters may have changed their functions
        for (int i = 0; i < processTableRows; ++i)
            fillProcessTableRow(i);
    });
}

void jcModule::resetModule()
{
    withOperation([&]
    {
        prepare(true, true, true, false);
        clearModuleSignal();
        levelFloor = 3.0269694e-6f;
        const float rate = getSampleRate();
        levelFall = levelFollower::fall(rate > 0.0f ? std::pow(0.5f, 10.0f / rate) : 0.0f);
        wakeHoldSamples = rate > 0.0f ? static_cast<int>(rate) : 48000;
        if (view != nullptr)
            view->postCommandMessage(1);
        for (auto& b : upBuffer)
            b.resize(8500 * 2 + 8);
        for (auto& b : downBuffer)
            b.resize(8500);
    });
}

void jcModule::clearModuleSignal() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        halvingHolding[c] = true;
        halvingHeld[c] = 0.0f;
        fadeArmed[c] = true;
        fadePosition[c] = 0.0f;
        switchFaders[c].clear();
    }
    beforeHalvingMono.clearState();
    beforeHalvingStereo.clearState();
    afterDoublingMono.clearState();
    afterDoublingStereo.clearState();
    inputLevel = outputLevel = 0.0f;
}

void jcModule::resetSignalAsLoaded() noexcept
{
    // a module that fell asleep kept the last sample on every pin; a new network's pins hold none
    for (auto* c : circuits)
        for (int i = 0; i < II_circuit::numPins; ++i)
            if (auto* o = c->getOutputPin(i))
                o->set(0.0f, 0.0f);
    for (auto* c : circuits)
    {
        c->resetWrapperState();
        c->resetState();
    }
    clearModuleSignal();
    wakeFlag = false;
    wakeSamplesLeft = 0;
}

namespace
{
// The AVX turns' level, redone with the flushing steps after a NaN (it stays to the end), in one
// call: nothing of the caller's waits over it.
template <bool Both>
[[gnu::target("avx"), gnu::noinline]] float followFallingAvx(float level, const float* l, const float* r, int n,
                                                             const levelFollower::fall& f) noexcept
{
    const float L = levelFollower::fallingStepsAvx<Both>(level, l, r, n, f);
    return L == L ? L : levelFollower::steps<Both, true>(level, l, r, 0, n, f.d);
}
}   // namespace

// inlined into the block's body: of the follower only its own call is left
[[gnu::always_inline]] inline void jcModule::updateLevel(float& level, const float* l, const float* r, int n,
                                                         int numChannels) const
{
    const float d = levelFall.d;
    auto run = [&](auto both) {
        constexpr bool Both = decltype(both)::value;
        // n steps keep 1 - n * loss of the level at least (levelFollower::fall): when that stays
        // twice above the threshold no flush can come and the steps without it give the same values,
        // unless a NaN came in (it stays to the end: then the flushing steps). An infinite loss (a
        // decay outside (0, 1]) never passes.
        const bool noFlush = static_cast<double>(level) * (1.0 - n * levelFall.loss) >= 2e-20;
        if (noFlush)
        {
            if (dspHasAvx)
                return followFallingAvx<Both>(level, l, r, n, levelFall);
            if (const float L = levelFollower::fallingSteps<Both>(level, l, r, n, d); L == L)
                return L;
        }
        return levelFollower::steps<Both, true>(level, l, r, 0, n, d);
    };
    level = numChannels != 1 && r != nullptr ? run(std::true_type {}) : run(std::false_type {});
}

void jcModule::enterResampledDomain(float*& l, float*& r, engineBufferSet& s, int numSamples, int numChannels, int& count)
{
    count = numSamples;
    if (resamplingMode == 1)
    {
        count = numSamples * 2;
        l = upBuffer[0].data;
        r = numChannels == 2 ? upBuffer[1].data : nullptr;
        if (numChannels == 2)
        {
            for (int c = 0; c < 2; ++c)
            {
                const float* in = channelOf(s, c);
                float* out = upBuffer[c].data;
                for (int i = 0; i < numSamples; ++i)
                    out[2 * i] = out[2 * i + 1] = in[i];
            }
            float* ch[2] = { l, r };
            afterDoublingStereo.processBlock(count, ch);
        }
        else
            afterDoublingMono.processDoubled(numSamples, channelOf(s, 0), l);   // the doubling read as it runs
    }
    else if (resamplingMode == 2)
    {
        if (numChannels == 2)
        {
            float* ch[2] = { s.left.data, s.right.data };
            beforeHalvingStereo.processBlock(numSamples, ch);
        }
        else
            beforeHalvingMono.processBlock(numSamples, s.left.data);
        int produced = 0;
        for (int c = 0; c < numChannels && c < 2; ++c)
        {
            const float* in = channelOf(s, c);
            float* out = downBuffer[c].data;
            int i = 0, o = 0;
            if (halvingHolding[c] && numSamples > 0)
            {
                out[o++] = (halvingHeld[c] + in[0]) * 0.5f;
                i = 1;
            }
            for (; i + 1 < numSamples; i += 2)
                out[o++] = (in[i] + in[i + 1]) * 0.5f;
            halvingHolding[c] = i < numSamples;
            if (halvingHolding[c])
                halvingHeld[c] = in[i];
            produced = o;
        }
        count = produced;
        l = downBuffer[0].data;
        r = numChannels == 2 ? downBuffer[1].data : nullptr;
    }
}

void jcModule::leaveResampledDomain(engineBufferSet& s, int numSamples, int numChannels, int count)
{
    if (resamplingMode == 1)
    {
        if (numChannels == 2)
        {
            float* ch[2] = { upBuffer[0].data, upBuffer[1].data };
            beforeHalvingStereo.processBlock(count, ch);
            for (int c = 0; c < 2; ++c)
            {
                const float* in = upBuffer[c].data;
                float* out = channelOf(s, c);
                for (int i = 0; i < numSamples; ++i)
                    out[i] = (in[2 * i] + in[2 * i + 1]) * 0.5f;
            }
        }
        else
            beforeHalvingMono.processHalved(numSamples, upBuffer[0].data, channelOf(s, 0));   // halved as it runs
    }
    else if (resamplingMode == 2)
    {
        for (int c = 0; c < numChannels && c < 2; ++c)
        {
            const float* in = downBuffer[c].data;
            float* out = channelOf(s, c);
            for (int i = 0; i < numSamples; ++i)
                out[i] = in[std::min(i / 2, std::max(0, count - 1))];
        }
        if (numChannels == 2)
        {
            float* ch[2] = { s.left.data, s.right.data };
            afterDoublingStereo.processBlock(numSamples, ch);
        }
        else
            afterDoublingMono.processBlock(numSamples, s.left.data);
    }
}

void jcModule::process(engineBufferSet* main, engineBufferSet* side1, engineBufferSet* side2, engineBufferSet* side3,
                       engineBufferSet* side4, int numSamples, int numChannels, bool alwaysProcess)
{
    // stored only when another thread takes the blocks: a store each block is a locked exchange
    if (const auto self = std::this_thread::get_id(); blockThread.load(std::memory_order_relaxed) != self)
        blockThread.store(self);
    // the order, or a row a circuit changed inside the last block, planned here; while a
    // writer holds the plan that waits a block, the table being the writer's
    if ((reorderPending || planStale.load()) && ! permanentlyDisabled && planWriters.tryEnter())
    {
        planStale.store(false);
        if (reorderPending)
            buildProcessingOrder();
        else
            publishPlan();
        planWriters.exit();
    }
    if (permanentlyDisabled || order.isEmpty() || main == nullptr || numSamples <= 0)
        return;

    // A circuit's parameter change stores, transforms and redesigns (it allocates): the tempo
    // goes to the parameter thread like a knob's value, and a busy queue is tried next block.
    if (usesTempo && engine != nullptr)
    {
        const auto tempo = static_cast<float>(moduleEngine::getTempo(*engine));
        if (tempo != lastTempo
            && moduleEngine::tryQueueParameterChange(*engine, this, tempoParameterName, (double) tempo, false))
            lastTempo = tempo;
    }

    const bool stereo = numChannels != 1;
    if (wakeFlag.load(std::memory_order_relaxed) && wakeFlag.exchange(false))
        wakeSamplesLeft = wakeHoldSamples;
    const bool awake = wakeSamplesLeft > 0;
    const bool wasAsleep = isAsleep();
    const float levelBefore = inputLevel;
    updateLevel(inputLevel, main->left.data, stereo ? main->right.data : nullptr, numSamples, numChannels);

    auto zeroMain = [&]
    {
        juce::FloatVectorOperations::clear(main->left.data, main->left.size);
        if (stereo)
            juce::FloatVectorOperations::clear(main->right.data, main->right.size);
        for (auto& f : switchFaders)
            f.clear();
    };
    // a test playing through the module needs no input from outside
    const bool inputFromProfiler =
        routedProfiler != nullptr && ! routedModuleInputExternal.load() && trailingInputs >= 1;
    const bool profilerHearsOutside = routedProfiler != nullptr && routedKypInputExternal.load();
    if (routedProfilerInput != nullptr)
        routedProfilerInput->value = profilerHearsOutside ? outsideInput : routedProfilerSource;

    if (! awake && ! alwaysProcess && ! inputFromProfiler && side1 == nullptr && levelFloor > inputLevel
        && levelFloor > outputLevel)
    {
        zeroMain();
        return;
    }
    // Woken by its input inside the block: the circuits start at the sample that woke them, as
    // in a block that began there, so that where the host cuts its blocks does not change what
    // they play.
    if (wasAsleep && ! awake && ! alwaysProcess && ! inputFromProfiler && side1 == nullptr)
        if (const int first = firstAudibleSample(*main, numSamples, stereo); first > 0)
        {
            inputLevel = levelBefore;
            const int rest = numSamples - first;
            for (int c = 0; c < (stereo ? 2 : 1); ++c)
                std::memmove(channelOf(*main, c), channelOf(*main, c) + first,
                             sizeof(float) * static_cast<size_t>(rest));
            jcModule::process(main, nullptr, nullptr, nullptr, nullptr, rest, numChannels, false);
            for (int c = 0; c < (stereo ? 2 : 1); ++c)
            {
                float* x = channelOf(*main, c);
                std::memmove(x + first, x, sizeof(float) * static_cast<size_t>(rest));
                juce::FloatVectorOperations::clear(x, first);
            }
            return;
        }

    if (trailingInputs > 1)
        resamplingMode = 0;
    if (! resampledBuffersFit(numSamples))
        resamplingMode = 0;

    float* l = main->left.data;
    float* r = stereo ? main->right.data : nullptr;
    int count = numSamples;
    // at the engine's rate (the usual module) the block is its own domain: no call for it
    if (resamplingMode != 0)
        enterResampledDomain(l, r, *main, numSamples, numChannels, count);

    engineBufferSet* sides[] = { side1, side2, side3, side4 };
    const int rows = processTableRows;
    if (trailingInputs >= 1)
        processTable[rows - 1].circuit->setStreamPointers(l, r);
    for (int k = 0; k + 2 <= trailingInputs && k < 4; ++k)
        if (sides[k] != nullptr)
            processTable[rows - 2 - k].circuit->setStreamPointers(sides[k]->left.data, stereo ? sides[k]->right.data : nullptr);
    if (leadingOutputs >= 1)
        processTable[0].circuit->setStreamPointers(l, r);
    if (side1 != nullptr && leadingOutputs >= 2)
        processTable[1].circuit->setStreamPointers(side1->left.data, stereo ? side1->right.data : nullptr);

    // the plan of the whole block: marked as read first, then confirmed still the published one,
    // so no writer builds into it until the block ends
    int slot = publishedPlan.load();
    for (int seen = -1; seen != slot;)
    {
        readingPlan.store(slot);
        seen = slot;
        slot = publishedPlan.load();
    }
    const blockPlan& plan = plans[slot];
    const int s = stereo ? 1 : 0;
    const int planRows = plan.rows;

    const bool routedPerSample = inputFromProfiler || profilerHearsOutside;
    if (! routedPerSample && plan.blockChain[s])
    {
        for (int i = planRows; --i >= 0;)
            plan.rowBlock[s][i](l, r, count);
    }
    else if (! routedPerSample && routedProfiler == nullptr)
    {
        const int head = plan.headRows[s], tail = plan.tailRows[s];
        for (int i = planRows; --i >= planRows - head;)
            plan.rowBlock[s][i](l, r, count);
        if (plan.graphSteps[s] == 0)
            runGraphPart(plan, s, l, r, count);
        else
            for (int at = 0; at < count; at += graphStretch)
                runGraphPart(plan, s, l + at, r != nullptr ? r + at : nullptr, std::min(graphStretch, count - at));
        for (int i = tail; --i >= 0;)
            plan.rowBlock[s][i](l, r, count);
    }
    else
    {
        for (int n = 0; n < count; ++n)
        {
            if (routedPerSample)
            {
                outsideInput[0] = l[n];
                outsideInput[1] = r != nullptr ? r[n] : l[n];
                // the profiler's output of the sample before feeds the module's input circuit
                if (inputFromProfiler)
                {
                    l[n] = routedProfilerOutput[0];
                    if (r != nullptr)
                        r[n] = routedProfilerOutput[1];
                }
            }
            // from the table: a circuit that changes its function inside the block (the
            // profiler ending a pass) plays the new one from the next sample
            for (int i = rows; --i >= 0;)
            {
                const auto& f = stereo ? processTable[i].stereo : processTable[i].mono;
                f();
            }
        }
    }
    // the block's reads of the plan come before this store, so the writer that sees it may build there
    readingPlan.store(-1, std::memory_order_release);

    if (resamplingMode != 0)
        leaveResampledDomain(*main, numSamples, numChannels, count);
    if (const float gain = routedOutputGain.load(); gain != 1.0f)
    {
        juce::FloatVectorOperations::multiply(main->left.data, gain, numSamples);
        if (stereo)
            juce::FloatVectorOperations::multiply(main->right.data, gain, numSamples);
    }
    applySwitchFade(*main, numSamples, stereo);
    updateLevel(outputLevel, main->left.data, stereo ? main->right.data : nullptr, numSamples, numChannels);

    if (awake)
    {
        wakeSamplesLeft = std::max(0, wakeSamplesLeft - numSamples);
        if (side1 == nullptr && levelFloor > inputLevel && levelFloor > outputLevel)
            zeroMain();
    }
    // the copy chosen once for both channels: the plain copy's constants then load on its path only
    if (dspHasAvx)
        for (int c = 0; c < (stereo ? 2 : 1); ++c)
            flushFarBelowAudibilityAvx(channelOf(*main, c), numSamples);
    else
        for (int c = 0; c < (stereo ? 2 : 1); ++c)
            flushFarBelowAudibilityBody(channelOf(*main, c), numSamples);
}

// in the block's body: its usual work (no fade, each channel's last sample kept) is less than a call's
[[gnu::always_inline]] inline void jcModule::applySwitchFade(engineBufferSet& s, int numSamples, bool stereo) noexcept
{
    const bool start = switchFadePending.load(std::memory_order_relaxed)
                       && switchFadePending.exchange(false, std::memory_order_relaxed);
    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        auto& f = switchFaders[c];
        float* x = channelOf(s, c);
        if (start)
            f.start(static_cast<float>(getSampleRate()));
        if (f.active())
            for (int i = 0; i < numSamples; ++i)
                x[i] = f.process(x[i]);
        else
            f.last = x[numSamples - 1];
    }
}

int jcModule::firstAudibleSample(const engineBufferSet& s, int numSamples, bool stereo) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (std::abs(s.left.data[i]) >= levelFloor || (stereo && std::abs(s.right.data[i]) >= levelFloor))
            return i;
    return numSamples;
}

bool jcModule::runsAsBlockChain(bool stereo) const noexcept
{
    // One input stream, one output stream and every circuit between them fed by the one
    // before it alone: each circuit can then take the whole block in turn.
    const int rows = processTableRows;
    if (rows < 2 || trailingInputs != 1 || leadingOutputs != 1)
        return false;
    for (int i = 0; i < rows; ++i)
    {
        const auto& row = processTable[i];
        if (! (stereo ? row.stereoBlock : row.monoBlock).isValid())
            return false;
        if (i + 1 < rows && ! feedsPinZero(i + 1, i))
            return false;
    }
    return true;
}

bool jcModule::readOnlyBy(int row, int reader) const noexcept
{
    const circuitOutputPort* out = processTable[row].circuit->getOutputPin(0);
    const circuitPort* readerInput = processTable[reader].circuit->getInputPin(0);
    if (out == nullptr || readerInput == nullptr)
        return false;
    for (int j = 0; j < processTableRows; ++j)
        for (int p = 0; p < II_circuit::numPins; ++p)
        {
            const circuitPort* in = processTable[j].circuit->getInputPin(p);
            if (in == nullptr)
                continue;
            const bool reads = in->source == out || in->value == out->value;
            // another pin of the reader on the same pair as its input 0: a block form reads
            // input 0's samples there (a circuit has one only where it does)
            const bool asInputZero = j == reader && (p == 0 || in->value == readerInput->value);
            if (reads && ! asInputZero)
                return false;
            if (j == reader && p == 0 && ! reads)
                return false;
        }
    return true;
}

bool jcModule::feedsPinZero(int from, int to) const noexcept
{
    const circuitPort* in = processTable[to].circuit->getInputPin(0);
    const circuitOutputPort* out = processTable[from].circuit->getOutputPin(0);
    return in != nullptr && out != nullptr && in->value == out->value;
}

void jcModule::publishPlan()
{
    const int slot = 1 - publishedPlan.load();
    // a block that took the slot before the last publish may still read it; it ends soon
    while (readingPlan.load() == slot)
        std::this_thread::yield();
    auto& plan = plans[slot];
    plan.rows = processTableRows;
    for (int s = 0; s < 2; ++s)
    {
        plan.blockChain[s] = runsAsBlockChain(s == 1);
        for (int i = 0; i < processTableRows; ++i)
            plan.rowBlock[s][i] = s == 1 ? processTable[i].stereoBlock : processTable[i].monoBlock;
    }
    planBlockEnds(plan);
    publishedPlan.store(slot);
}

void jcModule::planBlockEnds(blockPlan& plan) const noexcept
{
    const int rows = plan.rows;
    for (int s = 0; s < 2; ++s)
    {
        auto hasBlock = [&](int i) { return plan.rowBlock[s][i].isValid(); };
        int head = 0, tail = 0;
        if (rows >= 3 && trailingInputs == 1 && leadingOutputs == 1)
        {
            head = hasBlock(rows - 1) ? 1 : 0;
            // the output, and each circuit before it that feeds the next alone and reads only
            // the one before: their values per sample are their block's values
            if (hasBlock(0) && feedsPinZero(1, 0))
            {
                tail = 1;
                while (tail + 1 < rows - head && hasBlock(tail) && feedsPinZero(tail + 1, tail)
                       && readOnlyBy(tail, tail - 1))
                    ++tail;
            }
        }
        plan.headRows[s] = head;
        plan.tailRows[s] = tail;
        int m = 0;
        for (int i = rows - head; --i >= tail;)
            if (const auto& f = s == 1 ? processTable[i].stereo : processTable[i].mono; ! f.doesNothing())
                plan.sampleRun[s][m++] = f;
        plan.sampleRunRows[s] = m;
        plan.capture[s] = tail > 0 ? processTable[tail].circuit->getOutputPin(0)->value : nullptr;
    }
    planGraph(plan);
    // a mono loop that one of its rows' circuits runs as one function, asked in the rows' run order
    // (the table's from its end), so that a first row's answer comes before the last row's
    plan.pairLoop = nullptr;
    for (int i = rows; --i >= 0 && plan.pairLoop == nullptr;)
        plan.pairLoop = processTable[i].circuit->getFedLoop(plan.sampleRun[0], plan.sampleRunRows[0]);
}

void jcModule::runGraphPart(const blockPlan& plan, int s, float* l, float* r, int count) noexcept
{
    const bool stereo = r != nullptr;
    auto at = [&](int stretch, int c) -> float* {
        if (stretch < 0)
            return c == 0 ? l : r;
        return graphScratch.data + static_cast<size_t>(stretch * 2 + c) * graphStretch;
    };
    // a late input: the source's pair before the block, then its samples but the last
    auto fill = [&](float* to, const graphInput& in, int c) {
        const float* from = at(in.stretch, c);
        if (in.late)
        {
            to[0] = graphBefore[in.step][in.out][c];
            std::memcpy(to + 1, from, sizeof(float) * static_cast<size_t>(count - 1));
        }
        else
            std::memcpy(to, from, sizeof(float) * static_cast<size_t>(count));
    };
    const int steps = plan.graphSteps[s];
    for (int k = 0; k < steps; ++k)
    {
        const graphStep& st = plan.steps[s][k];
        if (st.plain)
        {
            st.block(l, r, count);
            continue;
        }
        for (int q = 0; q < 2; ++q)
            if (st.port[q] != nullptr)
            {
                graphBefore[k][q][0] = st.port[q]->value[0];
                graphBefore[k][q][1] = st.port[q]->value[1];
            }
        float* dl = at(st.stretch, 0);
        float* dr = stereo ? at(st.stretch, 1) : nullptr;
        if (st.copyIn)
        {
            fill(dl, st.in, 0);
            if (stereo)
                fill(dr, st.in, 1);
        }
        if (st.block.isValid())
        {
            st.block(dl, dr, count);
            continue;
        }
        const float* sl = nullptr;
        const float* sr = nullptr;
        if (st.side.sideInput >= 0)
        {
            if (st.sideIn.late)
            {
                float* cl = at(st.sideCopy, 0);
                fill(cl, st.sideIn, 0);
                sl = cl;
                if (stereo)
                {
                    float* cr = at(st.sideCopy, 1);
                    fill(cr, st.sideIn, 1);
                    sr = cr;
                }
            }
            else
            {
                sl = at(st.sideIn.stretch, 0);
                sr = stereo ? at(st.sideIn.stretch, 1) : nullptr;
            }
        }
        float* ol = st.sideOut >= 0 ? at(st.sideOut, 0) : nullptr;
        float* orr = stereo && st.sideOut >= 0 ? at(st.sideOut, 1) : nullptr;
        st.side(dl, dr, sl, sr, ol, orr, count);
    }
    // the loop reads each block row's output from its place in the order: before the part
    // until that place comes
    for (int k = 0; k < plan.feeders[s]; ++k)
    {
        graphFeeder& f = plan.feeder[s][k];
        f.l = at(f.stretch, 0);
        f.r = stereo ? at(f.stretch, 1) : f.l;
        f.at = 0;
        if (f.step >= 0)
            f.port->set(graphBefore[f.step][f.out][0], graphBefore[f.step][f.out][1]);
    }
    const processFunction* run = plan.sampleRun[s];
    if (! stereo && plan.pairLoop != nullptr && plan.feed[s] != nullptr && plan.capture[s] != nullptr)
        return plan.pairLoop(l, r, count, *plan.feed[s], plan.capture[s], run);
    if (stereo)
        runLoopRows<true>(l, r, count, plan.feed[s], plan.capture[s], run, plan.sampleRunRows[s]);
    else
        runLoopRows<false>(l, r, count, plan.feed[s], plan.capture[s], run, plan.sampleRunRows[s]);
}

void jcModule::planGraph(blockPlan& plan) const noexcept
{
    const int rows = plan.rows;
    constexpr int pins = II_circuit::numPins;
    // the row and output each pin reads, -1 none
    int fromRow[maxCircuits][pins], fromOut[maxCircuits][pins];
    for (int i = 0; i < rows; ++i)
        for (int p = 0; p < pins; ++p)
        {
            fromRow[i][p] = fromOut[i][p] = -1;
            const circuitPort* in = processTable[i].circuit->getInputPin(p);
            for (int j = 0; in != nullptr && fromRow[i][p] < 0 && j < rows; ++j)
                for (int q = 0; q < pins; ++q)
                {
                    const circuitOutputPort* out = processTable[j].circuit->getOutputPin(q);
                    if (out != nullptr && (in->source == out || in->value == out->value))
                    {
                        fromRow[i][p] = j;
                        fromOut[i][p] = q;
                        break;
                    }
                }
        }

    for (int s = 0; s < 2; ++s)
    {
        plan.graphSteps[s] = plan.feeders[s] = 0;
        const int head = plan.headRows[s], tail = plan.tailRows[s];
        plan.feed[s] = head > 0 ? processTable[rows - 1].circuit->getOutputPin(0) : nullptr;
        if (head == 0 || graphScratch.size < rows * 6 * graphStretch)
            continue;
        auto sideOf = [&](int i) -> const sideBlockFunction& {
            return s == 1 ? processTable[i].stereoSide : processTable[i].monoSide;
        };
        // the rows between the input and the output that may run as steps
        const int lo = std::max(tail, 1), hi = rows - 2;
        bool inGraph[maxCircuits] {}, useSide[maxCircuits] {};
        for (int i = lo; i <= hi; ++i)
        {
            const auto& side = sideOf(i);
            useSide[i] = ! plan.rowBlock[s][i].isValid();
            inGraph[i] = ! useSide[i]
                         || (side.isValid() && side.sideInput != 0 && side.sideInput < pins && side.sideOutput != 0
                             && side.sideOutput < pins);
        }
        // output q of row j has a stretch: the input's, a step's output 0 or its side output
        auto gives = [&](int j, int q) {
            if (j == rows - 1)
                return q == 0;
            return j >= lo && j <= hi && inGraph[j] && (q == 0 || (useSide[j] && q == sideOf(j).sideOutput));
        };
        auto fits = [&](int i) {
            const int j = fromRow[i][0];
            if (j < 0 || j == i || ! gives(j, fromOut[i][0]))
                return false;
            const int side = useSide[i] ? sideOf(i).sideInput : -1;
            if (side >= 0
                && (fromRow[i][side] < 0 || fromRow[i][side] == i || ! gives(fromRow[i][side], fromOut[i][side])))
                return false;
            // any other pin reads nothing, or input 0's pair
            const float* first = processTable[i].circuit->getInputPin(0)->value;
            for (int p = 1; p < pins; ++p)
                if (p != side && fromRow[i][p] >= 0 && processTable[i].circuit->getInputPin(p)->value != first)
                    return false;
            return true;
        };
        auto sourcesPlaced = [&](int i, const bool* placed) {
            auto ready = [&](int j) { return j == rows - 1 || placed[j]; };
            const int side = useSide[i] ? sideOf(i).sideInput : -1;
            return ready(fromRow[i][0]) && (side < 0 || ready(fromRow[i][side]));
        };
        int order[maxCircuits], steps = 0;
        for (bool settled = false; ! settled;)
        {
            for (bool dropped = true; dropped;)
            {
                dropped = false;
                for (int i = lo; i <= hi; ++i)
                    if (inGraph[i] && ! fits(i))
                    {
                        inGraph[i] = false;
                        dropped = true;
                    }
            }
            // each step after what it reads, in the per-sample order where that allows; rows
            // left reading each other stay per sample, and what read them is checked again
            bool placed[maxCircuits] {};
            steps = 0;
            for (bool found = true; found;)
            {
                found = false;
                for (int i = hi; i >= lo && ! found; --i)
                    if (inGraph[i] && ! placed[i] && sourcesPlaced(i, placed))
                    {
                        placed[i] = found = true;
                        order[steps++] = i;
                    }
            }
            settled = true;
            for (int i = lo; i <= hi; ++i)
                if (inGraph[i] && ! placed[i])
                    inGraph[i] = settled = false;
        }

        // who reads each stretch: steps, and the rows of the loop (through a feeder)
        int readers[maxCircuits][2] {};
        bool fed[maxCircuits][2] {};
        auto slotOf = [](int q) { return q == 0 ? 0 : 1; };
        for (int k = 0; k < steps; ++k)
        {
            const int i = order[k];
            ++readers[fromRow[i][0]][slotOf(fromOut[i][0])];
            if (const int side = useSide[i] ? sideOf(i).sideInput : -1; side >= 0)
                ++readers[fromRow[i][side]][slotOf(fromOut[i][side])];
        }
        for (int i = tail; i <= hi; ++i)
            for (int p = 0; p < pins && ! inGraph[i]; ++p)
                if (const int j = fromRow[i][p]; j >= 0 && gives(j, fromOut[i][p]))
                    fed[j][slotOf(fromOut[i][p])] = true;
        // the tail reads its first row's output pin a sample at a time
        if (tail > 0 && inGraph[tail])
            fed[tail][0] = true;

        int stretchOf[maxCircuits][2], stepOf[maxCircuits];
        stretchOf[rows - 1][0] = -1;
        stepOf[rows - 1] = -1;
        for (int k = 0; k < steps; ++k)
        {
            const int i = order[k];
            auto& st = plan.steps[s][k];
            st = graphStep {};
            auto inputOf = [&](int p) {
                const int j = fromRow[i][p], slot = slotOf(fromOut[i][p]);
                return graphInput { stretchOf[j][slot], stepOf[j], slot, j < i };
            };
            st.in = inputOf(0);
            const int j = fromRow[i][0], slot = slotOf(fromOut[i][0]);
            // the only reader of its source runs in the source's stretch
            st.copyIn = st.in.late || readers[j][slot] != 1 || fed[j][slot];
            st.stretch = st.copyIn ? 3 * i : st.in.stretch;
            st.port[0] = processTable[i].circuit->getOutputPin(0);
            if (useSide[i])
            {
                st.side = sideOf(i);
                if (st.side.sideInput >= 0)
                {
                    st.sideIn = inputOf(st.side.sideInput);
                    st.sideCopy = st.sideIn.late ? 3 * i + 1 : -1;
                }
                if (st.side.sideOutput >= 0)
                {
                    st.sideOut = 3 * i + 2;
                    st.port[1] = processTable[i].circuit->getOutputPin(st.side.sideOutput);
                    stretchOf[i][1] = st.sideOut;
                }
            }
            else
                st.block = plan.rowBlock[s][i];
            stretchOf[i][0] = st.stretch;
            stepOf[i] = k;
        }
        plan.graphSteps[s] = steps;

        // the loop: each row in its place, a feeder in the place of a step it reads
        int m = 0, f = 0;
        // the pairs before the part: kept for a late step and for a feeder left in its place
        bool keepBefore[maxCircuits][2] {};
        for (int k = 0; k < steps; ++k)
            for (const graphInput& in : { plan.steps[s][k].in, plan.steps[s][k].sideIn })
                if (in.late)
                    keepBefore[order[in.step]][in.out] = true;
        auto addFeeder = [&](int i, int slot, bool inPlace) {
            plan.feeder[s][f] = graphFeeder {};
            plan.feeder[s][f].port = i == rows - 1 || slot == 0 ? processTable[i].circuit->getOutputPin(0)
                                                                : plan.steps[s][stepOf[i]].port[1];
            plan.feeder[s][f].stretch = stretchOf[i][slot];
            plan.feeder[s][f].step = inPlace ? stepOf[i] : -1;
            plan.feeder[s][f].out = slot;
            if (inPlace)
                keepBefore[i][slot] = true;
            plan.sampleRun[s][m++] = processFunction { &plan.feeder[s][f], &loopFeeder::feed };
            ++f;
        };
        // a feeder that no loop row before its place reads may as well run first
        auto readBeforeItsPlace = [&](int i, int slot) {
            for (int k = i + 1; k <= hi; ++k)
                for (int p = 0; p < pins && ! inGraph[k]; ++p)
                    if (fromRow[k][p] == i && slotOf(fromOut[k][p]) == slot)
                        return true;
            return false;
        };
        if (fed[rows - 1][0])
            addFeeder(rows - 1, 0, false);
        for (int i = hi; i >= tail; --i)
            for (int slot = 0; slot < 2; ++slot)
                if (inGraph[i] && fed[i][slot] && ! readBeforeItsPlace(i, slot))
                    addFeeder(i, slot, false);
        for (int i = hi; i >= tail; --i)
            if (! inGraph[i])
            {
                if (const auto& f = s == 1 ? processTable[i].stereo : processTable[i].mono; ! f.doesNothing())
                    plan.sampleRun[s][m++] = f;
            }
            else
                for (int slot = 0; slot < 2; ++slot)
                    if (fed[i][slot] && readBeforeItsPlace(i, slot))
                        addFeeder(i, slot, true);
        // The loop's own feed sets a pin from the stream before every sample: the first
        // feeder's when it reads the stream; else the input's while the stream holds its
        // samples (the pin's values per sample); else the first feeder's pin, which that
        // feeder sets again before any row reads it.
        bool streamTaken = false;
        for (int k = 0; k < steps; ++k)
            streamTaken = streamTaken || plan.steps[s][k].stretch == -1;
        const bool feederFirst = m > 0 && plan.sampleRun[s][0].object == &plan.feeder[s][0];
        plan.feed[s] = nullptr;
        if (feederFirst && plan.feeder[s][0].stretch == -1)
        {
            plan.feed[s] = plan.feeder[s][0].port;
            for (int k = 1; k < m; ++k)
                plan.sampleRun[s][k - 1] = plan.sampleRun[s][k];
            --m;
        }
        else if (! streamTaken)
            plan.feed[s] = processTable[rows - 1].circuit->getOutputPin(0);
        else if (feederFirst)
            plan.feed[s] = plan.feeder[s][0].port;
        for (int k = 0; k < steps; ++k)
        {
            auto& st = plan.steps[s][k];
            for (int slot = 0; slot < 2; ++slot)
                if (! keepBefore[order[k]][slot])
                    st.port[slot] = nullptr;
            st.plain =
                st.block.isValid() && ! st.copyIn && st.stretch == -1 && st.port[0] == nullptr && st.port[1] == nullptr;
        }
        plan.sampleRunRows[s] = m;
        plan.feeders[s] = f;
    }
}

void jcModule::applyStartFade(engineBufferSet& stream, int numSamples, int numChannels, bool primary)
{
    const int k = primary ? 0 : 1;
    if (! fadeArmed[k])
        return;
    const float rate = getSampleRate();
    const float step = rate > 0.0f ? 1000.0f / (rate * 100.0f) : 1.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        fadePosition[k] += step;
        if (fadePosition[k] >= 1.0f)
        {
            fadeArmed[k] = false;
            break;
        }
        if (numChannels == 1 || numChannels == 2)
            stream.left.data[i] *= fadePosition[k];
        if (numChannels == 2)
            stream.right.data[i] *= fadePosition[k];
    }
}

void jcModule::setTestSweep(int ci, int pin, double level, int kind, double a, double b)
{
    for (int i = 0; i < circuits.size(); ++i)
    {
        auto* c = circuits[i];
        c->setTestSignalPin(i == ci ? pin : -1);
        for (int j = 0; j < II_circuit::numPins && c->getOutputPinName(j).isNotEmpty(); ++j)
        {
            if (i == ci && j == pin)
                c->configureTestSweep(j, level, kind, a, b);
            else
                c->configureTestSweep(j, 0, 0, 0, 0);
        }
    }
}

void jcModule::setTestTable(int ci, int pin, const alignedbuffer<double>* table, double x)
{
    for (int i = 0; i < circuits.size(); ++i)
    {
        auto* c = circuits[i];
        c->setTestSignalPin(i == ci ? pin : -1);
        for (int j = 0; j < II_circuit::numPins && c->getOutputPinName(j).isNotEmpty(); ++j)
        {
            if (i == ci && j == pin)
                c->setTestTable(j, table, x);
            else
                c->configureTestSweep(j, 0, 0, 0, 0);
        }
    }
}

void jcModule::queueTestRequest(int ci, int pin, testCaptureBlock* block)
{
    testRequests.push_back({ block, ci, pin, false, juce::isPositiveAndBelow(ci, circuits.size()) ? circuits[ci] : nullptr });
}

void jcModule::runTestSignal(int numSamples, bool useTable)
{
    buildProcessingOrder();
    for (auto& r : testRequests)
        r.active = r.circuit != nullptr && order.contains(r.circuit);
    testScratch.allocate(numSamples);
    if (order.isEmpty())
        return;
    order.getFirst()->setStreamPointers(testScratch.data, nullptr);
    order.getLast()->setStreamPointers(testScratch.data, nullptr);
    for (int n = 0; n < numSamples; ++n)
    {
        for (int i = order.size(); --i >= 0;)
        {
            if (useTable)
                order[i]->processWithTestTable();
            else
                order[i]->processWithTestSweep();
        }
        for (auto& r : testRequests)
        {
            if (! r.active || r.block == nullptr || ! juce::isPositiveAndBelow(r.pin, II_circuit::numPins))
                continue;
            auto& b = *r.block;
            const double v = r.circuit->getOutputPin(r.pin)->value[0];
            if (b.count < (int) b.samples.size())
                b.samples[(size_t) b.count] = v;
            ++b.count;
            if (b.count >= b.blockLength)
            {
                const juce::ScopedLock sl(b.lock);
                b.output.allocate(b.blockLength);
                for (int i = 0; i < b.blockLength && i < (int) b.samples.size(); ++i)
                    b.output[i] = b.samples[(size_t) i];
                ++b.completedBlocks;
                b.count = 0;
            }
        }
    }
}

void jcModule::setPreferedResampling(int preference)
{
    if (preference == -1)
    {
        settings.removeProperty("iResamplePreference", nullptr);
        resamplePreference = defaultResamplePreference;
    }
    else
    {
        settings.setProperty("iResamplePreference", preference, nullptr);
        resamplePreference = preference;
    }
    if (engine != nullptr)
        moduleEngine::setPresetModified(*engine);
    resetModule();
}

void jcModule::toggleTrueBypass()
{
    if (engine != nullptr)
        moduleEngine::wakeAllModules(*engine);
    for (auto* c : circuits)
        if (! c->getParameter("iTrueBypassToggle").isVoid())
        {
            c->setParameter("iTrueBypassToggle", 1, true, true);
            return;
        }
}
