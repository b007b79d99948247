/*
 * Builds the engines the rig tests play through and measures what comes out of them. A one-time
 * setup registers circuits, simulator and analyses for the whole process, and each engine
 * constructor passes through it before making its engine. A test then restores a preset into the
 * engine and feeds a signal to play, which processes it block by block and gathers samples, levels
 * and health counts into one result. The archive readers list modules and presets from the shared
 * folder, and small helpers supply test signals, decibels and medians.
 */
#include "tests/default_rig/rig_fixture.h"
#include "tests/support/buildpath.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/presetcompose.h"
#include "common/processor/catalogueModuleSource.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/offline_render.h"
#include "tests/support/shared_analyses.h"
#include <algorithm>
#include <cmath>

namespace rigtest
{
namespace
{
jEngineModuleSource& moduleSource()
{
    // The initialiser runs once, at the first call, and later calls skip it. The bool carries no
    // information; it exists to trigger the setup.
    static const bool simulator = [] {
        // the catalogue and the cabinets read the shared data folder the build wrote
        setupResourceArchive({});
        registerAllCircuitTypes();
        setSimulatorBackend(nullptr);
        setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
        // a simulator request that runs past the bridge's 5 s on a loaded machine ends
        // without its answer and the stage plays another analysis: give it time
        setSimulatorTimeout(60000);
        // every preset and amp loads its modules again in a new engine
        shareAnalysesAcrossTests();
        installSpiceAnalyses();
        return true;
    }();
    juce::ignoreUnused(simulator);
    // One source serves the engines of all tests and, being static, outlives any engine a test
    // holds locally.
    static catalogueModuleSource source;
    return source;
}
}   // namespace

void useRigSimulator()
{
    moduleSource();
}

juce::File sharedFolder()
{
    return juce::File(TW_SHARED_FOLDER_DIR);
}

double dB(double v)
{
    // The floor keeps the logarithm finite: an input of 0 gives -240 dB.
    return 20.0 * std::log10(std::max(v, 1e-12));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // An odd count picks the same element twice, an even one the two middle ones: 5 values use
    // index 2 and 2, 4 values use 1 and 2.
    return v.empty() ? 0.0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2.0;
}

std::vector<float> guitarSignal(double seconds, double rms)
{
    return pluckedGuitarSignal(seconds, rms, rate);
}

std::vector<float> guitarDi(double seconds, double peakDb)
{
    auto x = guitarSignal(seconds);
    float peak = 0.0f;
    for (const float v : x)
        peak = std::max(peak, std::abs(v));
    // A target of -6 dB is about 0.501, so a signal peaking at 0.25 gets a gain near 2. The floor
    // avoids dividing by zero on silence.
    const auto gain = (float) (std::pow(10.0, peakDb / 20.0) / std::max(peak, 1e-9f));
    for (auto& v : x)
        v *= gain;
    return x;
}

rigEngine::rigEngine(int blockSize, double rateOfEngine) : block(blockSize), sampleRate(rateOfEngine)
{
    auto& source = moduleSource();
    jcEngineConfig cfg;
    cfg.startThreads = true;
    cfg.readOptionsFile = false;
    engine = std::make_unique<jcEngine>(cfg);
    engine->setAudioRunning(true);
    engine->setSampleRate((float) sampleRate);
    engine->setMaximumBlockSize(blockSize);
    engine->prepareEngine();
    engine->setModuleSource(&source);
}

rigEngine::~rigEngine() = default;

take rigEngine::play(const std::vector<float>& input, double measuredSeconds)
{
    take t;
    std::vector<float> left((size_t) block), right((size_t) block);
    float* channels[] = { left.data(), right.data() };
    // Capping at the input's length stops the unsigned subtraction from wrapping; a longer
    // measuring time covers the whole input.
    const size_t measuredFrom = input.size() - std::min(input.size(), (size_t) (measuredSeconds * sampleRate));
    double sum = 0.0, sumRight = 0.0;
    size_t counted = 0;
    // Only whole blocks are played: 1000 samples at a block of 128 give 896 output samples.
    for (size_t start = 0; start + (size_t) block <= input.size(); start += (size_t) block)
    {
        // The engine overwrites these buffers with its output, so both channels are refilled
        // before each block.
        std::copy_n(input.begin() + (long) start, block, left.begin());
        std::copy_n(input.begin() + (long) start, block, right.begin());
        {
            // The scope closes before the samples are stored, so growth of the result vector is
            // not counted.
            allocCounter::scope allocations;
            engine->processEngineBlock(channels, block);
            if (start > 0)
                t.allocations += allocations.allocations();
        }
        for (int n = 0; n < block; ++n)
        {
            const float y = left[(size_t) n];
            t.samples.push_back(y);
            t.finite = t.finite && std::isfinite(y);
            t.subnormals += std::fpclassify(y) == FP_SUBNORMAL ? 1 : 0;
            if (start + (size_t) n >= measuredFrom)
            {
                t.peak = std::max(t.peak, (double) std::abs(y));
                sum += (double) y * y;
                sumRight += (double) right[(size_t) n] * right[(size_t) n];
                ++counted;
            }
        }
    }
    // With nothing measured the divisor becomes 1 and the level 0 instead of NaN.
    t.rms = std::sqrt(sum / (double) std::max<size_t>(counted, 1));
    t.stereoRms = std::sqrt((sum + sumRight) / (2.0 * (double) std::max<size_t>(counted, 1)));
    return t;
}

std::vector<juce::String> ampModuleFiles()
{
    std::vector<juce::String> names;
    for (const auto& f :
         sharedFolder().getChildFile("modules/Amplifiers").findChildFiles(juce::File::findFiles, false, "*.sa"))
        names.push_back(f.getFileName());
    // Sorting makes the order independent of how the file system lists the folder.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<shippedArchive> shippedArchives()
{
    std::vector<shippedArchive> out;
    const auto modules = sharedFolder().getChildFile("modules");
    for (const auto& f : modules.findChildFiles(juce::File::findFiles, true, "*.sa"))
    {
        jSimpleArchive archive(f.getFullPathName());
        std::shared_ptr<juce::XmlElement> meta = archive.loadXml("meta.xml");
        if (meta != nullptr)
            out.push_back({ f, f.getRelativePathFrom(modules), std::move(meta) });
    }
    return out;
}

std::vector<factoryPreset> factoryPresets()
{
    std::vector<factoryPreset> out;
    jSimpleArchive bank(sharedFolder().getChildFile("presets_packed/Factory.sa").getFullPathName());
    for (const auto& line : juce::StringArray::fromLines(bank.loadText("Q6_sort.txt")))
    {
        const auto id = line.trim();
        if (id.isEmpty())
            continue;
        factoryPreset p;
        p.id = id;
        p.name = bank.loadValueTree(id + "/meta.vt")["name"].toString();
        bank.loadEntryData(id + "/preset.dat", p.data);
        out.push_back(p);
    }
    return out;
}

bool playFactoryPreset(const factoryPreset& p, const std::vector<float>& input, double measuredSeconds, int blockSize,
                       take& out)
{
    rigEngine e(blockSize);
    // On failure the caller's result is left untouched.
    if (! restorePresetState(*e, p.data, true, "Factory.sa", p.id))
        return false;
    renderAsBounce(*e);
    out = e.play(input, measuredSeconds);
    return true;
}
}   // namespace rigtest
