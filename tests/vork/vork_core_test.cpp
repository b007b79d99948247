// The core contract (control tick, defaults, read-outs) and the circuit wrapper
// (declaration, forwarding of stored values, preparation, pins), on a small test core.
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>

namespace
{
// A gain core that records what reaches it.
template <typename T>
class gainCore : public DigitalFXCore<T>
{
public:
    // The order of these two declarations matters: the record test reads fGain at index 0 of
    // getParameters() and iMode at index 1.
    gainCore()
    {
        this->initialiseBase();
        this->addParameter("fGain", 0.5);
        this->addParameter("iMode", 2);
    }
    void prepare(T fs) override
    {
        preparedRate = fs;
        this->sampleRate = fs;
        // Restarts the control period, so the next true from controlTick() comes on the fourth
        // call after prepare, whatever the count was before.
        this->controlCounter = 4;
        ++prepares;
    }
    void reset() override {}
    void processMono(T& x) override
    {
        lastMono = x;
        x *= gain;
    }
    // The right channel is inverted so that a stereo call cannot pass for a mono one: with gain
    // 0.5, a right input of -0.25 comes out as 0.125.
    void processStereo(T& l, T& r) override
    {
        l *= gain;
        r *= -gain;
    }
    // Logs each name it receives, even one it does not act on, so tests can count the calls; only
    // fGain changes the gain.
    void setParameter(const juce::String& name, T value) override
    {
        calls.add(name);
        lastValue = value;
        if (name == "fGain")
            gain = value;
    }

    // lastValue starts at -99 so that a forwarded 0 can be told from no call, and preparedRate at
    // 0 so that a reading of 44100 proves prepare ran.
    T gain = T(1), lastValue = T(-99), lastMono = T(0), preparedRate = T(0);
    int prepares = 0;
    juce::StringArray calls;
};

template <typename T>
class gainVORK_circuit final : public VORK_CircuitWrapper<T, gainCore<T>>
{
public:
    using VORK_CircuitWrapper<T, gainCore<T>>::VORK_CircuitWrapper;
};

// Controls are declared but nothing is prepared yet. The default tree is built anew on each call,
// so circuits made without an argument share no stored values.
template <typename T>
std::unique_ptr<gainVORK_circuit<T>> makeGain(juce::ValueTree tree = juce::ValueTree("circuit"))
{
    auto c = std::make_unique<gainVORK_circuit<T>>("gainVORK_circuit", 1, tree, nullptr, nullptr);
    c->declareParameters();
    return c;
}
} // namespace

TEST(VorkCore, ControlTickAnswersTrueOnEveryFourthCallCountedFromPrepare)
{
    gainCore<float> core;
    const bool expected[] = { false, false, false, true, false, false, false, true };
    for (bool e : expected)
        EXPECT_EQ(core.controlTick(), e);
    // The eight calls above end exactly on a period boundary, so a ninth is needed to show that
    // prepare restarts a period already begun.
    core.controlTick();   // counter now mid-period
    core.prepare(48000.0f);
    for (bool e : expected)
        EXPECT_EQ(core.controlTick(), e);
}

TEST(VorkCore, FreshCoreHas44100AndTheTranslatorConstants)
{
    gainCore<float> f;
    gainCore<double> d;
    EXPECT_EQ(f.sampleRate, 44100.0f);
    EXPECT_EQ(d.sampleRate, 44100.0);
    EXPECT_EQ(f.translator.constants[1], 0.044282302f);
    EXPECT_EQ(f.translator.constants[6], 0.79810494f);
    EXPECT_EQ(d.translator.constants[3], 0.19952623546123505);
    EXPECT_EQ(d.translator.constants[5], -18.666666666666664);
}

TEST(VorkCore, ParameterRecordsKeepValueEqualToDefault)
{
    gainCore<float> core;
    // Moves the core's working gain to 0.9, while the declared record must go on reporting 0.5.
    core.setParameter("fGain", 0.9f);
    const auto list = core.getParameters();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "fGain");
    EXPECT_EQ(static_cast<double>(list[0].value), 0.5);
    EXPECT_EQ(static_cast<int>(list[1].defaultValue), 2);
}

TEST(VorkCore, DefaultReadOutsAnswerFalseAndLeaveTheArgumentAlone)
{
    gainCore<float> core;
    juce::String text = "unchanged";
    float v = 7.0f;
    EXPECT_FALSE(core.getText("anything", text));
    EXPECT_FALSE(core.getValue("anything", v));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(v, 7.0f);
}

