/*
 * Builds crossover circuits by type name, feeds them a source the test controls and checks what
 * comes out of their output pins. The first group of tests covers the signal: the bands must sum
 * back to the input, a constant must end up in the lowest band, and channels and histories must
 * stay apart or be cleared on demand. The second group covers the split frequencies and Q values,
 * from stored parameter to designed band. A case normally stores parameters, prepares the circuit,
 * fetches the process function and calls it once per frame; withBands reaches into the concrete
 * class when the pins alone can't settle a question.
 */
#include <gtest/gtest.h>
#include "tests/filters/filter_rig.h"
#include "common/filters/crossovers.h"
#include <cmath>
#include <cstring>
#include <utility>

using namespace filterrig;

namespace
{
// Selects the class under test: first and second are crossover with order 1 and 2, v2 is
// crossover_v2, the only one of the three with Q parameters.
enum class kind { first, second, v2 };

struct crossoverType
{
    juce::String name;
    kind k;
    // Number of split points, which is also the number of bands in the array; the circuit has one
    // output more than this.
    int splits;
};

// The number in a type name counts outputs, not split points: typeFor(kind::second, 3) gives
// "crossover_4_2nd" with splits 3.
crossoverType typeFor(kind k, int splits)
{
    const juce::String m(splits + 1);
    switch (k)
    {
        case kind::first: return { "crossover_" + m, k, splits };
        case kind::second: return { "crossover_" + m + "_2nd", k, splits };
        default: return { "crossover_v2_" + m + "_2nd", k, splits };
    }
}

// Three kinds with 1 to 7 split points each, so 21 types. The order is fixed, which matters to
// tests that draw random values from one generator across the whole list.
std::vector<crossoverType> allCrossovers()
{
    std::vector<crossoverType> v;
    for (kind k : { kind::first, kind::second, kind::v2 })
        for (int n = 1; n <= 7; ++n)
            v.push_back(typeFor(k, n));
    return v;
}

// Parameter names use a plain, zero-based index without padding, so the third split is
// "filter_2-freq".
juce::String freqKey(int i) { return "filter_" + juce::String(i) + "-freq"; }
juce::String qKey(int i) { return "filter_" + juce::String(i) + "-q"; }

// Finds the concrete class by trial: a dynamic_cast to the wrong precision, split count or order
// yields null and the next is tried. The returned pointer is to the first of N bands owned by the
// circuit, so it must not outlive it.
template <typename T, int N>
genfilter<T>* bandsIf(II_circuit* c)
{
    if (auto* x = dynamic_cast<crossover<T, N, 1>*>(c))
        return x->bands;
    if (auto* x = dynamic_cast<crossover<T, N, 2>*>(c))
        return x->bands;
    if (auto* x = dynamic_cast<crossover_v2<T, N>*>(c))
        return x->bands;
    return nullptr;
}

// Tries bandsIf for each size in the sequence. With make_integer_sequence<int, 7> the pack is 0 to
// 6, hence the N + 1 to cover 1 to 7 splits.
template <typename T, int... N>
genfilter<T>* findBands(II_circuit* c, std::integer_sequence<int, N...>)
{
    // The fold runs left to right and keeps the first match: once b is set, the conditional no
    // longer evaluates bandsIf for the remaining sizes.
    genfilter<T>* b = nullptr;
    ((b = b != nullptr ? b : bandsIf<T, N + 1>(c)), ...);
    return b;
}

// Calls f with the circuit's band filter array, in the circuit's precision.
template <typename F>
void withBands(II_circuit& c, F&& f)
{
    if (c.doublePrecision)
    {
        auto* b = findBands<double>(&c, std::make_integer_sequence<int, 7>());
        // A failed ASSERT leaves only withBands, so f is skipped but the calling test carries on.
        // The callback is a generic lambda because it is compiled for both float and double bands.
        ASSERT_NE(b, nullptr);
        f(b);
    }
    else
    {
        auto* b = findBands<float>(&c, std::make_integer_sequence<int, 7>());
        ASSERT_NE(b, nullptr);
        f(b);
    }
}

// Copies the state of the first n bands as doubles, so a snapshot can be compared after the
// circuit has moved on. n must not exceed the split count, and the result is empty if the bands
// were not found.
std::vector<history> histories(II_circuit& c, int n)
{
    std::vector<history> h;
    withBands(c, [&](auto* b) {
        for (int i = 0; i < n; ++i)
            h.push_back(historyOf(b[i]));
    });
    return h;
}

// Log-uniform split frequencies in random order, some beyond half the rate.
void randomSplits(II_circuit& c, const crossoverType& t, std::mt19937& gen)
{
    // Drawing the logarithm evenly and taking exp afterwards gives each octave the same weight; an
    // even draw in Hz would put nearly all splits in the top octaves.
    std::uniform_real_distribution<double> lf(std::log(20.0), std::log(30000.0)), lq(std::log(0.2), std::log(8.0));
    for (int i = 0; i < t.splits; ++i)
    {
        c.storeParameter(freqKey(i), std::exp(lf(gen)), true);
        if (t.k == kind::v2)
            c.storeParameter(qKey(i), std::exp(lq(gen)), true);
    }
}

// Leaves the filters with a non-trivial state. The process function is fetched once, so parameters
// and preparation have to be settled before the call.
void runNoise(fed& c, int count, unsigned seed, bool mono)
{
    auto f = c->getProcessFunction(mono);
    // The right channel gets its own seed, so a mix-up of channels shows as different values;
    // equal seeds give equal signals on every run.
    const auto l = noise(count, seed), r = noise(count, seed + 1000);
    for (int n = 0; n < count; ++n)
    {
        c.in.set(l[(size_t) n], r[(size_t) n]);
        f();
    }
}
} // namespace

