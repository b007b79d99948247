/*
 * Builds first and second order filter chains of one to eight stages, in float and double, through
 * the fed rig and checks their bypass, stage parameters, old type codes and sound. The tests share
 * one sequence: store parameters, prepare the circuit, fetch its process function, then set the
 * input port and call the function once per stereo frame. Changes to a prepared chain go through
 * rig::change, and a function is fetched again after a change of ENABLE. stageView reaches past
 * the circuit interface into a stage's coefficients, parameters and history, so that a test can
 * tell a redesign from a cleared history, which the output alone would not separate.
 */
#include <gtest/gtest.h>
#include "tests/filters/filter_rig.h"
#include "common/filters/filterchains.h"
#include "common/engine/jcModule.h"
#include <cmath>
#include <cstring>

using namespace filterrig;

namespace
{
// The names carry meaning for the helpers below: "1st" or "2nd" selects the class template and the
// trailing number is the count of stages. A type added here also needs a case in stageView::visit
// if its count is new.
const char* const chainTypes[] = {
    "s_filter_2nd_1", "s_filter_2nd_2", "s_filter_2nd_4", "s_filter_2nd_6", "s_filter_2nd_8",
    "s_filter_1st_1", "s_filter_1st_2", "s_filter_1st_4", "s_filter_1st_6", "s_filter_1st_8",
};

// Takes the digits at the end of the name, so "s_filter_2nd_4" gives 4 and the "2" of "2nd" does
// not count.
int stagesOf(const juce::String& type) { return type.getTrailingIntValue(); }

// The stage number is padded to two digits: key(3, "-freq") is "filter_03-freq". The padding
// matters, as the chain ignores "filter_0-freq" and "filter_001-freq".
juce::String key(int k, const char* suffix) { return "filter_" + juce::String(k).paddedLeft('0', 2) + suffix; }

// Stage k of a chain of either class and precision, seen through its fields.
struct stageView
{
    // Borrowed, not owned: the circuit has to outlive the view.
    II_circuit* c;

    // Calls f with stage k in its concrete type. The class and stage count come from the type name
    // and the precision from the circuit's flag. f is instantiated for both orders and both
    // precisions, so it may use only members that these stage types share, and its results must
    // agree in type within one precision.
    template <typename F>
    auto with(int k, F&& f)
    {
        const juce::String t = c->getTypeName();
        const int n = stagesOf(t);
        const bool first = t.contains("1st");
        return c->doublePrecision ? visit<double>(first, n, k, f) : visit<float>(first, n, k, f);
    }

    // Turns the run-time stage count into a template argument. k is not compared with n, so a
    // caller keeps it below the chain's stage count.
    template <typename T, typename F>
    auto visit(bool first, int n, int k, F& f)
    {
        switch (n)
        {
            case 1: return first ? f(dynamic_cast<s_filter_1st<T, 1>&>(*c).stages[k]) : f(dynamic_cast<s_filter_2nd<T, 1>&>(*c).stages[k]);
            case 2: return first ? f(dynamic_cast<s_filter_1st<T, 2>&>(*c).stages[k]) : f(dynamic_cast<s_filter_2nd<T, 2>&>(*c).stages[k]);
            case 4: return first ? f(dynamic_cast<s_filter_1st<T, 4>&>(*c).stages[k]) : f(dynamic_cast<s_filter_2nd<T, 4>&>(*c).stages[k]);
            case 6: return first ? f(dynamic_cast<s_filter_1st<T, 6>&>(*c).stages[k]) : f(dynamic_cast<s_filter_2nd<T, 6>&>(*c).stages[k]);
            // Takes eight stages and any count not listed above. The casts are to references, so a
            // circuit that is not of the expected class throws std::bad_cast instead of being read
            // as the wrong type.
            default: return first ? f(dynamic_cast<s_filter_1st<T, 8>&>(*c).stages[k]) : f(dynamic_cast<s_filter_2nd<T, 8>&>(*c).stages[k]);
        }
    }

