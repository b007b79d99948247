// The cabinet-and-microphone circuit on a 0.5 s cabinet response, stereo at
// 48 kHz: CPU per second of audio against juce::dsp::Convolution playing the
// same mixed response, and the time of a rebuild (decode, resample from
// 44.1 kHz, cabinet x microphone, partition spectra) and of a gain change.
// The ratios are printed at the end (below 1: ours is faster).
#include "common/circuits/circuitRegistry.h"
#include "common/convolution/convolution_circuits.h"
#include "common/convolution/ircontent.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int secondFrames = 48000;

// Noise in -1..1 under an exponential envelope. exp(-6.9) is about 0.001, so at 44.1 kHz the level
// falls to a thousandth after the given seconds: with 0.3 that is sample 13230. With 100 seconds,
// as the process benchmarks ask, 48000 samples only sink to about 0.93, practically steady noise.
// A fixed seed repeats the same sequence on each call.
std::vector<float> decaying(int n, float seconds, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = d(rng) * std::exp(-6.9f * (float) i / (seconds * 44100.0f));
    return v;
}

void writeWav(const juce::File& f, const std::vector<float>& x, double fileRate)
{
    f.getParentDirectory().createDirectory();
    // An existing file has to go first, because juce::FileOutputStream opens at the end of what is
    // there and would append.
    f.deleteFile();
    auto* out = new juce::FileOutputStream(f);
    juce::WavAudioFormat wav;
    // The writer takes over the stream, so both are released when w goes out of scope. That also
    // completes the header, so the file is ready to read once this function has returned.
    std::unique_ptr<juce::AudioFormatWriter> w(wav.createWriterFor(out, fileRate, 1, 32, {}, 0));
    const float* ch[1] = { x.data() };
    w->writeFromFloatArrays(ch, 1, (int) x.size());
}

// Builds a small content folder with one cabinet and one microphone in the temp directory. The
// files are written before the folder is announced to ircontent, and the destructor withdraws the
// folder before deleting it, so the setting never points at a half-built or removed tree.
struct content
{
    juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tw_bench_cabinets");

    content()
    {
        // Clears what a run that ended without the destructor may have left behind.
        root.deleteRecursively();
        // 0.6 s recorded at 44.1 kHz; the mix is cut to 500 ms.
        writeWav(root.getChildFile("composite ir/cabs/Bench Cab/0 onaxis.wav"), decaying(26460, 0.3f, 1), 44100.0);
        root.getChildFile("composite ir/cabs/Bench Cab/meta.xml")
            .replaceWithText("<cab postfilters=\"t=hp f=60\"><recording number=\"0\" pos=\"50, 50\"/></cab>");
        writeWav(root.getChildFile("composite ir/mikes/Bench Mic/mike.wav"), decaying(441, 0.002f, 2), 44100.0);
        root.getChildFile("composite ir/mikes/Bench Mic/meta.xml").replaceWithText("<mike type=\"directional\"/>");
        ircontent::setContentFolder(root.getFullPathName());
    }
    ~content()
    {
        ircontent::setContentFolder({});
        root.deleteRecursively();
    }
};

// The folder is written on the first call and then shared by all benchmarks until the program
// exits.
content& fixture()
{
    static content c;
    return c;
}

// Returns a loaded circuit owned by the caller. The order matters: the content folder and the
// circuit types must exist before the circuit is created, the names are stored before
// updateFromParameters acts on them, and the rate is set before prepareAtSampleRate uses it.
std::unique_ptr<II_circuit> makeCabinet()
{
    fixture();
    registerAllCircuitTypes();
    std::unique_ptr<II_circuit> c(createCircuitFloat("convolution_circuit_ext", 1, juce::ValueTree("circuit"), nullptr, nullptr));
    c->storeParameter("cab_name", "Bench Cab", true);
    c->storeParameter("mike_name", "Bench Mic", true);
    c->sampleRate = rate;
    c->prepareAtSampleRate();
    c->updateFromParameters();
    return c;
}

// Keyed by the names passed to record and read by main. The library may call a benchmark function
// several times with growing iteration counts; each call overwrites the entry, so the last run
// counts.
std::map<std::string, double> seconds;   // per iteration

void record(const std::string& name, benchmark::State& state, double total)
{
    // Guards the division. A total of 0.12 s over 40 iterations is stored as 0.003.
    if (state.iterations() > 0)
        seconds[name] = total / (double) state.iterations();
}