// ---------------------------------------------------------------- the split

TEST(CrossoverSplit, BandsAddUpToTheInputForRandomSplitFrequencies)
{
    // One generator serves every case in turn, so the splits of a case depend on all cases before
    // it. Adding or reordering types changes the values but keeps the run repeatable.
    std::mt19937 gen(20260101);
    for (int round = 0; round < 3; ++round)
        for (bool d : precisions)
            for (const auto& t : allCrossovers())
                for (bool mono : { true, false })
                {
                    SCOPED_TRACE(t.name + " " + precisionName(d) + (mono ? " mono" : " stereo") + " round "
                                 + juce::String(round));
                    fed c(t.name, d);
                    // Stored before the preparation, which is the step that designs the bands from
                    // the stored values.
                    randomSplits(*c, t, gen);
                    rig::prepare(*c);
                    auto f = c->getProcessFunction(mono);
                    const auto l = noise(2000, 100 + round), r = noise(2000, 200 + round);
                    // Sum of absolute output per pin over the whole run, sized for the largest
                    // type with 7 splits and 8 outputs.
                    double carried[8] = {};
                    for (size_t n = 0; n < l.size(); ++n)
                    {
                        c.in.set(l[n], r[n]);
                        f();
                        // In mono only channel 0 is compared with the left input, as the right
                        // input isn't used there.
                        for (int ch = 0; ch < (mono ? 1 : 2); ++ch)
                        {
                            double sum = 0.0, magnitude = 0.0;
                            for (int o = 0; o <= t.splits; ++o)
                            {
                                const double v = c.out(o)[ch];
                                sum += v;
                                magnitude += std::abs(v);
                                carried[o] += std::abs(v);
                            }
                            // each subtraction and each narrowing to float rounds once
                            const double bound = (t.splits + 1) * std::ldexp(magnitude, -23);
                            // The allowed error grows with the size of the outputs, not of their
                            // sum, because large bands of opposite sign can cancel. With 8 outputs
                            // whose magnitudes add up to 2, the bound is 8 * 2 / 2^23, about
                            // 1.9e-6.
                            ASSERT_LE(std::abs(sum - (ch == 0 ? l[n] : r[n])), bound) << "sample " << n << " ch " << ch;
                        }
                    }
                    // A circuit that sent the whole input to one pin would also pass the sum
                    // check, so at least two outputs must have carried a signal. With random
                    // splits some bands may be nearly empty, which is why not all are required.
                    int carrying = 0;
                    for (int o = 0; o <= t.splits; ++o)
                        carrying += carried[o] > 1.0;
                    EXPECT_GE(carrying, 2) << "the signal was not split";
                }
}

