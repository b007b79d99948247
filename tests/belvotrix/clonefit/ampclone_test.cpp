// Cloning one of the build's own amplifier modules: the cloning processor on five device
// channels with the module between the send and the return (delay, noise and dropouts
// behind it), the 50 ms timer on the audio clock, the real fitter, the saved clone played
// back and compared with the module on held-out guitar-like signals.
#include "belvotrix/clonefit/clonefitter.h"
#include "belvotrix/fitting/analysis.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/cloneplayer/cloneplayer.h"
#include "tests/belvotrix/capture/cloning_rig.h"
#include "tests/belvotrix/capture/engine_block.h"
#include "tests/belvotrix/clonefit/module_amp.h"
#include "tests/digital/digital_test_support.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/temp_folder.h"

#include <cmath>
#include <cstdio>
#include "tests/belvotrix/clonefit/small_fit.h"
#include <gtest/gtest.h>
#include <set>

using namespace qevTQ;
using cloningrig::rate;

namespace
{
// The lightest of the default rig's amplifiers: clean at guitar level, saturating above.
const juce::String ampFile = "Amplifiers/Basic 100.sa";

// A cloning run whose device is the amplifier module behind a line of `delay` samples.
struct moduleRig
{
    moduleAmp amp { ampFile, 512 };
    cloningrig::rig r;
    std::set<int32_t> statuses;   // every status a block answered

    moduleRig(ICloneFitter* fitter, int delay, float noise) : r(fitter)
    {
        amp.line.delay = delay;
        amp.line.noise = noise;
        r.device = [this](const float* send, float* ret, int n) { amp.process(send, ret, n); };
    }

    void block()
    {
        r.block();
        statuses.insert(r.controller.getSession()->block.status);
    }