    history hist(int k) { return with(k, [](auto& s) { return historyOf(s); }); }
    juce::String type(int k) { return with(k, [](auto& s) { return s.type; }); }
    double b0(int k) { return with(k, [](auto& s) { return static_cast<double>(s.nb0); }); }
    // Writes the coefficient directly, without telling the chain. The value stays until the stage
    // is next designed, which makes it usable as a marker for whether a design took place.
    void setB0(int k, double v) { with(k, [v](auto& s) { s.nb0 = static_cast<decltype(s.nb0)>(v); return 0; }); }
    double fb0(int k) { return with(k, [](auto& s) { return static_cast<double>(s.fb0); }); }
    void setFb0(int k, double v) { with(k, [v](auto& s) { s.fb0 = static_cast<decltype(s.fb0)>(v); return 0; }); }
    // Expects one of "-freq", "-db", "-gaindb" or "-q"; a suffix that matches none of the first
    // three reads q.
    double field(int k, const juce::String& suffix)
    {
        return with(k, [&](auto& s) {
            if (suffix == "-freq") return s.frequency;
            if (suffix == "-db") return s.gainDb;
            if (suffix == "-gaindb") return s.outputGainDb;
            return s.q;
        });
    }
};

// Every stage of the chain something that changes the signal.
void configureAudibleStages(II_circuit& c, int n)
{
    // The types repeat after four stages, so stage 4 is "lp" again and stage 5 "hs". Tests that
    // pick a stage by its type rely on this order: in a chain of four, stage 1 is "hs" and stage 2
    // is "ls".
    const char* types[] = { "lp", "hs", "ls", "hp" };
    for (int k = 0; k < n; ++k)
    {
        c.storeParameter(key(k, "-cType"), juce::String(types[k % 4]), true);
        // Spreads the stages over the band: stage 0 is at 300, stage 1 at 1000 and stage 7 at
        // 5200.
        c.storeParameter(key(k, "-freq"), 300.0 + 700.0 * k, true);
        c.storeParameter(key(k, "-db"), 6.0, true);
        c.storeParameter(key(k, "-gaindb"), -3.0, true);
    }
}

bool sameBits(const float* a, const float* b) { return std::memcmp(a, b, 2 * sizeof(float)) == 0; }

// A module that records the circuits that ask it for new process functions.
class recordingModule : public jcModule
{
public:
    recordingModule() : jcModule(nullptr, nullptr, juce::ValueTree(), {}, "filter-test", 0, 0, false) {}
    // Only notes the request and does not pass it to the base class, so the length of the list is
    // the number of requests since it was last cleared.
    void refreshProcessFunction(II_circuit* c) override { refreshed.push_back(c); }
    std::vector<II_circuit*> refreshed;
};
} // namespace

// ---------------------------------------------------------------- ENABLE

TEST(FilterChainEnable, AnyValueButOneIsBitExactBypassInMonoAndStereo)
{
    // The void value stands for a chain that has no ENABLE at all; the loop removes the property
    // for it instead of storing it. Even 2 and -1 bypass, so ENABLE is not a plain zero or
    // non-zero switch.
    const juce::var values[] = { 0, 2, -1, juce::var(), juce::String("off") };
    const auto signal = noise(256, 7);
    for (bool d : precisions)
        for (const char* type : chainTypes)
            for (const auto& v : values)
            {
                SCOPED_TRACE(juce::String(type) + " " + precisionName(d) + " ENABLE=" + v.toString());
                fed c(type, d);
                configureAudibleStages(*c, stagesOf(type));
                if (v.isVoid())
                    c->getParameters().removeProperty("ENABLE", nullptr);
                else
                    c->storeParameter("ENABLE", v, true);
                // Comes after the parameters are stored, because preparation is what designs the
                // stages from them.
                rig::prepare(*c);
                for (bool mono : { true, false })
                {
                    auto f = c->getProcessFunction(mono);
                    // The noise is read as left and right pairs, so 256 values make 128 frames.
                    for (size_t n = 0; n + 1 < signal.size(); n += 2)
                    {
                        c.in.set(signal[n], signal[n + 1]);
                        f();
                        // Both channels are compared in mono too: a bypassed mono chain hands on
                        // the right input, whereas an enabled one writes the filtered left to both
                        // outputs.
                        ASSERT_TRUE(sameBits(c.out(), c.in.port.value)) << n;
                    }
                }
            }
}