// With a single split the second output has a closed form, so it can be checked per sample and, in
// float, to the last bit.
TEST(CrossoverSplit, TwoBandsLastOutputIsInputMinusFirst)
{
    for (bool d : precisions)
        for (kind k : { kind::first, kind::second, kind::v2 })
        {
            const auto t = typeFor(k, 1);
            SCOPED_TRACE(t.name + " " + precisionName(d));
            fed c(t.name, d);
            c->storeParameter(freqKey(0), 3000.0, true);
            rig::prepare(*c);
            auto f = c->getProcessFunction(false);
            for (float x : noise(500, 61))
            {
                // The right channel is the negated left one, so swapped channels would show as a
                // wrong sign.
                c.in.set(x, -x);
                f();
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float in = ch == 0 ? x : -x;
                    // In double the test subtracts values already rounded to float, while the
                    // circuit rounded after its own subtraction. The two can differ by a few
                    // roundings, so the tolerance scales with the input and the first output.
                    if (d)   // both formed in double, each narrowed on its own
                        ASSERT_NEAR(c.out(1)[ch], in - c.out(0)[ch], 2.5e-7 * (std::abs(in) + std::abs(c.out(0)[ch])));
                    else
                        ASSERT_EQ(c.out(1)[ch], in - c.out(0)[ch]);
                }
            }
        }
}

// A low pass has a gain of one at zero frequency, so output 0 has to reach the input value while
// every later output decays to zero.
TEST(CrossoverSplit, AConstantSettlesEntirelyInTheLowestBand)
{
    std::mt19937 gen(77);
    for (bool d : precisions)
        for (const auto& t : allCrossovers())
            for (bool defaults : { true, false })
            {
                SCOPED_TRACE(t.name + " " + precisionName(d) + (defaults ? " defaults" : " random splits"));
                fed c(t.name, d);
                if (! defaults)
                {
                    randomSplits(*c, t, gen);
                    // Reads back what randomSplits stored: a split at 35 Hz is raised to 200, one
                    // at 5000 stays. Q values are left as drawn.
                    for (int i = 0; i < t.splits; ++i)   // keep the settling time short
                        c->storeParameter(freqKey(i), std::max(200.0, static_cast<double>(c->getParameter(freqKey(i)))), true);
                }
                rig::prepare(*c);
                auto f = c->getProcessFunction(false);
                // Only the last frame is checked, so these frames just have to outlast the
                // transient of the slowest band.
                for (int n = 0; n < 24000; ++n)
                {
                    c.in.set(0.25f, -0.5f);
                    f();
                }
                // A float biquad settles within a few rounding steps over 1 + a1 + a2
                // (about w0 squared) of its fixed point: some 1e-4 at 200 Hz.
                const double tolerance = d ? 1e-9 : (t.k == kind::first ? 1e-5 : 1e-3);
                // Different constants on the two channels make sure that each settles on its own
                // input.
                EXPECT_NEAR(c.out(0)[0], 0.25, tolerance);
                EXPECT_NEAR(c.out(0)[1], -0.5, tolerance);
                for (int o = 1; o <= t.splits; ++o)
                {
                    EXPECT_NEAR(c.out(o)[0], 0.0, tolerance) << o;
                    EXPECT_NEAR(c.out(o)[1], 0.0, tolerance) << o;
                }
            }
}

