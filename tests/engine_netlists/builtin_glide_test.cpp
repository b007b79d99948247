#include "tests/engine_netlists/module_play.h"
#include "tests/support/buildpath.h"
#include "tests/support/archive_module_source.h"
#include "tests/support/attention_capture.h"
#include "tests/support/own_shared_folder.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/circuiteditor/programcircuit.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jcEngine.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

// Every module the build ships, each knob of its face moved while a plucked string plays:
// glided over 2 s, glided over 50 ms and stepped every 100 ms, against the same string with
// the knob held at the ends and the middle of the travel. A knob that moves adds no buzz
// above 12 kHz, no step larger than the held takes', nothing unbounded. A knob that moves a
// delay time is held along its whole travel and moved on a steady tone as well.
#ifndef TW_BUILT_MODULES_DIR
#error "TW_BUILT_MODULES_DIR names the build's modules folder"
#endif

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int takeSamples = 2 * (int) rate;   // four plucks
constexpr int settleSamples = (int) rate;     // the netlist stages glide over 0.9 s
constexpr int pluckPeriod = (int) rate / 2;

// A knob of the module's face (gui_pedal.xml): its name and the part of its travel moved.
struct faceKnob
{
    juce::String name;
    double low, high;
};

std::vector<faceKnob> faceKnobsOf(jSimpleArchive& archive)
{
    std::vector<faceKnob> knobs;
    if (auto xml = archive.loadXml("gui_pedal.xml"))
        for (auto* k : xml->getChildWithTagNameIterator("jControlFilmstrip"))
        {
            const double from = k->getDoubleAttribute("fMin", 0.0), to = k->getDoubleAttribute("fMax", 1.0);
            // the ends of the travel aside: a level at its very bottom is silence, which shows no click
            knobs.push_back({ k->getStringAttribute("MapName"), from + 0.2 * (to - from), from + 0.8 * (to - from) });
        }
    return knobs;
}

// A plucked string (decaying harmonics of 110 Hz struck every half second) at -20 dBFS RMS.
std::vector<float> pluckedString()
{
    std::vector<float> v((size_t) pluckPeriod);
    double sum = 0.0;
    for (int i = 0; i < pluckPeriod; ++i)
    {
        const double t = (double) i / rate;
        double s = 0.0;
        for (int h = 1; h <= 8; ++h)
            s += std::sin(2.0 * juce::MathConstants<double>::pi * 110.0 * h * t + h) * std::exp(-t * (3.0 + h)) / h;
        v[(size_t) i] = (float) s;
        sum += s * s;
    }
    const double scale = 0.1 / std::sqrt(sum / pluckPeriod);
    for (auto& x : v)
        x = (float) (x * scale);
    return v;
}

// What a take measures: energy above 12 kHz, the largest sample-to-sample step against the
// level around it, the peak.
struct measures
{
    double highEnergy = 0.0, largestStep = 0.0, peak = 0.0;
    bool finite = true;
};

// Knobs whose circuits take a new value at once by their design: a step of such a knob
// lands as a step of the sound, so only its glides are held to the bounds.
struct noGlide
{
    const char* module;
    const char* knob;
    const char* why;
    bool fastGlidesToo = false;   // a 50 ms glide is a stair of such steps, heard as one
};
const noGlide atOnce[] = {
    { "JC120H Combo Amp.sa", "Volume", "volume and treble bleed take the new target at the next control tick" },
    { "JC120H Combo Amp.sa", "Treble", "the tone filters take the new target at the next control tick" },
    { "JC120H Combo Amp.sa", "Bass", "the tone filters take the new target at the next control tick" },
    { "Noise Gate.sa", "Threshold", "the gate opens at once when the envelope reaches the threshold" },
    { "Reso Delay.sa", "Mix", "dry, wet and the pre-delay feed take a new mix at the next control tick" },
    { "Zyl Modulated Filter.sa", "Depth", "the LFO depth is a target taken at the next control tick" },
    { "Vizizuzezo RingMod.sa", "Rate", "the carrier rate is a target taken at the next control tick", true },
};

// The row of a table of knobs (each row names its module and knob) for this knob, or null.
template <typename Row, size_t N>
const Row* rowFor(const Row (&table)[N], const juce::String& module, const juce::String& knob)
{
    for (const auto& r : table)
        if (module == r.module && knob == r.knob)
            return &r;
    return nullptr;
}

// Knobs that move a delay time. Held, each setting puts the echo of an attack at its own place
// in the string's half-second cycle: loud where the dry note still rings, standing out where it
// has died away. A glide passes every landing, so its held takes are spread along the whole
// travel. The attacks' own steps then hide a jump of the reader, so a steady tone, whose held
// takes have no steps, is played as well: on it a reader that jumps stands far out.
struct delayTime
{
    const char* module;
    const char* knob;
    const char* why;
};
const delayTime delayTimes[] = {
    { "Dynamic Delay.sa", "Time", "the reader crossfades from tap to tap over 0.2 s" },
    { "ZYL Delay.sa", "Time", "the reader crossfades from tap to tap" },
};
constexpr int toneWarmUp = 10 * (int) rate;
constexpr int heldAlongTravel = 48;   // takes spaced ~1/48 of the travel, echoes ~30 ms apart on a 4 s knob