TEST(FilterChainEnable, EnabledChainsFilterTheSignal)
{
    for (bool d : precisions)
        for (const char* type : chainTypes)
        {
            SCOPED_TRACE(juce::String(type) + " " + precisionName(d));
            fed c(type, d);
            configureAudibleStages(*c, stagesOf(type));
            rig::prepare(*c);
            auto f = c->getProcessFunction(false);
            int differing = 0;
            for (float x : noise(64, 3))
            {
                c.in.set(x, x);
                f();
                differing += c.out()[0] != x;
            }
            // Leaves room for up to three of the 64 samples to come out unchanged by chance.
            EXPECT_GT(differing, 60);
        }
}

TEST(FilterChainEnable, ReenabledChainContinuesFromTheHistoryItHadWhenBypassed)
{
    // The second chain never hears the noise in "during". The two can agree bit for bit afterwards
    // only if the bypassed chain neither advanced nor cleared its histories in those 50 frames.
    const auto before = noise(100, 11), during = noise(50, 12), after = noise(100, 13);
    for (bool d : precisions)
        for (const char* type : chainTypes)
        {
            SCOPED_TRACE(juce::String(type) + " " + precisionName(d));
            fed c(type, d), reference(type, d);
            for (auto* x : { &c, &reference })
            {
                configureAudibleStages(**x, stagesOf(type));
                rig::prepare(**x);
            }
            auto run = [](fed& x, const std::vector<float>& s) {
                // Fetched on every call, so each run uses the function that belongs to the current
                // ENABLE.
                auto f = x->getProcessFunction(false);
                for (float v : s)
                {
                    // The right channel gets the negated signal, which keeps the two channels'
                    // histories different.
                    x.in.set(v, -v);
                    f();
                }
            };
            run(c, before);
            run(reference, before);
            EXPECT_FALSE(rig::change(*c, "ENABLE", 0));
            run(c, during);
            EXPECT_FALSE(rig::change(*c, "ENABLE", 1));
            auto f = c->getProcessFunction(false), g = reference->getProcessFunction(false);
            for (float v : after)
            {
                c.in.set(v, -v);
                reference.in.set(v, -v);
                f();
                g();
                ASSERT_TRUE(sameBits(c.out(), reference.out()));
            }
        }
}

TEST(FilterChainEnable, ChangeAsksTheModuleForNewFunctionsAndStageChangesDoNot)
{
    // The circuits are made by type name here rather than by the fed rig, so the types have to be
    // registered first. The inner block ends the module's life before the name lookup is taken
    // away, and each circuit, declared after the module it points to, goes before it.
    registerAllCircuitTypes();
    jcModule::nameLookup = [](const juce::String&) { return juce::String("test"); };
    {
        recordingModule module;
        for (bool d : precisions)
        {
            auto tree = juce::ValueTree("circuit");
            std::unique_ptr<II_circuit> c(d ? createCircuitDouble("s_filter_2nd_2", 1, tree, nullptr, &module)
                                            : createCircuitFloat("s_filter_2nd_2", 1, tree, nullptr, &module));
            ASSERT_NE(c, nullptr);
            rig::prepare(*c);
            // Drops whatever preparation asked for, so the counts below come from the parameter
            // changes alone.
            module.refreshed.clear();
            EXPECT_FALSE(rig::change(*c, "ENABLE", 0));
            ASSERT_EQ(module.refreshed.size(), 1u);
            EXPECT_EQ(module.refreshed[0], c.get());
            EXPECT_EQ(static_cast<int>(c->getParameter("ENABLE")), 0);
            EXPECT_FALSE(rig::change(*c, "filter_00-freq", 2000.0));
            EXPECT_FALSE(rig::change(*c, "filter_01-cType", juce::String("lp")));
            // Still the one request from ENABLE: new frequencies and types take effect without a
            // new process function.
            EXPECT_EQ(module.refreshed.size(), 1u);
        }
    }
    jcModule::nameLookup = nullptr;
}

