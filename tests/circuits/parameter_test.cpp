/*
 * Drives a probe circuit through the parameter framework: expressions that transform a value,
 * piecewise-linear tables, the map from circuit paths to control names, and the tree that holds
 * the values. A value that arrives through a mapped name is kept raw in the tree, while
 * parameterChanged gets the transformed one and the probe records it in changes as "name=value".
 * So getParameter shows what was stored and changes shows what was applied. Whether a value is
 * applied depends on the module and on running audio, which the mapped-parameter tests set up
 * themselves. makeProbe builds a new circuit with its own tree on every call, so table rows don't
 * inherit parameters from each other.
 */
#include <gtest/gtest.h>
#include "tests/circuits/probe_circuit.h"
#include "common/circuits/parametertransformation.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "tests/support/attention_capture.h"
#include <memory>

namespace
{
// The default null module is enough for transformations, maps and the tree. Tests that expect a
// mapped change to be applied have to pass a module, which must outlive the returned circuit.
std::unique_ptr<probe_circuit<float>> makeProbe(jcModule* module = nullptr)
{
    return std::make_unique<probe_circuit<float>>("probe", 1, juce::ValueTree("circuit"), nullptr, module);
}

struct transformCase
{
    const char* expression;
    juce::var input;
    // The type of this var matters as much as its value: it selects the branch that checks the
    // result, so 2 and 2.0 demand different things.
    juce::var expected;
};
} // namespace

TEST(TransformationLanguage, FunctionsTapersAndTypes)
{
    // Columns are expression, input x, expected result. lut counts its entries from 0 and holds
    // the end entries, so x = 1 picks 20 from 10, 20, 30. flut takes x,y pairs in either
    // direction: with 1,10 and 0,0 an input of 0.25 gives 2.5. LogTaperA gives 0.01, 0.1 and 1 at
    // 0, 0.5 and 1, a factor of ten per half turn.
    const transformCase cases[] = {
        { "lut(2.7, 10, 20, 30)", 0.0, 30.0 },
        { "lut(5, 10, 20, 30)", 0.0, 30.0 },
        { "lut(-1, 10, 20)", 0.0, 10.0 },
        { "lut(4)", 0.0, 4.0 },
        { "lut(x, 10, 20, 30)", 1.0, 20.0 },
        { "flut(0.5, 0, 0, 1, 10)", 0.0, 5.0 },
        { "flut(-1, 0, 0, 1, 10)", 0.0, 0.0 },
        { "flut(2, 0, 0, 1, 10)", 0.0, 10.0 },
        { "flut(x, 1, 10, 0, 0)", 0.5, 5.0 },
        { "flut(x, 1, 10, 0, 0)", 0.25, 2.5 },
        { "flut(x)", 0.3, 0.3 },
        { "LogTaperA(0.5)", 0.0, 0.1 },
        { "LogTaperA(1)", 0.0, 1.0 },
        { "LogTaperA(0)", 0.0, 0.01 },
        { "LogTaperB(0.5)", 0.0, 0.3 },
        { "logtaper20(x)", 0.5, 0.2 },
        { "LogTaper05(2)", 0.0, 1.0 },           // clamped to 1 first
        { "LogTaper30(-1)", 0.0, std::exp(-2.4079456086518722) },
        { "InvLogTaper10(1)", 0.0, 1.0 },
        { "InvLogTaperB(0.5)", 0.0, (std::exp(0.15) - 1.0) / (std::exp(0.3) - 1.0) },
        { "InvLogTaper25(3)", 0.0, 1.0 },         // result clamped
        { "log(0)", 0.0, -1e9 },
        { "LOG(x)", std::exp(2.0), 2.0 },
        { "Log(x)", std::exp(1.0), 1.0 },
        { "exp(0)", 0.0, 1.0 },
        { "abs(x) + fabs(-2)", -3.0, 5.0 },
        { "min(3, x, 7)", 1.0, 1.0 },
        { "max(3, x, 7)", 9.0, 9.0 },
        { "y + 1", 123.0, 1.0 },
        { "X * 2", 4.0, 8.0 },
        { "x * 0.5", 3, 2 },                      // int: 1.5 rounds to the even neighbour
        { "x * 0.5", 5, 2 },                      // 2.5 likewise
        { "x * 0.5", 7, 4 },                      // 3.5 goes up to 4
        { "x * 0.5", juce::var((juce::int64) 5), juce::var((juce::int64) 2) },   // 64-bit truncates
        { "x * 0.5", juce::var((juce::int64) -5), juce::var((juce::int64) -2) },
        { "x + 1", true, true },                  // bool passes unchanged
        { "x + 1", "text", "text" },
    };
    for (const auto& tc : cases)
    {
        auto c = makeProbe();
        c->setTransformation("p", tc.expression, true);
        const auto r = c->transformParameterValue("p", tc.input);
        SCOPED_TRACE(tc.expression);
        if (tc.expected.isDouble())
        {
            // A var converts silently when it is cast, so the type is asserted before the value.
            // Without this an int 2 would pass for a double 2.0.
            ASSERT_TRUE(r.isDouble());
            EXPECT_NEAR(static_cast<double>(r), static_cast<double>(tc.expected), 1e-12);
        }
        else if (tc.expected.isInt())
        {
            ASSERT_TRUE(r.isInt());
            EXPECT_EQ(static_cast<int>(r), static_cast<int>(tc.expected));
        }
        else if (tc.expected.isInt64())
        {
            ASSERT_TRUE(r.isInt64());
            EXPECT_EQ(static_cast<juce::int64>(r), static_cast<juce::int64>(tc.expected));
        }
        else
            EXPECT_EQ(r, tc.expected);
    }
}

