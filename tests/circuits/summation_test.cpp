/*
 * Steps the summation circuits by hand and compares their left and right output with sums worked
 * out in the test. A sumRig builds a circuit by type name and wires a source to every input; a
 * test then stores parameters, prepares the circuit, sets the sources and runs it. Order matters:
 * a weight stored before preparation holds from the first frame, while one changed afterwards
 * glides to its new value.
 */
#include <gtest/gtest.h>
#include "tests/circuits/circuit_rig.h"
#include <cmath>

namespace
{
const bool precisions[] = { false, true };
const char* precisionName(bool d) { return d ? "double" : "float"; }

// A summation circuit with one test source per input.
struct sumRig
{
    // Declared before the sources, so it is destroyed after them and they never outlive the
    // circuit they feed.
    std::unique_ptr<II_circuit> c;
    // Eight is the largest input count used here; a higher count would run past the array.
    rig::source in[8];
    int n;

    sumRig(const juce::String& type, bool d, int inputs) : c(rig::make(type, d)), n(inputs)
    {
        for (int i = 0; i < n; ++i)
            in[i].feed(*c, "In" + juce::String(i));
    }
    const float* run(bool mono) { return rig::step(c->getProcessFunction(mono), *c); }
};
} // namespace

TEST(Summation, SilentUntilPrepared)
{
    for (const char* type : { "summation_4", "summation_db_4" })
    {
        sumRig s(type, false, 4);
        for (int i = 0; i < 4; ++i)
            s.in[i].set(1.0f, 1.0f);
        // The sources already hold 1, so this zero comes from the missing preparation and not from
        // silent inputs. Once prepared, the same inputs give 1 + 1 + 1 + 1 = 4.
        EXPECT_EQ(s.run(false)[0], 0.0f) << type;
        rig::prepare(*s.c);
        EXPECT_EQ(s.run(false)[0], 4.0f) << type;
    }
}

TEST(Summation, DefaultsAddTheInputs)
{
    for (bool d : precisions)
        for (int n = 2; n <= 8; ++n)
            for (const char* stem : { "summation_", "summation_db_" })
            {
                SCOPED_TRACE(juce::String(stem) + juce::String(n) + " " + precisionName(d));
                sumRig s(stem + juce::String(n), d, n);
                rig::prepare(*s.c);
                float l = 0.0f, r = 0.0f;
                for (int i = 0; i < n; ++i)
                {
                    // Left and right differ in size and sign, so swapped channels show up. With n
                    // = 4 the left sum is 0.125 + 0.25 + 0.375 + 0.5 = 1.25 and the right one
                    // -0.375.
                    s.in[i].set(0.125f * (i + 1), -0.0625f * i);
                    l += 0.125f * (i + 1);
                    r += -0.0625f * i;
                }
                const float* st = s.run(false);
                EXPECT_FLOAT_EQ(st[0], l);
                EXPECT_FLOAT_EQ(st[1], r);
                const float* mono = s.run(true);   // only the left samples count
                EXPECT_FLOAT_EQ(mono[0], l);
                EXPECT_FLOAT_EQ(mono[1], l);
                // Pins count from 0, so this name is one past the last input.
                EXPECT_FALSE(s.c->hasInputPin("In" + juce::String(n)));
            }
}

TEST(Summation, WeightsScaleTheirInputs)
{
    struct row { const char* type; const char* parameter[3]; double value[3]; double weight[3]; };
    // The decibel row expects exp(value / 8.656): 8.656 gives e and -6 gives about 0.499993, not
    // the 0.501 of 10^(-6/20).
    const row rows[] = {
        { "summation_3", { "weight0", "weight1", "weight2" }, { 2.0, -1.0, 0.5 }, { 2.0, -1.0, 0.5 } },
        { "summation_db_3", { "weightdb0", "weightdb1", "weightdb2" }, { -6.0, 8.656, jdb::lowestFloat },
          { 0.4999931836720916, std::exp(1.0), 0.0 } },
    };
    const float inL[3] = { 0.25f, 0.5f, 1.0f }, inR[3] = { -0.5f, 0.125f, 4.0f };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.type) + " " + precisionName(d));
            sumRig s(r.type, d, 3);
            for (int i = 0; i < 3; ++i)
            {
                s.c->storeParameter(r.parameter[i], r.value[i], true);
                s.in[i].set(inL[i], inR[i]);
            }
            rig::prepare(*s.c);
            double wantL = 0.0, wantR = 0.0;
            for (int i = 0; i < 3; ++i)
            {
                // For the linear row the left sum is 2 * 0.25 - 0.5 + 0.5 * 1 = 0.5.
                wantL += r.weight[i] * inL[i];
                wantR += r.weight[i] * inR[i];
            }
            const float* st = s.run(false);
            EXPECT_NEAR(st[0], wantL, 1e-6);
            EXPECT_NEAR(st[1], wantR, 1e-6);
            EXPECT_NEAR(s.run(true)[0], wantL, 1e-6);
        }
}