// ---------------------------------------------------------------- old configuration codes

TEST(FilterChainConfig, IntegerCodesMigrateThroughTheTableOfTheirChainAtPreparation)
{
    struct row
    {
        const char* type;
        const char* index;
        // The stored type of the var matters as well as its value: int and int64 codes are
        // converted, while the string "3", the double 3.0 and the bool true are left alone.
        juce::var code;
        const char* expected;   // null: nothing converted, the code stays
    };
    // The two orders have separate tables, so the same code can mean different types: 1 is "ls" in
    // a second order chain and "hp" in a first order one. Codes past a table's end, and -1, become
    // "none".
    const row rows[] = {
        { "s_filter_2nd_8", "00", 0, "eq" },  { "s_filter_2nd_8", "01", 1, "ls" }, { "s_filter_2nd_8", "02", 2, "hp" },
        { "s_filter_2nd_8", "03", 3, "hs" },  { "s_filter_2nd_8", "04", 4, "lp" }, { "s_filter_2nd_8", "05", 5, "bp" },
        { "s_filter_2nd_8", "06", 6, "n" },   { "s_filter_2nd_8", "07", 7, "none" },
        { "s_filter_2nd_2", "01", -1, "none" }, { "s_filter_2nd_2", "01", juce::int64(2), "hp" },
        { "s_filter_1st_8", "00", 0, "ls" },  { "s_filter_1st_8", "01", 1, "hp" }, { "s_filter_1st_8", "02", 2, "hs" },
        { "s_filter_1st_8", "03", 3, "lp" },  { "s_filter_1st_8", "04", 4, "none" }, { "s_filter_1st_8", "05", 7, "none" },
        // indices beyond the chain's stages are converted too
        { "s_filter_2nd_1", "06", 4, "lp" },  { "s_filter_1st_2", "05", 1, "hp" },
        // codes not stored as integers stay and do nothing
        { "s_filter_2nd_2", "01", juce::String("3"), nullptr }, { "s_filter_2nd_2", "01", 3.0, nullptr },
        { "s_filter_1st_2", "00", true, nullptr },
    };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.type) + " " + r.index + " code " + r.code.toString() + " " + precisionName(d));
            fed c(r.type, d);
            const juce::String configKey = juce::String("filter_") + r.index + "-config";
            const juce::String typeKey = juce::String("filter_") + r.index + "-cType";
            // a stored type is replaced by the code's
            c->storeParameter(typeKey, juce::String("bp"), true);
            c->storeParameter(configKey, r.code, true);
            rig::prepare(*c);
            // May lie beyond the chain, as with index 06 on a one-stage chain. The stored type is
            // then still converted, but there is no stage to look at, hence the check against the
            // stage count below.
            const int k = juce::String(r.index).getIntValue();
            stageView v { c.circuit.get() };
            if (r.expected == nullptr)
            {
                EXPECT_EQ(c->getParameter(typeKey).toString(), "bp");
                EXPECT_TRUE(c->getParameter(configKey).equalsWithSameType(r.code));
            }
            else
            {
                EXPECT_EQ(c->getParameter(typeKey).toString(), r.expected);
                // A code left behind would be converted again at the next preparation and
                // overwrite a type chosen since.
                EXPECT_TRUE(c->getParameter(configKey).isVoid());
                if (k < stagesOf(r.type))
                {
                    EXPECT_EQ(v.type(k), r.expected);
                }
            }
        }
}