    // Plays until the state is one of `until`, the run ends or the audio time is up.
    int32_t runUntil(const std::function<bool()>& until, double seconds)
    {
        r.controller.setMode(3);
        int32_t s = r.controller.getSessionState();
        for (const int64_t end = r.samples + int64_t(seconds * rate); r.samples < end;)
        {
            block();
            s = r.controller.getSessionState();
            if (s == sessionDone || s == sessionFailed || until())
                break;
            if (s == sessionFitting)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return s;
    }
};

// Averaged magnitude spectrum (4096-point frames, half overlap).
std::vector<double> spectrum(const std::vector<float>& x)
{
    constexpr uint32_t size = 4096;
    fitting::FftFrame f;
    f.prepare(rate, size, 7);
    std::vector<double> sum;
    for (size_t at = 0; at + size <= x.size(); at += size / 2)
    {
        f.analyse(x.data() + at);
        sum.resize(f.magnitudes.size(), 0.0);
        for (size_t k = 0; k < f.magnitudes.size(); ++k)
            sum[k] += f.magnitudes[k];
    }
    return sum;
}

// How far a spectrum lies from the reference's, relative to the reference (0: the same).
double spectralError(const std::vector<float>& reference, const std::vector<float>& y)
{
    const auto a = spectrum(reference), m = spectrum(y);
    double diff = 0, ref = 0;
    for (size_t k = 1; k < a.size() && k < m.size(); ++k)
    {
        diff += (m[k] - a[k]) * (m[k] - a[k]);
        ref += a[k] * a[k];
    }
    return std::sqrt(diff / std::max(ref, 1e-30));
}

double rmsOf(const std::vector<float>& x)
{
    double s = 0;
    for (const float v : x)
        s += double(v) * v;
    return std::sqrt(s / double(std::max<size_t>(x.size(), 1)));
}

// The clone file the clone player circuit is handed, whatever it asks for.
juce::File savedClone;

void serveSavedClone()
{
    setClonePlayerSource(
        { [](const juce::String& reference, cloneCacheContents& out) {
             out.cCompositedPath = reference;
             out.cName = savedClone.getFileNameWithoutExtension();
             return savedClone.existsAsFile();
         },
          [](const juce::String&, juce::MemoryBlock& out) { return savedClone.loadFileAsData(out); } });
}
}   // namespace

TEST(CloningAnAmpModule, FindsTheInjectedLatencyToTheSample)
{
    // the module's own answer is found a few samples from the block's loop delay (its phase
    // at the test tones); every delay added behind it is found exactly on top of that
    int32_t own = 0;
    for (const int delay : { 0, 1, 37, 300, 2900 })
    {
        SCOPED_TRACE(delay);
        ProfilerFitter fitter;
        moduleRig m(&fitter, delay, 1e-5f);
        ASSERT_TRUE(m.amp.loaded);
        auto& engine = m.r.controller.getSession()->engine;
        m.runUntil([&] { return engine.liveCapture.getResult(45).valid; }, 60.0);
        ASSERT_TRUE(engine.liveCapture.getResult(45).valid) << "state " << m.r.controller.getSessionState();
        const int32_t found = engine.liveCapture.getResult(45).latency.second;
        if (delay == 0)
        {
            own = found;
            EXPECT_NEAR(own, m.r.n, 8) << "the module answers within the block";
        }
        EXPECT_NEAR(found, own + delay, 1);
    }
}

TEST(CloningAnAmpModule, DropoutsEndTheRunAsLostSignalOrNoiseGate)
{
    struct dropoutCase
    {
        const char* name;
        int32_t status;
        const char* text;
    };
    for (const auto& c :
         { dropoutCase { "the return gone for good", statusLostSignal, "Lost signal!" },
           dropoutCase { "a dropout over two quiet transfer levels", statusNoiseGate, "Noise gate detected!" } })
    {
        SCOPED_TRACE(c.name);
        ProfilerFitter fitter;
        moduleRig m(&fitter, 300, 1e-5f);
        auto& engine = m.r.controller.getSession()->engine;
        auto& line = m.amp.line;
        if (c.status == statusLostSignal)
            line.muteFrom = 0, line.muteTo = int64_t(1) << 40;
        bool muted = false;
        const int32_t s = m.runUntil(
            [&] {
                // the transfer test climbs from silence: the return drops out over its -90 and -80 dB
                // levels (its fifth and sixth) and comes back for the louder ones
                if (c.status != statusNoiseGate)
                    return false;
                const size_t level = engine.liveCapture.transfer.index;
                const bool first = engine.liveCapture.currentTest.id == 9 && level >= 5 && level <= 6;
                if (first && ! muted)
                    line.muteFrom = line.t, line.muteTo = int64_t(1) << 40;
                else if (! first && muted)
                    line.muteTo = line.t;
                muted = first;
                return false;
            },
            240.0);
        EXPECT_EQ(s, sessionFailed);
        EXPECT_TRUE(m.statuses.count(c.status)) << "a block answered " << c.status;
        EXPECT_EQ(m.r.controller.getStatusText(), c.text);
    }
}

TEST(CloningAnAmpModule, IsCapturedFittedSavedAndPlaysLikeTheModule)
{
    ProfilerFitter fitter;
    useSmallFit(fitter);   // also the smallest that gives a useful clone of the module
    moduleRig m(&fitter, 300, 1e-5f);
    ASSERT_TRUE(m.amp.loaded);
    EXPECT_TRUE(m.amp.messages.isEmpty()) << m.amp.messages.joinIntoString("\n");
    const int32_t s = m.runUntil([] { return false; }, 3000.0);
    ASSERT_EQ(s, sessionDone) << m.r.controller.getStatusText() << " / " << fitter.profiler.failureReason();
    EXPECT_EQ(m.r.states, (std::vector<int32_t> { 3, 0, 1, 2, 4, 6 }));
    EXPECT_TRUE(m.statuses.count(statusFittingFinished));
    EXPECT_EQ(m.r.blockAllocations, 0) << "the audio blocks allocate nothing";
    for (int i = 0; i < 2000 && fitter.running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fitter.result);

    const auto folder = makeTestFolder("tw_belvotrix_ampclone_");
    const auto path = folder.getChildFile("Basic 100.tq").getFullPathName();
    ASSERT_TRUE(m.r.controller.saveClone(path)) << "status " << m.r.controller.getSession()->block.status;

    // the clone player: an engine of its own loads the file and plays the instrument through it
    TQEngine player;
    player.prepare(rate);
    std::vector<float> buffers;
    auto load = engineBlock(buffers);
    load.command = 20;
    load.path = path.toStdString();
    player.processNow(load);
    ASSERT_EQ(load.status, statusCloneLoaded);
    savedClone = juce::File(path);
    serveSavedClone();

    // The input through the companion's player from its reset, in blocks of 64; `status` is the first
    // answer of a block other than "playing".
    const auto playClone = [&](const std::vector<float>& x, int32_t& status) {
        player.model->reset();
        std::vector<float> y(x.size());
        auto play = engineBlock(buffers);
        play.command = 10;
        for (size_t at = 0; at + 64 <= x.size(); at += 64)
        {
            std::copy(x.begin() + long(at), x.begin() + long(at) + 64, buffers.begin());
            player.process(play);
            if (status == statusModelPlaying)
                status = play.status;
            std::copy(buffers.begin() + 128, buffers.begin() + 192, y.begin() + long(at));
        }
        return y;
    };
    // held out: plucked notes at three pickup levels, clean to driven, through a fresh module and the clone
    for (const double levelDb : { -40.0, -30.0, -20.0 })
    {
        const auto x = pluckedGuitarSignal(2.0, std::pow(10.0, levelDb / 20.0));
        moduleAmp reference(ampFile, 512);
        const auto a = reference.play(x);
        int32_t status = statusModelPlaying;
        const auto y = playClone(x, status);
        ASSERT_EQ(status, statusModelPlaying);
        // the same file in the amplifier plug-in's clone player circuit, at its neutral controls
        juce::ValueTree tree("circuit");
        tree.setProperty("cCloneFile", "Basic 100.tq", nullptr);
        auto circuit = rig::make("belvotrix_player", false, tree);
        ASSERT_NE(circuit, nullptr);
        rig::prepare(*circuit, rate);
        EXPECT_EQ(circuit->getParameter("cCloneName").toString(), "Basic 100");
        auto p = dt::runner(*circuit, "In", nullptr).run(x, true).left;
        const double playerDb = 20 * std::log10(rmsOf(p));
        // its level follows its own controls and cabinet switch: the sound is compared at the module's level
        const double toModule = rmsOf(a) / std::max(rmsOf(p), 1e-12);
        for (auto& v : p)
            v = float(v * toModule);
        const double playerError = spectralError(a, p);
        std::vector<float> plain(x.size());
        const double g = rmsOf(a) / std::max(rmsOf(x), 1e-12);
        for (size_t i = 0; i < x.size(); ++i)
            plain[i] = float(g * x[i]);
        const double error = spectralError(a, y), baseline = spectralError(a, plain);
        // the shipped player module at its defaults, in an engine as the plug-in plays it: the clone as
        // the companion's player plays it (its cabinet switch on the clone's own cabinet, master 0 dB)
        moduleAmp shipped("Belvotrix Player.sa", 512);
        ASSERT_TRUE(shipped.loaded);
        EXPECT_TRUE(shipped.messages.isEmpty()) << shipped.messages.joinIntoString("\n");
        const double shippedDb = 20 * std::log10(rmsOf(shipped.play(x)));
        std::printf(
            "guitar at %g dB RMS: module %.1f dB RMS, clone %.1f dB RMS, spectral error %.3f (the input "
            "at the module's level: %.3f); clone player circuit %.1f dB RMS, spectral error %.3f; player "
            "module at its defaults %.1f dB RMS\n",
            levelDb, 20 * std::log10(rmsOf(a)), 20 * std::log10(rmsOf(y)), error, baseline, playerDb, playerError,
            shippedDb);
        // before, the clone without its cabinet (position 2, 8.3 dB louder than with it) at a master of
        // -6 dB: 2.6-3.2 dB above the amplifier it was captured from
        EXPECT_NEAR(shippedDb, 20 * std::log10(rmsOf(y)), 0.1) << levelDb << ": the player module at its defaults";
        EXPECT_NEAR(shippedDb, 20 * std::log10(rmsOf(a)), 1.0) << levelDb << ": a clone at its captured level";
        // measured 0.149, 0.099 and 0.108 for seeds 1, 2, 3 and 5 and the full settings alike (inputs at
        // the module's level: 0.225, 0.243, 0.245; the clone player circuit: 0.110, 0.093, 0.110)
        EXPECT_LT(error, 0.3) << levelDb;
        EXPECT_LT(error, baseline) << "the clone is closer to the module than its input brought to the same level";
        EXPECT_NEAR(20 * std::log10(rmsOf(y)), 20 * std::log10(rmsOf(a)), 3.0) << levelDb;
        EXPECT_LT(playerError, 0.3) << levelDb;
        EXPECT_LT(playerError, baseline) << levelDb;
    }
    // Loud output, as the capture's loudest stages give: both players at a master of +9 dB, so that
    // the clone's peaks pass the engine's output limiter's ceiling (0.75). The player module plays
    // quieter than the companion's engine only by what the limiter takes off: below the ceiling the
    // two agree (a gain stage would show there), above it the module's peaks stay at the ceiling.
    player.model->settings.masterDb = 9;
    player.model->applySettings(false);
    for (const double levelDb : { -30.0, -20.0, -6.0, -3.0 })
    {
        std::vector<float> x(96000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(std::pow(10.0, levelDb / 20) * std::sin(2 * M_PI * 200.0 * double(i) / rate));
        int32_t status = statusModelPlaying;
        const auto y = playClone(x, status);
        moduleAmp shipped("Belvotrix Player.sa", 512);
        ASSERT_NE(shipped.module(), nullptr);
        shipped.module()->setCircuitParameter("fMaster", 9.0);
        const auto p = shipped.play(x);
        float peakY = 0, peakP = 0;
        for (size_t i = x.size() / 2; i < x.size(); ++i)
        {
            peakY = std::max(peakY, std::fabs(y[i]));
            peakP = std::max(peakP, std::fabs(p[i]));
        }
        const double difference = 20 * std::log10(rmsOf(p) / std::max(rmsOf(y), 1e-12));
        std::printf(
            "sine at %g dBFS, master +9 dB: companion's engine peak %.3f, player module peak %.3f, %+.2f dB "
            "against the companion, the engine's limiter at %.3f at least\n",
            levelDb, double(peakY), double(peakP), difference, double(shipped.leastLimiterGain));
        if (peakY < 0.7f)
        {
            EXPECT_EQ(shipped.leastLimiterGain, 1.0f) << levelDb;
            EXPECT_NEAR(difference, 0.0, 0.1) << levelDb;
        }
        else
        {
            EXPECT_LT(shipped.leastLimiterGain, 1.0f) << levelDb;
            EXPECT_LT(peakP, 0.77f) << levelDb << ": the module's peaks held at the limiter's ceiling";
            EXPECT_NEAR(difference, 20 * std::log10(double(peakP) / double(peakY)), 1.0) << levelDb;
        }
    }
    setClonePlayerSource({});
    folder.deleteRecursively();
}