TEST(TransformationLanguage, EmptyTransformationPassesAnyValue)
{
    auto c = makeProbe();
    // No transformation is set for "p", so the value has to come back with no arithmetic, whatever
    // its type.
    for (const juce::var& v : { juce::var(1.5), juce::var(3), juce::var("abc"), juce::var(true) })
        EXPECT_EQ(c->transformParameterValue("p", v), v);
}

TEST(TransformationLanguage, ErrorsStillGiveAValueOfTheOriginalType)
{
    // The flags say which error field must be filled; a row with both false must fill
    // evaluationError instead. The last row has twenty complete pairs and is still refused, so an
    // even count of numbers is not sufficient for flut.
    const struct { const char* expr; bool parse; bool flut; } cases[] = {
        { "x +* (", true, false },
        { "nosuchfunction(x)", false, false },
        { "flut(x, 0, 0, 1)", false, true },
        { "flut(x, 0,0, 1,1, 2,2, 3,3, 4,4, 5,5, 6,6, 7,7, 8,8, 9,9, 10,10, 11,11, 12,12, 13,13, 14,14, 15,15, 16,16, 17,17, 18,18, 19,19)", false, true },
    };
    for (const auto& tc : cases)
    {
        const auto r = evaluateTransformation(tc.expr, 0.7);
        SCOPED_TRACE(tc.expr);
        EXPECT_EQ(r.parseError.isNotEmpty(), tc.parse);
        EXPECT_EQ(r.flutError.isNotEmpty(), tc.flut);
        if (tc.flut)
        {
            EXPECT_DOUBLE_EQ(r.number, 0.7);     // a malformed flut gives x
        }
        if (! tc.parse && ! tc.flut)
        {
            EXPECT_TRUE(r.evaluationError.isNotEmpty());
        }
    }
    EXPECT_EQ(evaluateTransformation("flut(x, 0, 0, 1)", 1).flutError,
              "Syntax error in function evaluation of spice circuit transformation.");
    auto c = makeProbe();
    // Unlike a malformed flut, which hands x back, an expression that can't be parsed yields 0.
    // The input 5 is an int, so the 0 has to be an int as well.
    c->setTransformation("p", "x +* (", true);
    const auto r = c->transformParameterValue("p", 5);
    ASSERT_TRUE(r.isInt());
    EXPECT_EQ(static_cast<int>(r), 0);
}

