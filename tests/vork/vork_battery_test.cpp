// The battery every VORK circuit type passes; its rows are in vork_battery_models.h. The
// Moldaven program runs it over its amplifiers (tests/moldaven/moldaven_battery_test.cpp
// includes this file with TW_BATTERY_ROWS_ELSEWHERE and gives its own rows).
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "tests/support/alloc_counter.h"
#include "tests/vork/vork_battery_models.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace vorkBattery
{
// beside the row's type, where the test's messages look for it
inline void PrintTo(const vorkModelRow& row, std::ostream* os)
{
    *os << row.typeName;
}
}   // namespace vorkBattery

namespace
{
using namespace vorkBattery;

constexpr double rate = 48000.0;
// As a linear amplitude this is 20 * log10(1e-6) = -120 dB, so peaks are compared with it
// directly.
constexpr float belowMinus120dB = 1.0e-6f;

// Each row is paired with both precisions, so every TEST_P below runs twice for it. The tests
// build their own circuits through make(), so nothing carries over from one test to the next.
struct battery : ::testing::TestWithParam<std::tuple<vorkModelRow, bool>>
{
    const vorkModelRow& row() const { return std::get<0>(GetParam()); }
    bool doublePrecision() const { return std::get<1>(GetParam()); }

    // A function that returns a value can't use a fatal assertion, so a failed creation is
    // recorded here and null handed back. Callers have to stop on null before they use the
    // circuit.
    std::unique_ptr<II_circuit> make() const
    {
        auto c = rig::make(row().typeName, doublePrecision());
        EXPECT_NE(c, nullptr) << row().typeName;
        return c;
    }

    // For a circuit that isn't a wrapped core the list comes back empty and the loops over it do
    // nothing. The failure recorded here is then what tells this from a core that was really
    // swept.
    std::vector<ParameterInfo> coreList(II_circuit& c) const
    {
        auto* w = dynamic_cast<VORK_WrappedCore*>(&c);
        EXPECT_NE(w, nullptr);
        return w != nullptr ? w->getCoreParameters() : std::vector<ParameterInfo> {};
    }

    // The row's range of the parameter, else the range the core declares for it (its knob
    // row), in 4 steps.
    sweepRange rangeOf(const ParameterInfo& p) const
    {
        // The row's own range wins over the declared one, and the first entry of a name counts.
        for (const auto& r : row().ranges)
            if (p.name == r.name)
                return r;
        // The name stays null because the callers read only lo, hi and steps.
        return { nullptr, p.minValue, p.maxValue, 4 };
    }

    // Every value of the range, then the values beyond it: a knob's law stays finite there too.
    std::vector<double> sweepValues(const ParameterInfo& p) const
    {
        const auto r = rangeOf(p);
        std::vector<double> v;
        // Both ends are included, so n steps give n + 1 values: 20 to 20000 in 6 steps goes 20,
        // 3350, 6680 and so on up to 20000. An integer range with hi - lo steps hits every whole
        // number. Steps must not be 0, as the division would then give NaN.
        for (int i = 0; i <= r.steps; ++i)
            v.push_back(r.lo + (r.hi - r.lo) * i / r.steps);
        // Switches and selectors get these too, unrounded. NaN comes last, so the value sent after
        // it shows whether the circuit recovers.
        for (double x : { -1.0, 0.0, 1.0, 1.0e6, std::numeric_limits<double>::quiet_NaN() })
            v.push_back(x);
        return v;
    }

    // A value a fraction of the way through a parameter's range.
    juce::var within(const ParameterInfo& p, double fraction) const
    {
        const auto r = rangeOf(p);
        const double v = r.lo + (r.hi - r.lo) * fraction;
        // Integers are rounded to the nearest: a sync index of 0..16 becomes 6 at 0.37 (5.92) and
        // 13 at 0.81 (12.96). An on/off switch becomes 0 at 0.37 and 1 at 0.81, so the two
        // fractions used below also flip every such switch.
        if (p.name.startsWith("i") || p.name.startsWith("b"))
            return juce::var(static_cast<int>(std::round(v)));
        return juce::var(v);
    }