// Preparation converts codes even for indices past the last stage, so it has to look there. A
// lookup that creates what it does not find would leave child nodes for stages 1 to 7 in the state
// of this one-stage chain.
TEST(FilterChainConfig, LookingForCodesLeavesNoEmptyStageNodesInTheState)
{
    fed c("s_filter_2nd_1", false);
    rig::prepare(*c);
    for (int k = 1; k < 8; ++k)
        EXPECT_FALSE(c->getParameters().getChildWithProperty("instname", "filter_0" + juce::String(k)).isValid()) << k;
}

// ---------------------------------------------------------------- stage parameters

TEST(FilterChainStages, PreparationDesignsEachStageFromItsParametersAndClearsHistories)
{
    for (bool d : precisions)
        for (const char* type : chainTypes)
        {
            SCOPED_TRACE(juce::String(type) + " " + precisionName(d));
            fed c(type, d);
            const int n = stagesOf(type);
            for (int k = 0; k < n; ++k)
            {
                // Each stage gets values of its own, so a parameter that lands in the wrong stage
                // or field shows up: stage 3 has frequency 103, db 4, q 3.6 and output gain -5.
                // "Low Shelf" also shows that a long type name is kept as written.
                c->storeParameter(key(k, "-cType"), juce::String(k % 2 ? "Low Shelf" : "hp"), true);
                c->storeParameter(key(k, "-freq"), 100.0 + k, true);
                c->storeParameter(key(k, "-db"), 1.0 + k, true);
                c->storeParameter(key(k, "-q"), 0.6 + k, true);
                c->storeParameter(key(k, "-gaindb"), -2.0 - k, true);
            }
            rig::prepare(*c, 44100.0);
            stageView v { c.circuit.get() };
            for (int k = 0; k < n; ++k)
            {
                EXPECT_EQ(v.type(k), k % 2 ? "Low Shelf" : "hp");
                EXPECT_EQ(v.field(k, "-freq"), 100.0 + k);
                EXPECT_EQ(v.field(k, "-db"), 1.0 + k);
                EXPECT_EQ(v.field(k, "-q"), 0.6 + k);
                EXPECT_EQ(v.field(k, "-gaindb"), -2.0 - k);
            }
            // signal, then a preparation at the same rate: every history is zero again
            auto f = c->getProcessFunction(false);
            for (float x : noise(32, 5))
            {
                c.in.set(x, x);
                f();
            }
            // Makes sure there is something to clear; otherwise the zero checks after the second
            // preparation would pass without proving anything.
            EXPECT_FALSE(isZero(v.hist(0)));
            rig::prepare(*c, 44100.0);
            for (int k = 0; k < n; ++k)
                EXPECT_TRUE(isZero(v.hist(k))) << k;
        }
}

TEST(FilterChainStages, RealChangeRedesignsAndKeepsHistoryEqualOrNaNDoesNothing)
{
    const char* const suffixes[] = { "-freq", "-db", "-gaindb", "-q" };
    for (bool d : precisions)
        for (const char* type : { "s_filter_2nd_4", "s_filter_1st_4" })
            for (const char* suffix : suffixes)
            {
                SCOPED_TRACE(juce::String(type) + " " + suffix + " " + precisionName(d));
                const bool first = juce::String(type).contains("1st");
                fed c(type, d);
                configureAudibleStages(*c, 4);
                c->storeParameter(key(2, "-cType"), juce::String("eq"), true);   // biquad rows that use every value
                rig::prepare(*c);
                auto f = c->getProcessFunction(false);
                for (float x : noise(40, 9))
                {
                    c.in.set(x, -x);
                    f();
                }
                stageView v { c.circuit.get() };
                const int k = first ? 1 : 2;   // "hs" reads -db and -gaindb in the first order
                const auto h = v.hist(k);
                const double old = v.field(k, suffix);
                const double sentinel = 1234.5;
                // Plants a value in a coefficient that a design overwrites: fb0 for the first
                // order, nb0 for the second. While it is still there, the stage has not been
                // redesigned. 1234.5 is exact in float as well, so the comparison holds in both
                // precisions.
                auto mark = [&] { first ? v.setFb0(k, sentinel) : v.setB0(k, sentinel); };
                auto marked = [&] { return (first ? v.fb0(k) : v.b0(k)) == sentinel; };

                mark();
                EXPECT_FALSE(rig::change(*c, key(k, suffix), old));
                EXPECT_TRUE(marked()) << "equal value redesigned";
                // NaN is unequal to every number, itself included, so a plain "has it changed"
                // comparison would let it through into the coefficients and from there into the
                // history.
                EXPECT_FALSE(rig::change(*c, key(k, suffix), std::nan("")));
                EXPECT_TRUE(marked()) << "NaN redesigned";
                EXPECT_EQ(v.field(k, suffix), old);

                EXPECT_FALSE(rig::change(*c, key(k, suffix), old + 1.5));
                EXPECT_EQ(v.field(k, suffix), old + 1.5);
                EXPECT_FALSE(marked()) << "not redesigned";
                // No frame was processed since h was taken, so the histories match unless the
                // redesign touched them. Clearing them on a mere value change would be heard as a
                // jump in the signal.
                EXPECT_EQ(v.hist(k), h);
            }
}

