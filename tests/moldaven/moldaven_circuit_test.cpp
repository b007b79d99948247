/*
 * Checks the Moldaven types from outside: the tests create circuits by name through the registry,
 * write to their parameter tree or call parameterChanged, and then look at the core inside or at
 * the audio a runner returns. The catalogue tests hold the table against the registry records and
 * against the circuits made in float and in double. The circuit tests follow single values from
 * the tree into the core and back.
 */
#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "common/amps/moldaven/MoldavenCircuit.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>

// The circuit around the core and the catalogue of the forty types.
namespace
{
// Reaches the core of a circuit created in float. The cast is to a reference, so a circuit of
// another type, the double form included, throws std::bad_cast rather than giving a null.
moldaven::MoldavenAmp<float>& coreOf(II_circuit& c)
{
    return dynamic_cast<moldaven::moldavenAmpCircuit<float>&>(c).core;
}

const circuitRegistration* record(const char* typeName)
{
    // Registering ahead of the lookup lets a test run alone or in any order.
    registerAllCircuitTypes();
    return circuitRegistry::instance().find(typeName);
}
}   // namespace

TEST(MoldavenCatalogue, FortyTypesAreRegisteredInOrderWithTheirTexts)
{
    registerAllCircuitTypes();
    const auto& records = circuitRegistry::instance().getRecords();
    int at = -1;
    for (int i = 0; i < static_cast<int>(records.size()); ++i)
        if (records[(std::size_t) i].typeName == moldaven::catalogue[0].typeName)
            at = i;
    // Still -1 if the first type is not registered; going on would turn it into a huge unsigned
    // index.
    ASSERT_GE(at, 0);
    for (int i = 0; i < moldaven::catalogueSize; ++i)
    {
        const auto& e = moldaven::catalogue[i];
        // Row i must sit i places after the first, so a type registered in between or out of order
        // fails here.
        const auto& r = records[(std::size_t)(at + i)];
        EXPECT_EQ(r.typeName, e.typeName);
        EXPECT_EQ(r.searchText, juce::String(e.typeName) + " " + e.displayName);
        EXPECT_EQ(r.categories, juce::StringArray("MoldavenAmpModels"));
        EXPECT_EQ(r.description, e.description);
        EXPECT_EQ(r.version, e.version);
        EXPECT_NE(r.createFloat, nullptr);
        EXPECT_NE(r.createDouble, nullptr);
    }
    EXPECT_EQ(record("moldaven_92DualRectifier")->searchText, "moldaven_92DualRectifier moldaven_92DualRectifier Amp");
    EXPECT_EQ(getCircuitVersion("moldaven_JCM800_3chan"), "221104");
    EXPECT_EQ(getCircuitVersion("moldaven_plexi_variac"), "211121");
}

TEST(MoldavenCatalogue, TypesOfOneModelAndBothPrecisionsDeclareTheSameParameters)
{
    const std::pair<const char*, const char*> sameModel[] = { { "moldaven_82jcm800_50w", "moldaven_JCM800_3chan" },
                                                              { "moldaven_68_plexi_50w", "moldaven_plexi_3chan" },
                                                              { "moldaven_82Lead800BassMod",
                                                                "moldaven_Lead800_2chan" } };
    for (const auto& [a, b] : sameModel)
    {
        // One of the pair is float and the other double, so a single comparison covers both the
        // name and the precision.
        auto ca = rig::make(a, false);
        auto cb = rig::make(b, true);
        ASSERT_TRUE(ca && cb);
        EXPECT_EQ(ca->getTypeName(), a);
        EXPECT_TRUE(ca->getParameters().isEquivalentTo(cb->getParameters())) << a << " " << b;
    }
    for (const auto& e : moldaven::catalogue)
    {
        auto f = rig::make(e.typeName, false);
        auto d = rig::make(e.typeName, true);
        ASSERT_TRUE(f && d) << e.typeName;
        EXPECT_TRUE(f->getParameters().isEquivalentTo(d->getParameters())) << e.typeName;
        // The tempo is published for a selected model whatever its own list holds, so a count of 1
        // would mean that no control came with it.
        EXPECT_GT(f->getParameters().getNumProperties(), 1) << e.typeName << " publishes its controls";
        EXPECT_EQ(coreOf(*f).activeModel.modelId, e.modelId);
    }
    // identifier 0 is a model of its own
    auto deluxe = rig::make("moldaven_59tweed_deluxe", false);
    // A core with no model selected also reports identifier 0, but its list is empty; the five
    // parameters prove that the selection took place.
    EXPECT_EQ(coreOf(*deluxe).getParameters().size(), 5u);
    EXPECT_TRUE(deluxe->getParameters().hasProperty("fTempo"));
}

TEST(MoldavenCircuit, TheStoredValueReachesTheCoreAndTheLevelReadsBackAsADouble)
{
    auto c = rig::make("moldaven_59tweed_bassman", false);
    ASSERT_NE(c, nullptr);
    vt::prepareLikeModule(*c, 48000.0);
    auto& core = coreOf(*c);
    // The tree holds 0.3 while the call below passes 0.9: the core must end at 0.3, the stored
    // value, not the argument.
    c->getParameters().setProperty("fBass", 0.3, nullptr);
    EXPECT_FALSE(c->parameterChanged("fBass", 0.9));
    EXPECT_EQ(core.controlValues[moldaven::rowBass][0], 0.3f);
    EXPECT_FALSE(c->parameterChanged("fNoSuchKnob", 0.9));
    const auto level = c->getParameter("fQEVOutputLevelTweak");
    EXPECT_TRUE(level.isDouble());
    // Exact on purpose: 3.4 rounded to float and widened again is about 3.4000001 and would fail.
    EXPECT_EQ((double) level, 3.4);
    EXPECT_EQ((double) c->getParameter("fBass"), 0.3);
    EXPECT_TRUE(c->getParameter("fNoSuchKnob").isVoid());
}

TEST(MoldavenCircuit, DeclaringKeepsStoredValuesAndMonoReadsTheLeftInput)
{
    juce::ValueTree tree("circuit");
    // Set before the circuit exists, so declaring may fill in the missing fGain2 with 0.5 but must
    // not overwrite this one.
    tree.setProperty("fGain1", 0.9, nullptr);
    registerAllCircuitTypes();
    std::unique_ptr<II_circuit> c(createCircuitFloat("moldaven_59tweed_bassman", 1, tree, nullptr, nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((double) c->getParameters().getProperty("fGain1"), 0.9);
    EXPECT_EQ((double) c->getParameters().getProperty("fGain2"), 0.5);

    auto ref = rig::make("moldaven_59tweed_bassman", false);
    ref->getParameters().setProperty("fGain1", 0.9, nullptr);
    vt::prepareLikeModule(*c, 48000.0);
    vt::prepareLikeModule(*ref, 48000.0);
    vt::runner a(*c), b(*ref);
    const auto x = vt::constant(4800, 0.25f);
    // The right input is -1 here and a copy of the left in the reference run. If mono read it, the
    // mean would be -0.375 instead of 0.25 and the outputs would part.
    const auto ya = a.run(x, std::vector<float>(x.size(), -1.0f), true);
    const auto yb = b.run(x, x, true);
    EXPECT_EQ(ya.left, yb.left);
    EXPECT_EQ(ya.left, ya.right);
}