TEST(PiecewiseLinear, AscendingDescendingAndEnds)
{
    // The table is flat x,y pairs and the count passed below is points, not array elements: 3 for
    // these six numbers.
    const double up[] = { 0, 0, 1, 10, 3, 30 };
    // The same points in reverse order, so one list of expected values serves both. For x = 2,
    // between (1, 10) and (3, 30), the result is 10 + (2 - 1) / (3 - 1) * 20 = 20; outside 0 to 3
    // the end values hold.
    const double down[] = { 3, 30, 1, 10, 0, 0 };
    const struct { double x, y; } rows[] = { { -5, 0 }, { 0, 0 }, { 0.5, 5 }, { 1, 10 }, { 2, 20 }, { 3, 30 }, { 9, 30 } };
    for (const auto& r : rows)
    {
        EXPECT_DOUBLE_EQ(lookupPiecewiseLinear(up, 3, r.x), r.y) << r.x;
        EXPECT_DOUBLE_EQ(lookupPiecewiseLinear(down, 3, r.x), r.y) << r.x;
    }
    // One point leaves no segment to interpolate on, so its y applies on both sides of it.
    const double one[] = { 2, 7 };
    EXPECT_DOUBLE_EQ(lookupPiecewiseLinear(one, 1, -1), 7);
    EXPECT_DOUBLE_EQ(lookupPiecewiseLinear(one, 1, 5), 7);
}

TEST(ParameterMap, EntryUpdateRules)
{
    auto c = makeProbe();
    c->setParameterMapEntry("gain", "Amp gain", false);
    c->setParameterMapEntry("tone", "", false);           // stored, treated as absent
    c->setParameterMapEntry("gain", "Volume", false);     // exists, no replace: unchanged
    EXPECT_EQ(c->getParameterMapEntry("gain"), "Amp gain");
    c->setParameterMapEntry("gain", "Volume", true);
    EXPECT_EQ(c->getParameterMapEntry("gain"), "Volume");
    // Replace on a path that has no entry yet simply adds it.
    c->setParameterMapEntry("bass", "Bass", true);

    juce::Array<parameterMapEntry> out;
    c->getParameterMap(out);
    // Three entries are stored, but getParameterMap leaves out "tone" because its name is empty.
    // The empty name can't be looked up either.
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].circuitPath, "gain");
    EXPECT_EQ(out[1].circuitPath, "bass");
    EXPECT_FALSE(c->hasMappedParameter(""));

    c->setParameterMapEntry("gain", "", true);            // empty with replace removes
    // This reads the raw list, so the 2 counts other entries than above: "gain" is gone and the
    // nameless "tone" is still there, in its original place.
    EXPECT_EQ(c->parameterMap.size(), 2);
    EXPECT_EQ(c->parameterMap[0].circuitPath, "tone");
    EXPECT_EQ(c->parameterMap[1].circuitPath, "bass");
}

TEST(ParameterPaths, GroupsAreNamedByInstnameAndCreatedOnDemand)
{
    auto c = makeProbe();
    // The characters ':', '|' and '-' all separate path parts, and the read below mixes them
    // differently to reach the same value. The last part is the property; those before it are
    // nested groups.
    c->storeParameter("stage1:bias|sub-fValue", 0.5, true);
    auto g1 = c->parameters.getChildWithProperty("instname", "stage1");
    ASSERT_TRUE(g1.isValid());
    // Groups share a type name that says nothing about them, so code that searches the tree has to
    // match the instname property.
    EXPECT_EQ(g1.getType().toString(), "chicken");
    auto g3 = g1.getChildWithProperty("instname", "bias").getChildWithProperty("instname", "sub");
    EXPECT_DOUBLE_EQ(static_cast<double>(g3.getProperty("fValue")), 0.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(c->getParameter("stage1-bias:sub|fValue")), 0.5);

    EXPECT_TRUE(c->getParameter("other:fMissing").isVoid());
    EXPECT_TRUE(c->parameters.getChildWithProperty("instname", "other").isValid());   // created by the read

    c->storeParameter("fDefault", 1, false);
    // With the last argument false a value that exists is kept, which is how defaults can be
    // declared over loaded settings.
    c->storeParameter("fDefault", 2, false);
    EXPECT_EQ(static_cast<int>(c->getParameter("fDefault")), 1);
}