TEST(FilterChainStages, TypeChangeClearsThatStageOnlyAndTheSameTypeKeepsHistory)
{
    for (bool d : precisions)
        for (const char* type : { "s_filter_2nd_4", "s_filter_1st_4" })
        {
            SCOPED_TRACE(juce::String(type) + " " + precisionName(d));
            fed c(type, d);
            configureAudibleStages(*c, 4);
            rig::prepare(*c);
            auto f = c->getProcessFunction(false);
            for (float x : noise(40, 21))
            {
                c.in.set(x, x);
                f();
            }
            stageView v { c.circuit.get() };
            history before[4];
            for (int k = 0; k < 4; ++k)
                before[k] = v.hist(k);

            // Marks stage 1 before its own type is set again: the marker has to go, which shows a
            // design, while the history has to stay.
            v.setB0(1, 99.0);
            EXPECT_FALSE(rig::change(*c, key(1, "-cType"), v.type(1)));
            EXPECT_EQ(v.hist(1), before[1]);
            EXPECT_NE(v.b0(1), 99.0) << "same type still redesigns";

            // A real change of type, from "hs" to "bp", does clear the history, since the old
            // values belong to another filter. Stages 0, 2 and 3 must keep theirs.
            EXPECT_FALSE(rig::change(*c, key(1, "-cType"), juce::String("bp")));
            EXPECT_EQ(v.type(1), "bp");
            EXPECT_TRUE(isZero(v.hist(1)));
            for (int k : { 0, 2, 3 })
                EXPECT_EQ(v.hist(k), before[k]) << k;
        }
}

TEST(FilterChainStages, ParametersOfStagesBeyondTheChainAndOtherNamesAreIgnored)
{
    for (bool d : precisions)
    {
        fed c("s_filter_2nd_2", d);
        rig::prepare(*c);
        stageView v { c.circuit.get() };
        const double f0 = v.field(0, "-freq"), f1 = v.field(1, "-freq");
        // The first two names are past a two-stage chain, and the others miss the exact two-digit,
        // lower-case form or name a "-config" code, which preparation handles and this change does
        // not.
        for (const char* name : { "filter_02-freq", "filter_07-cType", "filter_0-freq", "FILTER_00-freq", "filter_00-config",
                                  "filter_001-freq" })
        {
            EXPECT_FALSE(rig::change(*c, name, 3000.0)) << name;
            EXPECT_EQ(v.field(0, "-freq"), f0) << name;
            EXPECT_EQ(v.field(1, "-freq"), f1) << name;
            EXPECT_EQ(v.type(0), "none") << name;
        }
        EXPECT_FALSE(c->parameterChanged("<meta>", juce::String("outz")));
    }
}

// ---------------------------------------------------------------- signal paths