    void setAll(II_circuit& c, double fraction) const
    {
        for (const auto& p : coreList(c))
            rig::change(c, p.name, within(p, fraction));
    }

    // Two of the row's circuits, every value at 0.37, prepared alike.
    void makePreparedPair(std::unique_ptr<II_circuit>& a, std::unique_ptr<II_circuit>& b) const
    {
        a = make();
        b = make();
        // This leaves only the helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the
        // test as well. No random switch needs turning off for the pair, since an on/off switch
        // rounds to 0 at 0.37.
        ASSERT_TRUE(a != nullptr && b != nullptr);
        setAll(*a, 0.37);
        setAll(*b, 0.37);
        vt::prepareLikeModule(*a, rate);
        vt::prepareLikeModule(*b, rate);
    }

    // The same with the row's random switch off.
    void setAllRepeatable(II_circuit& c, double fraction) const
    {
        setAll(c, fraction);
        // This has to follow setAll, which at 0.81 would round the switch to 1 and bring the noise
        // back.
        if (row().randomSwitch != nullptr)
            rig::change(c, row().randomSwitch, 0);
    }
};

// A failure ends this check at the first bad sample but not the calling test, which goes on to its
// next input. The right channel must be at least as long as the left.
void expectSane(const vt::stereo& out, const char* what)
{
    for (std::size_t i = 0; i < out.left.size(); ++i)
        for (float y : { out.left[i], out.right[i] })
        {
            ASSERT_TRUE(std::isfinite(y)) << what << " sample " << i;
            // 32 is about 30 dB over full scale: room for high gain, while a runaway feedback loop
            // still trips it.
            ASSERT_LT(std::fabs(y), 32.0f) << what << " sample " << i;
            // Exact zero passes, as it has a class of its own. Subnormals are refused because
            // arithmetic on them can be many times slower on common processors.
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << what << " sample " << i;
        }
}

bool identical(const vt::stereo& a, const vt::stereo& b)
{
    // Exact comparison with no tolerance. A NaN equals nothing, itself included, so two renderings
    // with NaN in the same place still count as different.
    return a.left == b.left && a.right == b.right;
}

// Where two renderings part and by how much, for a failure's message.
std::string partingOf(const vt::stereo& a, const vt::stereo& b)
{
    // The length stands for "no difference found", since no sample has that index.
    std::size_t first = a.left.size();
    double worst = 0.0;
    for (std::size_t i = 0; i < a.left.size(); ++i)
    {
        const double d = std::max(std::fabs(static_cast<double>(a.left[i]) - b.left[i]),
                                  std::fabs(static_cast<double>(a.right[i]) - b.right[i]));
        if (d != 0.0 && first == a.left.size())
            first = i;
        worst = std::max(worst, d);
    }
    // to_string prints six decimals, so a difference of the last bit can read as 0.000000; the
    // sample index still shows that there is one.
    return first == a.left.size()
               ? "identical"
               : "differs from sample " + std::to_string(first) + " on, by up to " + std::to_string(worst);
}
} // namespace

TEST_P(battery, IsCreatedByNameInItsPrecisionWithPinsInAndOut)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTypeName(), row().typeName);
    EXPECT_EQ(c->doublePrecision, doublePrecision());
    EXPECT_EQ(c->getInputPinName(0), "In");
    EXPECT_EQ(c->getOutputPinName(0), "Out");
    EXPECT_TRUE(c->needsParameterReapply());
}

TEST_P(battery, DeclaresExactlyTheCoresParametersWithTheirDefaults)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    const auto list = coreList(*c);
    ASSERT_FALSE(list.empty());
    const auto tree = c->getParameters();
    // The count catches a property the core doesn't declare; the loop then checks order, names and
    // defaults. No value has been changed yet, so the tree must still hold the defaults.
    EXPECT_EQ(tree.getNumProperties(), static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(tree.getPropertyName(static_cast<int>(i)).toString(), list[i].name);
        EXPECT_EQ(tree.getProperty(juce::Identifier(list[i].name)), list[i].defaultValue) << list[i].name;
    }
}