TEST(Summation, LowestFloatMutesExactly)
{
    sumRig s("summation_db_2", false, 2);
    s.c->storeParameter("weightdb1", jdb::lowestFloat, true);
    rig::prepare(*s.c);
    s.in[0].set(0.0f, 0.0f);
    // Even a weight of 1e-30 would let about 1 through, so only a factor of exactly zero passes.
    s.in[1].set(1e30f, -1e30f);
    EXPECT_EQ(s.run(false)[0], 0.0f);
    EXPECT_EQ(s.run(false)[1], 0.0f);
}

TEST(Summation, WeightChangeGlidesOver1024Frames)
{
    struct row { const char* type; const char* parameter; double value; };
    const row rows[] = { { "summation_3", "weight1", 0.0 }, { "summation_db_3", "weightdb1", jdb::lowestFloat } };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.type) + " " + precisionName(d));
            sumRig s(r.type, d, 3);
            rig::prepare(*s.c);
            s.in[0].set(1.0f, 1.0f);
            s.in[1].set(2.0f, 2.0f);
            s.in[2].set(4.0f, 4.0f);
            EXPECT_FALSE(rig::change(*s.c, r.parameter, r.value));
            auto f = s.c->getProcessFunction(false);
            int arrival = -1;
            for (int n = 1; n <= 1100; ++n)
            {
                const float v = rig::step(f, *s.c)[0];
                ASSERT_GE(v, 5.0f) << n;   // inputs 0 and 2 unchanged
                ASSERT_LE(v, 7.0f) << n;
                // Halfway the weight is 0.5, so 1 + 2 * 0.5 + 4 = 6. The decibel circuit must meet
                // this too, so its glide is linear in the factor, not in decibels.
                if (n == 512)
                {
                    EXPECT_NEAR(v, 6.0, 1e-3);
                }
                if (v == 5.0f && arrival < 0)
                    arrival = n;
            }
            EXPECT_GE(arrival, 1023);
            EXPECT_LE(arrival, 1025);

            // applied through preparation: at once
            s.c->storeParameter(r.parameter, r.type == juce::String("summation_3") ? 1.0 : 0.0, true);
            // The weight is back at unity, as factor 1 or as 0 dB, so the first frame must already
            // give 1 + 2 + 4 = 7.
            rig::prepare(*s.c);
            EXPECT_EQ(rig::step(f, *s.c)[0], 7.0f);
        }
}

TEST(Summation, NamesOutsideTheWeightsChangeNothing)
{
    for (bool d : precisions)
    {
        sumRig s("summation_8", d, 8);
        rig::prepare(*s.c);
        for (int i = 0; i < 8; ++i)
            s.in[i].set(1.0f, 1.0f);
        auto f = s.c->getProcessFunction(true);
        for (const char* name : { "weight8", "weightdb0", "Weight0", "weight01", "weight-1" })
            EXPECT_FALSE(s.c->parameterChanged(name, 0.0)) << name;
        // Runs longer than the 1024 frames of a glide, so a weight wrongly set to 0 would have
        // pulled the sum down to 7.
        for (int n = 0; n < 1100; ++n)
            f();
        EXPECT_EQ(rig::out(*s.c).value[0], 8.0f) << precisionName(d);
    }
}

TEST(Summation, DeclaresOneWeightPerInput)
{
    auto lin = rig::make("summation_5", false);
    auto db = rig::make("summation_db_5", true);
    for (int i = 0; i < 8; ++i)
    {
        const auto w = "weight" + juce::String(i), wdb = "weightdb" + juce::String(i);
        EXPECT_EQ(lin->getParameters().hasProperty(juce::Identifier(w)), i < 5) << i;
        EXPECT_EQ(db->getParameters().hasProperty(juce::Identifier(wdb)), i < 5) << i;
    }
    EXPECT_EQ(static_cast<double>(lin->getParameter("weight4")), 1.0);
    EXPECT_EQ(static_cast<double>(db->getParameter("weightdb4")), 0.0);
}