TEST(FilterChainSignal, MonoWritesTheFilteredLeftToBothAndStereoKeepsChannelsApart)
{
    const auto left = noise(200, 31), right = noise(200, 32);
    for (bool d : precisions)
        for (const char* type : chainTypes)
        {
            SCOPED_TRACE(juce::String(type) + " " + precisionName(d));
            // Four equal chains run in step and differ only in input or mode. monoOther has
            // another right input, which must not alter the mono result; leftOnly has a silent
            // right input, which must not alter the stereo left and must come out as exactly zero.
            fed mono(type, d), monoOther(type, d), stereo(type, d), leftOnly(type, d);
            for (auto* x : { &mono, &monoOther, &stereo, &leftOnly })
            {
                configureAudibleStages(**x, stagesOf(type));
                rig::prepare(**x);
            }
            auto fm = mono->getProcessFunction(true), fo = monoOther->getProcessFunction(true);
            auto fs = stereo->getProcessFunction(false), fl = leftOnly->getProcessFunction(false);
            for (size_t n = 0; n < left.size(); ++n)
            {
                mono.in.set(left[n], right[n]);
                monoOther.in.set(left[n], -3.0f * right[n]);
                stereo.in.set(left[n], right[n]);
                leftOnly.in.set(left[n], 0.0f);
                fm();
                fo();
                fs();
                fl();
                ASSERT_EQ(mono.out()[0], mono.out()[1]);
                ASSERT_TRUE(sameBits(mono.out(), monoOther.out())) << "right input leaked into mono";
                ASSERT_EQ(stereo.out()[0], mono.out()[0]);
                ASSERT_EQ(leftOnly.out()[0], stereo.out()[0]);
                ASSERT_EQ(leftOnly.out()[1], 0.0f);
            }
        }
}

TEST(FilterChainSignal, SettledResponseToAConstant)
{
    struct row
    {
        const char* type;
        const char* stageType;
        double db, gaindb;
        // As a ratio to the input: 1.0 means that 0.5 settles at 0.5, and std::exp(-1.0) that it
        // settles near 0.184.
        double expected;   // settled output for input 0.5, relative
    };
    // About 2.00003, where 10^(6/20) would be 1.99526. At input 0.5 the two are some 0.0024 apart,
    // far more than the 1e-5 allowed, so the rows tell the formulas apart: the first order shelves
    // use this one and the second order "ls" the power of ten.
    const double sixDb = std::exp(6.0 / 8.656);
    // The input is constant, so the rows show the gain at zero frequency: low pass and notch keep
    // it, high pass and band pass remove it, and a high shelf leaves it alone despite its 6 dB.
    // Type "none" ignores the output gain, even at -999, and an unknown name such as "bogus" also
    // settles at 1.0.
    const row rows[] = {
        { "s_filter_1st_1", "none", 0, 0, 1.0 },          { "s_filter_1st_1", "lp", 0, 0, 1.0 },
        { "s_filter_1st_1", "hp", 0, 0, 0.0 },            { "s_filter_1st_1", "ls", 6, 0, sixDb },
        { "s_filter_1st_1", "lsm", 6, 0, sixDb },         { "s_filter_1st_1", "hs", 6, 0, 1.0 },
        { "s_filter_1st_1", "lp", 0, -8.656, std::exp(-1.0) },
        { "s_filter_1st_1", "lp", 0, -999, 0.0 },         { "s_filter_1st_1", "none", 0, -999, 1.0 },
        { "s_filter_1st_1", "eq", 6, -6, 1.0 },           { "s_filter_1st_1", "bogus", 6, -6, 1.0 },
        { "s_filter_2nd_1", "none", 0, -20, 1.0 },        { "s_filter_2nd_1", "Low Pass", 0, 0, 1.0 },
        { "s_filter_2nd_1", "hp", 0, 0, 0.0 },            { "s_filter_2nd_1", "lp", 0, -999, 0.0 },
        { "s_filter_2nd_1", "ls", 12, 0, std::pow(10.0, 12.0 / 20.0) },
        { "s_filter_2nd_1", "lp", 0, 8.656, std::exp(1.0) },
        { "s_filter_2nd_2", "n", 0, 0, 1.0 },             { "s_filter_2nd_2", "bp", 0, 0, 0.0 },
    };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.type) + " " + r.stageType + " db " + juce::String(r.db) + " gaindb "
                         + juce::String(r.gaindb) + " " + precisionName(d));
            fed c(r.type, d);
            const int n = stagesOf(r.type);
            for (int k = 0; k < n; ++k)
            {
                // Stages after the first are "none" and pass the signal whatever their output
                // gain, so the two-stage rows also measure stage 0 alone.
                c->storeParameter(key(k, "-cType"), juce::String(k == 0 ? r.stageType : "none"), true);
                c->storeParameter(key(k, "-db"), r.db, true);
                c->storeParameter(key(k, "-gaindb"), r.gaindb, true);
            }
            rig::prepare(*c);
            auto f = c->getProcessFunction(true);
            bool zeroThroughout = true;
            // Long enough for the filter's start-up transient to die away; only the last output is
            // compared with the expected level.
            for (int i = 0; i < 20000; ++i)
            {
                c.in.set(0.5f, 0.0f);
                f();
                zeroThroughout = zeroThroughout && c.out()[0] == 0.0f;
            }
            EXPECT_NEAR(c.out()[0], 0.5 * r.expected, 1e-5);
            // With an output gain of -999 the chain must be at exactly zero from the first sample
            // on, not merely settle there. "none" is left out because it passes the signal.
            if (r.gaindb == -999 && juce::String(r.stageType) != "none")
            {
                EXPECT_TRUE(zeroThroughout);
            }
        }
}