// At half the sample rate a second order low pass has a zero, so seven bands must fall silent and
// the last output, the remainder, must carry the whole signal.
TEST(CrossoverSplit, SecondOrderBandsPassNothingAtHalfTheRate)
{
    for (bool d : precisions)
        for (kind k : { kind::second, kind::v2 })
        {
            const auto t = typeFor(k, 7);
            SCOPED_TRACE(t.name + " " + precisionName(d));
            fed c(t.name, d);
            rig::prepare(*c);
            auto f = c->getProcessFunction(true);
            for (int n = 0; n < 24000; ++n)
            {
                // Alternating signs from frame to frame are a sine at exactly half the sample
                // rate.
                c.in.set(n % 2 ? 0.5f : -0.5f, 0.0f);
                f();
            }
            for (int o = 0; o < 7; ++o)
                EXPECT_NEAR(c.out(o)[0], 0.0, 1e-4) << o;
            // The sign of the last output depends on which frame the loop ended on, so only its
            // size is compared.
            EXPECT_NEAR(std::abs(c.out(7)[0]), 0.5, 1e-4);
        }
}

// Runs one circuit in mono and one in stereo on the same left signal; their left outputs must
// agree exactly, and mono must repeat its result on channel 1.
TEST(CrossoverSplit, MonoUsesTheLeftInputOnChannelZeroAndStereoKeepsChannelsApart)
{
    for (bool d : precisions)
        for (kind k : { kind::first, kind::second, kind::v2 })
        {
            const auto t = typeFor(k, 3);
            SCOPED_TRACE(t.name + " " + precisionName(d));
            fed mono(t.name, d), stereo(t.name, d);
            rig::prepare(*mono);
            rig::prepare(*stereo);
            auto fm = mono->getProcessFunction(true), fs = stereo->getProcessFunction(false);
            for (float x : noise(300, 71))
            {
                // The 0.9 on the right is bait: if mono read that input, or mixed it in, its
                // output would part from the stereo circuit's, whose right input is silent.
                mono.in.set(x, 0.9f);
                stereo.in.set(x, 0.0f);
                fm();
                fs();
                for (int o = 0; o <= t.splits; ++o)
                {
                    ASSERT_EQ(mono.out(o)[0], mono.out(o)[1]);
                    ASSERT_EQ(mono.out(o)[0], stereo.out(o)[0]);
                    ASSERT_EQ(stereo.out(o)[1], 0.0f);
                }
            }
            // Equal output pins alone could also come from filtering both channels, so the
            // untouched channel 1 history shows that mono ran the filters for channel 0 only.
            for (const auto& h : histories(*mono, t.splits))
                EXPECT_TRUE(h.x1[1] == 0 && h.y1[1] == 0 && h.x2[1] == 0 && h.y2[1] == 0);
        }
}

// Checks both ways of clearing the filter state, a second preparation and resetState, and then a
// circuit with nothing connected to its input.
TEST(CrossoverSplit, PreparationClearsHistoriesAndAnUnwiredInputGivesSilence)
{
    for (bool d : precisions)
        for (const auto& t : allCrossovers())
        {
            SCOPED_TRACE(t.name + " " + precisionName(d));
            fed c(t.name, d);
            rig::prepare(*c);
            runNoise(c, 50, 81, false);
            // Makes sure that the noise left something behind; otherwise the zero checks that
            // follow would pass without any clearing.
            EXPECT_FALSE(isZero(histories(*c, t.splits)[0]));
            rig::prepare(*c);
            for (const auto& h : histories(*c, t.splits))
                EXPECT_TRUE(isZero(h));

            // The state is filled again first, as the preparation above has just emptied it.
            runNoise(c, 50, 82, false);
            c->resetState();
            for (const auto& h : histories(*c, t.splits))
                EXPECT_TRUE(isZero(h));

            // Made directly by the rig instead of by fed, which would connect a source to the "In"
            // pin.
            auto unwired = rig::make(t.name, d);
            rig::prepare(*unwired);
            auto f = unwired->getProcessFunction(false);
            for (int n = 0; n < 100; ++n)
            {
                f();
                for (int o = 0; o <= t.splits; ++o)
                    ASSERT_TRUE(unwired->getOutputPin(o)->value[0] == 0.0f && unwired->getOutputPin(o)->value[1] == 0.0f);
            }
        }
}