// A steady 440 Hz sine (220 whole cycles in the string's period, so it repeats seamlessly) at
// the string's level.
std::vector<float> steadyTone()
{
    std::vector<float> v((size_t) pluckPeriod);
    for (int i = 0; i < pluckPeriod; ++i)
        v[(size_t) i] =
            (float) (0.1 * std::sqrt(2.0) * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
    return v;
}

class GlideModule : public moduleplay::shippedArchiveTest
{
protected:
    void TearDown() override
    {
        // the engine goes before the shared folder it may write to
        module = nullptr;
        engine.reset();
        shared.reset();
    }

    // Sends a value and waits until the parameter thread holds no work for the module.
    void send(const juce::String& name, double value) { moduleplay::sendAndWait(*engine, *module, name, value); }

    // Plays `samples` of the string in blocks of 64; `control(n)` may send a value before the
    // block that starts at sample n. Measures from sample `from` on.
    template <typename F>
    measures play(int samples, int from, F&& control)
    {
        std::vector<float> left(block), right(block);
        float* channels[] = { left.data(), right.data() };
        measures m;
        moduleplay::highPass12k hp[2];
        std::vector<float> kept[2];
        for (int start = 0; start < samples; start += block)
        {
            control(start - from);
            for (int n = 0; n < block; ++n)
                left[(size_t) n] = right[(size_t) n] = (*input)[(size_t) ((start + n) % pluckPeriod)];
            engine->processEngineBlock(channels, block);
            for (int n = 0; n < block; ++n)
            {
                const double y[2] = { left[(size_t) n], right[(size_t) n] };
                for (int c = 0; c < 2; ++c)
                {
                    m.finite = m.finite && std::isfinite(y[c]);
                    const double h = hp[c].process(y[c]);
                    if (start + n >= from)
                    {
                        m.highEnergy += h * h;
                        m.peak = std::max(m.peak, std::abs(y[c]));
                        kept[c].push_back((float) y[c]);
                    }
                }
            }
            if (! m.finite)
                break;
        }
        if (m.finite)
            m.largestStep =
                std::max(moduleplay::largestRelativeStep(kept[0]), moduleplay::largestRelativeStep(kept[1]));
        return m;
    }

    measures held(const faceKnob& k, double value)
    {
        send(k.name, value);
        return play(settleSamples + takeSamples, settleSamples, [](int) {});
    }

    // Starts at `low` (settled), then runs `valueAt(n)` for each block of the take.
    template <typename F>
    measures moved(const faceKnob& k, F&& valueAt)
    {
        send(k.name, k.low);
        double last = k.low;
        return play(settleSamples + takeSamples, settleSamples, [&](int n) {
            if (n < 0)
                return;
            const double v = valueAt(n);
            if (v != last)
                module->handleGuiMessage(k.name, v, false);
            last = v;
        });
    }

    std::unique_ptr<jcEngine> engine;
    jcModule* module = nullptr;
    std::vector<float> signal = pluckedString(), tone = steadyTone();
    const std::vector<float>* input = &signal;   // what the takes play
};

TEST_P(GlideModule, AKnobThatMovesAddsNoBuzzNoClickAndNoBlowUp)
{
    archiveModuleSource source;
    auto inserted = moduleplay::insertArchive(source, juce::File(TW_BUILT_MODULES_DIR).getChildFile(GetParam()), block);
    engine = std::move(inserted.engine);
    module = inserted.module;
    ASSERT_TRUE(inserted.problem.isEmpty()) << inserted.problem;
    jSimpleArchive archive(source.file.getFullPathName());
    // a circuit program plays as its author compiled it
    for (auto* circuit : module->getCircuits())
        if (circuit->getTypeName() == "c_program")
        {
            ASSERT_EQ(compileCircuitProgram(*circuit), "Compilation successful!");
        }

    const auto knobs = faceKnobsOf(archive);
    // a row of the table names a knob the module's face has
    for (const auto& r : atOnce)
        if (GetParam() == r.module)
        {
            EXPECT_TRUE(std::any_of(knobs.begin(), knobs.end(), [&](const faceKnob& k) { return k.name == r.knob; }))
                << r.knob << " (" << r.why << ") is no knob of the face";
        }
    for (const auto& r : delayTimes)
        if (GetParam() == r.module)
        {
            EXPECT_TRUE(std::any_of(knobs.begin(), knobs.end(), [&](const faceKnob& k) { return k.name == r.knob; }))
                << r.knob << " (a delay time) is no knob of the face";
        }
    struct take
    {
        const char* how;
        measures m;
        bool stepped = false;
        bool fast = false;
    };
    for (const auto& k : knobs)
    {
        const double middle = 0.5 * (k.low + k.high);
        const auto along = [&](double t) { return k.low + (k.high - k.low) * std::clamp(t, 0.0, 1.0); };
        const auto* time = rowFor(delayTimes, GetParam(), k.name);
        std::vector<double> heldAt = { k.low, middle, k.high };
        if (time != nullptr)
            for (int i = 1; i < heldAlongTravel; ++i)
                if (2 * i != heldAlongTravel)
                    heldAt.push_back(along((double) i / heldAlongTravel));
        double highEnergy = 0.0, largestStep = 0.0, peak = 0.0;
        for (const double v : heldAt)
        {
            const auto s = held(k, v);
            ASSERT_TRUE(s.finite) << k.name << " held at " << v;
            highEnergy = std::max(highEnergy, s.highEnergy);
            largestStep = std::max(largestStep, s.largestStep);
            peak = std::max(peak, s.peak);
        }
        const auto movedTakes = [&]() -> std::vector<take> {
            return {
                { "glided over 2 s", moved(k, [&](int n) { return along((double) n / takeSamples); }) },
                // up over 50 ms at each pluck's start, down over 50 ms half way through it
                { "glided over 50 ms",
                  moved(k,
                        [&](int n) {
                            const int at = n % pluckPeriod, half = pluckPeriod / 2;
                            const double fast = 0.05 * rate;
                            return at < half ? along(at / fast) : along(1.0 - (at - half) / fast);
                        }),
                  false, true },
                { "stepped every 100 ms",
                  moved(k, [&](int n) { return (n / (int) (0.1 * rate)) % 2 == 0 ? k.high : k.low; }), true },
            };
        };
        const auto takes = movedTakes();
        if (time != nullptr)
        {
            // the reader on a steady tone: moved as the string was, against the tone held
            input = &tone;
            // until the string's last echoes have left the lines
            send(k.name, k.low);
            play(toneWarmUp, toneWarmUp, [](int) {});
            double toneStep = 0.0;
            for (const double v : { k.low, middle, k.high })
            {
                const auto s = held(k, v);
                ASSERT_TRUE(s.finite) << k.name << " held on the tone at " << v;
                toneStep = std::max(toneStep, s.largestStep);
            }
            for (const auto& t : movedTakes())
            {
                ASSERT_TRUE(t.m.finite) << k.name << " " << t.how << " on the tone";
                EXPECT_LE(t.m.largestStep, 1.5 * toneStep)
                    << k.name << " " << t.how << " on a steady tone (" << time->why << "): a jump, largest step "
                    << t.m.largestStep << " of the level around it against " << toneStep << " held";
            }
            input = &signal;
        }
        // Buzz: more than 10 dB above the held takes' energy above 12 kHz (or above a floor
        // at -100 dBFS RMS over the take, where the held takes have next to none).
        const double floorEnergy = 1e-10 * 2.0 * takeSamples;
        const double buzzBound = std::max(highEnergy, floorEnergy) * 10.0;
        // Click: a step against its surroundings 1.5 times the held takes' largest. The string
        // repeats every half second, so the held takes have met every attack the moving ones
        // meet (for a delay time, every place an echo lands); a glided knob plays settings
        // between the held ones, and the clicks heard stand 2 times and more above the held
        // takes' largest.
        const double stepBound = 1.5 * largestStep;
        const auto* steps = rowFor(atOnce, GetParam(), k.name);
        for (const auto& t : takes)
        {
            const auto& m = t.m;
            ASSERT_TRUE(m.finite) << k.name << " " << t.how;
            EXPECT_LE(m.peak, 4.0 * std::max(peak, 1e-5))
                << k.name << " " << t.how << ": peak " << m.peak << " against " << peak << " held";
            if (steps != nullptr && (t.stepped || (t.fast && steps->fastGlidesToo)))
                continue;
            EXPECT_LE(m.highEnergy, buzzBound)
                << k.name << " " << t.how << ": buzz above 12 kHz, "
                << 10.0 * std::log10(m.highEnergy / std::max(highEnergy, floorEnergy)) << " dB over the held takes";
            EXPECT_LE(m.largestStep, stepBound) << k.name << " " << t.how << ": a click, largest step " << m.largestStep
                                                << " of the level around it against " << largestStep << " held";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}

std::vector<juce::String> shippedModules()
{
    std::vector<juce::String> names;
    for (const auto& f : juce::File(TW_BUILT_MODULES_DIR).findChildFiles(juce::File::findFiles, false, "*.sa"))
        names.push_back(f.getFileName());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    SharedFolder, GlideModule, ::testing::ValuesIn(shippedModules()),
    [](const ::testing::TestParamInfo<juce::String>& info) {
        return info.param.upToLastOccurrenceOf(".", false, false).removeCharacters(" ").toStdString();
    });
}   // namespace
