/*
 * Plays an amplifier module block by block inside a private engine, feeding the same mono signal
 * to both channels and reading the answer from the left one. The constructor loads the module and
 * settles it on silence. After that, `process` sends the engine's output through `line`, while
 * `play` leaves `line` out and records the limiter's lowest gain.
 */
#include "tests/belvotrix/clonefit/module_amp.h"
#include "tests/support/buildpath.h"
#include "tests/support/offline_render.h"

#include "common/archive/attention.h"
#include "common/circuits/circuitRegistry.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"

#include <algorithm>

namespace
{
void setUpSimulation()
{
    // A function-local static runs the lambda once per process, however many objects are
    // constructed.
    static const bool done = [] {
        registerAllCircuitTypes();
        setSimulatorBackend(nullptr);
        setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
        // the module's operating point may wait for the simulator on a loaded machine
        setSimulatorTimeout(60000);
        installSpiceAnalyses();
        return true;
    }();
    juce::ignoreUnused(done);
}
}   // namespace

moduleAmp::moduleAmp(const juce::String& file, int maxBlock)
    : left(size_t(maxBlock), 0.0f), right(size_t(maxBlock), 0.0f), block(maxBlock)
{
    setUpSimulation();
    // The hook captures `this`, so the destructor has to clear it before `messages` goes away.
    setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)>) { messages.add(r.message); });
    source.file = juce::File(TW_BUILT_MODULES_DIR).getChildFile(file);
    jSimpleArchive archive(source.file.getFullPathName());
    auto meta = archive.loadXml("meta.xml");
    // Without metadata `engine` stays null and `loaded` false; `play` then returns its input
    // unchanged.
    if (meta == nullptr)
        return;
    jcEngineConfig cfg;
    cfg.startThreads = true;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    engine = std::make_unique<jcEngine>(cfg);
    engine->setAudioRunning(true);
    // the module prepares on the parameter thread: the first block waits for it
    renderAsBounce(*engine);
    engine->setSampleRate(48000.0f);
    engine->setMaximumBlockSize(maxBlock);
    if (! engine->prepareEngine())
        return;
    // The engine gets a pointer to a member declared before it, so the source is destroyed after
    // the engine.
    engine->setModuleSource(&source);
    loaded = engine->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false) != nullptr;
    line.gain = 1.0f;
    // settled on silence before the first signal
    const std::vector<float> silence(size_t(48000 / 2), 0.0f);
    play(silence);
}

jcModule* moduleAmp::module()
{
    return loaded ? engine->getModule(0, 1, 0) : nullptr;
}

moduleAmp::~moduleAmp()
{
    setAttentionTestHook({});
}

void moduleAmp::process(const float* in, float* out, int n)
{
    // Nothing checks n here: above `maxBlock` these copies would overrun both buffers.
    std::copy(in, in + n, left.begin());
    std::copy(in, in + n, right.begin());
    float* channels[] = { left.data(), right.data() };
    if (engine != nullptr)
        engine->processEngineBlock(channels, n);
    for (int i = 0; i < n; ++i)
        out[i] = line.process(left[size_t(i)]);
}

std::vector<float> moduleAmp::play(const std::vector<float>& in)
{
    std::vector<float> out(in.size(), 0.0f);
    // The last block may be short: 1000 samples with a block of 512 run as 512 and 488.
    for (size_t at = 0; at < in.size(); at += size_t(block))
    {
        const int n = int(std::min(in.size() - at, size_t(block)));
        std::copy(in.begin() + long(at), in.begin() + long(at) + n, left.begin());
        std::copy(in.begin() + long(at), in.begin() + long(at) + n, right.begin());
        float* channels[] = { left.data(), right.data() };
        if (engine != nullptr)
        {
            engine->processEngineBlock(channels, n);
            // The minimum carries over from call to call, the constructor's silence included.
            leastLimiterGain = std::min(leastLimiterGain, engine->getLimiterGain());
        }
        std::copy(left.begin(), left.begin() + n, out.begin() + long(at));
    }
    return out;
}