// ---------------------------------------------------------------- split points

TEST(CrossoverSplitPoints, DefaultsAre200Times1point75PowerIStoredAsText)
{
    // The texts hold six significant digits: 200 * 1.75^3 is 1071.875 and is stored as "1071.88".
    // Comparing with an unrounded product would fail from index 3 on.
    const char* const expected[] = { "200", "350", "612.5", "1071.88", "1875.78", "3282.62", "5744.58" };
    for (bool d : precisions)
        for (const auto& t : allCrossovers())
        {
            SCOPED_TRACE(t.name + " " + precisionName(d));
            fed c(t.name, d);
            for (int i = 0; i < t.splits; ++i)
            {
                const auto v = c->getParameter(freqKey(i));
                // The type is checked apart from the value, since a number converted to text could
                // give the same string.
                EXPECT_TRUE(v.isString()) << i;
                EXPECT_EQ(v.toString(), expected[i]) << i;
                if (t.k == kind::v2)
                {
                    EXPECT_TRUE(c->getParameter(qKey(i)).isDouble());
                    EXPECT_EQ(static_cast<double>(c->getParameter(qKey(i))), 0.7);
                }
                else
                    EXPECT_TRUE(c->getParameter(qKey(i)).isVoid());
            }
            // The index one past the last split must have no parameter at all.
            EXPECT_TRUE(c->getParameter(freqKey(t.splits)).isVoid());
            rig::prepare(*c, 44100.0);
            withBands(*c, [&](auto* b) {
                for (int i = 0; i < t.splits; ++i)
                {
                    // The band works with the number read back from the text, so index 3 runs at
                    // 1071.88 and not at 1071.875.
                    EXPECT_EQ(b[i].frequency, juce::String(expected[i]).getDoubleValue()) << i;
                    // The kinds without a Q parameter keep the band's 0.5; 0.7 is the declared
                    // default of v2.
                    EXPECT_EQ(b[i].q, t.k == kind::v2 ? 0.7 : 0.5) << i;
                    EXPECT_EQ(b[i].type, "lp");
                    EXPECT_EQ(b[i].outputGainDb, 0.0);
                    EXPECT_EQ(b[i].sampleRate, 44100.0);
                }
            });
        }
}

// A new circuit on an existing parameter tree must take over the values it finds instead of
// writing its defaults over them, and preparing at another rate must keep them too.
TEST(CrossoverSplitPoints, StoredValuesSurviveDeclarationAndEveryPreparation)
{
    for (bool d : precisions)
        for (kind k : { kind::first, kind::second, kind::v2 })
        {
            const auto t = typeFor(k, 4);
            SCOPED_TRACE(t.name + " " + precisionName(d));
            auto tree = juce::ValueTree("circuit");
            {
                // A ValueTree is a handle to shared data, so what this circuit stores stays in
                // tree after it is destroyed at the end of the block.
                auto earlier = rig::make(t.name, d, tree);
                earlier->storeParameter(freqKey(2), 1234.0, true);
                earlier->storeParameter(qKey(3), 2.5, true);
            }
            fed c(t.name, d, tree);
            EXPECT_EQ(static_cast<double>(c->getParameter(freqKey(2))), 1234.0);
            for (double rate : { 48000.0, 96000.0 })
            {
                rig::prepare(*c, rate);
                withBands(*c, [&](auto* b) {
                    EXPECT_EQ(b[2].frequency, 1234.0);
                    // The stored Q counts only for v2. The other kinds ignore the entry, although
                    // the tree holds it, and stay at 0.5.
                    EXPECT_EQ(b[3].q, k == kind::v2 ? 2.5 : 0.5);
                });
            }
        }
}

