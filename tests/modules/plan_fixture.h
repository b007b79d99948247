#pragma once
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/standard_digital.h"
#include "common/engine/jcModule.h"
#include "tests/modules/module_fixture.h"

// A test double with a side input and a second output and a block form of both:
// Out = a one-pole of InA + InB / 2, OutB = InA - InB x Out / 4 (the pole makes a
// sample read out of place show in every later one).
class sideMixerCircuit final : public standard_digital<float>
{
public:
    sideMixerCircuit(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                     jcModule* module)
        : standard_digital<float>(typeName, id, parameters, archive, module)
    {
        inputs[0].name = "InA";
        inputs[1].name = "InB";
        outputs[0].name = "Out";
        outputs[1].name = "OutB";
    }
    static constexpr const char* typeName = "test_sidemixer";

    bool parameterChanged(const juce::String&, const juce::var&) override { return false; }
    void updateFromParameters() override {}
    void resetState() override { state[0] = state[1] = 0.0f; }
    processFunction getProcessFunction(bool mono) override
    {
        return mono ? makeProcessFunction<sideMixerCircuit, &sideMixerCircuit::processMono>(this)
                    : makeProcessFunction<sideMixerCircuit, &sideMixerCircuit::processStereo>(this);
    }
    sideBlockFunction getSideBlockFunction(bool) override { return { this, &processBlock, 1, 1 }; }

    void processMono()
    {
        float out, outB;
        step(0, inputs[0].left(), inputs[1].left(), out, outB);
        outputs[0].set(out, out);
        outputs[1].set(outB, outB);
    }
    void processStereo()
    {
        float outL, outBL, outR, outBR;
        step(0, inputs[0].left(), inputs[1].left(), outL, outBL);
        step(1, inputs[0].right(), inputs[1].right(), outR, outBR);
        outputs[0].set(outL, outR);
        outputs[1].set(outBL, outBR);
    }

    // Registers the type once, after the program's own.
    static void registerType()
    {
        registerAllCircuitTypes();
        static const bool added = [] {
            circuitRegistry::instance().add(makeCircuitRegistration(typeName, &create, &create, &describe));
            return true;
        }();
        (void) added;
    }

private:
    float state[2] { 0.0f, 0.0f };

    void step(int c, float a, float b, float& out, float& outB) noexcept
    {
        state[c] = 0.6f * state[c] + 0.4f * (a + 0.5f * b);
        out = state[c];
        outB = a - 0.25f * b * state[c];
    }

    static void processBlock(void* p, float* left, float* right, const float* sideLeft, const float* sideRight,
                             float* outLeft, float* outRight, int count)
    {
        auto& m = *static_cast<sideMixerCircuit*>(p);
        for (int c = 0; c < (right != nullptr ? 2 : 1); ++c)
        {
            float* x = c == 0 ? left : right;
            const float* b = c == 0 ? sideLeft : sideRight;
            float* y = c == 0 ? outLeft : outRight;
            for (int i = 0; i < count; ++i)
                m.step(c, x[i], b[i], x[i], y[i]);
        }
        const int last = count - 1;
        m.outputs[0].set(left[last], right != nullptr ? right[last] : left[last]);
        m.outputs[1].set(outLeft[last], right != nullptr ? outRight[last] : outLeft[last]);
    }

    static II_circuit* create(const juce::String& type, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                              jcModule* module)
    {
        return new sideMixerCircuit(type, id, parameters, archive, module);
    }
    static void describe(juce::String& keywords, juce::String& category, juce::String& description,
                         juce::String& version)
    {
        keywords = "test";
        category = "Test";
        description = "A mixer with a side input and a second output.";
        version = "261229";
    }
};

// A network whose block plan has every kind of step. In the per-sample order: the input, "g2"
// (reads "b" a sample late), "g1" (its "b" also read by the mixer: fan-out), "g5", the mixer
// (side input "b", second output "y"), a merger without a block form fed from "y" and, a
// sample late, from "e" of "g4" (which reads the mixer's "x"), the last merger and the output.
inline juce::String planGraphNetwork()
{
    return circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"") + circuitXml("simplegain", 2, "In=\"a\" Out=\"b\"")
           + circuitXml("simplegainDb", 3, "In=\"b\" Out=\"c\"") + circuitXml("simplegain", 4, "In=\"c\" Out=\"c2\"")
           + circuitXml(sideMixerCircuit::typeName, 5, "InA=\"c2\" InB=\"b\" Out=\"x\" OutB=\"y\"")
           + circuitXml("splittermerger", 6, "InA=\"y\" InB=\"e\" Out=\"p\"")
           + circuitXml("simplegainDb", 7, "In=\"x\" Out=\"e\"")
           + circuitXml("splittermerger", 8, "InA=\"e\" InB=\"p\" Out=\"o\"")
           + circuitXml("moduleoutput", 9, "MODULEOUTPUT=\"o\"");
}

// Tells how many rows the published plan runs as blocks between the input and the loop,
// and runs every row a sample at a time when asked.
class planGraphModule : public jcModule
{
public:
    using jcModule::jcModule;
    int graphSteps(int stereo) const { return plans[publishedPlan.load()].graphSteps[stereo]; }
    void runEveryRowPerSample()
    {
        const juce::ScopedLock writers(planWriters);
        for (int i = 0; i < processTableRows; ++i)
        {
            auto& row = processTable[i];
            row.monoBlock = row.stereoBlock = {};
            row.monoSide = row.stereoSide = {};
        }
        publishPlan();
    }
};