TEST(FilterChainSignal, QHasNoEffectOnAFirstOrderChain)
{
    for (bool d : precisions)
    {
        fed a("s_filter_1st_2", d), b("s_filter_1st_2", d);
        for (auto* x : { &a, &b })
            configureAudibleStages(**x, 2);
        // Far apart on purpose, and chain a keeps its default q, so any use of q in the design
        // would break the bit-exact match.
        b->storeParameter(key(0, "-q"), 7.0, true);
        b->storeParameter(key(1, "-q"), 0.02, true);
        rig::prepare(*a);
        rig::prepare(*b);
        auto fa = a->getProcessFunction(false), fb = b->getProcessFunction(false);
        for (float x : noise(500, 41))
        {
            a.in.set(x, x);
            b.in.set(x, x);
            fa();
            fb();
            ASSERT_TRUE(sameBits(a.out(), b.out()));
        }
        // The same check on running chains: q now moves to different values in each, and the
        // outputs must still agree while both carry on from their histories.
        EXPECT_FALSE(rig::change(*b, key(0, "-q"), 3.0));
        EXPECT_FALSE(rig::change(*a, key(0, "-q"), 0.1));
        fa = a->getProcessFunction(false);
        fb = b->getProcessFunction(false);
        for (float x : noise(100, 42))
        {
            a.in.set(x, x);
            b.in.set(x, x);
            fa();
            fb();
            ASSERT_TRUE(sameBits(a.out(), b.out()));
        }
    }
}

TEST(FilterChainSignal, ResetStateClearsEveryStageAndKeepsTheDesign)
{
    for (bool d : precisions)
        for (const char* type : chainTypes)
        {
            SCOPED_TRACE(juce::String(type) + " " + precisionName(d));
            fed c(type, d);
            const int n = stagesOf(type);
            configureAudibleStages(*c, n);
            rig::prepare(*c);
            stageView v { c.circuit.get() };
            auto f = c->getProcessFunction(false);
            for (float x : noise(30, 51))
            {
                c.in.set(x, x);
                f();
            }
            // Read from the last stage, the one that a loop ending too early would miss; the reset
            // has to leave this coefficient as it was designed.
            const double b0 = v.b0(n - 1);
            c->resetState();
            for (int k = 0; k < n; ++k)
                EXPECT_TRUE(isZero(v.hist(k))) << k;
            EXPECT_EQ(v.b0(n - 1), b0);
        }
}
