#pragma once
#include <gtest/gtest.h>
#include "tests/support/simulator_helper.h"
#include "tests/modules/module_fixture.h"
#include "tests/support/ngspice_reference.h"
#include "common/circuits/standard_digital.h"
#include "common/engine/engineModuleSource.h"
#include "common/engine/jcEngine.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/spice/spicecircuit.h"
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Modules of netlist circuits inside a running engine, played block by block the way the
// audio thread plays them (under the engine's processing lock), while the parameter thread
// applies deferred knob turns and switch changes in between.
namespace netlistmodules
{
constexpr double rate = 96000.0;
constexpr int blockSize = 256;
constexpr int window = 24000;   // a quarter second: whole periods of every test frequency

// A deferring circuit that only remembers the last value it was given. The parameter thread
// applies changes in order, so once it has seen a value every change queued before it is done.
template <typename T>
class sentinel_circuit : public standard_digital<T>
{
public:
    sentinel_circuit(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                     jcModule* module)
        : standard_digital<T>(typeName, id, parameters, archive, module)
    {
        this->inputs[0].name = "In";
        this->outputs[0].name = "Out";
    }
    void updateFromParameters() override {}
    processFunction getProcessFunction(bool) override
    {
        return makeProcessFunction<sentinel_circuit, &sentinel_circuit::process>(this);
    }
    bool defersParameterChanges() override { return true; }
    bool parameterChanged(const juce::String& name, const juce::var& value) override
    {
        if (name == "iMark")
            seen = (int) value;
        return false;
    }
    void process() { this->outputs[0].set(this->inputs[0].left(), this->inputs[0].right()); }

    std::atomic<int> seen { -1 };
};

inline void registerSentinel()
{
    registerAllCircuitTypes();
    auto& registry = circuitRegistry::instance();
    if (registry.find("netlist_module_sentinel") == nullptr)
        registry.add(makeCircuitRegistration("netlist_module_sentinel", &createCircuitOf<sentinel_circuit<float>>,
                                             &createCircuitOf<sentinel_circuit<double>>,
                                             [](juce::String&, juce::String&, juce::String&, juce::String& v) { v = "140618"; }));
}

// One stage of a chain from the module input to the module output: InA in, outputPin out.
struct chainStage
{
    chainStage(const char* t, const char* map = "", const char* out = "OutA") : type(t), parameterMap(map), outputPin(out) {}
    juce::String type;
    juce::String parameterMap;   // attributes of the circuit's <parametermap>, may be empty
    juce::String outputPin;
};

// The module network of a chain; stage i gets SUID i + 2 and is circuit i + 1 of the module.
// A sentinel hangs off the input, outside the signal path, mapped to "Mark".
inline juce::String chainNetwork(const std::vector<chainStage>& stages, bool doublePrecision = false)
{
    juce::String xml = circuitXml("moduleinput", 1, "MODULEINPUT=\"n0\"");
    int suid = 2;
    for (size_t i = 0; i < stages.size(); ++i, ++suid)
    {
        const auto& s = stages[i];
        const juce::String in = "n" + juce::String((int) i), out = "n" + juce::String((int) i + 1);
        const juce::String children = s.parameterMap.isEmpty() ? juce::String() : "<parametermap " + s.parameterMap + "/>";
        xml += circuitXml(s.type, suid, "InA=\"" + in + "\" " + s.outputPin + "=\"" + out + "\"",
                          doublePrecision ? "bIs64bit=\"true\"" : "", children);
    }
    xml += circuitXml("moduleoutput", suid++, "MODULEOUTPUT=\"n" + juce::String((int) stages.size()) + "\"");
    xml += circuitXml("netlist_module_sentinel", 99, "In=\"n0\" Out=\"unused\"", {}, "<parametermap iMark=\"Mark\"/>");
    return xml;
}

// Stored values of the chain's stage `stage` (SUID stage + 2) in a module state tree.
inline juce::ValueTree withStageValues(juce::ValueTree state, int stage,
                                       std::initializer_list<std::pair<const char*, juce::var>> values)
{
    juce::ValueTree node("circuit");
    node.setProperty("suid", stage + 2, nullptr);
    for (const auto& [name, value] : values)
        node.setProperty(name, value, nullptr);
    state.appendChild(node, nullptr);
    return state;
}

inline std::function<float(int)> sine(double hz, double amplitude)
{
    return [=](int n) { return (float) (amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * hz * n / rate)); };
}