// Marks one coefficient in each band with an impossible value and looks which marks a parameter
// change overwrites. That tells a redesign from a change that was ignored.
TEST(CrossoverSplitPoints, ChangeRedesignsItsBandInPlaceEqualNaNAndOtherNamesDoNothing)
{
    struct row { kind k; bool q; };
    const row rows[] = { { kind::first, false }, { kind::second, false }, { kind::v2, false }, { kind::v2, true } };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            const auto t = typeFor(r.k, 4);
            SCOPED_TRACE(t.name + (r.q ? " q " : " freq ") + precisionName(d));
            fed c(t.name, d);
            rig::prepare(*c);
            runNoise(c, 60, 91, false);
            const auto before = histories(*c, t.splits);
            const juce::String name = r.q ? qKey(2) : freqKey(2);
            const double old = r.q ? 0.7 : 612.5;
            // With true it writes the mark into every band; with false it returns whether band 2
            // still has it and reports any other band that lost it. 1234.5 is exact in float as
            // well, so the comparison holds in both precisions.
            auto sentinel = [&](bool set) {
                bool intact = true;
                withBands(*c, [&](auto* b) {
                    for (int i = 0; i < t.splits; ++i)
                    {
                        // The mark must sit in a coefficient that the design of this order writes:
                        // fb0 for the first order, nb0 for the second.
                        auto& coefficient = r.k == kind::first ? b[i].fb0 : b[i].nb0;
                        if (set)
                            coefficient = 1234.5;
                        else if (i == 2)
                            intact = coefficient == 1234.5;
                        else
                            EXPECT_EQ(coefficient, 1234.5) << "band " << i << " was redesigned";
                    }
                });
                return intact;
            };

            sentinel(true);
            // NaN is unequal to everything, itself included, so a plain test for inequality would
            // let it through to the design.
            for (const juce::var& v : { juce::var(old), juce::var(std::nan("")) })
                EXPECT_FALSE(rig::change(*c, name, v));
            EXPECT_TRUE(sentinel(false)) << "equal or NaN value redesigned";
            // Near misses of a valid name: an index past the last of four splits, other upper and
            // lower case, a padded index and a missing prefix.
            for (const char* other : { "filter_4-freq", "filter_4-q", "FILTER_2-freq", "filter_02-freq", "filter_2-Q", "freq" })
                EXPECT_FALSE(rig::change(*c, other, 900.0)) << other;
            EXPECT_TRUE(sentinel(false)) << "another name redesigned";
            if (r.k != kind::v2)
            {
                EXPECT_FALSE(rig::change(*c, qKey(2), 3.0));
                EXPECT_TRUE(sentinel(false)) << "a crossover has no Q parameter";
            }

            // rig::change gives false here just as for the ignored changes, so only the marks show
            // that the new value took effect.
            EXPECT_FALSE(rig::change(*c, name, r.q ? 4.0 : 800.0));
            EXPECT_FALSE(sentinel(false)) << "real change not designed";
            withBands(*c, [&](auto* b) {
                EXPECT_EQ(r.q ? b[2].q : b[2].frequency, r.q ? 4.0 : 800.0);
            });
            // No frame ran since the snapshot, so any difference would mean that the redesign
            // touched the running state, which would be heard as a click.
            EXPECT_EQ(histories(*c, t.splits), before);
        }
}