TEST_P(battery, SilenceGivesSilenceAndABurstDecaysBelowMinus120dB)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    vt::prepareLikeModule(*c, rate);
    vt::runner r(*c);
    const auto quiet = r.run(vt::constant(static_cast<int>(rate), 0.0f));
    EXPECT_LT(vt::peak(quiet.left), belowMinus120dB);
    EXPECT_LT(vt::peak(quiet.right), belowMinus120dB);

    // The right channel has its own seed, so the burst isn't the same on both sides.
    r.run(vt::noise(static_cast<int>(rate / 2)), vt::noise(static_cast<int>(rate / 2), 777u));
    const auto tail = r.run(vt::constant(static_cast<int>(rate * row().tailSeconds), 0.0f));
    // Index where the last 0.1 s begins: a 4 s tail has 192000 samples and is checked from 187200
    // on. The tail may ring freely before that, so the row's tailSeconds must cover the whole
    // decay.
    const auto lastTenth = tail.left.size() - static_cast<std::size_t>(rate / 10);
    EXPECT_LT(vt::peak(tail.left, lastTenth), belowMinus120dB);
    EXPECT_LT(vt::peak(tail.right, lastTenth), belowMinus120dB);
}

TEST_P(battery, ImpulseDcFullScaleAndNoiseStayFiniteBoundedAndFreeOfSubnormals)
{
    const int n = static_cast<int>(rate * 2);
    const std::pair<const char*, std::vector<float>> inputs[] = {
        { "impulse", vt::impulse(n) }, { "dc", vt::constant(n, 1.0f) }, { "full scale", vt::square(n) },
        { "noise", vt::noise(n) },
    };
    for (bool mono : { false, true })
        for (const auto& [what, x] : inputs)
        {
            // A new circuit for each input and mode, so that one input's leftovers can't hide or
            // cause another's failure. The silence below runs on the same circuit to catch what
            // its tail does.
            auto c = make();
            ASSERT_NE(c, nullptr);
            vt::prepareLikeModule(*c, rate);
            vt::runner r(*c);
            expectSane(r.run(x, mono), what);
            // and the silence after it
            expectSane(r.run(vt::constant(n, 0.0f), mono), what);
        }
}

// A plucked low string: decaying harmonics of 82.4 Hz, peaking near the given level.
std::vector<float> pluck(int n, float peakLevel)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        double x = 0.0;
        for (int h = 1; h <= 8; ++h)
            x += std::sin(2.0 * M_PI * 82.4 * h * t) * std::exp(-t * (1.5 + h)) / h;
        // Without decay the eight harmonics sum to about 1.67 at their highest, 20 degrees into
        // the first cycle, so 0.6 brings the peak close to 1 before the level is applied.
        v[static_cast<std::size_t>(i)] = static_cast<float>(peakLevel * 0.6 * x);
    }
    return v;
}

TEST_P(battery, AGuitarSignalAtNominalAndEightTimesNominalLevelStaysFiniteAndBounded)
{
    for (float level : { 0.25f, 2.0f })
    {
        auto c = make();
        ASSERT_NE(c, nullptr);
        vt::prepareLikeModule(*c, rate);
        vt::runner r(*c);
        const auto x = pluck(static_cast<int>(rate), level);
        expectSane(r.run(x), level > 1.0f ? "8x nominal" : "nominal");
    }
}

TEST_P(battery, EveryParameterSweptOverItsRangeAndBeyondKeepsTheOutputFinite)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    vt::prepareLikeModule(*c, rate);
    vt::runner r(*c);
    const auto x = vt::noise(1024);
    // One circuit plays through the whole sweep, so each value meets the state the previous one
    // left behind.
    for (const auto& p : coreList(*c))
    {
        for (double v : sweepValues(p))
        {
            rig::change(*c, p.name, v);
            // The parity of the name's hash picks mono or stereo, so a parameter keeps one mode
            // for all its values and the sweep isn't run twice.
            const auto out = r.run(x, p.name.hashCode() % 2 == 0);
            for (std::size_t i = 0; i < out.left.size(); ++i)
                ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]))
                    << p.name << " = " << v << " sample " << i;
        }
        // The last value sent was NaN. Restoring the default keeps it out of the next parameter's
        // sweep, and the comparison with a new circuit below depends on it.
        rig::change(*c, p.name, p.defaultValue);
    }
    // back at the defaults after a prepare the circuit plays as a new one
    vt::prepareLikeModule(*c, rate);
    auto fresh = make();
    vt::prepareLikeModule(*fresh, rate);
    vt::runner rf(*fresh);
    EXPECT_TRUE(identical(r.run(x), rf.run(x)));
}

