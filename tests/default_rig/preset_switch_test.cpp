#include "tests/default_rig/rig_fixture.h"
#include "common/engine/jParamThread.h"
#include "common/engine/engineLocks.h"
#include "common/engine/jcModule.h"
#include "common/engine/presetcompose.h"
#include "common/processor/catalogueModuleSource.h"
#include "tests/support/engine_settle.h"
#include "tests/support/offline_render.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

// A factory preset picked while the audio thread plays a held note: the output glides
// to silence before the load's silent blocks and back after them, without a click, and
// the new preset resumes at its steady level.
using namespace rigtest;

namespace
{
constexpr int switchBlock = 128;
constexpr double toneHz = 196.0, toneLevel = 0.25;   // a held G3 at -12 dBFS

float toneAt(long n)
{
    return (float) (toneLevel * std::sin(2.0 * M_PI * toneHz * (double) n / rate));
}

void settleParameters(rigEngine& e)
{
    waitUntilSettled(*e);
}

const factoryPreset* findPreset(const std::vector<factoryPreset>& bank, const juce::String& name)
{
    for (const auto& p : bank)
        if (p.name == name)
            return &p;
    return nullptr;
}

// The preset alone on the held note, after a second of it: its peak and its largest
// step from one sample to the next.
struct steadyLevel
{
    double peak = 0.0, step = 0.0;
};

steadyLevel steadyOf(const factoryPreset& p)
{
    rigEngine e(switchBlock);
    steadyLevel s;
    if (! restorePresetState(*e, p.data, true, "Factory.sa", p.id))
        return s;
    settleParameters(e);
    std::vector<float> tone((size_t) (2.0 * rate) / switchBlock * switchBlock);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = toneAt((long) n);
    const auto t = e.play(tone, 1.0);
    for (size_t n = tone.size() - (size_t) rate; n < t.samples.size(); ++n)
    {
        s.peak = std::max(s.peak, (double) std::abs(t.samples[n]));
        s.step = std::max(s.step, (double) std::abs(t.samples[n] - t.samples[n - 1]));
    }
    return s;
}

// The preset alone meeting the held note at sample `from`, as a switch resumes it there: fresh
// modules, the engine's input and output fading in after an operation's silent block, and its
// steepest step over the next 50 ms. A chain that starts mid-note starts steeper than it plays
// later on; that start is its own, not a click of the switch.
double freshStartStep(const factoryPreset& p, long from)
{
    rigEngine e(switchBlock);
    if (! restorePresetState(*e, p.data, true, "Factory.sa", p.id))
        return 0.0;
    settleParameters(e);
    std::vector<float> l(switchBlock, 0.0f), r(switchBlock, 0.0f);
    float* channels[] = { l.data(), r.data() };
    {
        engineOperation op(e->getLocks());
        e->processEngineBlock(channels, switchBlock);
    }
    double step = 0.0;
    float last = 0.0f;
    for (long n = from; n < from + (long) (0.05 * rate); n += switchBlock)
    {
        for (int i = 0; i < switchBlock; ++i)
            l[(size_t) i] = r[(size_t) i] = toneAt(n + i);
        e->processEngineBlock(channels, switchBlock);
        for (const float y : l)
        {
            step = std::max(step, (double) std::abs(y - last));
            last = y;
        }
    }
    return step;
}

// The host's audio thread: the held note in blocks, paced near real time, the left
// output kept (bounded) until stopped.
struct hostAudio
{
    explicit hostAudio(jcEngine& e) : engine(e)
    {
        out.reserve((size_t) (120.0 * rate));
        worker = std::thread([this] { run(); });
    }
    ~hostAudio() { stop(); }
    void stop()
    {
        running = false;
        if (worker.joinable())
            worker.join();
    }
    void waitFor(double seconds)
    {
        const long target = played.load() + (long) (seconds * rate);
        while (played.load() < target && running)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void run()
    {
        std::vector<float> l(switchBlock), r(switchBlock);
        float* channels[] = { l.data(), r.data() };
        const auto period = std::chrono::microseconds((long) (1e6 * switchBlock / rate));
        auto due = std::chrono::steady_clock::now();
        long n = 0;
        while (running && out.size() + switchBlock <= out.capacity())
        {
            for (int i = 0; i < switchBlock; ++i)
                l[(size_t) i] = r[(size_t) i] = toneAt(n + i);
            engine.processEngineBlock(channels, switchBlock);
            out.insert(out.end(), l.begin(), l.end());
            n += switchBlock;
            played = n;
            due += period;
            std::this_thread::sleep_until(due);
        }
        running = false;
    }
    jcEngine& engine;
    std::vector<float> out;
    std::atomic<long> played { 0 };
    std::atomic<bool> running { true };
    std::thread worker;
};

struct switchCase
{
    const char *from, *to;
};

void PrintTo(const switchCase& c, std::ostream* os)
{
    *os << c.from << " -> " << c.to;
}

class PresetSwitch : public ::testing::TestWithParam<switchCase>
{
};
}   // namespace

TEST_P(PresetSwitch, FadesAroundTheLoadAndResumesAtTheSteadyLevel)
{
    const auto bank = factoryPresets();
    const auto* from = findPreset(bank, GetParam().from);
    const auto* to = findPreset(bank, GetParam().to);
    ASSERT_NE(from, nullptr) << GetParam().from << " is not in the factory bank";
    ASSERT_NE(to, nullptr) << GetParam().to << " is not in the factory bank";
    const auto before = steadyOf(*from), after = steadyOf(*to);
    ASSERT_GT(before.peak, 0.01) << GetParam().from << " is silent";
    ASSERT_GT(after.peak, 0.01) << GetParam().to << " is silent";

    rigEngine e(switchBlock);
    ASSERT_TRUE(restorePresetState(*e, from->data, true, "Factory.sa", from->id));
    settleParameters(e);
    hostAudio audio(*e);
    audio.waitFor(0.5);
    ASSERT_TRUE(restorePresetState(*e, to->data, true, "Factory.sa", to->id));
    settleParameters(e);
    audio.waitFor(0.5);
    audio.stop();
    const auto& y = audio.out;

    // where the new preset resumed: the end of the first silent block after the note's onset
    long resumedAt = -1;
    for (long n = (long) (0.25 * rate); n + switchBlock < (long) y.size() && resumedAt < 0; ++n)
        if (y[(size_t) n] == 0.0f
            && std::all_of(y.begin() + n, y.begin() + n + switchBlock, [](float v) { return v == 0.0f; }))
        {
            resumedAt = n;
            while (resumedAt < (long) y.size() && y[(size_t) resumedAt] == 0.0f)
                ++resumedAt;
        }
    const double freshStart = resumedAt >= 0 ? freshStartStep(*to, resumedAt) : 0.0;
    // A fade takes "a few" ms: at least 2 ms, so a step is at most the steepest of either preset
    // (playing on, or the new one starting on the note) plus the larger peak over 2 ms of samples.
    // A quarter over that steepest step covers the new chain settling as it starts on a slow
    // machine (a switch on the sanitizer build stepped 1.15x the new preset's steepest); a click
    // is a step several times the signal's own. A guard, not a goal.
    const double fadeStep = std::max(before.peak, after.peak) / (0.002 * rate);
    const double allowedStep = 1.25 * std::max({ before.step, after.step, freshStart }) + fadeStep;
    double largest = 0.0;
    for (long n = (long) (0.25 * rate); n < (long) y.size(); ++n)
        largest = std::max(largest, (double) std::abs(y[(size_t) n] - y[(size_t) n - 1]));
    std::cout << "steepest steps: " << before.step << " playing on, " << after.step << " after, " << freshStart
              << " starting on the note; allowed " << allowedStep << ", the switch's " << largest << "\n";
    const long edge = (long) (0.001 * rate), settle = (long) (0.010 * rate);
    int silences = 0;
    // from a quarter second in: the note's own onset is no part of the switch
    for (long n = (long) (0.25 * rate); n < (long) y.size(); ++n)
    {
        const double step = std::abs((double) y[(size_t) n] - y[(size_t) n - 1]);
        ASSERT_LE(step, allowedStep) << "a click at " << (double) n / rate << " s";
        // a silent stretch (at least one whole block of exact zeros) begins at n
        if (y[(size_t) n] != 0.0f || y[(size_t) n - 1] == 0.0f)
            continue;
        long end = n;
        while (end < (long) y.size() && y[(size_t) end] == 0.0f)
            ++end;
        if (end - n < switchBlock)
            continue;
        const auto& level = silences == 0 ? before : after;
        ++silences;
        // the last millisecond before it, at most a fifth of the way up a 5 ms fade
        double last = 0.0;
        for (long k = std::max(0L, n - edge); k < n; ++k)
            last = std::max(last, (double) std::abs(y[(size_t) k]));
        EXPECT_LE(last, 0.4 * level.peak) << "cut off at " << (double) n / rate << " s";
        if (end >= (long) y.size())
            break;
        // the first millisecond after it, and the first 10 ms at the steady level
        double first = 0.0, resumed = 0.0;
        for (long k = end; k < std::min((long) y.size(), end + settle); ++k)
        {
            const double v = std::abs(y[(size_t) k]);
            resumed = std::max(resumed, v);
            if (k < end + edge)
                first = std::max(first, v);
        }
        std::cout << "silent " << (double) (end - n) / rate << " s from " << (double) n / rate << " s; last ms "
                  << last / level.peak << ", first ms " << first / after.peak << ", first 10 ms "
                  << resumed / after.peak << " x the steady peak\n";
        EXPECT_LE(first, 0.4 * after.peak) << "cut in at " << (double) end / rate << " s";
        EXPECT_LE(resumed, 1.5 * after.peak)
            << "resumed at " << resumed / after.peak << " x the steady peak, at " << (double) end / rate << " s";
        n = end;
    }
    EXPECT_GE(silences, 1) << "the load ran without a silent block";
    double tail = 0.0;
    for (size_t k = y.size() - std::min(y.size(), (size_t) settle); k < y.size(); ++k)
        tail = std::max(tail, (double) std::abs(y[k]));
    EXPECT_GT(tail, 0.1 * after.peak) << "not playing at the end";
}

INSTANTIATE_TEST_SUITE_P(FactoryPresets, PresetSwitch,
                         ::testing::Values(switchCase { "F30 Top Boost", "KR77 Lead" },
                                           switchCase { "F30 Top Boost", "Demon" },
                                           switchCase { "KR77 Plus Clean", "Dorid Lead" },
                                           switchCase { "Dorid Lead", "Bass 4x10 Bass" }),
                         [](const ::testing::TestParamInfo<switchCase>& info) {
                             return (juce::String(info.param.from) + "_to_" + juce::String(info.param.to))
                                 .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
                                 .toStdString();
                         });

// A preset sounds the same whichever way it is loaded: composed into a running engine (the rig,
// the standalone's preset switch), composed before the engine is prepared (a plug-in's state
// before the host's prepare) or prepared once more after it played (a rate or block change).
// A supply finds its loads from its stages' operating points, which hang on its rails: a first
// preparation that took them at unloaded rails played Flathill Dual 2 to 9 dB softer than any later one.
namespace
{
enum class loadPath
{
    composedIntoPrepared,
    composedBeforePrepare,
    preparedAgain
};

// Every supply of the engine's modules on a mains `factor` off its reference voltage; false when
// the chain has none.
bool scaleSupplies(jcEngine& e, double factor)
{
    bool found = false;
    for (int chain = 0; chain < 2; ++chain)
        for (auto* m : e.getActiveModules(chain))
            for (auto* c : m->getCircuits())
                if (c->getTypeName().startsWith("powersupply") && c->getParameters().hasProperty("fReferenceVolt"))
                {
                    const double volts = c->getParameters()["fReferenceVolt"];
                    c->setParameter("fReferenceVolt", volts * factor, false, true);
                    found = true;
                }
    return found;
}

double presetLevelDb(const factoryPreset& p, loadPath path, const std::vector<float>& input, double supplyFactor = 1.0)
{
    constexpr int block = 128;
    rigEngine e(block);
    if (path == loadPath::composedBeforePrepare)
    {
        // a fresh engine, as a host makes it, the state restored before its first prepare
        jcEngineConfig cfg;
        cfg.startThreads = true;
        cfg.readOptionsFile = false;
        e.engine = std::make_unique<jcEngine>(cfg);
        static catalogueModuleSource source;
        e->setModuleSource(&source);
    }
    if (! restorePresetState(*e, p.data, true, "Factory.sa", p.id) || ! waitUntilSettled(*e))
        return -200.0;
    if (path != loadPath::composedIntoPrepared)
    {
        if (supplyFactor != 1.0 && ! scaleSupplies(*e, supplyFactor))
            return -200.0;
        e->setAudioRunning(true);
        e->setSampleRate((float) rate);
        e->setMaximumBlockSize(block);
        e->prepareEngine();
        if (! waitUntilSettled(*e))
            return -200.0;
    }
    renderAsBounce(*e);
    return dB(e.play(input, 2.0).rms);
}

// A test's name for a preset's: its letters and digits.
std::string presetTestName(const ::testing::TestParamInfo<const char*>& info)
{
    return juce::String(info.param)
        .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
        .toStdString();
}

class PresetReprepare : public ::testing::TestWithParam<const char*>
{
};

// A mains a part in a thousand off moves every rail by a part in a thousand, and a real amp plays
// on unchanged. Flathill Dual's sagged power stage was fitted on the knots of its unsagged curve,
// which end before the sagged one bends, so millivolts of rail moved it by 2 to 3 dB. A goal, not
// fitted to today's output (which moves under 0.03 dB).
class PresetOnAnotherMains : public ::testing::TestWithParam<const char*>
{
};
}   // namespace

TEST_P(PresetReprepare, PlaysAtOneLevelWhicheverWayItIsLoaded)
{
    const auto bank = factoryPresets();
    const auto* p = findPreset(bank, GetParam());
    ASSERT_NE(p, nullptr) << GetParam() << " is not in the factory bank";
    const auto input = guitarDi(4.0, -6.0);
    const double composed = presetLevelDb(*p, loadPath::composedIntoPrepared, input);
    const double before = presetLevelDb(*p, loadPath::composedBeforePrepare, input);
    const double again = presetLevelDb(*p, loadPath::preparedAgain, input);
    std::cout << GetParam() << ": composed into a prepared engine " << composed << " dBFS, before its prepare "
              << before << ", prepared again " << again << "\n";
    ASSERT_GT(composed, -60.0) << "silent";
    EXPECT_NEAR(before, composed, 0.1);
    EXPECT_NEAR(again, composed, 0.1);
}

INSTANTIATE_TEST_SUITE_P(FactoryPresets, PresetReprepare,
                         ::testing::Values("Flathill Dual", "Flathill Dual Lead", "KR77 Lead", "Cindral Plexi", "Demon",
                                           "Bass 4x10 Bass"),
                         presetTestName);

TEST_P(PresetOnAnotherMains, PlaysWithinAThirdOfADecibel)
{
    const auto bank = factoryPresets();
    const auto* p = findPreset(bank, GetParam());
    ASSERT_NE(p, nullptr) << GetParam() << " is not in the factory bank";
    const auto input = guitarDi(4.0, -6.0);
    const double nominal = presetLevelDb(*p, loadPath::preparedAgain, input);
    ASSERT_GT(nominal, -60.0) << "silent";
    for (const double factor : { 0.999, 1.001 })
    {
        const double level = presetLevelDb(*p, loadPath::preparedAgain, input, factor);
        std::cout << GetParam() << ": mains x" << factor << " " << level - nominal << " dB\n";
        ASSERT_GT(level, -60.0) << "no supply to move, or silent on mains x" << factor;
        EXPECT_NEAR(level, nominal, 0.3) << "mains x" << factor;
    }
}

INSTANTIATE_TEST_SUITE_P(FactoryPresets, PresetOnAnotherMains,
                         ::testing::Values("Flathill Dual", "Flathill Dual Lead", "Cindral Plexi", "KR77 Lead"),
                         presetTestName);