class harness
{
public:
    harness()
    {
        useSimulatorHelper();
        installSpiceAnalyses();
        registerSentinel();
        jcEngineConfig cfg;
        cfg.startThreads = true;
        cfg.readOptionsFile = false;
        cfg.createReverb = false;
        engine = std::make_unique<jcEngine>(cfg);
        engine->setAudioRunning(true);
        engine->setSampleRate((float) rate);
        source.fixture = &fixture;
        engine->setModuleSource(&source);
    }

    ~harness()
    {
        engine->setAudioRunning(false);
        engine.reset();
    }

    // Builds the module from the network and inserts it; null when the engine refused it.
    jcModule* insert(const juce::String& network, juce::ValueTree state = juce::ValueTree("module"))
    {
        testAttention::clear();
        fixture.entries.clear();
        fixture.meta("uuid", "Netlist chain").network(network);
        module = engine->insertModule(nullptr, "uuid", 0, 1, {}, {}, -1, false, false, state);
        if (module != nullptr)
            module->resetModule();
        return module;
    }

    // Inserts the chain of stages, in the harness's precision.
    jcModule* insertChain(const std::vector<chainStage>& stages, juce::ValueTree state = juce::ValueTree("module"))
    {
        return insert(chainNetwork(stages, doublePrecision), state);
    }

    // Stage i of the chain as a netlist circuit of precision T; null when it is not one.
    template <typename T = float>
    spicecircuit<T>* stage(int i) const
    {
        return module == nullptr ? nullptr : dynamic_cast<spicecircuit<T>*>(module->getCircuits()[i + 1]);
    }

    // f(stage i) in the precision the module was built with (the stage must exist).
    template <typename F>
    decltype(auto) onStage(int i, F&& f) const
    {
        if (doublePrecision)
            return f(*stage<double>(i));
        return f(*stage<float>(i));
    }

    // The path filter of stage i from input A to output A.
    const spicepathfilter& pathFilter(int i) const
    {
        return onStage(i, [](auto& c) -> const spicepathfilter& { return c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA]; });
    }

    // True when any path filter of the first `stages` stages is in a transition.
    bool anyTransition(int stages) const
    {
        bool moving = false;
        for (int s = 0; s < stages; ++s)
            onStage(s, [&](auto& c) {
                for (const auto& f : c.m_model.m_pathFilters)
                    moving = moving || f.inTransition();
                return 0;
            });
        return moving;
    }

    // Plays n frames of input(frame) in blocks, both channels fed alike, and returns the left channel.
    std::vector<float> play(const std::function<float(int)>& input, int n, int channels = 1)
    {
        std::vector<float> out;
        out.reserve((size_t) n);
        engineBufferSet s;
        for (int start = 0; start < n; start += blockSize)
        {
            const int count = std::min(blockSize, n - start);
            s.resize(count);
            for (int i = 0; i < count; ++i)
                s.left.data[i] = s.right.data[i] = input(frame + i);
            {
                const juce::ScopedLock sl(engine->getProcessingLock());
                module->process(&s, nullptr, nullptr, nullptr, nullptr, count, channels, true);
            }
            for (int i = 0; i < count; ++i)
            {
                out.push_back(s.left.data[i]);
                if (channels == 2)
                    channelGap = std::max(channelGap, std::abs(s.right.data[i] - s.left.data[i]));
            }
            frame += count;
        }
        return out;
    }

    // Sends a view message and keeps playing `input` until the parameter thread has applied it
    // (at most 30 s of real time). False on time-out.
    bool change(const juce::String& name, const juce::var& value, const std::function<float(int)>& input,
                int channels = 1, std::vector<float>* played = nullptr)
    {
        auto* mark = dynamic_cast<sentinel_circuit<float>*>(module->getCircuits().getLast());
        if (mark == nullptr)
            return false;
        module->handleGuiMessage(name, value, false);
        module->handleGuiMessage("Mark", ++marks, false);
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        while (mark->seen != marks)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            auto y = play(input, blockSize, channels);
            if (played != nullptr)
                played->insert(played->end(), y.begin(), y.end());
            if (onBlock)
                onBlock();
        }
        return true;
    }

    std::unique_ptr<jcEngine> engine;
    fixtureSource source;
    moduleFixture fixture;
    jcModule* module = nullptr;
    int frame = 0;                  // frames played so far: the phase of the input functions
    float channelGap = 0.0f;        // largest |left - right| of stereo blocks fed alike
    int marks = 0;
    bool doublePrecision = false;   // set before insert: the chain's stages compute in double
    std::function<void()> onBlock;  // runs after every block that change() plays
};