TEST_P(battery, ResendingTheValuesAfterPrepareLeavesTheOutputBitIdentical)
{
    std::unique_ptr<II_circuit> a, b;
    ASSERT_NO_FATAL_FAILURE(makePreparedPair(a, b));
    // Only b gets its values again, by both routes: all at once and one by one. A resend that
    // started a glide or cleared a buffer would part it from a.
    b->applyAllParameters();
    setAll(*b, 0.37);
    vt::runner ra(*a), rb(*b);
    const auto x = vt::noise(static_cast<int>(rate / 2));
    EXPECT_TRUE(identical(ra.run(x), rb.run(x)));
    // and while it plays
    b->applyAllParameters();
    // The runners carry on from the first half second, so this time b has sounding state that a
    // resend could disturb.
    EXPECT_TRUE(identical(ra.run(x), rb.run(x)));
}

// A module runs the circuit over its block where it can: the same samples as one call a
// sample, in mono and stereo, in blocks of uneven lengths, with the last pair on the pin.
TEST_P(battery, TheBlockFormPlaysThePerSampleFormsSamples)
{
    for (const bool mono : { true, false })
    {
        std::unique_ptr<II_circuit> a, b;
        ASSERT_NO_FATAL_FAILURE(makePreparedPair(a, b));
        const auto block = b->getBlockFunction(mono);
        ASSERT_TRUE(block.isValid());
        const auto l = vt::noise(static_cast<int>(rate / 4), 7u);
        const auto r = vt::noise(static_cast<int>(rate / 4), 8u);
        vt::runner ra(*a);
        const auto expected = ra.run(l, r, mono);
        auto left = l;
        auto right = mono ? l : r;
        // One round is 343 samples. The 12000 samples take 34 rounds and then 1, 64, 5, 256 and a
        // last block that min cuts from 17 to 12.
        constexpr std::size_t lengths[] = { 1, 64, 5, 256, 17 };
        std::size_t at = 0;
        for (std::size_t k = 0; at < left.size(); ++k)
        {
            const int n = static_cast<int>(std::min(lengths[k % 5], left.size() - at));
            // The block is processed in place, so left and right turn from input into output as at
            // advances. Mono passes no right channel.
            block(left.data() + at, mono ? nullptr : right.data() + at, n);
            at += static_cast<std::size_t>(n);
            // After a block the pin must hold its last pair, as if the samples had been played
            // singly; in mono both values are the same sample.
            const float* pin = b->getOutputPin(0)->value;
            EXPECT_EQ(pin[0], left[at - 1]);
            EXPECT_EQ(pin[1], mono ? left[at - 1] : right[at - 1]);
        }
        const vt::stereo got { left, mono ? left : right };
        EXPECT_TRUE(identical(expected, got)) << (mono ? "mono: " : "stereo: ") << partingOf(expected, got);
    }
}

TEST_P(battery, AUsedInstancePreparedWithTheSameValuesPlaysAsANewOne)
{
    const auto x = vt::noise(static_cast<int>(rate / 2), 99u);
    // The second pass prepares at 44100 first, so anything sized or computed for the old rate and
    // kept would show.
    for (double firstRate : { rate, 44100.0 })
    {
        auto used = make();
        ASSERT_NE(used, nullptr);
        setAll(*used, 0.37);
        vt::prepareLikeModule(*used, firstRate);
        vt::runner ru(*used);
        ru.run(x);
        setAll(*used, 0.81);
        ru.run(vt::noise(4000, 5u));   // in the middle of its glides
        // Back to the fresh circuit's values before the prepare. This also turns off again the
        // on/off switches that 0.81 turned on, noise among them.
        setAll(*used, 0.37);
        vt::prepareLikeModule(*used, rate);

        auto fresh = make();
        setAll(*fresh, 0.37);
        vt::prepareLikeModule(*fresh, rate);
        vt::runner rf(*fresh);
        EXPECT_TRUE(identical(ru.run(x), rf.run(x))) << "first prepared at " << firstRate;
    }
}