TEST(VorkCore, ModeByteTruncatesAndKeepsTheLowEightBits)
{
    EXPECT_EQ(vorkModeByte(3.9f), 3);
    EXPECT_EQ(vorkModeByte(-1.0f), 255);
    EXPECT_EQ(vorkModeByte(257.5), 1);
    // 1000000 is 3906 * 256 + 64, which leaves 64 in the low eight bits.
    EXPECT_EQ(vorkModeByte(1.0e6f), 64);
    // NaN and 1e30 fit no standard integer type, and converting them directly is undefined in C++,
    // so both need a defined answer of 0.
    EXPECT_EQ(vorkModeByte(std::nan("")), 0);
    EXPECT_EQ(vorkModeByte(1.0e30f), 0);
}

TEST(VorkWrapper, NamesThePinsAndDeclaresOneControlPerCoreParameter)
{
    auto c = makeGain<float>();
    EXPECT_EQ(c->getInputPinName(0), "In");
    EXPECT_EQ(c->getOutputPinName(0), "Out");
    EXPECT_EQ(static_cast<double>(c->getParameter("fGain")), 0.5);
    EXPECT_EQ(static_cast<int>(c->getParameter("iMode")), 2);
    EXPECT_TRUE(c->needsParameterReapply());
}

TEST(VorkWrapper, DeclaringKeepsAValueTheTreeAlreadyHolds)
{
    juce::ValueTree tree("circuit");
    // Set before makeGain declares the controls, so only iMode is absent from the tree and takes
    // its default.
    tree.setProperty("fGain", 0.125, nullptr);
    auto c = makeGain<float>(tree);
    EXPECT_EQ(static_cast<double>(c->getParameter("fGain")), 0.125);
    EXPECT_EQ(static_cast<int>(c->getParameter("iMode")), 2);
}

TEST(VorkWrapper, TheCoreGetsTheStoredTransformedValueNotTheOneHandedIn)
{
    auto c = makeGain<float>();
    c->storeParameter("fGain", 0.25, true);
    c->setTransformation("fGain", "x * 2", true);
    // The 99 must be ignored: the core gets the stored 0.25 put through x * 2, which is 0.5.
    c->parameterChanged("fGain", 99.0);
    EXPECT_EQ(c->core.lastValue, 0.5f);
}

TEST(VorkWrapper, NamesTheCoreDoesNotListOrSpellsOtherwiseMakeNoCall)
{
    auto c = makeGain<float>();
    // Storing first gives the wrapper a value it could forward, so the empty call list is due to
    // the name and not to a missing value.
    c->storeParameter("fOther", 1.0, true);
    c->parameterChanged("fOther", 1.0);
    c->parameterChanged("fgain", 1.0);
    c->parameterChanged("<meta>", "outz");
    EXPECT_TRUE(c->core.calls.isEmpty());
    // The same wrapper still forwards a listed name, so the silence above is not a wrapper that
    // forwards nothing.
    c->parameterChanged("fGain", 1.0);
    EXPECT_EQ(c->core.calls, juce::StringArray("fGain"));
}

TEST(VorkWrapper, AVoidStoredValueReachesTheCoreAsZero)
{
    auto c = makeGain<double>();
    c->storeParameter("fGain", juce::var(), true);
    c->parameterChanged("fGain", {});
    EXPECT_EQ(c->core.lastValue, 0.0);
}

TEST(VorkWrapper, PrepareHandsTheCircuitRateAndKeepsTheCoreRateBeforeTheModuleHasOne)
{
    auto c = makeGain<float>();
    c->updateFromParameters();   // circuit rate still -1
    EXPECT_EQ(c->core.preparedRate, 44100.0f);
    c->sampleRate = 96000.0;
    c->updateFromParameters();
    EXPECT_EQ(c->core.preparedRate, 96000.0f);
}

TEST(VorkWrapper, ApplyingAllParametersReachesTheCoreOncePerControl)
{
    auto c = makeGain<float>();
    vt::prepareLikeModule(*c, 48000.0);
    // Two calls in total, together with both names being present, means exactly one call for each.
    EXPECT_EQ(c->core.calls.size(), 2);
    EXPECT_TRUE(c->core.calls.contains("fGain"));
    EXPECT_TRUE(c->core.calls.contains("iMode"));
}

TEST(VorkWrapper, MonoReadsTheLeftInputAndWritesBothOutputs)
{
    auto c = makeGain<double>();
    c->storeParameter("fGain", 0.5, true);
    vt::prepareLikeModule(*c, 48000.0);
    vt::runner r(*c);
    // The inputs differ so that a leak from the right would show. 0.75 * 0.5 is exact in binary,
    // which permits the exact comparison.
    const auto out = r.run({ 0.75f }, { -0.3f }, true);
    EXPECT_EQ(out.left[0], 0.375f);
    EXPECT_EQ(out.right[0], 0.375f);
    EXPECT_EQ(c->core.lastMono, 0.75);
    const auto st = r.run({ 0.75f }, { -0.25f }, false);
    EXPECT_EQ(st.left[0], 0.375f);
    EXPECT_EQ(st.right[0], 0.125f);
}