// The hz component of the last `window` samples of y, whose first sample is frame
// firstFrame of the input, relative to the input sine's phase (least-squares fit over whole
// periods): a sine in phase with the input gives its amplitude as a positive real number.
inline std::complex<double> phasorAt(const std::vector<float>& y, double hz, size_t firstFrame = 0)
{
    double c = 0, s = 0;
    const size_t start = y.size() - (size_t) window;
    for (size_t i = start; i < y.size(); ++i)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz * (double) (firstFrame + i) / rate;
        c += y[i] * std::cos(w);
        s += y[i] * std::sin(w);
    }
    return std::complex<double>(s, c) * (2.0 / (double) window);
}

inline double amplitudeAt(const std::vector<float>& y, double hz, size_t firstFrame = 0)
{
    return std::abs(phasorAt(y, hz, firstFrame));
}

// The module's small-signal gain at hz: a settled sine of the given amplitude.
inline double playedGain(harness& h, double hz, double amplitude, int channels = 1)
{
    const int start = h.frame;
    const auto y = h.play(sine(hz, amplitude), (int) rate, channels);
    return amplitudeAt(y, hz, (size_t) start) / amplitude;
}

inline double dB(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// ---------------------------------------------------------------- the simulator's answer

inline bool haveCommandLineSimulator()
{
    return ngspiceReference::available();
}

// The small-signal response InA -> outNode of a stage as it now stands in its module (its
// parts, pots, switches and the impedance of what drives it), by ngspice .ac on the same
// expanded deck the analyses run. The deck is built on a copy of the stage's model, so the
// stage's own records stay as they are. Empty when the program gave no answer.
template <typename T>
std::vector<std::complex<double>> simulatorResponse(spicecircuit<T>& c, const std::vector<double>& hz,
                                                    const juce::String& outNode = "outa")
{
    auto copy = std::make_unique<spicemodel<T>>(c.m_model);
    if (c.buildDeck(*copy, NETLIST_POLE_ZERO | NETLIST_AC, 0) != netlistBuild::changed)
        return {};
    juce::StringArray control;
    for (size_t i = 0; i < hz.size(); ++i)
    {
        const juce::String k((int) i);
        control.add("ac lin 1 " + juce::String(hz[i], 6) + " " + juce::String(hz[i], 6));
        control.add("let re" + k + " = real(v(" + outNode + ")/v(ina))");
        control.add("let im" + k + " = imag(v(" + outNode + ")/v(ina))");
        control.add("print re" + k + " im" + k);
    }
    const auto values = ngspiceReference::run(copy->m_poleZeroLinesA, control);
    std::vector<std::complex<double>> out;
    for (size_t i = 0; i < hz.size(); ++i)
    {
        const auto re = values.find("re" + std::to_string(i)), im = values.find("im" + std::to_string(i));
        if (re == values.end() || im == values.end())
            return {};
        out.emplace_back(re->second, im->second);
    }
    return out;
}

// The expanded small-signal deck of a stage as it now stands, one line per element.
template <typename T>
juce::StringArray smallSignalDeck(spicecircuit<T>& c)
{
    auto copy = std::make_unique<spicemodel<T>>(c.m_model);
    c.buildDeck(*copy, NETLIST_POLE_ZERO | NETLIST_AC, 0);
    return copy->m_poleZeroLinesA;
}

// Plays until no path filter of the stages is in a transition any more (a turn's glide or
// cross-fade may outlast the parameter thread's wait for it).
inline void playUntilSettled(harness& h, int stages, const std::function<float(int)>& input)
{
    for (int n = 0; n < 4 * (int) rate / blockSize && h.anyTransition(stages); ++n)
        h.play(input, blockSize);
}

// The chain's response as the simulator gives it: the product of its stages' responses.
inline std::vector<std::complex<double>> chainResponse(harness& h, int stages, const std::vector<double>& hz)
{
    std::vector<std::complex<double>> product(hz.size(), 1.0);
    for (int s = 0; s < stages; ++s)
    {
        const auto r = h.onStage(s, [&](auto& c) { return simulatorResponse(c, hz); });
        if (r.size() != hz.size())
            return {};
        for (size_t k = 0; k < hz.size(); ++k)
            product[k] *= r[k];
    }
    return product;
}

inline bool deckHasElement(const juce::StringArray& deck, const juce::String& element)
{
    for (const auto& l : deck)
        if (l.upToFirstOccurrenceOf(" ", false, false).equalsIgnoreCase(element))
            return true;
    return false;
}
// The element that stands for the driving stage's output impedance in a stage's text.
inline juce::String sourceResistorOf(const spicedefinition& model)
{
    for (const auto& n : model.m_netlists)
        for (const auto& l : juce::StringArray::fromLines(n.m_text))
            if (l.contains("{META_OUTZ_RInA}"))
                return l.upToFirstOccurrenceOf(" ", false, false).trim();
    return {};
}
} // namespace netlistmodules