TEST_P(battery, AResetAfterAPhrasePlaysAsANewOneAndAllocatesNothing)
{
    const auto x = vt::noise(static_cast<int>(rate / 2), 99u);
    // new values part of the way through their glides, the control period in its middle
    const struct
    {
        const char* when;
        double values;
        // 4001 is odd, so it can't end on a whole number of periods of any even length.
        int glideSamples;
    } cases[] = { { "after a phrase", 0.37, 0 }, { "in the middle of its glides", 0.81, 4001 } };
    for (const auto& k : cases)
    {
        auto used = make();
        ASSERT_NE(used, nullptr);
        // The repeatable form is needed here because the second case compares renderings at 0.81,
        // where a noise switch would be on.
        setAllRepeatable(*used, 0.37);
        vt::prepareLikeModule(*used, rate);
        vt::runner ru(*used);
        ru.run(x);
        if (k.glideSamples > 0)
        {
            setAllRepeatable(*used, k.values);
            ru.run(vt::noise(k.glideSamples, 5u));
        }
        {
            // an export resets every circuit on the processing thread
            allocCounter::scope count;
            // The counter's scope holds only the reset, as building the fresh circuit below does
            // allocate. There is no prepare in between: the reset alone has to end the glides at
            // their new values and clear the phrase.
            used->resetState();
            EXPECT_EQ(count.allocations(), 0) << k.when;
        }
        auto fresh = make();
        setAllRepeatable(*fresh, k.values);
        vt::prepareLikeModule(*fresh, rate);
        vt::runner rf(*fresh);
        const auto afterReset = ru.run(x);
        const auto asNew = rf.run(x);
        EXPECT_TRUE(identical(afterReset, asNew)) << k.when << ": " << partingOf(afterReset, asNew);
    }
}

TEST_P(battery, NothingAllocatesOnTheProcessingThreadAfterPrepare)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    vt::prepareLikeModule(*c, rate);
    vt::runner r(*c);
    const auto x = vt::noise(2048);
    // Both functions are fetched once and used to the end, through every value change and later
    // prepare, so they must stay valid across those.
    auto stereoFn = c->getProcessFunction(false);
    auto monoFn = c->getProcessFunction(true);
    auto play = [&](int n) {
        allocCounter::scope count;
        for (int i = 0; i < n; ++i)
        {
            // The source is set directly because the runner's run returns its output in vectors,
            // which would be counted. The right channel is the left inverted, and every third call
            // is mono, so the two forms alternate on one circuit.
            r.src.set(x[static_cast<std::size_t>(i) % x.size()], -x[static_cast<std::size_t>(i) % x.size()]);
            (i % 3 == 0 ? monoFn : stereoFn)();
        }
        return count.allocations();
    };
    EXPECT_EQ(play(static_cast<int>(rate)), 0);
    for (const auto& p : coreList(*c))
        for (double v : sweepValues(p))
        {
            rig::change(*c, p.name, v);   // the control thread's part
            EXPECT_EQ(play(512), 0) << p.name << " = " << v;
        }
    // The rate goes above the first one and then below it. Prepare itself may allocate; only the
    // playing after it is counted.
    for (double other : { 96000.0, 44100.0, 22050.0 })
    {
        vt::prepareLikeModule(*c, other);
        EXPECT_EQ(play(4096), 0) << other;
    }
}

#ifndef TW_BATTERY_ROWS_ELSEWHERE
INSTANTIATE_TEST_SUITE_P(vorkCircuits, battery,
                         ::testing::Combine(::testing::ValuesIn(vorkModels), ::testing::Bool()),
                         [](const auto& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores, so a type name may appear in one row only. The suffix
                             // tells the precisions apart, as in BossSD1_circuit_float.
                             return std::string(std::get<0>(info.param).typeName)
                                    + (std::get<1>(info.param) ? "_double" : "_float");
                         });
#endif