// One iteration plays 48000 frames, one second of audio, so the seconds per iteration are also the
// fraction of real time used.
void BM_Cabinet_Stereo_PerAudioSecond(benchmark::State& state)
{
    auto c = makeCabinet();
    auto& e = dynamic_cast<convolution_circuit_ext<float>&>(*c);
    if (! e.mixer.convolver->isLoaded())
    {
        state.SkipWithError("cabinet not loaded");
        return;
    }
    circuitOutputPort source;
    // The input is found by name: the pin's label must equal the name given to connectInput. The
    // source is a local that the circuit goes on reading, so it has to outlive the calls of f.
    c->setPinLabel("In", "src");
    c->connectInput(&source, "src");
    const auto f = c->getProcessFunction(false);
    const auto x = decaying(secondFrames, 100.0f, 3);
    double total = 0.0;
    float sink = 0.0f;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < secondFrames; ++i)
        {
            // The right channel is the negated left, so the two channels carry different data at
            // the same level.
            source.set(x[(size_t) i], -x[(size_t) i]);
            f();
            // Summing an output sample keeps the work observable; together with DoNotOptimize
            // below it stops the optimiser from dropping the loop.
            sink += c->getOutputPin(0)->value[1];
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["mix_samples"] = e.mixer.getMixLength();
    record("ours_process", state, total);
}

// Takes the finished mix out of a cabinet circuit built the same way, so both engines convolve
// with the same samples. This one runs in blocks of 256, while the circuit is called once per
// sample.
void BM_JuceConvolution_Stereo_PerAudioSecond(benchmark::State& state)
{
    auto c = makeCabinet();
    auto& e = dynamic_cast<convolution_circuit_ext<float>&>(*c);
    const int n = e.mixer.getMixLength();
    juce::AudioBuffer<float> ir(1, n);
    ir.copyFrom(0, 0, e.mixer.mix.data, n);
    juce::dsp::Convolution conv(juce::dsp::Convolution::Latency { 256 });
    conv.prepare({ rate, 256, 2 });
    conv.loadImpulseResponse(std::move(ir), rate, juce::dsp::Convolution::Stereo::no, juce::dsp::Convolution::Trim::no,
                             juce::dsp::Convolution::Normalise::no);
    juce::AudioBuffer<float> block(2, 256);
    // The response is installed by the next blocks.
    for (int i = 0; i < 200; ++i)
    {
        juce::dsp::AudioBlock<float> b(block);
        conv.process(juce::dsp::ProcessContextReplacing<float>(b));
        // The pause gives the background loader time; the 200 rounds wait at least 200 ms before
        // timing starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto x = decaying(secondFrames, 100.0f, 3);
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int pos = 0; pos < secondFrames; pos += 256)
        {
            // 48000 is not a multiple of 256: after 187 full blocks 128 frames remain, and the
            // sub-block below keeps the engine from processing more than that.
            const int m = std::min(256, secondFrames - pos);
            for (int i = 0; i < m; ++i)
            {
                block.setSample(0, i, x[(size_t) (pos + i)]);
                block.setSample(1, i, -x[(size_t) (pos + i)]);
            }
            juce::dsp::AudioBlock<float> b(block);
            auto sub = b.getSubBlock(0, (size_t) m);
            conv.process(juce::dsp::ProcessContextReplacing<float>(sub));
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    benchmark::DoNotOptimize(block.getSample(1, 0));
    record("juce_process", state, total);
}

// The circuit is made outside the timed part, so its first load is not counted, only the repeated
// rebuilds.
void BM_Cabinet_Rebuild(benchmark::State& state)
{
    auto c = makeCabinet();
    auto& e = dynamic_cast<convolution_circuit_ext<float>&>(*c);
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        e.rebuildImpulseResponses(true);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    record("rebuild", state, total);
}

void BM_Cabinet_GainChange(benchmark::State& state)
{
    auto c = makeCabinet();
    double total = 0.0;
    double db = 0.0;
    for (auto _ : state)
    {
        // Alternates -1, 0, -1 and so on, so each iteration sets values that differ from the
        // previous one. The time covers both setParameter calls together.
        db = db == 0.0 ? -1.0 : 0.0;
        const auto t0 = std::chrono::steady_clock::now();
        c->setParameter("fHornGainDb", db, true, true);   // no horn: the mixer alone
        c->setParameter("mike_gain_db", db, true, true);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    record("gain_change", state, total);
}
} // namespace

BENCHMARK(BM_Cabinet_Stereo_PerAudioSecond)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JuceConvolution_Stereo_PerAudioSecond)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cabinet_Rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cabinet_GainChange)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Gives 0 for a benchmark that did not run, for instance because of a filter. The count check
    // keeps operator[] from adding an empty entry.
    auto get = [](const char* k) { return seconds.count(k) != 0 ? seconds[k] : 0.0; };
    std::printf("\ncabinet, 0.5 s response, stereo, 48 kHz\n");
    // Since an iteration is one second of audio, 0.004 s prints as 4.000 ms and 0.40 % of real
    // time.
    std::printf("  CPU per second of audio: ours %.3f ms (%.2f %% of real time), juce::dsp::Convolution %.3f ms\n",
                get("ours_process") * 1e3, get("ours_process") * 100.0, get("juce_process") * 1e3);
    if (get("juce_process") > 0.0)
        std::printf("  ratio ours / juce::dsp::Convolution: %.3f\n", get("ours_process") / get("juce_process"));
    std::printf("  rebuild (decode, resample, cabinet x microphone, partition spectra): %.3f ms\n", get("rebuild") * 1e3);
    std::printf("  gain change (mix and in-place install): %.3f ms\n", get("gain_change") * 1e3);
    return 0;
}
