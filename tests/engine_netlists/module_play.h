#pragma once
#include "tests/support/archive_module_source.h"
#include "tests/support/buildpath.h"
#include "tests/support/own_shared_folder.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitRegistry.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jParamThread.h"
#include "common/engine/jcModule.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

// A module archive loaded as the engine loads one, and a sine played through the engine.
namespace moduleplay
{
// The engine set-up a shipped archive plays in: every circuit type, the simulator helper
// and its analyses, the build's GUI archive, the attention messages collected.
inline void setUpArchivePlay(juce::StringArray& messages)
{
    setAttentionTestHook(
        [&messages](const jAttentionRequest& r, std::function<void(bool)>) { messages.add(r.message); });
    registerAllCircuitTypes();
    setSimulatorBackend(nullptr);
    setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
    installSpiceAnalyses();
    if (getGuiArchive() == nullptr)
        setupResourceArchive({});
}

// A test of one shipped archive (the archive's name is the parameter), in that set-up and
// with a shared folder of the test's own.
class shippedArchiveTest : public ::testing::TestWithParam<juce::String>
{
protected:
    void SetUp() override
    {
        setUpArchivePlay(messages);
        // the clone player's library writes its cache into the shared folder's "clones"
        shared = std::make_unique<ownShared::scope>();
        ASSERT_TRUE(shared->isValid());
    }
    void TearDown() override { shared.reset(); }
    juce::StringArray messages;
    std::unique_ptr<ownShared::scope> shared;
};

// (the tests' one source of a single module archive)
using archiveSource = archiveModuleSource;

// The module of an archive file alone in a new engine at 48 kHz, in the amps sub-chain as a
// fresh insert (its archive's own channel use); `problem` says what failed, empty when it plays.
struct insertedArchive
{
    std::unique_ptr<jcEngine> engine;
    jcModule* module = nullptr;
    juce::String problem;
};
inline insertedArchive insertArchive(archiveModuleSource& source, const juce::File& file, int block,
                                     bool threads = true)
{
    insertedArchive out;
    source.file = file;
    if (! file.existsAsFile())
    {
        out.problem = "no archive " + file.getFullPathName();
        return out;
    }
    jSimpleArchive archive(file.getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    if (meta == nullptr)
    {
        out.problem = "no meta.xml in " + file.getFullPathName();
        return out;
    }
    jcEngineConfig cfg;
    cfg.startThreads = threads;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    out.engine = std::make_unique<jcEngine>(cfg);
    out.engine->setAudioRunning(true);
    out.engine->setSampleRate(48000.0f);
    out.engine->setMaximumBlockSize(block);
    if (! out.engine->prepareEngine())
    {
        out.problem = "the engine does not prepare";
        return out;
    }
    out.engine->setModuleSource(&source);
    out.module = out.engine->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false);
    if (out.module == nullptr)
        out.problem = "the module does not insert";
    return out;
}

// The face's message for a control, then a wait until the parameter thread holds no work for
// the module.
inline void sendAndWait(jcEngine& engine, jcModule& module, const juce::String& name, double value)
{
    ASSERT_TRUE(module.handleGuiMessage(name, value, false)) << name;
    auto& queue = engine.getParamThread();
    for (int i = 0; i < 2000 && ! (queue.getQueueSize() == 0 && queue.getInFlightValue(&module, name).isVoid()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The largest step of a channel over its RMS within 2.5 ms either side, plus a floor of 1/20
// of the take's RMS. A click stands out of the sound around it; a knob that moves a level
// (a tremolo's depth at a string's attack, a gain) scales the step and its surroundings
// alike, so held takes stand for every setting between them.
inline double largestRelativeStep(const std::vector<float>& y, double rate = 48000.0)
{
    const int half = (int) (0.0025 * rate);
    double total = 0.0;
    for (const float v : y)
        total += (double) v * v;
    const double floor = 0.05 * std::sqrt(total / (double) std::max<size_t>(y.size(), 1));
    std::vector<double> sums(y.size() + 1, 0.0);
    for (size_t n = 0; n < y.size(); ++n)
        sums[n + 1] = sums[n] + (double) y[n] * y[n];
    double largest = 0.0;
    for (size_t n = 1; n < y.size(); ++n)
    {
        const size_t from = n > (size_t) half ? n - (size_t) half : 0, to = std::min(y.size(), n + (size_t) half);
        const double local = std::sqrt((sums[to] - sums[from]) / (double) (to - from));
        largest = std::max(largest, std::abs((double) y[n] - y[n - 1]) / (local + floor + 1e-9));
    }
    return largest;
}

// A fourth-order Butterworth high-pass at 12 kHz (two sections): where a moving control's buzz
// shows.
struct highPass12k
{
    double b[2][3], a[2][3], z[2][2] {};
    explicit highPass12k(double rate = 48000.0)
    {
        const double qs[] = { 0.54119610, 1.30656296 };
        const double w = 2.0 * juce::MathConstants<double>::pi * 12000.0 / rate;
        for (int s = 0; s < 2; ++s)
        {
            const double alpha = std::sin(w) / (2.0 * qs[s]), c = std::cos(w), a0 = 1.0 + alpha;
            b[s][0] = (1.0 + c) / 2.0 / a0;
            b[s][1] = -(1.0 + c) / a0;
            b[s][2] = (1.0 + c) / 2.0 / a0;
            a[s][1] = -2.0 * c / a0;
            a[s][2] = (1.0 - alpha) / a0;
        }
    }
    double process(double x)
    {
        for (int s = 0; s < 2; ++s)
        {
            const double y = b[s][0] * x + z[s][0];
            z[s][0] = b[s][1] * x - a[s][1] * y + z[s][1];
            z[s][1] = b[s][2] * x - a[s][2] * y;
            x = y;
        }
        return x;
    }
};

struct played
{
    double rms = 0.0, peak = 0.0;
    bool finite = true;
    std::vector<float> samples;
    std::vector<float> inputSamples;   // what went in while these samples were measured
    played input() const
    {
        played p;
        p.samples = inputSamples;
        double sum = 0.0;
        for (const float x : p.samples)
            sum += (double) x * x;
        p.rms = std::sqrt(sum / (double) std::max<size_t>(p.samples.size(), 1));
        return p;
    }
};

// How far apart two recordings are in shape, each scaled to unit RMS: 0 for the same
// waveform at any level.
inline double shapeDifference(const played& a, const played& b)
{
    double sum = 0.0;
    for (size_t n = 0; n < a.samples.size() && n < b.samples.size(); ++n)
    {
        const double d = a.samples[n] / std::max(a.rms, 1e-12) - b.samples[n] / std::max(b.rms, 1e-12);
        sum += d * d;
    }
    return std::sqrt(sum / (double) std::max<size_t>(a.samples.size(), 1));
}

// The test tones: a sine at 440 Hz; the broadband tone, partials at 100 Hz, 440 Hz and 2.5 kHz
// of half the amplitude each, where bass and treble controls act; the quiet one, partials up to
// 5 kHz of a tenth of it, below the limits of a driven stage (a presence control in a power
// stage's feedback is flattened by a stage driven hard).
enum class tone
{
    sine,
    broadband,
    quiet
};

// Half a second of a 0.2 full-scale tone after settling, measured at the end.
inline played play(jcEngine& engine, double settleSeconds, double amplitude = 0.2, tone signal = tone::sine)
{
    const int settleBlocks = (int) (settleSeconds * 48000.0) / 256;
    constexpr int block = 256;
    std::vector<float> left(block), right(block);
    float* channels[] = { left.data(), right.data() };
    played p;
    double sum = 0.0, phase = 0.0;
    int counted = 0;
    for (int b = 0; b < settleBlocks + 48000 / (2 * block); ++b)
    {
        for (int n = 0; n < block; ++n)
        {
            const double partials =
                std::sin(phase) + std::sin(phase * 100.0 / 440.0) + std::sin(phase * 2500.0 / 440.0);
            const double x = signal == tone::broadband ? 0.5 * amplitude * partials
                             : signal == tone::quiet   ? 0.1 * amplitude * (partials + std::sin(phase * 5000.0 / 440.0))
                                                       : amplitude * std::sin(phase);
            left[(size_t) n] = right[(size_t) n] = (float) x;
            phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0;
        }
        if (b >= settleBlocks)
            p.inputSamples.insert(p.inputSamples.end(), left.begin(), left.end());
        engine.processEngineBlock(channels, block);
        if (b < settleBlocks)
            continue;
        for (int n = 0; n < block; ++n)
        {
            const double y = left[(size_t) n];
            p.finite = p.finite && std::isfinite(y);
            p.peak = std::max(p.peak, std::abs(y));
            p.samples.push_back((float) y);
            sum += y * y;
            ++counted;
        }
    }
    p.rms = std::sqrt(sum / std::max(counted, 1));
    return p;
}

inline double dB(double v)
{
    return 20.0 * std::log10(std::max(v, 1e-12));
}

// A plucked note after a second of silence: 50 ms of a 2.5 kHz sine (above the steady tone,
// where tone controls act), then 0.6 s of its response,
// both channels, as 10 ms RMS windows in dB (left windows, then right ones). Shows what a
// steady tone hides: onsets, pre-delays, tails and the stereo image.
inline std::vector<double> pluckEnvelope(jcEngine& engine, double amplitude = 0.2)
{
    constexpr int block = 240, window = 480;
    std::vector<float> left(block), right(block);
    float* channels[] = { left.data(), right.data() };
    std::vector<float> outL, outR;
    double phase = 0.0;
    const int silentBlocks = 48000 / block, playedBlocks = (int) (0.65 * 48000) / block;
    for (int b = 0; b < silentBlocks + playedBlocks; ++b)
    {
        for (int n = 0; n < block; ++n)
        {
            const bool on = b >= silentBlocks && (b - silentBlocks) * block + n < 2400;
            left[(size_t) n] = right[(size_t) n] = on ? (float) (amplitude * std::sin(phase)) : 0.0f;
            phase += 2.0 * juce::MathConstants<double>::pi * 2500.0 / 48000.0;
        }
        engine.processEngineBlock(channels, block);
        if (b >= silentBlocks)
        {
            outL.insert(outL.end(), left.begin(), left.end());
            outR.insert(outR.end(), right.begin(), right.end());
        }
    }
    std::vector<double> env;
    for (const auto* out : { &outL, &outR })
        for (size_t w = 0; w + window <= out->size(); w += window)
        {
            double sum = 0.0;
            for (size_t n = w; n < w + window; ++n)
                sum += (double) (*out)[n] * (*out)[n];
            env.push_back(dB(std::sqrt(sum / window)));
        }
    return env;
}

// A steady broadband note (the partials of tone::broadband) whose level steps: 0.5 s at
// `quiet`, 0.3 s at a loud 0.3, then 1 s at `quiet` again, as 10 ms RMS windows in dB of the
// left output from the step up on. Shows a dynamics stage's threshold, ratio and knee (the
// loud part's level), its attack (the step's onset) and release (the recovery after it); with
// `quiet` below a gate's threshold, the gate's closing.
inline std::vector<double> levelStepEnvelope(jcEngine& engine, double quiet)
{
    constexpr int block = 240, window = 480;
    std::vector<float> left(block), right(block);
    float* channels[] = { left.data(), right.data() };
    std::vector<float> out;
    double phase = 0.0;
    const int before = 24000, loud = 14400, after = 48000;
    for (int start = 0; start < before + loud + after; start += block)
    {
        for (int n = 0; n < block; ++n)
        {
            const int t = start + n;
            const double a = t >= before && t < before + loud ? 0.3 : quiet;
            const double partials =
                std::sin(phase) + std::sin(phase * 100.0 / 440.0) + std::sin(phase * 2500.0 / 440.0);
            left[(size_t) n] = right[(size_t) n] = (float) (a * partials / 3.0);
            phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0;
        }
        engine.processEngineBlock(channels, block);
        if (start >= before)
            out.insert(out.end(), left.begin(), left.end());
    }
    std::vector<double> env;
    for (size_t w = 0; w + window <= out.size(); w += window)
    {
        double sum = 0.0;
        for (size_t n = w; n < w + window; ++n)
            sum += (double) out[n] * out[n];
        env.push_back(std::max(dB(std::sqrt(sum / window)), -120.0));
    }
    return env;
}

// The largest change between two plucks' windows where either is above `floor` dB.
inline double envelopeChange(const std::vector<double>& a, const std::vector<double>& b, double floor = -60.0)
{
    double most = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::max(a[i], b[i]) > floor)
            most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}
}   // namespace moduleplay