// Two identical circuits get the same input, then split 2 is changed in one of them. Outputs 0 and
// 1 must stay equal bit by bit, and 2 to 5 must each differ somewhere.
TEST(CrossoverSplitPoints, ChangingSplitPointIChangesOutputIAndLaterOnly)
{
    struct row { kind k; bool q; };
    const row rows[] = { { kind::first, false }, { kind::second, false }, { kind::v2, false }, { kind::v2, true } };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            const auto t = typeFor(r.k, 5);
            SCOPED_TRACE(t.name + (r.q ? " q " : " freq ") + precisionName(d));
            fed a(t.name, d), b(t.name, d);
            rig::prepare(*a);
            rig::prepare(*b);
            // Both are run on the same noise first, so the change meets filters in equal, non-zero
            // states.
            runNoise(a, 100, 101, false);
            runNoise(b, 100, 101, false);
            EXPECT_FALSE(rig::change(*b, r.q ? qKey(2) : freqKey(2), r.q ? 3.0 : 5000.0));
            auto fa = a->getProcessFunction(false), fb = b->getProcessFunction(false);
            bool laterDiffer[6] = {};
            for (float x : noise(300, 102))
            {
                a.in.set(x, x);
                b.in.set(x, x);
                fa();
                fb();
                for (int o = 0; o <= t.splits; ++o)
                {
                    // The limit of 2 is the index of the changed split. Comparing memory covers
                    // both channels and, unlike ==, would also notice a changed sign of zero.
                    if (o < 2)
                        ASSERT_TRUE(std::memcmp(a.out(o), b.out(o), 2 * sizeof(float)) == 0) << o;
                    else
                        laterDiffer[o] = laterDiffer[o] || a.out(o)[0] != b.out(o)[0];
                }
                // After a change in mid-run the bands must still add up to the input, within the
                // rounding bound used for random splits.
                double sum = 0.0, magnitude = 0.0;
                for (int o = 0; o <= t.splits; ++o)
                {
                    sum += b.out(o)[0];
                    magnitude += std::abs(b.out(o)[0]);
                }
                ASSERT_LE(std::abs(sum - x), (t.splits + 1) * std::ldexp(magnitude, -23));
            }
            // Collected over all frames, because a single sample may happen to be equal in both
            // circuits.
            for (int o = 2; o <= t.splits; ++o)
                EXPECT_TRUE(laterDiffer[o]) << o;
        }
}

// Separates the stored Q, which keeps any value, from the Q used for the coefficients, which is
// held within 0.01 and 100.
TEST(CrossoverSplitPoints, QIsStoredAsGivenAndLimitedOnlyByTheDesign)
{
    for (bool d : precisions)
    {
        fed c("crossover_v2_3_2nd", d);
        // before the first preparation a change only stores
        EXPECT_FALSE(rig::change(*c, qKey(0), 0.0));
        EXPECT_FALSE(rig::change(*c, qKey(1), 500.0));
        // Type "none" shows that the two changes above didn't design the band yet.
        withBands(*c, [&](auto* b) { EXPECT_EQ(b[0].type, "none"); });
        EXPECT_EQ(static_cast<double>(c->getParameter(qKey(0))), 0.0);
        EXPECT_EQ(static_cast<double>(c->getParameter(qKey(1))), 500.0);
        rig::prepare(*c);

        // Reference circuits at the two limits: 0 must give the same coefficients as 0.01, and 500
        // the same as 100.
        fed lowest("crossover_v2_3_2nd", d), highest("crossover_v2_3_2nd", d);
        lowest->storeParameter(qKey(0), 0.01, true);
        highest->storeParameter(qKey(1), 100.0, true);
        rig::prepare(*lowest);
        rig::prepare(*highest);
        withBands(*c, [&](auto* b) {
            withBands(*lowest, [&](auto* lo) {
                EXPECT_EQ(b[0].q, 0.0);
                // The inner lambda is also compiled for mixed pairs of float and double bands, so
                // both sides are brought to double before they are compared.
                EXPECT_EQ(static_cast<double>(b[0].nb0), static_cast<double>(lo[0].nb0));
                EXPECT_EQ(static_cast<double>(b[0].na2), static_cast<double>(lo[0].na2));
            });
            withBands(*highest, [&](auto* hi) {
                EXPECT_EQ(b[1].q, 500.0);
                EXPECT_EQ(static_cast<double>(b[1].na1), static_cast<double>(hi[1].na1));
                EXPECT_EQ(static_cast<double>(b[1].na2), static_cast<double>(hi[1].na2));
            });
        });
    }
}
