// Block processing of the plug-in processor with a preset of eight modules of
// basic gain and series filter circuits, at 48 kHz. The "rt_factor" counter is
// the real-time factor on one core: seconds of audio per second of processing.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jcEngine.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/presetstream.h"
#include "common/processor/jAudioProcessor.h"

namespace
{
constexpr const char* filterModule = "b0b0b0b0b0b0b0b0b0b0b0b0b0b0b001";
constexpr double rate = 48000.0;

// Holds the UTF-8 bytes without a terminating zero, so the archive entry ends with the last
// character.
juce::MemoryBlock text(const juce::String& s) { return juce::MemoryBlock(s.toRawUTF8(), s.getNumBytesAsUTF8()); }

// A module of input, a dB gain, two filters in series (low-pass and high-pass) and output.
void installModules()
{
    // Static, so the temporary name lasts beyond this function to the end of the program.
    // TemporaryFile only picks a name, which is why the directory is created separately.
    static juce::TemporaryFile folder;
    const auto dir = folder.getFile();
    dir.createDirectory();
    std::vector<jSimpleArchiveCreate::Entry> entries;
    entries.push_back({ "meta.xml", text(juce::String("<module UUID=\"") + filterModule + "\" name=\"Bench Filter\"/>") });
    // Equal node names make the wiring: in feeds the gain, a joins gain and filter, and out
    // reaches the output. SUIDs 2 and 3 are the ones the preset uses to address its gain and
    // filter settings, so both places must change together.
    entries.push_back({ "circuitnetwork.xml",
                        text("<circuitnetwork>"
                             "<circuit stockname=\"moduleinput\" SUID=\"1\"><nodemap MODULEINPUT=\"in\"/></circuit>"
                             "<circuit stockname=\"simplegainDb\" SUID=\"2\"><nodemap In=\"in\" Out=\"a\"/></circuit>"
                             "<circuit stockname=\"s_filter_2nd_2\" SUID=\"3\"><nodemap In=\"a\" Out=\"out\"/></circuit>"
                             "<circuit stockname=\"moduleoutput\" SUID=\"4\"><nodemap MODULEOUTPUT=\"out\"/></circuit>"
                             "</circuitnetwork>") });
    // The archive has to be on disk before the folder is scanned, as the scan is what makes the
    // module known under its UUID.
    jSimpleArchiveCreate::writeArchive(dir.getChildFile("bench.sa").getFullPathName(), entries);
    registerAllCircuitTypes();
    moduleCatalogue::scanFolder(dir);
}

// Writes the settings chunk first and then one chunk per module, each carrying the module's UUID,
// its place in the chains and the settings of its two circuits.
juce::MemoryBlock eightModulePreset()
{
    using namespace presetStream;
    juce::MemoryBlock b;
    juce::MemoryOutputStream out(b, false);
    writeChunk(out, engineSettingsId, juce::ValueTree("preset"), {});
    for (int i = 0; i < 8; ++i)
    {
        juce::ValueTree m("module");
        // Modules 0 to 3 go to chain 0 and 4 to 7 to chain 1, while the subchain cycles through 0,
        // 1, 2. Chain 0 thus gets 2, 1, 1 modules and chain 1 gets 1, 2, 1.
        m.setProperty("iChain", i / 4, nullptr).setProperty("iSubChain", i % 3, nullptr);
        m.setProperty("bEnabled", true, nullptr).setProperty("ChannelsInUse", 2, nullptr);
        juce::ValueTree gain("circuit");
        gain.setProperty("circuitname", "simplegainDb", nullptr).setProperty("suid", 2, nullptr);
        gain.setProperty("m_fGainDb", -1.0, nullptr);
        juce::ValueTree filter("circuit");
        filter.setProperty("circuitname", "s_filter_2nd_2", nullptr).setProperty("suid", 3, nullptr);
        // The corners move with i, low-pass 4000 to 7500 Hz and high-pass 60 to 95 Hz, so no two
        // modules share the same filters.
        filter.setProperty("filter_0-cType", "lp", nullptr).setProperty("filter_0-freq", 4000.0 + 500.0 * i, nullptr);
        filter.setProperty("filter_1-cType", "hp", nullptr).setProperty("filter_1-freq", 60.0 + 5.0 * i, nullptr);
        m.appendChild(gain, nullptr);
        m.appendChild(filter, nullptr);
        writeChunk(out, filterModule, m, {});
    }
    // The stream may have grown the block beyond what was written; flush trims it to size. This
    // has to happen before the return, because the stream is destroyed only after the result is
    // formed.
    out.flush();
    return b;
}

void processorBlocks(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    jAudioProcessor p;
    const auto preset = eightModulePreset();
    p.setStateInformation(preset.getData(), static_cast<int>(preset.getSize()));
    // Adds up the same 2 x 3 positions that the preset fills. Without this check a preset that
    // failed to load would be timed as a shorter chain and look fast.
    int modules = 0;
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 3; ++s)
            modules += p.getEngine()->getModuleCount(c, s);
    if (modules != 8)
    {
        state.SkipWithError("the preset's modules did not load");
        return;
    }
    // The preset is loaded before preparing, so the modules are present when rate and block size
    // are announced.
    p.prepareToPlay(rate, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    // The fixed seed gives the same noise, between -0.2 and 0.2, in each run.
    juce::Random noise(1);
    std::vector<float> input(static_cast<size_t>(block));
    for (auto& v : input)
        v = 0.2f * (2.0f * noise.nextFloat() - 1.0f);
    for (auto _ : state)
    {
        // processBlock writes its result into the buffer, so the input is copied in again for each
        // block; otherwise the output would be processed over and over.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, input.data(), block);
        p.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    // The library multiplies the value by the iterations and divides by the time. A block of 512
    // lasts 10.67 ms, so 0.1 ms per block reads as about 107.
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(block) / rate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
    p.releaseResources();
}
BENCHMARK(processorBlocks)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// The fixed cost of the processor around an empty chain: what a host pays per block
// and per sample before any module runs.
double emptyChainNs[2] = { 0, 0 };
constexpr int emptyBlocks[2] = { 64, 512 };

// No preset is loaded, and the buffer is cleared once before the loop, so the processor runs on
// silence with no modules added.
void emptyChainBlocks(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    jAudioProcessor p;
    p.prepareToPlay(rate, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    buffer.clear();
    for (auto _ : state)
    {
        p.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    p.releaseResources();
}
// The unit matters beyond display: the reporter below reads its time in this unit, and main prints
// it as nanoseconds.
BENCHMARK(emptyChainBlocks)->Arg(emptyBlocks[0])->Arg(emptyBlocks[1])->Unit(benchmark::kNanosecond);

// Keeps the empty-chain times for the per-block / per-sample split.
struct emptyChainReporter : benchmark::ConsoleReporter
{
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            // Failed runs, aggregates such as mean or median, and other benchmarks are passed
            // over. rfind with position 0 is a test for the prefix only.
            if (run.error_occurred || run.run_type != Run::RT_Iteration
                || run.benchmark_name().rfind("emptyChainBlocks/", 0) != 0)
                continue;
            // The block size follows the slash, so emptyChainBlocks/512 gives 512; atoi stops at
            // the first character that is not a digit.
            const int arg = std::atoi(run.benchmark_name().c_str() + std::strlen("emptyChainBlocks/"));
            // With repetitions the last one wins, as each run overwrites the entry.
            for (int i = 0; i < 2; ++i)
                if (arg == emptyBlocks[i])
                    emptyChainNs[i] = run.GetAdjustedCPUTime();
        }
    }
};
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    installModules();
    benchmark::Initialize(&argc, argv);
    emptyChainReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Both entries stay 0 until their benchmark has run, so a filter that leaves out either size
    // also drops this line.
    if (emptyChainNs[0] > 0 && emptyChainNs[1] > 0)
    {
        // t(block) = fixed + block * perSample, from the two block sizes
        const double perSample = (emptyChainNs[1] - emptyChainNs[0]) / (emptyBlocks[1] - emptyBlocks[0]);
        // For example, 1000 ns at 64 samples and 1896 ns at 512 give 896 / 448 = 2 ns per sample
        // and 1000 - 128 = 872 ns fixed.
        const double fixed = emptyChainNs[0] - emptyBlocks[0] * perSample;
        std::printf("empty chain: %.1f ns per block + %.2f ns per sample\n", fixed, perSample);
    }
    return 0;
}