TEST(MappedParameters, BoolSwitchesToggleAndTreeKeepsTheRawValue)
{
    jcEngine engine;
    // Without running audio the mapped values would only be stored and changes would stay empty.
    engine.setAudioRunning(true);
    jcModule module(&engine, nullptr, {}, {}, "test", 0, 0, false);
    auto c = makeProbe(&module);
    EXPECT_EQ(c->getLock(), &engine.getProcessingLock());
    c->setParameterMapEntry("bSwitch", "Switch 1", true);
    c->storeParameter("bSwitch", 0, true);
    // The incoming value does not set the switch; each call flips the stored state. From 0, the
    // calls with true, true and false give 1, 0 and 1.
    c->applyMappedParameter("Switch 1", true);
    EXPECT_EQ(static_cast<int>(c->getParameter("bSwitch")), 1);
    c->applyMappedParameter("Switch 1", true);
    EXPECT_EQ(static_cast<int>(c->getParameter("bSwitch")), 0);
    c->applyMappedParameter("Switch 1", false);
    EXPECT_EQ(static_cast<int>(c->getParameter("bSwitch")), 1);

    c->setParameterMapEntry("fGain", "Amp gain", true);
    c->setParameterMapEntry("fOther", "Amp gain", true);   // one control drives two parameters
    c->setTransformation("fGain", "x * 10", true);
    // Drops what the switch calls recorded, so that the list below holds just the two gain
    // changes.
    c->changes.clear();
    // The result is what parameterChanged returned, here the probe's returnFromChange, and not a
    // sign that a parameter was found.
    EXPECT_FALSE(c->applyMappedParameter("Amp gain", 0.5));
    EXPECT_DOUBLE_EQ(static_cast<double>(c->getParameter("fGain")), 0.5);   // untransformed in the tree
    EXPECT_EQ(c->changes, juce::StringArray({ "fGain=5.0", "fOther=0.5" }));
    c->returnFromChange = true;
    EXPECT_TRUE(c->applyMappedParameter("Amp gain", 0.1));
    // The mapped read also gives the raw 0.1, although the circuit was handed 0.1 * 10.
    EXPECT_DOUBLE_EQ(static_cast<double>(c->getMappedParameterValue("Amp gain")), 0.1);
}

TEST(MappedParameters, StoredOnlyWhileAudioIsNotRunning)
{
    jcEngine engine;
    // Audio is left off on this engine, so the first mapped value reaches the tree but not
    // parameterChanged.
    jcModule module(&engine, nullptr, {}, {}, "test", 0, 0, false);
    auto c = makeProbe(&module);
    c->setParameterMapEntry("fGain", "Amp gain", true);
    c->applyMappedParameter("Amp gain", 0.5);
    EXPECT_TRUE(c->changes.isEmpty());
    EXPECT_DOUBLE_EQ(static_cast<double>(c->getParameter("fGain")), 0.5);

    module.appliesChangesAlways = true;
    c->applyMappedParameter("Amp gain", 0.6);
    // One entry shows that the earlier 0.5 was not queued and delivered late.
    EXPECT_EQ(c->changes, juce::StringArray({ "fGain=0.6" }));

    // without a module nothing is applied; setParameter applies only when forced
    auto lone = makeProbe();
    lone->setParameterMapEntry("fGain", "Amp gain", true);
    lone->applyMappedParameter("Amp gain", 0.5);
    EXPECT_TRUE(lone->changes.isEmpty());
    // True is returned although nothing was applied, so the result can't be used to tell whether
    // the circuit saw the value.
    EXPECT_TRUE(lone->setParameter("fGain", 0.7, false, false));
    EXPECT_TRUE(lone->changes.isEmpty());
    lone->setTransformation("fGain", "x + 1", true);
    lone->setParameter("fGain", 0.5, true, true);
    EXPECT_EQ(lone->changes, juce::StringArray({ "fGain=1.5" }));
}

TEST(TransformationLanguage, MalformedFlutIsShownOncePerCircuitAndExpression)
{
    // The messages are collected outside the circuits, so anything left by an earlier test would
    // upset the count.
    testAttention::clear();
    // Both probes have the same type name and id, yet each must report for itself; the record of
    // what was shown can't be keyed on those.
    auto a = makeProbe(), b = makeProbe();
    for (auto* c : { a.get(), b.get() })
        c->setTransformation("p", "flut(x, 0, 0, 1)", true);
    // Six evaluations of the bad expression add just two messages, one per circuit, while each
    // call still returns its input.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ(static_cast<double>(a->transformParameterValue("p", 0.25)), 0.25);
        b->transformParameterValue("p", 0.5);
    }
    a->setTransformation("q", "flut(x, 1)", true);
    a->transformParameterValue("q", 0.5);
    EXPECT_EQ(testAttention::messages().size(), 3);   // a:p, b:p, a:q
    EXPECT_EQ(testAttention::messages()[0], "Syntax error in function evaluation of spice circuit transformation.");
}
